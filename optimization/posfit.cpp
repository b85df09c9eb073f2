// [x, exitflag, t, access, History] =
//   posfit(H, f, solver, tmax, tolabs, tolrel, tolKKT, verb)
// Generalized non-negative least squares, solved by "sca" or "scas".

#include "args.h"
#include "gnnls.h"
#include "qp_frame.h"

namespace {
enum { arg_H, arg_f, arg_solver, arg_tmax, arg_tolabs, arg_tolrel, arg_tolKKT, arg_verb, arg_count };
}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != arg_count) mexErrMsgTxt("Incorrect number of input arguments.");

  ptrdiff_t n = read_square_H(prhs[arg_H]);
  const double* f = double_data(prhs[arg_f]);
  if (!is_vector_of(prhs[arg_f], n)) mexErrMsgTxt("Vector f is of wrong size.");
  const auto [solver, tmax, tolabs, tolrel, tolKKT, verb] = read_solver_args(prhs + arg_solver);

  // H must really hold n x n doubles before its diagonal is read.
  take_matrix_H(prhs[arg_H]);

  if (verb > 0) {
    settings_header();
    setting("solver", solver);
    setting("tmax", tmax);
    setting("tolabs", tolabs);
    setting("tolrel", tolrel);
    setting("tolKKT", tolKKT);
    setting("dim", static_cast<int>(n));
    setting("verb", verb);
  }

  plhs[out_x] = mxCreateDoubleMatrix(n, 1, mxREAL);
  double* x = mxGetPr(plhs[out_x]);
  double* diag = copy_diagonal();

  auto solve = solver_named<decltype(&gnnls_sca)>(solver, {{"sca", gnnls_sca}, {"scas", gnnls_scas}});

  // After the documented checks: what mxGetPr reads must hold n doubles.
  require_doubles(prhs[arg_f], n, "Vector f must be a real full double vector.");
  require_finite(f, n, "Vector f must not contain NaN or Inf.");

  history_buf history;
  ptrdiff_t t = 0;
  int flag = solve(get_col, diag, f, n, tmax, tolabs, tolrel, tolKKT, x, &t, history, verb);

  statistics_results(nlhs, plhs, flag, t, &history);
  mxFree(diag);
}
