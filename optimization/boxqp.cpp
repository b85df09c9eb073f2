// [x, exitflag, t, access, History, g] =
//   boxqp(H, f, UB, solver, tmax, tolabs, tolrel, tolKKT, verb, x0, g0)
// minimises 0.5*x'*H*x + f'*x subject to 0 <= x_i <= UB.
#include <cstring>

#include "args.h"
#include "mex.h"
#include "qp_frame.h"
#include "qpbsvm.h"

namespace {
enum {
  arg_H, arg_f, arg_UB, arg_solver, arg_tmax, arg_tolabs, arg_tolrel, arg_tolKKT, arg_verb, arg_x0, arg_g0, arg_count
};
enum { out_g = out_History + 1 };
}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != arg_count) mexErrMsgTxt("Incorrect number of input arguments.");
  ptrdiff_t n = read_square_H(prhs[arg_H]);
  if (!is_vector_of(prhs[arg_f], n)) mexErrMsgTxt("Vector f is of wrong size.");
  double UB = mxGetScalar(prhs[arg_UB]);
  const auto [solver, tmax, tolabs, tolrel, tolKKT, verb] = read_solver_args(prhs + arg_solver);

  // H must really hold n x n doubles before its diagonal is read.
  take_matrix_H(prhs[arg_H]);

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
  require_doubles(prhs[arg_f], n, "Input f must be a real full double vector.");
  require_doubles(prhs[arg_x0], n, "Input x0 must be a real full double vector of n values.");
  require_doubles(prhs[arg_g0], n, "Input g0 must be a real full double vector of n values.");

  int slots = nlhs > 1 ? nlhs : 1;
  mxArray* x = mxCreateDoubleMatrix(n, 1, mxREAL);
  mxArray* g = mxCreateDoubleMatrix(n, 1, mxREAL);
  std::memcpy(mxGetPr(x), mxGetPr(prhs[arg_x0]), n * sizeof(double));
  std::memcpy(mxGetPr(g), mxGetPr(prhs[arg_g0]), n * sizeof(double));
  plhs[out_x] = x;
  if (slots > out_g) plhs[out_g] = g;

  history_buf history;
  long long t = 0;
  int exitflag = run(get_col, diag, mxGetPr(prhs[arg_f]), UB, n, tmax, tolabs, tolrel, tolKKT, mxGetPr(x),
                     mxGetPr(g), &t, history, verb);

  // Octave gives room for max(nlhs, 1) results only.
  statistics_results(nlhs, plhs, exitflag, t, &history);
  if (slots <= 5) mxDestroyArray(g);
  mxFree(diag);
}
