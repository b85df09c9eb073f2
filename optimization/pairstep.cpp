// [x, exitflag, t, access, g] = pairstep(H, f, a, b, LB, UB, x0, g0, tmax, tolKKT, verb)
// minimises 0.5*x'*H*x + f'*x subject to a'*x = b and LB <= x <= UB.
#include <algorithm>

#include "args.h"
#include "gsmo.h"
#include "mex.h"
#include "qp_frame.h"

namespace {
enum { arg_H, arg_f, arg_a, arg_b, arg_LB, arg_UB, arg_x0, arg_g0, arg_tmax, arg_tolKKT, arg_verb, arg_count };
// No history: g follows access.
enum { out_g = out_History };
}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != arg_count) mexErrMsgTxt("Incorrect number of input arguments.");
  ptrdiff_t n = read_dim(prhs[arg_H]);
  double b = mxGetScalar(prhs[arg_b]);
  int tmax = read_tmax(prhs[arg_tmax]);
  double tolKKT = mxGetScalar(prhs[arg_tolKKT]);
  int verb = read_verb(prhs[arg_verb]);

  // The solver reads n columns of H and n values of every vector.
  take_matrix_H(prhs[arg_H]);
  require_doubles(prhs[arg_f], n, "Vector f must hold n real doubles.");
  require_doubles(prhs[arg_a], n, "Vector a must hold n real doubles.");
  require_doubles(prhs[arg_LB], n, "Vector LB must hold n real doubles.");
  require_doubles(prhs[arg_UB], n, "Vector UB must hold n real doubles.");
  require_doubles(prhs[arg_x0], n, "Vector x0 must hold n real doubles.");
  require_doubles(prhs[arg_g0], n, "Vector g0 must hold n real doubles.");
  const double* a = mxGetPr(prhs[arg_a]);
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
  std::copy_n(mxGetPr(prhs[arg_x0]), n, mxGetPr(x));
  std::copy_n(mxGetPr(prhs[arg_g0]), n, mxGetPr(g));
  plhs[out_x] = x;
  if (slots > out_g) plhs[out_g] = g;

  double* diag = copy_diagonal();
  long long t = 0;
  int exitflag = gsmo_algo(get_col, diag, mxGetPr(prhs[arg_f]), a, b, mxGetPr(prhs[arg_LB]), mxGetPr(prhs[arg_UB]),
                           mxGetPr(x), mxGetPr(g), n, tmax, tolKKT, verb, &t);

  // Octave gives room for max(nlhs, 1) results only.
  statistics_results(nlhs, plhs, exitflag, t, nullptr);
  if (slots <= 4) mxDestroyArray(g);
  mxFree(diag);
}
