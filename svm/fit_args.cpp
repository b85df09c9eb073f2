#include "fit_args.h"

#include <cmath>

#include "args.h"

namespace {
sparse_columns sparse_storage;
}  // namespace

fit_data read_fit_data(const mxArray* X, const mxArray* ker, const mxArray* arg) {
  if (!is_real_matrix(X)) mexErrMsgTxt("Input X must be a real matrix.");
  const int k = kernel_id(ker);
  if (k == -1) mexErrMsgTxt("Improper kernel identifier.");
  const ptrdiff_t dim = static_cast<ptrdiff_t>(mxGetM(X)), n = static_cast<ptrdiff_t>(mxGetN(X));
  const sparse_columns* sparse = nullptr;
  if (mxIsSparse(X)) {
    sparse = take_sparse(X, sparse_storage, "Input X must not contain NaN or Inf.");
  } else {
    require_doubles(X, static_cast<size_t>(dim) * n, "Input X must be a real full double matrix.");
    require_finite(mxGetPr(X), static_cast<size_t>(dim) * n, "Input X must not contain NaN or Inf.");
  }
  check_kernel_arg(k, arg);
  require_finite(double_data(arg), kernel_arg_count(k), "Kernel argument must not contain NaN or Inf.");
  const double* full = sparse ? nullptr : mxGetPr(X);
  return {kernel_spec{static_cast<kernel_type>(k), double_data(arg), full, full, dim, sparse, sparse}, n};
}

void require_useful_kernel(const kernel_spec& k) {
  if (k.type == kernel_type::rbf && !(k.arg[0] > 0)) mexErrMsgTxt("Kernel argument of rbf must be a positive width.");
}

double read_finite_scalar(const mxArray* a, const char* msg) {
  if (!is_real_scalar(a) || !is_full_double(a) || !std::isfinite(mxGetScalar(a))) mexErrMsgTxt(msg);
  return mxGetScalar(a);
}

mxArray* dual_statistics(const dual_result& r) {
  const char* names[] = {"iterations", "gap", "objective", "kernel_values", "column_requests", "column_hits",
                         "cache_peak_mb", "capped"};
  const double values[] = {static_cast<double>(r.iterations), r.gap, r.objective, r.kernel_values,
                           r.column_requests, r.column_hits, r.peak_cache_bytes / 1048576.0};
  mxArray* s = mxCreateStructMatrix(1, 1, 8, names);
  for (int k = 0; k < 7; ++k) mxSetFieldByNumber(s, 0, k, scalar_result(values[k]));
  mxSetFieldByNumber(s, 0, 7, mxCreateLogicalScalar(r.capped));
  return s;
}
