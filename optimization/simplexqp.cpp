// [x, exitflag, t, access, History] = simplexqp(H, f, b, I, x0, tmax, tolabs, tolrel, verb)
// minimises 0.5*x'*H*x + f'*x subject to x >= 0 and sum(x(I == k)) <= b for every k.
#include <cstdint>
#include <cstring>

#include "args.h"
#include "mex.h"
#include "qp_frame.h"
#include "qpssvm.h"

namespace {
enum { arg_H, arg_f, arg_b, arg_I, arg_x0, arg_tmax, arg_tolabs, arg_tolrel, arg_verb, arg_count };
}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != arg_count) mexErrMsgTxt("Incorrect number of input arguments.");
  ptrdiff_t n = read_square_H(prhs[arg_H]);
  if (!is_vector_of(prhs[arg_f], n)) mexErrMsgTxt("Vector f is of wrong size.");
  double b = mxGetScalar(prhs[arg_b]);
  if (!is_vector_of(prhs[arg_I], n)) mexErrMsgTxt("Vector I is of wrong size.");
  if (!is_vector_of(prhs[arg_x0], n)) mexErrMsgTxt("Vector x0 is of wrong size.");
  int tmax = read_tmax(prhs[arg_tmax]);
  double tolabs = mxGetScalar(prhs[arg_tolabs]);
  double tolrel = mxGetScalar(prhs[arg_tolrel]);
  int verb = read_verb(prhs[arg_verb]);

  take_matrix_H(prhs[arg_H]);
  require_doubles(prhs[arg_f], n, "Input f must be a real full double vector.");
  if (!mxIsUint16(prhs[arg_I])) mexErrMsgTxt("Vector I must be a uint16 array.");
  const auto* I = static_cast<const uint16_t*>(mxGetData(prhs[arg_I]));
  // Labels number the groups from 1; a 0 names no group.
  for (ptrdiff_t i = 0; i < n; ++i)
    if (I[i] == 0) mexErrMsgTxt("Labels in I must be at least 1.");
  require_doubles(prhs[arg_x0], n, "Input x0 must be a real full double vector.");

  if (verb > 0) {
    settings_header(":");
    setting("tmax", tmax);
    setting("tolabs", tolabs);
    setting("tolrel", tolrel);
    setting("dim", static_cast<int>(n));
    setting("b", b);
    setting("verb", verb);
  }

  mxArray* x = mxCreateDoubleMatrix(n, 1, mxREAL);
  std::memcpy(mxGetPr(x), mxGetPr(prhs[arg_x0]), n * sizeof(double));
  plhs[out_x] = x;

  double* diag = copy_diagonal();
  history_buf history;
  long long t = 0;
  int exitflag = qpssvm_imdm(get_col, diag, mxGetPr(prhs[arg_f]), b, I, mxGetPr(x), n, tmax, tolabs, tolrel,
                             &t, history, verb);

  // Octave gives room for max(nlhs, 1) results only.
  statistics_results(nlhs, plhs, exitflag, t, &history);
  mxFree(diag);
}
