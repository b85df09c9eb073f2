// [x, exitflag, t, access, g] = pairstep(H, f, a, b, LB, UB, x0, g0, tmax, tolKKT, verb)
// minimises 0.5*x'*H*x + f'*x subject to a'*x = b and LB <= x <= UB.
#include <algorithm>

#include "args.h"
#include "gsmo.h"
#include "mex.h"
#include "qp_frame.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 11) mexErrMsgTxt("Incorrect number of input arguments.");
  ptrdiff_t n = read_dim(prhs[0]);
  double b = mxGetScalar(prhs[3]);
  int tmax = read_tmax(prhs[8]);
  double tolKKT = mxGetScalar(prhs[9]);
  int verb = read_verb(prhs[10]);

  // The solver reads n columns of H and n values of every vector.
  take_matrix_H(prhs[0]);
  require_doubles(prhs[1], n, "Vector f must hold n real doubles.");
  require_doubles(prhs[2], n, "Vector a must hold n real doubles.");
  require_doubles(prhs[4], n, "Vector LB must hold n real doubles.");
  require_doubles(prhs[5], n, "Vector UB must hold n real doubles.");
  require_doubles(prhs[6], n, "Vector x0 must hold n real doubles.");
  require_doubles(prhs[7], n, "Vector g0 must hold n real doubles.");
  const double* a = mxGetPr(prhs[2]);
  // The scaled gradient g_i / a_i is what the pairs are chosen by.
  for (ptrdiff_t i = 0; i < n; ++i)
    if (a[i] == 0) mexErrMsgTxt("Vector a must not contain zeros.");

  if (verb > 0) {
    settings_header();
    setting("nrhs", nrhs);
    setting("nlhs", nlhs);
    setting("tmax", tmax);
    setting("tolKKT", tolKKT);
    setting("n", static_cast<int>(n));
    setting("verb", verb);
  }

  int slots = nlhs > 1 ? nlhs : 1;
  mxArray* x = mxCreateDoubleMatrix(n, 1, mxREAL);
  mxArray* g = mxCreateDoubleMatrix(n, 1, mxREAL);
  // For n = 0 the host may give null data pointers, which memcpy must never see.
  std::copy_n(mxGetPr(prhs[6]), n, mxGetPr(x));
  std::copy_n(mxGetPr(prhs[7]), n, mxGetPr(g));
  plhs[0] = x;
  if (slots > 4) plhs[4] = g;

  double* diag = copy_diagonal();
  long long t = 0;
  int exitflag = gsmo_algo(get_col, diag, mxGetPr(prhs[1]), a, b, mxGetPr(prhs[4]), mxGetPr(prhs[5]),
                           mxGetPr(x), mxGetPr(g), n, tmax, tolKKT, verb, &t);

  // Octave gives room for max(nlhs, 1) results only.
  statistics_results(nlhs, plhs, exitflag, t, nullptr);
  if (slots <= 4) mxDestroyArray(g);
  mxFree(diag);
}
