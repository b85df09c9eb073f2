// [alpha, exitflag, t, access, History] =
//   hullgap(H, c, y, solver, tmax, tolabs, tolrel, lbstop, verb)
// Generalized nearest point problem, solved by "mdm" or "imdm".
#include <cfloat>

#include "args.h"
#include "gnpp.h"
#include "qp_frame.h"

namespace {
enum { arg_H, arg_c, arg_y, arg_solver, arg_tmax, arg_tolabs, arg_tolrel, arg_lbstop, arg_verb, arg_count };
}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != arg_count) mexErrMsgTxt("Incorrect number of input arguments.");

  ptrdiff_t n = read_square_H(prhs[arg_H]);
  const double* c = double_data(prhs[arg_c]);
  if (!is_vector_of(prhs[arg_c], n)) mexErrMsgTxt("Vector is of wrong size.");
  const double* y = double_data(prhs[arg_y]);
  if (!is_vector_of(prhs[arg_y], n)) mexErrMsgTxt("Vector is of wrong size.");
  auto [solver, tmax, tolabs, tolrel, lbstop, verb] = read_solver_args(prhs + arg_solver);
  if (mxIsInf(lbstop)) lbstop = DBL_MAX;

  // H must really hold n x n doubles before its diagonal is read.
  take_matrix_H(prhs[arg_H]);

  if (verb == 1) {
    settings_header();
    setting("solver", solver);
    setting("tmax", tmax);
    setting("tolabs", tolabs);
    setting("tolrel", tolrel);
    setting("dim", static_cast<int>(n));
  }

  plhs[out_x] = mxCreateDoubleMatrix(n, 1, mxREAL);
  double* alpha = mxGetPr(plhs[out_x]);
  double* diag = copy_diagonal();

  auto solve = solver_named<decltype(&gnpp_mdm)>(solver, {{"mdm", gnpp_mdm}, {"imdm", gnpp_imdm}});

  // After the documented checks: what mxGetPr reads must hold n doubles.
  require_doubles(prhs[arg_c], n, "Vector c must be a real full double vector.");
  require_doubles(prhs[arg_y], n, "Vector y must be a real full double vector.");
  if (!labels_valid(y, n)) mexErrMsgTxt(bad_labels_msg);
  require_finite(c, n, "Vector c must not contain NaN or Inf.");

  history_buf history;
  ptrdiff_t t = 0;
  int flag = solve(get_col, diag, c, y, n, tmax, tolabs, tolrel, lbstop, alpha, &t, history, verb);

  statistics_results(nlhs, plhs, flag, t, &history);
  mxFree(diag);
}
