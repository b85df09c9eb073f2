/*
 * Reads and checks the inputs that the dual trainers share, and builds their results.
 * read_fit_data turns X, the kernel identifier and its argument into a kernel_spec whose two sides
 * are both the examples. read_example_bounds and read_finite_scalar check the bounds and scalar
 * options. figures_of and dual_statistics turn a solver's solution and run records into the values
 * returned to the caller. Each check ends the call with mexErrMsgTxt as soon as it fails.
 */
#include "fit_args.h"

#include <cmath>

#include "args.h"

namespace {
// Static storage that take_sparse fills for a sparse X, so the sparse view it gives lives past
// read_fit_data.
sparse_columns sparse_storage;
}  // namespace

fit_data read_fit_data(const mxArray* X, const mxArray* ker, const mxArray* arg) {
  if (!is_real_matrix(X)) mexErrMsgTxt("Input X must be a real matrix.");
  const int k = kernel_id(ker);
  if (k == -1) mexErrMsgTxt("Improper kernel identifier.");
  const ptrdiff_t dim = static_cast<ptrdiff_t>(mxGetM(X)), n = static_cast<ptrdiff_t>(mxGetN(X));
  const sparse_columns* sparse = nullptr;
  // Sparse X is checked for finite values by take_sparse; full X is checked here for both its type
  // and its length dim * n.
  if (mxIsSparse(X)) {
    sparse = take_sparse(X, sparse_storage, "Input X must not contain NaN or Inf.");
  } else {
    require_doubles(X, static_cast<size_t>(dim) * n, "Input X must be a real full double matrix.");
    require_finite(mxGetPr(X), static_cast<size_t>(dim) * n, "Input X must not contain NaN or Inf.");
  }
  check_kernel_arg(k, arg);
  require_finite(double_data(arg), kernel_arg_count(k), "Kernel argument must not contain NaN or Inf.");
  // The full pointer is null for sparse data, so the kernel reads exactly one of the two
  // representations.
  const double* full = sparse ? nullptr : mxGetPr(X);
  return {kernel_spec{static_cast<kernel_type>(k), double_data(arg), full, full, dim, sparse, sparse}, n};
}

example_bounds read_example_bounds(const mxArray* bound, ptrdiff_t n) {
  const size_t count = mxGetNumberOfElements(bound);
  if (!is_real_vector(bound) || !is_full_double(bound) || (count != 1 && static_cast<ptrdiff_t>(count) != n))
    mexErrMsgTxt("Input C must be a real full double scalar or hold one value per column of X.");
  const double* c = mxGetPr(bound);
  require_finite(c, count, "Input C must not contain NaN or Inf.");
  for (size_t i = 0; i < count; ++i)
    if (c[i] < 0) mexErrMsgTxt("Input C must not be negative.");
  // With one value, scalar is set and of(i) always reads values[0]; for example, C = 10 with n = 5
  // bounds all five examples by 10.
  return {c, count == 1};
}

void require_useful_kernel(const kernel_spec& k) {
  // The comparison is negated so that a NaN width fails too.
  if (k.type == kernel_type::rbf && !(k.arg[0] > 0)) mexErrMsgTxt("Kernel argument of rbf must be a positive width.");
}

double read_finite_scalar(const mxArray* a, const char* msg) {
  if (!is_real_scalar(a) || !is_full_double(a) || !std::isfinite(mxGetScalar(a))) mexErrMsgTxt(msg);
  return mxGetScalar(a);
}

two_class_figures figures_of(ptrdiff_t n, const double* a, const double* y, const double* G, double bias) {
  two_class_figures f{0, 0, 0.0};
  for (ptrdiff_t t = 0; t < n; ++t) {
    f.nsv += a[t] > 0;
    // With G_t + 1 = y_t f_t before the bias, value is the decision value. For example, y = -1, G
    // = -0.5 and bias 0.2 give -0.3, which is correct for class -1.
    const double value = y[t] * (G[t] + 1) + bias;
    f.errors += y[t] > 0 ? value < 0 : value >= 0;
    f.aQa += a[t] * (G[t] + 1);
  }
  return f;
}

mxArray* dual_statistics(const dual_result* runs, ptrdiff_t count) {
  const char* names[] = {"iterations", "gap", "objective", "kernel_values", "column_requests", "column_hits",
                         "cache_peak_mb", "capped"};
  mxArray* s = mxCreateStructMatrix(count, 1, 8, names);
  for (ptrdiff_t i = 0; i < count; ++i) {
    const dual_result& r = runs[i];
    const double values[] = {static_cast<double>(r.iterations), r.gap, r.objective, r.kernel_values,
                             r.column_requests, r.column_hits, r.peak_cache_bytes / 1048576.0};
    for (int k = 0; k < 7; ++k) mxSetFieldByNumber(s, i, k, scalar_result(values[k]));
    // The capped field is true for every outcome other than converged.
    mxSetFieldByNumber(s, i, 7, mxCreateLogicalScalar(r.outcome != dual_outcome::converged));
  }
  return s;
}
