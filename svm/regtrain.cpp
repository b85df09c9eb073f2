// [beta, bias, nsv, kercnt, stats] = regtrain(X, z, ker, arg, C, epsilon, tol)
// Support vector regression (the epsilon-insensitive loss) on the general dual
// solver: two variables per example, one kernel column per example.
#include "args.h"
#include "column_cache.h"
#include "dual_core.h"
#include "dual_results.h"
#include "mex.h"
#include "train_args.h"

namespace {
enum { arg_X, arg_z, arg_ker, arg_arg, arg_C, arg_epsilon, arg_tol, arg_count };
enum { out_beta, out_bias, out_nsv, out_kercnt, out_stats };
}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs <= arg_C) mexErrMsgTxt("Not enough input arguments.");
  if (nrhs > arg_count) mexErrMsgTxt("Too many input arguments.");
  const fit_data data = read_fit_data(prhs[arg_X], prhs[arg_ker], prhs[arg_arg]);
  const ptrdiff_t n = data.X.n;
  const mxArray* targets = prhs[arg_z];
  if (!is_real_vector(targets) || !is_full_double(targets) || static_cast<ptrdiff_t>(mxGetNumberOfElements(targets)) != n)
    mexErrMsgTxt("Input z must be a real full double vector with one target per column of X.");
  const double* z = mxGetPr(targets);
  require_finite(z, n, "Input z must not contain NaN or Inf.");
  const example_bounds c = read_example_bounds(prhs[arg_C], n);
  const double epsilon =
      nrhs > arg_epsilon ? read_finite_scalar(prhs[arg_epsilon], "Input epsilon must be a finite scalar.") : 0.1;
  if (epsilon < 0) mexErrMsgTxt("Input epsilon must not be negative.");
  const double tol = nrhs > arg_tol ? read_finite_scalar(prhs[arg_tol], "Input tol must be a finite scalar.") : 0.001;
  const kernel_spec kernel = data.kernel();
  require_useful_kernel(kernel);

  // Variable i < n is a_i (y = +1), variable n + i is a*_i (y = -1): then
  // 1/2 (a - a*)'K(a - a*) + epsilon sum(a + a*) - z'(a - a*) is the dual's
  // objective and sum(a) = sum(a*) its equality.
  const ptrdiff_t m = 2 * n;
  auto* y = take_scratch<double>(m);
  auto* p = take_scratch<double>(m);
  auto* C = take_scratch<double>(m);
  auto* example = take_scratch<ptrdiff_t>(m);
  for (ptrdiff_t i = 0; i < n; ++i) {
    y[i] = 1, y[n + i] = -1;
    p[i] = epsilon - z[i], p[n + i] = epsilon + z[i];
    C[i] = C[n + i] = c.of(i);
    example[i] = example[n + i] = i;
  }
  auto* a = take_scratch<double>(m);
  auto* G = take_scratch<double>(m);
  const dual_problem problem{kernel, n, m, example, y, p, C, tol, column_cache_limit()};
  const dual_result r = solve_dual(problem, a, G);

  plhs[out_beta] = mxCreateDoubleMatrix(n, 1, mxREAL);
  double* beta = mxGetPr(plhs[out_beta]);
  ptrdiff_t nsv = 0;
  for (ptrdiff_t i = 0; i < n; ++i) {
    beta[i] = a[i] - a[n + i];
    nsv += beta[i] != 0;
  }
  if (nlhs > out_bias) plhs[out_bias] = scalar_result(-r.rho);
  if (nlhs > out_nsv) plhs[out_nsv] = scalar_result(static_cast<double>(nsv));
  if (nlhs > out_kercnt) plhs[out_kercnt] = scalar_result(r.kernel_values);
  if (nlhs > out_stats) plhs[out_stats] = dual_statistics(r);
  free_blocks(G, a, example, C, p, y);
}
