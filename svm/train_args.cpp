#include "train_args.h"

#include <cmath>

#include "args.h"
#include "kernel_fun.h"

namespace {
sparse_columns sparse_storage;
}  // namespace

training_call read_training_call(int nrhs, const mxArray* prhs[]) {
  if (nrhs < 5) mexErrMsgTxt("Not enough input arguments.");
  const mxArray* X = prhs[0];
  const mxArray* I = prhs[1];
  const mxArray* C = prhs[4];
  if (!is_real_matrix(X)) mexErrMsgTxt("Input X must be a real matrix.");
  if (!is_real_vector(I)) mexErrMsgTxt("Input I must be a real vector.");

  training_call t{};
  t.labels = mxGetPr(I);
  t.X = mxGetPr(X);
  t.dim = static_cast<ptrdiff_t>(mxGetM(X));
  t.n = static_cast<unsigned int>(mxGetN(X));
  const unsigned int n = t.n;

  t.ker = kernel_id(prhs[2]);
  if (t.ker == -1) mexErrMsgTxt("Improper kernel identifier.");
  t.arg = double_data(prhs[3]);

  if (!is_real_vector(C)) mexErrMsgTxt("Improper input argument C.");
  t.C = static_cast<double*>(mxCalloc(n, sizeof(double)));
  if (!t.C) mexErrMsgTxt("Not enough memory.");
  const size_t c_count = mxGetM(C) > mxGetN(C) ? mxGetM(C) : mxGetN(C);
  if (c_count != 1 && c_count != 2 && c_count != n) mexErrMsgTxt("Improper argument C.");

  t.eps = 0.001;
  t.tol = 0.001;
  if (nrhs >= 6) {
    if (!is_real_scalar(prhs[5])) mexErrMsgTxt("Input eps must be a scalar.");
    t.eps = mxGetScalar(prhs[5]);
  }
  if (nrhs >= 7) {
    if (!is_real_scalar(prhs[6])) mexErrMsgTxt("Input tol must be a scalar.");
    t.tol = mxGetScalar(prhs[6]);
  }
  if (nrhs >= 8 && !is_real_vector(prhs[7])) mexErrMsgTxt("Input Alpha must be a vector.");
  if (nrhs >= 9 && !is_real_scalar(prhs[8])) mexErrMsgTxt("Input bias must be a scalar.");

  // Storage read in place must be full doubles of the right length, and values
  // that would make the loop spin (NaN, Inf) are refused up front.
  if (mxIsSparse(X)) {
    t.X = nullptr;
    t.sparse = take_sparse(X, sparse_storage, "Input X must not contain NaN or Inf.");
  } else {
    require_doubles(X, static_cast<size_t>(t.dim) * n, "Input X must be a real full double matrix.");
    require_finite(t.X, static_cast<size_t>(t.dim) * n, "Input X must not contain NaN or Inf.");
  }
  require_doubles(I, n, "Input I must be a real full double vector with one label per column of X.");
  require_finite(t.labels, n, "Input I must not contain NaN or Inf.");
  // Other labels give targets other than +1 and -1, which the pair steps do
  // not keep in the box: training ran to its step limit and returned
  // multipliers above their bound.
  for (unsigned int i = 0; i < n; ++i)
    if (t.labels[i] != 1 && t.labels[i] != 2) mexErrMsgTxt("Input I must hold only labels 1 and 2.");
  require_doubles(C, c_count, "Input C must be a real full double vector.");
  const double* c = mxGetPr(C);
  require_finite(c, c_count, "Input C must not contain NaN or Inf.");
  // A negative bound leaves no feasible multiplier; training would never end.
  for (size_t i = 0; i < c_count; ++i)
    if (c[i] < 0) mexErrMsgTxt("Input C must not be negative.");
  check_kernel_arg(t.ker, prhs[3]);
  require_finite(t.arg, kernel_arg_count(t.ker), "Kernel argument must not contain NaN or Inf.");
  if (!std::isfinite(t.eps) || !std::isfinite(t.tol)) mexErrMsgTxt("Inputs eps and tol must be finite.");
  if (nrhs >= 8) {
    require_doubles(prhs[7], n, "Input Alpha must be a real full double vector with one value per column of X.");
    require_finite(mxGetPr(prhs[7]), n, "Input Alpha must not contain NaN or Inf.");
  }
  if (nrhs >= 9 && !std::isfinite(mxGetScalar(prhs[8]))) mexErrMsgTxt("Input bias must be finite.");

  for (unsigned int i = 0; i < n; ++i) t.C[i] = c_count == 1 ? c[0] : c_count == 2 ? c[t.labels[i] == 1 ? 0 : 1] : c[i];
  // Training keeps every multiplier in its box; one that starts outside is
  // never brought back, and the steps ran to their limit with a wrong machine.
  if (nrhs >= 8) {
    t.alpha = mxGetPr(prhs[7]);
    for (unsigned int i = 0; i < n; ++i)
      if (!(t.alpha[i] >= 0 && t.alpha[i] <= t.C[i]))
        mexErrMsgTxt("Input Alpha must lie between 0 and C for every example.");
  }
  t.has_bias = nrhs >= 9;
  if (t.has_bias) t.bias = mxGetScalar(prhs[8]);
  return t;
}
