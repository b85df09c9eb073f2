// [alpha, rho, nsv, kercnt, stats] = novtrain(X, ker, arg, nu, tol)
// One-class (novelty) SVM in Schölkopf's nu form on the general dual solver.
#include <initializer_list>

#include "args.h"
#include "column_cache.h"
#include "dual_core.h"
#include "fit_args.h"
#include "mex.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 4) mexErrMsgTxt("Not enough input arguments.");
  if (nrhs > 5) mexErrMsgTxt("Too many input arguments.");
  const fit_data data = read_fit_data(prhs[0], prhs[1], prhs[2]);
  const ptrdiff_t n = data.n;
  const double nu = read_finite_scalar(prhs[3], "Input nu must be a finite scalar.");
  if (!(nu > 0 && nu <= 1)) mexErrMsgTxt("Input nu must lie in (0, 1].");
  const double tol = nrhs >= 5 ? read_finite_scalar(prhs[4], "Input tol must be a finite scalar.") : 0.001;
  require_useful_kernel(data.kernel);

  // Solved scaled by nu n: multipliers in [0, 1] summing to nu n, so that tol
  // means what it means for classification.  The start fills the first
  // floor(nu n) multipliers and gives the next the rest.
  auto* y = take_scratch<double>(n);
  auto* p = take_scratch<double>(n);
  auto* C = take_scratch<double>(n);
  auto* example = take_scratch<ptrdiff_t>(n);
  auto* a = take_scratch<double>(n);
  const double total = nu * n;
  for (ptrdiff_t i = 0; i < n; ++i) {
    y[i] = 1, C[i] = 1, example[i] = i;
    a[i] = total - i >= 1 ? 1 : total - i > 0 ? total - i : 0;
  }
  auto* G = take_scratch<double>(n);
  const dual_problem problem{data.kernel, n, n, example, y, p, C, tol, column_cache_limit()};
  const dual_result r = solve_dual(problem, a, G);

  plhs[0] = mxCreateDoubleMatrix(n, 1, mxREAL);
  double* alpha = mxGetPr(plhs[0]);
  ptrdiff_t nsv = 0;
  for (ptrdiff_t i = 0; i < n; ++i) {
    alpha[i] = a[i] / total;
    nsv += a[i] > 0;
  }
  if (nlhs >= 2) plhs[1] = scalar_result(r.rho / total);
  if (nlhs >= 3) plhs[2] = scalar_result(static_cast<double>(nsv));
  if (nlhs >= 4) plhs[3] = scalar_result(r.kernel_values);
  if (nlhs >= 5) plhs[4] = dual_statistics(r);
  for (void* block : {static_cast<void*>(G), static_cast<void*>(a), static_cast<void*>(example),
                      static_cast<void*>(C), static_cast<void*>(p), static_cast<void*>(y)})
    mxFree(block);
}
