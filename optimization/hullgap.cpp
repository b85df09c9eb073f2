// [alpha, exitflag, t, access, History] =
//   hullgap(H, c, y, solver, tmax, tolabs, tolrel, lbstop, verb)
// Generalized nearest point problem, solved by "mdm" or "imdm".
#include <cfloat>

#include "args.h"
#include "gnpp.h"
#include "qp_frame.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 9) mexErrMsgTxt("Incorrect number of input arguments.");

  ptrdiff_t n = read_square_H(prhs[0]);
  const double* c = double_data(prhs[1]);
  if (!is_vector_of(prhs[1], n)) mexErrMsgTxt("Vector is of wrong size.");
  const double* y = double_data(prhs[2]);
  if (!is_vector_of(prhs[2], n)) mexErrMsgTxt("Vector is of wrong size.");
  if (!mxIsChar(prhs[3])) mexErrMsgTxt("Solver must be a string.");
  char solver[solver_name_size];
  read_solver_name(prhs[3], solver);

  int tmax = read_tmax(prhs[4]);
  double tolabs = mxGetScalar(prhs[5]);
  double tolrel = mxGetScalar(prhs[6]);
  double lbstop = mxGetScalar(prhs[7]);
  if (mxIsInf(lbstop)) lbstop = DBL_MAX;
  int verb = read_verb(prhs[8]);

  // H must really hold n x n doubles before its diagonal is read.
  take_matrix_H(prhs[0]);

  if (verb == 1) {
    settings_header();
    setting("solver", solver);
    setting("tmax", tmax);
    setting("tolabs", tolabs);
    setting("tolrel", tolrel);
    setting("dim", static_cast<int>(n));
  }

  plhs[0] = mxCreateDoubleMatrix(n, 1, mxREAL);
  double* alpha = mxGetPr(plhs[0]);
  double* diag = copy_diagonal();

  auto solve = solver_named<decltype(&gnpp_mdm)>(solver, {{"mdm", gnpp_mdm}, {"imdm", gnpp_imdm}});

  // After the documented checks: what mxGetPr reads must hold n doubles.
  require_doubles(prhs[1], n, "Vector c must be a real full double vector.");
  require_doubles(prhs[2], n, "Vector y must be a real full double vector.");
  if (!labels_valid(y, n)) mexErrMsgTxt(bad_labels_msg);
  require_finite(c, n, "Vector c must not contain NaN or Inf.");

  history_buf history;
  ptrdiff_t t = 0;
  int flag = solve(get_col, diag, c, y, n, tmax, tolabs, tolrel, lbstop, alpha, &t, history, verb);

  statistics_results(nlhs, plhs, flag, t, &history);
  mxFree(diag);
}
