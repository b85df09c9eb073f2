// The arguments of the kernel trainers, read and checked alike: the two-class
// call (X, I, ker, arg, C, eps, tol, Alpha, bias) of seqtrain and dualtrain,
// and the data and kernel of the regression, novelty and multi-class
// trainers.  Every check keeps its documented order and ends the call with its
// message.
//
// Scratch: the blocks a reader takes (the kernel name's buffer, the two-class
// call's C) live until the call ends and the host reclaims them, as the
// documented trainer's const_C does; an entry frees every block it takes
// itself before it returns.
#pragma once

#include <cstddef>

#include "kernel_fun.h"
#include "mex.h"
#include "sparse.h"

// The examples of argument X, full or sparse; a sparse X's storage is held
// here, so the struct (not a file-scope copy) owns what kernel() points into.
struct example_data {
  const double* full = nullptr;  // dim x n, column-major, finite; null when sparse
  sparse_columns sparse_storage{};
  bool sparse = false;
  ptrdiff_t dim = 0, n = 0;
  // The kernel between these examples and themselves; valid while this struct lives.
  kernel_spec kernel(kernel_type type, const double* arg) const {
    const sparse_columns* s = sparse ? &sparse_storage : nullptr;
    return {type, arg, full, full, dim, s, s};
  }
};

// Argument slots of the two-class call.
namespace two_class_call {
enum slot { arg_X, arg_I, arg_ker, arg_arg, arg_C, arg_eps, arg_tol, arg_Alpha, arg_bias, slot_count };
}

// Whether an empty Alpha and an empty bias given together stand for no start
// (dualtrain) or are refused as any other non-vector (seqtrain).
enum class empty_start { refused, means_none };

struct training_call {
  example_data X;
  const double* labels;  // 1 or 2 per example
  kernel_type type;
  const double* arg;     // its argument values, finite
  double* C;             // box bound of every example (reader's scratch, see above)
  double eps, tol;       // 0.001 each unless given
  const double* alpha;   // starting multipliers in [0, C], or null
  bool has_bias;
  double bias;           // starting bias when has_bias
  kernel_spec kernel() const { return X.kernel(type, arg); }
};

// Reads the slots up to arg_bias that the call has; later slots are the entry's.
training_call read_training_call(int nrhs, const mxArray* prhs[], empty_start empty);

// The data and kernel of the other trainers.
struct fit_data {
  example_data X;
  kernel_type type;
  const double* arg;  // finite
  kernel_spec kernel() const { return X.kernel(type, arg); }
};

// X (d x n), the kernel identifier and its argument, in this order:
// "Input X must be a real matrix.", "Improper kernel identifier.", then
// "Input X must be a real full double matrix.", "Input X must not contain NaN
// or Inf.", the kernel argument's messages and "Kernel argument must not
// contain NaN or Inf.".
fit_data read_fit_data(const mxArray* X, const mxArray* ker, const mxArray* arg);

// Input C of a trainer of n examples: a scalar or one bound per example,
// finite and not negative ("Input C must be a real full double scalar or hold
// one value per column of X.", "Input C must not contain NaN or Inf.", "Input
// C must not be negative.").
struct example_bounds {
  const double* values;
  bool scalar;
  double of(ptrdiff_t i) const { return values[scalar ? 0 : i]; }
};
example_bounds read_example_bounds(const mxArray* bound, ptrdiff_t n);

// An rbf width of 0 or below makes every kernel value NaN or the same
// constant, and the trained machine is meaningless: "Kernel argument of rbf
// must be a positive width." (checked after a trainer's other checks).
void require_useful_kernel(const kernel_spec& k);
