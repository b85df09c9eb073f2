// The own in-process host: builds argument arrays, loads a plug-in module by name
// and calls its mexFunction the way a real host does, with extras a real host
// cannot give (guard slots, a count of scratch blocks left behind, failure
// injection for mxCalloc, captured console output).
#pragma once

#include <cstddef>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "mex.h"

namespace host {

using Array = std::shared_ptr<mxArray>;

// Thrown by mexErrMsgTxt; the host's call function catches it.
struct plugin_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Argument arrays (column-major values; missing values are zeros).
Array real(size_t m, size_t n, const std::vector<double>& values = {});
Array scalar(double v);
Array column(const std::vector<double>& values);
Array row(const std::vector<double>& values);
Array text(const std::string& s);
Array uint16s(size_t m, size_t n, const std::vector<uint16_t>& values);
// Imaginary parts are ones.
Array complex_matrix(size_t m, size_t n, const std::vector<double>& values = {});
// Only the nonzero values are stored, as the real host keeps them.
Array sparse_matrix(size_t m, size_t n, const std::vector<double>& values = {});
// An empty sparse array of another class (logical) or complex, to be refused.
Array sparse_other(mxClassID cls, bool complex, size_t m, size_t n);
// Zero-filled; a cell or struct holds m * n empty elements, a function handle none.
Array of_class(mxClassID cls, size_t m, size_t n);
// A numeric, logical or char array of VALUES converted as the host's casts do
// (integers rounded and saturated, NaN to 0; char takes the low byte).
Array typed(mxClassID cls, size_t m, size_t n, const std::vector<double>& values);

std::vector<double> values(const mxArray* a);
std::vector<double> values(const Array& a);

struct Result {
  bool ok = false;
  std::string error;          // message given to mexErrMsgTxt
  std::string output;         // everything printed with mexPrintf
  std::vector<Array> out;     // max(nlhs, 1) result slots (null where unset)
  bool guards_intact = true;  // no slot written past max(nlhs, 1)
  size_t blocks_left = 0;     // mxCalloc blocks not given back with mxFree
  size_t bad_frees = 0;       // mxFree of a pointer the call did not allocate
  ptrdiff_t allocations = 0;       // mxCalloc calls the plug-in made
  ptrdiff_t interrupt_checks = 0;  // times the plug-in asked whether Ctrl-C is pending
};

// Calls plug-in NAME (module NAME.so in $OWNHOST_PLUGIN_DIR).
Result call(const std::string& name, int nlhs, const std::vector<Array>& args);
// Calls an entry linked into the program itself (the fuzzers).
using entry_fn = void (*)(int, mxArray*[], int, const mxArray*[]);
Result call(entry_fn entry, int nlhs, const std::vector<Array>& args);

// The host release string the plug-in's mexVersion names.
std::string version(const std::string& name);

// Makes the k-th mxCalloc or mxMalloc (1-based) of the next call return null; 0
// turns it off.
void fail_calloc_at(ptrdiff_t k);

// Makes Ctrl-C pending from the k-th interrupt check (1-based) of the next call
// on, until that call ends; 0 turns it off.
void interrupt_at_check(ptrdiff_t k);

// A call context for code run directly, outside a plug-in call (solver tests):
// scratch blocks and printed text are tracked while it lives.
class Scope {
 public:
  Scope();
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  std::string output() const;
  size_t blocks_left() const;
  ptrdiff_t interrupt_checks() const;
};

}  // namespace host
