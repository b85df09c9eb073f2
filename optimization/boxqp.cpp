// [x, exitflag, t, access, History, g] =
//   boxqp(H, f, UB, solver, tmax, tolabs, tolrel, tolKKT, verb, x0, g0)
// minimises 0.5*x'*H*x + f'*x subject to 0 <= x_i <= UB.
#include <cstring>

#include "args.h"
#include "mex.h"
#include "qp_frame.h"
#include "qpbsvm.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 11) mexErrMsgTxt("Incorrect number of input arguments.");
  ptrdiff_t n = read_square_H(prhs[0]);
  if (!is_vector_of(prhs[1], n)) mexErrMsgTxt("Vector f is of wrong size.");
  double UB = mxGetScalar(prhs[2]);
  if (mxIsChar(prhs[3]) != 1) mexErrMsgTxt("Solver must be a string.");
  char solver[solver_name_size];
  read_solver_name(prhs[3], solver);
  int tmax = read_tmax(prhs[4]);
  double tolabs = mxGetScalar(prhs[5]);
  double tolrel = mxGetScalar(prhs[6]);
  double tolKKT = mxGetScalar(prhs[7]);
  int verb = read_verb(prhs[8]);

  // H must really hold n x n doubles before its diagonal is read.
  take_matrix_H(prhs[0]);

  if (verb > 0) {
    settings_header();
    setting("nrhs", nrhs);
    setting("solver", solver);
    setting("UB", UB);
    setting("tmax", tmax);
    setting("tolabs", tolabs);
    setting("tolrel", tolrel);
    setting("dim", static_cast<int>(n));
    setting("verb", verb);
  }

  double* diag = copy_diagonal();
  auto run = solver_named<decltype(&qpbsvm_sca)>(
      solver, {{"sca", qpbsvm_sca}, {"scas", qpbsvm_scas}, {"scamv", qpbsvm_scamv}});

  // After the documented checks: what mxGetPr reads must hold n doubles.
  require_doubles(prhs[1], n, "Input f must be a real full double vector.");
  require_doubles(prhs[9], n, "Input x0 must be a real full double vector of n values.");
  require_doubles(prhs[10], n, "Input g0 must be a real full double vector of n values.");

  int slots = nlhs > 1 ? nlhs : 1;
  mxArray* x = mxCreateDoubleMatrix(n, 1, mxREAL);
  mxArray* g = mxCreateDoubleMatrix(n, 1, mxREAL);
  std::memcpy(mxGetPr(x), mxGetPr(prhs[9]), n * sizeof(double));
  std::memcpy(mxGetPr(g), mxGetPr(prhs[10]), n * sizeof(double));
  plhs[0] = x;
  if (slots > 5) plhs[5] = g;

  history_buf history;
  long long t = 0;
  int exitflag = run(get_col, diag, mxGetPr(prhs[1]), UB, n, tmax, tolabs, tolrel, tolKKT, mxGetPr(x),
                     mxGetPr(g), &t, history, verb);

  // Octave gives room for max(nlhs, 1) results only.
  statistics_results(nlhs, plhs, exitflag, t, &history);
  if (slots <= 5) mxDestroyArray(g);
  mxFree(diag);
}
