// [x, exitflag, t, access, History] =
//   posfit(H, f, solver, tmax, tolabs, tolrel, tolKKT, verb)
// Generalized non-negative least squares, solved by "sca" or "scas".

#include "args.h"
#include "gnnls.h"
#include "qp_frame.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 8) mexErrMsgTxt("Incorrect number of input arguments.");

  ptrdiff_t n = read_square_H(prhs[0]);
  const double* f = double_data(prhs[1]);
  if (!is_vector_of(prhs[1], n)) mexErrMsgTxt("Vector f is of wrong size.");
  if (!mxIsChar(prhs[2])) mexErrMsgTxt("Solver must be a string.");
  char solver[solver_name_size];
  read_solver_name(prhs[2], solver);

  int tmax = read_tmax(prhs[3]);
  double tolabs = mxGetScalar(prhs[4]);
  double tolrel = mxGetScalar(prhs[5]);
  double tolKKT = mxGetScalar(prhs[6]);
  int verb = read_verb(prhs[7]);

  // H must really hold n x n doubles before its diagonal is read.
  take_matrix_H(prhs[0]);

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

  plhs[0] = mxCreateDoubleMatrix(n, 1, mxREAL);
  double* x = mxGetPr(plhs[0]);
  double* diag = copy_diagonal();

  auto solve = solver_named<decltype(&gnnls_sca)>(solver, {{"sca", gnnls_sca}, {"scas", gnnls_scas}});

  // After the documented checks: what mxGetPr reads must hold n doubles.
  require_doubles(prhs[1], n, "Vector f must be a real full double vector.");
  require_finite(f, n, "Vector f must not contain NaN or Inf.");

  history_buf history;
  ptrdiff_t t = 0;
  int flag = solve(get_col, diag, f, n, tmax, tolabs, tolrel, tolKKT, x, &t, history, verb);

  statistics_results(nlhs, plhs, flag, t, &history);
  mxFree(diag);
}
