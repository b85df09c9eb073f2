// [Alpha, bias, nsv, kercnt, trnerr, margin] = lintrain(X, I, C, eps, tol)
// Linear SVM training by SMO on one-dimensional data; the weight w is kept up
// to date, so every error is computed on demand and nothing is cached.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "args.h"
#include "interrupt.h"
#include "mex.h"
#include "smo_steps.h"

namespace {

enum { arg_X, arg_I, arg_C, arg_eps, arg_tol, arg_count };
enum { out_Alpha, out_bias, out_nsv, out_kercnt, out_trnerr, out_margin };

const double* data;
int64_t num_data;
double* target;
double* alpha;
double* b;
double w;
double C;
double eps;
double tolerance;
int64_t ker_cnt;

double error_of(int64_t i) { return w * data[i] - *b - target[i]; }

bool non_bound(int64_t i) { return alpha[i] > 0 && alpha[i] < C; }

int takeStep(int64_t i1, int64_t i2) {
  if (i1 == i2) return 0;
  const double a1old = alpha[i1], y1 = target[i1];
  const double a2old = alpha[i2], y2 = target[i2];
  const double E1 = w * data[i1] - *b - y1;
  const double E2 = w * data[i2] - *b - y2;
  const double s = y1 * y2;

  const pair_box box = box_of_pair(s, a1old, a2old, C, C);
  if (box.L == box.H) return 0;

  const double x1 = data[i1], x2 = data[i2];
  const double k11 = x1 * x1, k12 = x1 * x2, k22 = x2 * x2;
  ker_cnt += 3;
  const double eta = 2 * k12 - k11 - k22;

  double a2 = new_a2(eta, y2, E1, E2, a2old, box, eps);
  if (moves_nothing(a2, a2old, eps)) return 0;

  double a1 = a1old - s * (a2 - a2old);
  snap_to_bounds(a1, a2, s, C, 1e-12);

  const double b1 = E1 + *b + y1 * (a1 - a1old) * k11 + y2 * (a2 - a2old) * k12;
  const double b2 = E2 + *b + y1 * (a1 - a1old) * k12 + y2 * (a2 - a2old) * k22;
  const double bnew = new_threshold(b1, b2, a1, C, a2, C);
  const double wnew = w + y1 * x1 * (a1 - a1old) + y2 * x2 * (a2 - a2old);
  // Overflow must not reach the multipliers.
  if (!std::isfinite(a1) || !std::isfinite(a2) || !std::isfinite(bnew) || !std::isfinite(wnew)) return 0;

  *b = bnew;
  w = wnew;
  alpha[i1] = a1;
  alpha[i2] = a2;
  return 1;
}

int examineExample(int64_t i) {
  const double E = error_of(i);
  const double r = target[i] * E;
  if (!((r < -tolerance && alpha[i] < C) || (r > tolerance && alpha[i] > 0))) return 0;
  // What follows scans all n errors, so a sweep can cost n^2: ask here.
  check_interrupt();

  int64_t partner = -1;
  double best = 0;
  for (int64_t j = 0; j < num_data; ++j)
    if (non_bound(j)) {
      const double d = std::fabs(E - error_of(j));
      if (d > best) {
        best = d;
        partner = j;
      }
    }
  if (partner >= 0 && takeStep(i, partner)) return 1;

  const uint64_t n = static_cast<uint64_t>(num_data);
  uint64_t s = static_cast<uint64_t>(std::rand());
  for (uint64_t k = 0; k < n; ++k) {
    const int64_t j = static_cast<int64_t>((s + k) % n);
    if (non_bound(j) && takeStep(i, j)) return 1;
  }
  s = static_cast<uint64_t>(std::rand());
  for (uint64_t k = 0; k < n; ++k)
    if (takeStep(i, static_cast<int64_t>((s + k) % n))) return 1;
  return 0;
}

bool is_double_scalar(const mxArray* a) { return is_full_double(a) && mxGetNumberOfElements(a) == 1; }

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != arg_count) mexErrMsgTxt("Incorrect number of input arguments.");
  if (nlhs <= out_bias) mexErrMsgTxt("Not enough output arguments.");

  const mxArray* I = prhs[arg_I];
  data = double_data(prhs[arg_X]);
  num_data = static_cast<int64_t>(mxGetN(prhs[arg_X]));
  const size_t n = static_cast<size_t>(num_data);
  C = mxGetScalar(prhs[arg_C]);
  eps = mxGetScalar(prhs[arg_eps]);
  tolerance = mxGetScalar(prhs[arg_tol]);
  ker_cnt = 0;

  // Storage read in place must be full doubles of the right length; NaN or Inf
  // would keep the loop from ending.
  require_doubles(prhs[arg_X], n, "Input X must be a real full double row.");
  require_finite(data, n, "Input X must not contain NaN or Inf.");
  require_doubles(I, n, "Input I must be a real full double vector with one label per value of X.");
  require_finite(mxGetPr(I), n, "Input I must not contain NaN or Inf.");
  // Other labels give targets other than +1 and -1, for which the pair step
  // leaves the box [0, C]: multipliers of any size after max_steps steps.
  for (size_t i = 0; i < n; ++i)
    if (mxGetPr(I)[i] != 1 && mxGetPr(I)[i] != 2) mexErrMsgTxt("Input I must hold only labels 1 and 2.");
  if (!is_double_scalar(prhs[arg_C]) || !is_double_scalar(prhs[arg_eps]) || !is_double_scalar(prhs[arg_tol]))
    mexErrMsgTxt("Inputs C, eps and tol must be real scalars.");
  if (!std::isfinite(C) || !std::isfinite(eps) || !std::isfinite(tolerance))
    mexErrMsgTxt("Inputs C, eps and tol must be finite.");

  target = static_cast<double*>(mxCalloc(n, sizeof(double)));
  if (!target) mexErrMsgTxt("Not enough memory.");
  const double* labels = mxGetPr(I);
  for (size_t i = 0; i < n; ++i) target[i] = 3 - 2 * labels[i];

  plhs[out_bias] = mxCreateDoubleMatrix(1, 1, mxREAL);
  b = mxGetPr(plhs[out_bias]);
  *b = 0;
  plhs[out_Alpha] = mxCreateDoubleMatrix(n, 1, mxREAL);
  alpha = mxGetPr(plhs[out_Alpha]);
  w = 0;

  smo_passes(num_data, [](int64_t i) { return alpha[i] == 0 || alpha[i] == C; }, examineExample);

  if (nlhs > out_nsv) {
    size_t nsv = 0;
    for (size_t i = 0; i < n; ++i)
      if (alpha[i] > 0) ++nsv;
    plhs[out_nsv] = scalar_result(static_cast<double>(nsv));
  }
  if (nlhs > out_kercnt) plhs[out_kercnt] = scalar_result(static_cast<double>(ker_cnt));
  if (nlhs > out_trnerr) {
    size_t errors = 0;
    for (size_t i = 0; i < n; ++i)
      if (target[i] * (w * data[i] - *b) < 0) ++errors;
    plhs[out_trnerr] = scalar_result(static_cast<double>(errors) / static_cast<double>(n));
  }
  if (nlhs > out_margin) plhs[out_margin] = scalar_result(1 / std::sqrt(w * w));

  *b = -*b;
  mxFree(target);
}
