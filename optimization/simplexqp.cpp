// [x, exitflag, t, access, History] = simplexqp(H, f, b, I, x0, tmax, tolabs, tolrel, verb)
// minimises 0.5*x'*H*x + f'*x subject to x >= 0 and sum(x(I == k)) <= b for every k.
#include <cstdint>
#include <cstring>

#include "args.h"
#include "mex.h"
#include "qp_frame.h"
#include "qpssvm.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 9) mexErrMsgTxt("Incorrect number of input arguments.");
  ptrdiff_t n = read_square_H(prhs[0]);
  if (!is_vector_of(prhs[1], n)) mexErrMsgTxt("Vector f is of wrong size.");
  double b = mxGetScalar(prhs[2]);
  if (!is_vector_of(prhs[3], n)) mexErrMsgTxt("Vector I is of wrong size.");
  if (!is_vector_of(prhs[4], n)) mexErrMsgTxt("Vector x0 is of wrong size.");
  int tmax = read_tmax(prhs[5]);
  double tolabs = mxGetScalar(prhs[6]);
  double tolrel = mxGetScalar(prhs[7]);
  int verb = read_verb(prhs[8]);

  take_matrix_H(prhs[0]);
  require_doubles(prhs[1], n, "Input f must be a real full double vector.");
  if (!mxIsUint16(prhs[3])) mexErrMsgTxt("Vector I must be a uint16 array.");
  const auto* I = static_cast<const uint16_t*>(mxGetData(prhs[3]));
  // Labels number the groups from 1; a 0 names no group.
  for (ptrdiff_t i = 0; i < n; ++i)
    if (I[i] == 0) mexErrMsgTxt("Labels in I must be at least 1.");
  require_doubles(prhs[4], n, "Input x0 must be a real full double vector.");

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
  std::memcpy(mxGetPr(x), mxGetPr(prhs[4]), n * sizeof(double));
  plhs[0] = x;

  double* diag = copy_diagonal();
  history_buf history;
  long long t = 0;
  int exitflag = qpssvm_imdm(get_col, diag, mxGetPr(prhs[1]), b, I, mxGetPr(x), n, tmax, tolabs, tolrel,
                             &t, history, verb);

  // Octave gives room for max(nlhs, 1) results only.
  statistics_results(nlhs, plhs, exitflag, t, &history);
  mxFree(diag);
}
