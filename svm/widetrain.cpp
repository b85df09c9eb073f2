// [w, bias, stats, alpha] = widetrain(X, I, loss, C, eps, B, seed)
// Linear two-class training by dual coordinate descent on full or sparse data.
#include <cmath>
#include <cstring>

#include "args.h"
#include "dcd_core.h"
#include "mex.h"

namespace {

sparse_columns sparse_storage;

linear_loss read_loss(const mxArray *a) {
  static const char *const names[] = {"l1svm", "l2svm", "logistic"};
  if (!mxIsChar(a)) mexErrMsgTxt("Input loss must be a string.");
  char name[16] = {0};
  if (mxGetNumberOfElements(a) < sizeof name) {
    mxGetString(a, name, sizeof name);
    for (int k = 0; k < 3; ++k)
      if (std::strcmp(name, names[k]) == 0) return static_cast<linear_loss>(k);
  }
  mexErrMsgTxt("Unknown loss: use 'l1svm', 'l2svm' or 'logistic'.");
  return linear_loss::l1svm;
}

double read_scalar(const mxArray *a, const char *msg) {
  if (!is_real_scalar(a) || !is_full_double(a) || !std::isfinite(mxGetScalar(a))) mexErrMsgTxt(msg);
  return mxGetScalar(a);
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
  if (nrhs < 3) mexErrMsgTxt("Not enough input arguments.");
  if (nrhs > 7) mexErrMsgTxt("Too many input arguments.");
  const mxArray *X = prhs[0];
  const mxArray *I = prhs[1];
  if (!(mxIsDouble(X) || (mxIsSingle(X) && !mxIsSparse(X))) || mxIsComplex(X))
    mexErrMsgTxt("Input X must be a real double or single matrix.");
  const int64_t d = static_cast<int64_t>(mxGetM(X)), n = static_cast<int64_t>(mxGetN(X));
  if (!is_full_double(I) || mxIsEmpty(I) || static_cast<int64_t>(mxGetNumberOfElements(I)) != n ||
      (mxGetM(I) != 1 && mxGetN(I) != 1))
    mexErrMsgTxt(
        "Input I must be a real full double vector with one label per "
        "column of X.");
  const linear_loss loss = read_loss(prhs[2]);

  double C2[2] = {1, 1};
  if (nrhs >= 4) {
    const mxArray *C = prhs[3];
    const size_t count = mxGetNumberOfElements(C);
    if (!is_full_double(C) || (count != 1 && count != 2))
      mexErrMsgTxt(
          "Input C must be a real full double scalar or two values, "
          "one per class.");
    const double *c = mxGetPr(C);
    C2[0] = c[0];
    C2[1] = c[count - 1];
    if (!(std::isfinite(C2[0]) && std::isfinite(C2[1]) && C2[0] > 0 && C2[1] > 0))
      mexErrMsgTxt("Input C must be finite and positive.");
  }
  const double eps =
      nrhs >= 5 && !mxIsEmpty(prhs[4]) ? read_scalar(prhs[4], "Input eps must be a finite positive scalar.") : 0.1;
  if (!(eps > 0)) mexErrMsgTxt("Input eps must be a finite positive scalar.");
  const double B = nrhs >= 6 && !mxIsEmpty(prhs[5]) ? read_scalar(prhs[5], "Input B must be a finite scalar.") : 1;
  const double seed = nrhs >= 7 ? read_scalar(prhs[6], "Input seed must be a finite scalar.") : 1;

  linear_problem p{};
  if (mxIsSparse(X)) {
    p.sparse = take_sparse(X, sparse_storage, "Input X must not contain NaN or Inf.");
  } else if (mxIsSingle(X)) {
    p.Xs = static_cast<const float *>(mxGetData(X));
    for (int64_t k = 0; k < d * n; ++k)
      if (!std::isfinite(p.Xs[k])) mexErrMsgTxt("Input X must not contain NaN or Inf.");
  } else {
    p.X = mxGetPr(X);
    require_finite(p.X, static_cast<size_t>(d * n), "Input X must not contain NaN or Inf.");
  }
  const double *labels = mxGetPr(I);
  auto *y = take_scratch<double>(n);
  auto *C = take_scratch<double>(n);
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
  p.bias_feature = B > 0 ? B : 0;
  p.eps = eps;
  p.max_passes = 1000;
  p.seed = static_cast<uint64_t>(std::fabs(seed) < 9e18 ? static_cast<int64_t>(seed) : 0);

  plhs[0] = mxCreateDoubleMatrix(d, 1, mxREAL);
  auto *w = take_scratch<double>(d + 1);
  auto *alpha = take_scratch<double>(n);
  const linear_result r = solve_linear(p, w, alpha);
  std::memcpy(mxGetPr(plhs[0]), w, sizeof(double) * d);
  if (nlhs >= 2) plhs[1] = scalar_result(w[d] * p.bias_feature);
  if (nlhs >= 3) plhs[2] = statistics(r);
  if (nlhs >= 4) {
    plhs[3] = mxCreateDoubleMatrix(n, 1, mxREAL);
    std::memcpy(mxGetPr(plhs[3]), alpha, sizeof(double) * n);
  }
  mxFree(alpha);
  mxFree(w);
  mxFree(C);
  mxFree(y);
}
