/*
 * Stands in for the MEX host inside the process. The extern "C" functions implement the mx and mex
 * API over mxArray_tag, and host::call runs a plug-in entry inside a Scope whose Context records
 * the arrays and blocks the call creates; whatever is still recorded when the Scope ends is freed.
 * mexErrMsgTxt throws plugin_error, which call catches, so an error unwinds straight back to call.
 * Failure and interrupt settings made before a call are moved into the next Scope and then
 * cleared.
 */
#include "host.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <set>

// Which members hold the data depends on cls. Double uses re, or owned once mxSetPr has run, plus
// ir and jc when sparse. Uint16 uses u16, char uses chars, and every other class uses bytes.
// Deleting an array frees owned and every field value.
struct mxArray_tag {
  mxClassID cls = mxDOUBLE_CLASS;
  size_t m = 0, n = 0;
  bool complex = false;
  bool sparse = false;
  std::vector<double> re;    // double class (sparse: the non-zeros, column by column)
  std::vector<mwIndex> ir, jc;  // sparse: row of each non-zero, start of each column
  std::vector<double> im;    // complex arrays only
  std::string chars;         // char class
  std::vector<uint16_t> u16; // uint16 class
  std::vector<unsigned char> bytes;  // other numeric classes, logical, cell, struct
  double* owned = nullptr;   // storage handed over with mxSetPr, used instead of re
  std::vector<std::string> field_names;  // struct class: fields of every element,
  std::vector<mxArray*> fields;          // element-major, owned
  ~mxArray_tag() {
    std::free(owned);
    for (mxArray* f : fields) delete f;
  }
};

namespace host {
namespace {

// Per-call bookkeeping: blocks and arrays hold what the call allocated and has not freed or handed
// over. calloc_count counts mxCalloc and mxMalloc together and is compared with fail_at after the
// increment, so 0 never matches; checks counts interrupt questions.
struct Context {
  std::string output;
  std::set<void*> blocks;
  std::set<mxArray*> arrays;  // created during the call, not yet handed over
  size_t bad_frees = 0;
  ptrdiff_t calloc_count = 0;
  ptrdiff_t fail_at = 0;
  ptrdiff_t checks = 0;
  ptrdiff_t interrupt_at = 0;
};

// With no context, the API functions track nothing: created arrays are in no set and mxFree frees
// directly.
std::vector<Context*> contexts;  // innermost last
ptrdiff_t next_fail_at = 0;
ptrdiff_t next_interrupt_at = 0;
unsigned long long calls_begun = 0;

Context* current() { return contexts.empty() ? nullptr : contexts.back(); }

Array own(mxArray* a) { return Array(a, [](mxArray* p) { delete p; }); }

// Element size of the classes kept in bytes; a cell or struct holds pointers.
size_t byte_size(mxClassID cls) {
  switch (cls) {
    case mxLOGICAL_CLASS:
    case mxINT8_CLASS:
    case mxUINT8_CLASS: return 1;
    case mxINT16_CLASS: return 2;
    case mxSINGLE_CLASS:
    case mxINT32_CLASS:
    case mxUINT32_CLASS: return 4;
    case mxINT64_CLASS:
    case mxUINT64_CLASS: return 8;
    case mxCELL_CLASS:
    case mxSTRUCT_CLASS: return sizeof(void*);
    // Double, uint16 and char have their own vectors and function handles hold no data, so they
    // take 0 here and new_array leaves bytes empty for them.
    default: return 0;
  }
}

template <typename T>
T load(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Element i of an array kept in bytes, as a double.
double byte_element(const mxArray* a, size_t i) {
  const unsigned char* p = a->bytes.data() + i * byte_size(a->cls);
  switch (a->cls) {
    case mxLOGICAL_CLASS:
    case mxUINT8_CLASS: return *p;
    case mxINT8_CLASS: return load<int8_t>(p);
    case mxINT16_CLASS: return load<int16_t>(p);
    case mxSINGLE_CLASS: return load<float>(p);
    case mxINT32_CLASS: return load<int32_t>(p);
    case mxUINT32_CLASS: return load<uint32_t>(p);
    case mxINT64_CLASS: return static_cast<double>(load<int64_t>(p));
    case mxUINT64_CLASS: return static_cast<double>(load<uint64_t>(p));
    default: return 0.0;
  }
}

// The host's cast of v to an integer type: rounded, saturated, NaN to 0.
template <typename T>
T to_integer(double v) {
  if (std::isnan(v)) return 0;
  v = std::round(v);
  // For uint8, 3.6 rounds to 4, 300 saturates to 255 and -2 to 0. For 64-bit types the limit cast
  // to double rounds up to 2^63 or 2^64, so >= also catches values the final cast could not
  // represent.
  if (v <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

template <typename T>
void store(unsigned char* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

void put_byte_element(mxArray* a, size_t i, double v) {
  unsigned char* p = a->bytes.data() + i * byte_size(a->cls);
  switch (a->cls) {
    case mxLOGICAL_CLASS: *p = v != 0; break;
    case mxUINT8_CLASS: *p = to_integer<uint8_t>(v); break;
    case mxINT8_CLASS: store(p, to_integer<int8_t>(v)); break;
    case mxINT16_CLASS: store(p, to_integer<int16_t>(v)); break;
    case mxINT32_CLASS: store(p, to_integer<int32_t>(v)); break;
    case mxUINT32_CLASS: store(p, to_integer<uint32_t>(v)); break;
    case mxINT64_CLASS: store(p, to_integer<int64_t>(v)); break;
    case mxUINT64_CLASS: store(p, to_integer<uint64_t>(v)); break;
    case mxSINGLE_CLASS: {
      const double most = std::numeric_limits<float>::max();
      // A double beyond float range has no defined conversion to float, so it is sent to the
      // infinity of its sign first; NaN passes through.
      store(p, static_cast<float>(v > most ? HUGE_VAL : v < -most ? -HUGE_VAL : v));
      break;
    }
    default: break;
  }
}

const char* class_name(mxClassID cls) {
  switch (cls) {
    case mxCELL_CLASS: return "cell";
    case mxSTRUCT_CLASS: return "struct";
    case mxFUNCTION_CLASS: return "function handle";
    default: return "array";
  }
}

// Only the storage of cls is sized; cell and struct elements get m * n null pointer slots in
// bytes, and char starts as spaces.
mxArray* new_array(mxClassID cls, size_t m, size_t n) {
  auto* a = new mxArray_tag;
  a->cls = cls;
  a->m = m;
  a->n = n;
  if (cls == mxDOUBLE_CLASS) a->re.assign(m * n, 0.0);
  if (cls == mxUINT16_CLASS) a->u16.assign(m * n, 0);
  if (cls == mxCHAR_CLASS) a->chars.assign(m * n, ' ');
  a->bytes.assign(m * n * byte_size(cls), 0);
  return a;
}

// Frees what the call neither freed nor handed over; call erases claimed outputs from arrays
// before the Scope ends, so those survive.
void close_context(Context& c) {
  for (void* p : c.blocks) std::free(p);
  for (mxArray* a : c.arrays) delete a;
  c.blocks.clear();
  c.arrays.clear();
}

// Plug-in modules are DLLs on Windows, shared objects elsewhere.
#ifdef _WIN32
const char* const module_suffix = ".dll";
void* open_module(const std::string& path) { return reinterpret_cast<void*>(LoadLibraryA(path.c_str())); }
void* module_symbol(void* handle, const char* sym) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), sym));
}
std::string load_error() { return "error " + std::to_string(GetLastError()); }
#else
const char* const module_suffix = ".so";
void* open_module(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* module_symbol(void* handle, const char* sym) { return dlsym(handle, sym); }
std::string load_error() { return dlerror(); }
#endif
// 32-bit Windows plug-ins export their entry under the decorated C name.
#if defined(_WIN32) && !defined(_WIN64)
const char* const entry_name = "_mexFunction";
#else
const char* const entry_name = "mexFunction";
#endif

// Each module is opened once per name and kept open for the life of the process. With
// OWNHOST_PLUGIN_DIR unset, name svm opens ./svm.so on Linux.
void* module(const std::string& name) {
  static std::map<std::string, void*> loaded;
  auto it = loaded.find(name);
  if (it != loaded.end()) return it->second;
  const char* dir = std::getenv("OWNHOST_PLUGIN_DIR");
  std::string path = std::string(dir ? dir : ".") + "/" + name + module_suffix;
  void* handle = open_module(path);
  if (!handle) throw std::runtime_error("cannot load plug-in " + path + ": " + load_error());
  loaded[name] = handle;
  return handle;
}

void* symbol(const std::string& name, const char* sym) {
  void* p = module_symbol(module(name), sym);
  if (!p) throw std::runtime_error(std::string("no ") + sym + " in plug-in " + name);
  return p;
}

// Null slots after the max(nlhs, 1) real ones; a non-null value in any of them after the call
// clears guards_intact.
const size_t guard_slots = 4;

}  // namespace

// Example: real(2, 2, {1, 2, 3}) fills column-major and leaves element (2, 2) at 0; values past m
// * n are ignored.
Array real(size_t m, size_t n, const std::vector<double>& vals) {
  mxArray* a = new_array(mxDOUBLE_CLASS, m, n);
  for (size_t i = 0; i < vals.size() && i < a->re.size(); ++i) a->re[i] = vals[i];
  return own(a);
}
Array scalar(double v) { return real(1, 1, {v}); }
Array column(const std::vector<double>& v) { return real(v.size(), 1, v); }
Array row(const std::vector<double>& v) { return real(1, v.size(), v); }
Array text(const std::string& s) {
  // An empty string yields a 0 x 0 array, so mxIsEmpty reports it; otherwise the array is 1 x
  // size.
  mxArray* a = new_array(mxCHAR_CLASS, s.empty() ? 0 : 1, s.size());
  a->chars = s;
  return own(a);
}
Array uint16s(size_t m, size_t n, const std::vector<uint16_t>& vals) {
  mxArray* a = new_array(mxUINT16_CLASS, m, n);
  for (size_t i = 0; i < vals.size() && i < a->u16.size(); ++i) a->u16[i] = vals[i];
  return own(a);
}
Array complex_matrix(size_t m, size_t n, const std::vector<double>& vals) {
  Array a = real(m, n, vals);
  a->complex = true;
  a->im.assign(m * n, 1.0);
  return a;
}
Array sparse_matrix(size_t m, size_t n, const std::vector<double>& vals) {
  // Storage of a sparse array is not a full column-major block; a plug-in
  // that reads it as one must be caught, so only the nonzeros are kept.
  mxArray* a = new_array(mxDOUBLE_CLASS, m, n);
  a->sparse = true;
  a->re.clear();
  a->jc.assign(1, 0);
  // jc gains one entry per column, the running count of non-zeros. Example: m = n = 2 and values
  // {0, 5, 7, 0} give re {5, 7}, ir {1, 0}, jc {0, 1, 2}.
  for (size_t j = 0; j < n; ++j) {
    for (size_t i = 0; i < m; ++i) {
      const size_t k = i + j * m;
      if (k < vals.size() && vals[k] != 0) {
        a->re.push_back(vals[k]);
        a->ir.push_back(i);
      }
    }
    a->jc.push_back(a->re.size());
  }
  a->re.shrink_to_fit();
  return own(a);
}
Array sparse_other(mxClassID cls, bool complex, size_t m, size_t n) {
  mxArray* a = new_array(cls, m, n);
  a->sparse = true;
  a->complex = complex;
  a->jc.assign(n + 1, 0);
  return own(a);
}
Array of_class(mxClassID cls, size_t m, size_t n) { return own(new_array(cls, m, n)); }
Array typed(mxClassID cls, size_t m, size_t n, const std::vector<double>& vals) {
  mxArray* a = new_array(cls, m, n);
  // Each class fills only its own storage; the bytes branch runs only for classes that byte_size
  // gives a width.
  for (size_t i = 0; i < vals.size() && i < m * n; ++i) {
    if (cls == mxDOUBLE_CLASS) a->re[i] = vals[i];
    if (cls == mxUINT16_CLASS) a->u16[i] = to_integer<uint16_t>(vals[i]);
    if (cls == mxCHAR_CLASS) a->chars[i] = static_cast<char>(to_integer<uint8_t>(vals[i]));
    if (!a->bytes.empty()) put_byte_element(a, i, vals[i]);
  }
  return own(a);
}

std::vector<double> values(const mxArray* a) {
  if (!a) return {};
  if (a->cls == mxUINT16_CLASS) return std::vector<double>(a->u16.begin(), a->u16.end());
  if (a->cls == mxCHAR_CLASS) return std::vector<double>(a->chars.begin(), a->chars.end());
  if (a->cls != mxDOUBLE_CLASS) {
    std::vector<double> v(byte_size(a->cls) ? a->bytes.size() / byte_size(a->cls) : 0);
    for (size_t i = 0; i < v.size(); ++i) v[i] = byte_element(a, i);
    return v;
  }
  // owned is checked first, as mxGetData does, because after mxSetPr the elements live there.
  if (a->owned) return std::vector<double>(a->owned, a->owned + a->m * a->n);
  // A sparse double array is expanded to its full column-major values, so the jc example above
  // reads back as {0, 5, 7, 0}; without n + 1 column starts the stored values are returned as they
  // are.
  if (a->sparse && a->jc.size() == a->n + 1) {  // as the full matrix
    std::vector<double> full(a->m * a->n, 0.0);
    for (size_t j = 0; j < a->n; ++j)
      for (mwIndex k = a->jc[j]; k < a->jc[j + 1]; ++k) full[a->ir[k] + j * a->m] = a->re[k];
    return full;
  }
  return a->re;
}
std::vector<double> values(const Array& a) { return values(a.get()); }

std::string version(const std::string& name) {
  auto fn = reinterpret_cast<const char* (*)()>(symbol(name, "mexVersion"));
  return fn();
}

void fail_calloc_at(ptrdiff_t k) { next_fail_at = k; }
void interrupt_at_check(ptrdiff_t k) { next_interrupt_at = k; }

// The pending failure and interrupt settings move into this Scope's context and are reset, so each
// applies to one call only.
Scope::Scope() {
  ++calls_begun;
  auto* c = new Context;
  c->fail_at = next_fail_at;
  next_fail_at = 0;
  c->interrupt_at = next_interrupt_at;
  next_interrupt_at = 0;
  contexts.push_back(c);
}
Scope::~Scope() {
  Context* c = contexts.back();
  contexts.pop_back();
  close_context(*c);
  delete c;
}
std::string Scope::output() const { return contexts.back()->output; }
size_t Scope::blocks_left() const { return contexts.back()->blocks.size(); }
ptrdiff_t Scope::interrupt_checks() const { return contexts.back()->checks; }

Result call(const std::string& name, int nlhs, const std::vector<Array>& args) {
  return call(reinterpret_cast<entry_fn>(symbol(name, entry_name)), nlhs, args);
}

Result call(entry_fn fn, int nlhs, const std::vector<Array>& args) {
  Result r;
  // At least one slot, since a plug-in may set plhs[0] even when nlhs is 0.
  const size_t slots = static_cast<size_t>(nlhs < 1 ? 1 : nlhs);
  std::vector<mxArray*> plhs(slots + guard_slots, nullptr);
  std::vector<const mxArray*> prhs;
  for (const Array& a : args) prhs.push_back(a.get());

  // The argument arrays were built before this Scope exists, so they are not recorded in its
  // context and close_context leaves them alone.
  Scope scope;
  Context& c = *current();
  // Only plugin_error is caught; any other exception leaves call, and the Scope destructor still
  // frees the call's arrays and blocks.
  try {
    fn(nlhs, plhs.data(), static_cast<int>(prhs.size()), prhs.data());
    r.ok = true;
  } catch (const plugin_error& e) {
    r.error = e.what();
  }
  for (size_t i = 0; i < plhs.size(); ++i) {
    mxArray* a = plhs[i];
    if (!a) continue;
    if (i >= slots) r.guards_intact = false;
    // An output is claimed only on success and only if the call created it and still holds it;
    // erasing it keeps close_context from deleting it. An argument array passed back stays null in
    // out.
    if (r.ok && i < slots && c.arrays.erase(a)) {
      r.out.resize(slots);
      r.out[i] = own(a);
    }
  }
  r.out.resize(slots);
  r.output = c.output;
  r.blocks_left = c.blocks.size();
  r.bad_frees = c.bad_frees;
  r.allocations = c.calloc_count;
  r.interrupt_checks = c.checks;
  return r;
}

}  // namespace host

using host::current;

extern "C" {

// Like the real host, the start of the raw elements of any class; Octave
// aborts on the data of a function handle.
double* mxGetPr(const mxArray* a) { return static_cast<double*>(mxGetData(a)); }
// Pointer to whichever member holds the class's elements; the const_cast follows the API, which
// hands back writable data for a const array.
void* mxGetData(const mxArray* a) {
  if (a->cls == mxFUNCTION_CLASS) {
    std::fputs("own host: data of a function handle asked for; the real host aborts here\n", stderr);
    std::abort();
  }
  if (a->cls == mxUINT16_CLASS) return const_cast<uint16_t*>(a->u16.data());
  if (a->cls == mxCHAR_CLASS) return const_cast<char*>(a->chars.data());
  if (a->cls != mxDOUBLE_CLASS) return const_cast<unsigned char*>(a->bytes.data());
  if (a->owned) return a->owned;
  return const_cast<double*>(a->re.data());
}
size_t mxGetM(const mxArray* a) { return a->m; }
size_t mxGetN(const mxArray* a) { return a->n; }
size_t mxGetNumberOfElements(const mxArray* a) { return a->m * a->n; }
double mxGetScalar(const mxArray* a) {
  // Octave ends the call when the array has no numeric value.
  if (a->cls == mxCELL_CLASS || a->cls == mxSTRUCT_CLASS || a->cls == mxFUNCTION_CLASS)
    throw host::plugin_error(std::string("wrong type argument '") + host::class_name(a->cls) + "'");
  if (a->m * a->n == 0) return 0.0;
  if (a->cls == mxUINT16_CLASS) return a->u16[0];
  if (a->cls == mxCHAR_CLASS) return static_cast<unsigned char>(a->chars[0]);
  if (a->cls != mxDOUBLE_CLASS) return host::byte_element(a, 0);
  return a->re.empty() ? 0.0 : a->re[0];
}

mxClassID mxGetClassID(const mxArray* a) { return a->cls; }
bool mxIsChar(const mxArray* a) { return a->cls == mxCHAR_CLASS; }
bool mxIsNumeric(const mxArray* a) { return a->cls >= mxDOUBLE_CLASS && a->cls <= mxUINT64_CLASS; }
bool mxIsDouble(const mxArray* a) { return a->cls == mxDOUBLE_CLASS; }
bool mxIsSingle(const mxArray* a) { return a->cls == mxSINGLE_CLASS; }
bool mxIsUint16(const mxArray* a) { return a->cls == mxUINT16_CLASS; }
bool mxIsEmpty(const mxArray* a) { return a->m == 0 || a->n == 0; }
bool mxIsComplex(const mxArray* a) { return a->complex; }
bool mxIsSparse(const mxArray* a) { return a->sparse; }
mwIndex* mxGetIr(const mxArray* a) { return const_cast<mwIndex*>(a->ir.data()); }
mwIndex* mxGetJc(const mxArray* a) { return const_cast<mwIndex*>(a->jc.data()); }

// Returns 0 on success and 1 otherwise. The text needs room for its terminating null: "rbf" needs
// buflen of at least 4, and with 3 the buffer is left as it was.
int mxGetString(const mxArray* a, char* buf, mwSize buflen) {
  if (buflen == 0) return 1;
  if (a->cls != mxCHAR_CLASS) {
    buf[0] = '\0';
    return 1;
  }
  // As in Octave: a string that does not fit leaves the buffer untouched.
  if (a->chars.size() >= buflen) return 1;
  std::memcpy(buf, a->chars.data(), a->chars.size());
  buf[a->chars.size()] = '\0';
  return 0;
}

bool mxIsInf(double v) { return std::isinf(v); }
double mxGetInf(void) { return std::numeric_limits<double>::infinity(); }
double mxGetNaN(void) { return std::numeric_limits<double>::quiet_NaN(); }

mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity flag) {
  mxArray* a = host::new_array(mxDOUBLE_CLASS, m, n);
  if (flag == mxCOMPLEX) {
    a->complex = true;
    a->im.assign(m * n, 0.0);
  }
  // Recorded so that an array not returned as an output is deleted when the call ends.
  if (auto* c = current()) c->arrays.insert(a);
  return a;
}
// Erasing the block from tracking keeps close_context from freeing it; the array's destructor
// frees it with std::free, as this does with the block it replaces.
void mxSetPr(mxArray* a, double* pr) {
  // The block now belongs to the array, as in the real host.
  if (auto* c = current()) c->blocks.erase(pr);
  std::free(a->owned);
  a->owned = pr;
}
mxArray* mxCreateSparse(mwSize m, mwSize n, mwSize nzmax, mxComplexity flag) {
  // Room for nzmax values, none stored yet: all columns start at 0.
  mxArray* a = host::new_array(mxDOUBLE_CLASS, 0, 0);
  // new_array was given 0 x 0 so no full-size storage exists; the real size is set here, and nzmax
  // 0 still gets one slot.
  a->m = m;
  a->n = n;
  a->sparse = true;
  a->re.assign(nzmax ? nzmax : 1, 0.0);
  a->ir.assign(nzmax ? nzmax : 1, 0);
  a->jc.assign(n + 1, 0);
  if (flag == mxCOMPLEX) {
    a->complex = true;
    a->im.assign(a->re.size(), 0.0);
  }
  if (auto* c = current()) c->arrays.insert(a);
  return a;
}
mxArray* mxCreateLogicalScalar(bool v) {
  mxArray* a = host::new_array(mxLOGICAL_CLASS, 1, 1);
  a->bytes[0] = v;
  if (auto* c = current()) c->arrays.insert(a);
  return a;
}
mxArray* mxCreateStructMatrix(mwSize m, mwSize n, int nfields, const char** names) {
  mxArray* a = host::new_array(mxSTRUCT_CLASS, m, n);
  a->field_names.assign(names, names + nfields);
  a->fields.assign(m * n * nfields, nullptr);
  if (auto* c = current()) c->arrays.insert(a);
  return a;
}
void mxSetFieldByNumber(mxArray* a, mwIndex i, int k, mxArray* value) {
  // The value now belongs to the struct.
  if (auto* c = current()) c->arrays.erase(value);
  // Element-major: with 2 fields, field 0 of element 1 is slot 2. A value already in the slot is
  // deleted.
  mxArray*& slot = a->fields[i * a->field_names.size() + k];
  delete slot;
  slot = value;
}
mxArray* mxGetField(const mxArray* a, mwIndex i, const char* name) {
  for (size_t k = 0; k < a->field_names.size(); ++k)
    if (a->field_names[k] == name) return a->fields[i * a->field_names.size() + k];
  return nullptr;
}
void mxSetM(mxArray* a, mwSize m) { a->m = m; }
void mxSetN(mxArray* a, mwSize n) { a->n = n; }
void mxDestroyArray(mxArray* a) {
  if (auto* c = current()) c->arrays.erase(a);
  delete a;
}

void* mxCalloc(size_t n, size_t size) {
  host::Context* c = current();
  // The count includes calls that fail, so fail_at numbers every attempt.
  if (c && ++c->calloc_count == c->fail_at) return nullptr;
  // n * size would overflow size_t, so no block can hold it.
  if (size != 0 && n > std::numeric_limits<size_t>::max() / size) return nullptr;
  // Zero sizes are raised to 1 so the result is a distinct non-null pointer that mxFree accepts.
  void* p = std::calloc(n ? n : 1, size ? size : 1);
  if (p && c) c->blocks.insert(p);
  return p;
}
void* mxMalloc(size_t n) {
  host::Context* c = current();
  if (c && ++c->calloc_count == c->fail_at) return nullptr;
  void* p = std::malloc(n ? n : 1);
  // Not zero-filled: all ones bytes read as NaN, so code that relies on zeros shows.
  if (p) std::memset(p, 0xff, n);
  if (p && c) c->blocks.insert(p);
  return p;
}
void mxFree(void* p) {
  if (!p) return;
  host::Context* c = current();
  // A pointer not recorded in the innermost context, including one from an outer Scope or one
  // already freed, is counted and not freed.
  if (c && c->blocks.erase(p) == 0) {
    ++c->bad_frees;
    return;
  }
  std::free(p);
}

void mexErrMsgTxt(const char* msg) { throw host::plugin_error(msg); }

bool utIsInterruptPending(void) {
  host::Context* c = current();
  if (!c) return false;
  ++c->checks;
  // Example: interrupt_at 3 answers false, false, then true from the third question on; 0 always
  // answers false.
  return c->interrupt_at > 0 && c->checks >= c->interrupt_at;
}

unsigned long long ownhost_calls_begun(void) { return host::calls_begun; }

int mexPrintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list copy;
  // A va_list can be walked once, so the length is measured on a copy and ap is kept for the real
  // write.
  va_copy(copy, ap);
  int len = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string s(len > 0 ? static_cast<size_t>(len) : 0, '\0');
  if (len > 0) std::vsnprintf(&s[0], s.size() + 1, fmt, ap);
  va_end(ap);
  // Inside a call the text is captured for Result::output; outside any context it goes to standard
  // output.
  if (auto* c = current()) c->output += s; else std::fputs(s.c_str(), stdout);
  return len;
}

}  // extern "C"
