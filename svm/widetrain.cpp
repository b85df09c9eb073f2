// [w, bias, stats, alpha] = widetrain(X, I, loss, C, eps, B, seed)
// Linear two-class training by dual coordinate descent on full or sparse data.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "args.h"
#include "dcd_core.h"
#include "mex.h"

namespace {

enum { arg_X, arg_I, arg_loss, arg_C, arg_eps, arg_B, arg_seed, arg_count };
enum { out_w, out_bias, out_stats, out_alpha };

// Returns the loss whose name matches exactly. The position in names is cast to linear_loss, so
// names must keep that enum's order. Text of 16 or more characters skips the comparison and goes
// straight to the error.
linear_loss read_loss(const mxArray *a) {
  static const char *const names[] = {"l1svm", "l2svm", "logistic"};
  if (!mxIsChar(a)) mexErrMsgTxt("Input loss must be a string.");
  char name[16] = {0};
  if (mxGetNumberOfElements(a) < sizeof name) {
    mxGetString(a, name, sizeof name);
    for (int k = 0; k < 3; ++k)
      if (std::strcmp(name, names[k]) == 0) return static_cast<linear_loss>(k);
  }
  // mexErrMsgTxt ends the call, so the return below only gives the compiler a value.
  mexErrMsgTxt("Unknown loss: use 'l1svm', 'l2svm' or 'logistic'.");
  return linear_loss::l1svm;
}

mxArray *statistics(const linear_result &r) {
  const char *names[] = {"iterations", "primal", "dual", "violation", "capped"};
  mxArray *s = mxCreateStructMatrix(1, 1, 5, names);
  mxSetFieldByNumber(s, 0, 0, scalar_result(static_cast<double>(r.passes)));
  mxSetFieldByNumber(s, 0, 1, scalar_result(r.primal));
  mxSetFieldByNumber(s, 0, 2, scalar_result(r.dual));
  mxSetFieldByNumber(s, 0, 3, scalar_result(r.violation));
  mxSetFieldByNumber(s, 0, 4, mxCreateLogicalScalar(r.capped));
  return s;
}

}  // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  if (nrhs <= arg_loss) mexErrMsgTxt("Not enough input arguments.");
  if (nrhs > arg_count) mexErrMsgTxt("Too many input arguments.");
  const mxArray *X = prhs[arg_X];
  const mxArray *I = prhs[arg_I];
  // Double X may be full or sparse, but single X only full. Complex data of either class is
  // refused.
  if (!(mxIsDouble(X) || (mxIsSingle(X) && !mxIsSparse(X))) || mxIsComplex(X))
    mexErrMsgTxt("Input X must be a real double or single matrix.");
  const int64_t d = static_cast<int64_t>(mxGetM(X)), n = static_cast<int64_t>(mxGetN(X));
  if (!is_full_double(I) || mxIsEmpty(I) || static_cast<int64_t>(mxGetNumberOfElements(I)) != n ||
      (mxGetM(I) != 1 && mxGetN(I) != 1))
    mexErrMsgTxt(
        "Input I must be a real full double vector with one label per "
        "column of X.");
  const linear_loss loss = read_loss(prhs[arg_loss]);

  double C2[2] = {1, 1};
  if (nrhs > arg_C) {
    const mxArray *C = prhs[arg_C];
    const size_t count = mxGetNumberOfElements(C);
    if (!is_full_double(C) || (count != 1 && count != 2))
      mexErrMsgTxt(
          "Input C must be a real full double scalar or two values, "
          "one per class.");
    const double *c = mxGetPr(C);
    // A scalar C fills both entries, since count - 1 is 0. Two values give C(1) to label 1 and
    // C(2) to the other class.
    C2[0] = c[0];
    C2[1] = c[count - 1];
    // Zero is refused here, unlike the box bounds of the kernel trainers.
    if (!(std::isfinite(C2[0]) && std::isfinite(C2[1]) && C2[0] > 0 && C2[1] > 0))
      mexErrMsgTxt("Input C must be finite and positive.");
  }
  const double eps =
      nrhs > arg_eps && !mxIsEmpty(prhs[arg_eps])
          ? read_finite_scalar(prhs[arg_eps], "Input eps must be a finite positive scalar.")
          : 0.1;
  if (!(eps > 0)) mexErrMsgTxt("Input eps must be a finite positive scalar.");
  const double B =
      nrhs > arg_B && !mxIsEmpty(prhs[arg_B]) ? read_finite_scalar(prhs[arg_B], "Input B must be a finite scalar.") : 1;
  const double seed = nrhs > arg_seed ? read_finite_scalar(prhs[arg_seed], "Input seed must be a finite scalar.") : 1;

  linear_problem p{};
  sparse_columns sparse_storage;
  if (mxIsSparse(X)) {
    p.sparse = take_sparse(X, sparse_storage, "Input X must not contain NaN or Inf.");
  } else if (mxIsSingle(X)) {
    p.Xs = static_cast<const float *>(mxGetData(X));
    require_finite(p.Xs, static_cast<size_t>(d * n), "Input X must not contain NaN or Inf.");
  } else {
    p.X = mxGetPr(X);
    require_finite(p.X, static_cast<size_t>(d * n), "Input X must not contain NaN or Inf.");
  }
  const double *labels = mxGetPr(I);
  auto *y = take_scratch<double>(n);
  auto *C = take_scratch<double>(n);
  // Label 1 becomes target +1, and either 2 or -1 becomes -1; each example takes its class's
  // bound. For example, C = [1 5] and labels [1 2 -1] give y = [1 -1 -1] and C = [1 5 5].
  for (int64_t i = 0; i < n; ++i) {
    const double l = labels[i];
    if (!std::isfinite(l)) mexErrMsgTxt("Input I must not contain NaN or Inf.");
    if (l != 1 && l != 2 && l != -1) mexErrMsgTxt("Input I must hold only labels 1 and 2, or 1 and -1.");
    y[i] = l == 1 ? 1 : -1;
    C[i] = l == 1 ? C2[0] : C2[1];
  }
  p.d = d;
  p.n = n;
  p.y = y;
  p.C = C;
  p.loss = loss;
  // A B of 0 or below turns the bias feature off, so the bias returned below is then 0.
  p.bias_feature = B > 0 ? B : 0;
  p.eps = eps;
  p.max_passes = 1000;
  // A fractional seed is truncated, so 2.7 gives 2. The 9e18 limit keeps the cast within int64's
  // range, and larger magnitudes give seed 0. A negative seed wraps when converted to unsigned.
  p.seed = static_cast<uint64_t>(std::fabs(seed) < 9e18 ? static_cast<int64_t>(seed) : 0);

  plhs[out_w] = mxCreateDoubleMatrix(d, 1, mxREAL);
  // w has one more weight than X has rows: w[d] belongs to the bias feature. The bias is w[d]
  // times the feature value, so w[d] = 0.3 with B = 2 returns 0.6.
  auto *w = take_scratch<double>(d + 1);
  auto *alpha = take_scratch<double>(n);
  const linear_result r = solve_linear(p, w, alpha);
  std::copy_n(w, d, mxGetPr(plhs[out_w]));  // no data for d = 0 (X with no rows)
  if (nlhs > out_bias) plhs[out_bias] = scalar_result(w[d] * p.bias_feature);
  if (nlhs > out_stats) plhs[out_stats] = statistics(r);
  if (nlhs > out_alpha) {
    plhs[out_alpha] = mxCreateDoubleMatrix(n, 1, mxREAL);
    std::memcpy(mxGetPr(plhs[out_alpha]), alpha, sizeof(double) * n);
  }
  // This plug-in's fuzz target allows no scratch blocks left after a normal end, so every block
  // taken above is freed here.
  free_blocks(alpha, w, C, y);
}
