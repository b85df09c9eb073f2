// [beta, bias, nsv, kercnt, stats] = regtrain(X, z, ker, arg, C, epsilon, tol)
// Support vector regression (the epsilon-insensitive loss) on the general dual
// solver: two variables per example, one kernel column per example.
#include <initializer_list>

#include "args.h"
#include "column_cache.h"
#include "dual_core.h"
#include "fit_args.h"
#include "mex.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 5) mexErrMsgTxt("Not enough input arguments.");
  if (nrhs > 7) mexErrMsgTxt("Too many input arguments.");
  const fit_data data = read_fit_data(prhs[0], prhs[2], prhs[3]);
  const ptrdiff_t n = data.n;
  const mxArray* targets = prhs[1];
  if (!is_real_vector(targets) || !is_full_double(targets) || static_cast<ptrdiff_t>(mxGetNumberOfElements(targets)) != n)
    mexErrMsgTxt("Input z must be a real full double vector with one target per column of X.");
  const double* z = mxGetPr(targets);
  require_finite(z, n, "Input z must not contain NaN or Inf.");
  const example_bounds c = read_example_bounds(prhs[4], n);
  const double epsilon = nrhs >= 6 ? read_finite_scalar(prhs[5], "Input epsilon must be a finite scalar.") : 0.1;
  if (epsilon < 0) mexErrMsgTxt("Input epsilon must not be negative.");
  const double tol = nrhs >= 7 ? read_finite_scalar(prhs[6], "Input tol must be a finite scalar.") : 0.001;
  require_useful_kernel(data.kernel);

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
  const dual_problem problem{data.kernel, n, m, example, y, p, C, tol, column_cache_limit()};
  const dual_result r = solve_dual(problem, a, G);

  plhs[0] = mxCreateDoubleMatrix(n, 1, mxREAL);
  double* beta = mxGetPr(plhs[0]);
  ptrdiff_t nsv = 0;
  for (ptrdiff_t i = 0; i < n; ++i) {
    beta[i] = a[i] - a[n + i];
    nsv += beta[i] != 0;
  }
  if (nlhs >= 2) plhs[1] = scalar_result(-r.rho);
  if (nlhs >= 3) plhs[2] = scalar_result(static_cast<double>(nsv));
  if (nlhs >= 4) plhs[3] = scalar_result(r.kernel_values);
  if (nlhs >= 5) plhs[4] = dual_statistics(r);
  for (void* block : {static_cast<void*>(G), static_cast<void*>(a), static_cast<void*>(example),
                      static_cast<void*>(C), static_cast<void*>(p), static_cast<void*>(y)})
    mxFree(block);
}
