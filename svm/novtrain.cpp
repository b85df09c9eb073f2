// [alpha, rho, nsv, kercnt, stats] = novtrain(X, ker, arg, nu, tol)
// One-class (novelty) SVM in Schölkopf's nu form on the general dual solver.
#include "args.h"
#include "column_cache.h"
#include "dual_core.h"
#include "dual_results.h"
#include "mex.h"
#include "train_args.h"

namespace {
enum { arg_X, arg_ker, arg_arg, arg_nu, arg_tol, arg_count };
enum { out_alpha, out_rho, out_nsv, out_kercnt, out_stats };
}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs <= arg_nu) mexErrMsgTxt("Not enough input arguments.");
  if (nrhs > arg_count) mexErrMsgTxt("Too many input arguments.");
  const fit_data data = read_fit_data(prhs[arg_X], prhs[arg_ker], prhs[arg_arg]);
  const ptrdiff_t n = data.X.n;
  const double nu = read_finite_scalar(prhs[arg_nu], "Input nu must be a finite scalar.");
  if (!(nu > 0 && nu <= 1)) mexErrMsgTxt("Input nu must lie in (0, 1].");
  const double tol = nrhs > arg_tol ? read_finite_scalar(prhs[arg_tol], "Input tol must be a finite scalar.") : 0.001;
  const kernel_spec kernel = data.kernel();
  require_useful_kernel(kernel);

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
  const dual_problem problem{kernel, n, n, example, y, p, C, tol, column_cache_limit()};
  const dual_result r = solve_dual(problem, a, G);

  plhs[out_alpha] = mxCreateDoubleMatrix(n, 1, mxREAL);
  double* alpha = mxGetPr(plhs[out_alpha]);
  ptrdiff_t nsv = 0;
  for (ptrdiff_t i = 0; i < n; ++i) {
    alpha[i] = a[i] / total;
    nsv += a[i] > 0;
  }
  if (nlhs > out_rho) plhs[out_rho] = scalar_result(r.rho / total);
  if (nlhs > out_nsv) plhs[out_nsv] = scalar_result(static_cast<double>(nsv));
  if (nlhs > out_kercnt) plhs[out_kercnt] = scalar_result(r.kernel_values);
  if (nlhs > out_stats) plhs[out_stats] = dual_statistics(r);
  free_blocks(G, a, example, C, p, y);
}
