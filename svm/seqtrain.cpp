// [Alpha, bias, nsv, kercnt, trnerr, margin] = seqtrain(X, I, ker, arg, C, eps, tol, Alpha, bias)
// Kernel SVM training by SMO with per-example or per-class box bounds.
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "args.h"
#include "kernel_fun.h"
#include "kernel_rows.h"
#include "mex.h"
#include "smo.h"

namespace {

size_t count_support_vectors() {
  size_t nsv = 0;
  for (unsigned int i = 0; i < N; ++i) {
    if (alpha[i] > 1e-9)
      ++nsv;
    else
      alpha[i] = 0;
  }
  return nsv;
}

double training_error() {
  size_t errors = 0;
  for (unsigned int i = 0; i < N; ++i) {
    const double u = learned_func(i);
    if ((target[i] == 1 && u < 0) || (target[i] != 1 && u >= 0)) ++errors;
  }
  return static_cast<double>(errors) / N;
}

// SEQTRAIN_SEED, when it holds an integer, seeds the sweep starts of this call,
// so that runs in separate processes (cross-validation folds) can repeat a path.
void seed_from_environment() {
  const char* text = std::getenv("SEQTRAIN_SEED");
  if (!text || !*text) return;
  char* end = nullptr;
  errno = 0;
  const long long seed = std::strtoll(text, &end, 10);
  if (*end == '\0' && errno == 0) std::srand(static_cast<unsigned>(seed));
}

double margin_of_machine() {
  auto* positive = take_scratch<long>(N);
  long count = 0;
  for (long i = 0; i < static_cast<long>(N); ++i)
    if (alpha[i] > 0) positive[count++] = i;
  // Pairs in the documented order: i outer, j inner, both ascending.
  const long chunk = 256;
  double values[chunk];
  double S = 0;
  for (long p = 0; p < count; ++p) {
    const long i = positive[p];
    for (long q0 = 0; q0 < count; q0 += chunk) {
      const long m = count - q0 < chunk ? count - q0 : chunk;
      kernel_values(i, positive + q0, m, values, true);
      for (long q = 0; q < m; ++q) {
        const long j = positive[q0 + q];
        S = S + values[q] * alpha[i] * alpha[j] * target[i] * target[j];
      }
    }
  }
  ker_cnt += count * count;
  mxFree(positive);
  return S == 0 ? mxGetInf() : 1 / std::sqrt(S);
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 5) mexErrMsgTxt("Not enough input arguments.");
  const mxArray* X = prhs[0];
  const mxArray* I = prhs[1];
  const mxArray* C = prhs[4];
  if (!is_real_matrix(X)) mexErrMsgTxt("Input X must be a real matrix.");
  if (!is_real_vector(I)) mexErrMsgTxt("Input I must be a real vector.");

  const double* labels = mxGetPr(I);
  dataA = dataB = mxGetPr(X);
  dim = static_cast<long>(mxGetM(X));
  N = static_cast<unsigned int>(mxGetN(X));

  ker = kernel_id(prhs[2]);
  if (ker == -1) mexErrMsgTxt("Improper kernel identifier.");
  arg1 = double_data(prhs[3]);

  if (!is_real_vector(C)) mexErrMsgTxt("Improper input argument C.");
  const_C = static_cast<double*>(mxCalloc(N, sizeof(double)));
  if (!const_C) mexErrMsgTxt("Not enough memory.");
  const size_t c_count = mxGetM(C) > mxGetN(C) ? mxGetM(C) : mxGetN(C);
  if (c_count != 1 && c_count != 2 && c_count != N) mexErrMsgTxt("Improper argument C.");

  eps = 0.001;
  tolerance = 0.001;
  if (nrhs >= 6) {
    if (!is_real_scalar(prhs[5])) mexErrMsgTxt("Input eps must be a scalar.");
    eps = mxGetScalar(prhs[5]);
  }
  if (nrhs >= 7) {
    if (!is_real_scalar(prhs[6])) mexErrMsgTxt("Input tol must be a scalar.");
    tolerance = mxGetScalar(prhs[6]);
  }
  if (nrhs >= 8 && !is_real_vector(prhs[7])) mexErrMsgTxt("Input Alpha must be a vector.");
  if (nrhs >= 9 && !is_real_scalar(prhs[8])) mexErrMsgTxt("Input bias must be a scalar.");

  // Storage read in place must be full doubles of the right length, and values
  // that would make the loop spin (NaN, Inf) are refused up front.
  require_doubles(X, static_cast<size_t>(dim) * N, "Input X must be a real full double matrix.");
  require_finite(dataA, static_cast<size_t>(dim) * N, "Input X must not contain NaN or Inf.");
  require_doubles(I, N, "Input I must be a real full double vector with one label per column of X.");
  require_finite(labels, N, "Input I must not contain NaN or Inf.");
  // Other labels give targets other than +1 and -1, which the pair steps do
  // not keep in the box: training ran to its step limit and returned
  // multipliers above their bound.
  for (unsigned int i = 0; i < N; ++i)
    if (labels[i] != 1 && labels[i] != 2) mexErrMsgTxt("Input I must hold only labels 1 and 2.");
  require_doubles(C, c_count, "Input C must be a real full double vector.");
  require_finite(mxGetPr(C), c_count, "Input C must not contain NaN or Inf.");
  // A negative bound leaves no feasible multiplier; training would never end.
  for (size_t i = 0; i < c_count; ++i)
    if (mxGetPr(C)[i] < 0) mexErrMsgTxt("Input C must not be negative.");
  check_kernel_arg(ker, prhs[3]);
  require_finite(arg1, kernel_arg_count(ker), "Kernel argument must not contain NaN or Inf.");
  if (!std::isfinite(eps) || !std::isfinite(tolerance)) mexErrMsgTxt("Inputs eps and tol must be finite.");
  if (nrhs >= 8) {
    require_doubles(prhs[7], N, "Input Alpha must be a real full double vector with one value per column of X.");
    require_finite(mxGetPr(prhs[7]), N, "Input Alpha must not contain NaN or Inf.");
  }
  if (nrhs >= 9 && !std::isfinite(mxGetScalar(prhs[8]))) mexErrMsgTxt("Input bias must be finite.");

  if (c_count == 1) {
    const double c = mxGetScalar(C);
    for (unsigned int i = 0; i < N; ++i) const_C[i] = c;
  } else if (c_count == 2) {
    const double* c = mxGetPr(C);
    for (unsigned int i = 0; i < N; ++i) const_C[i] = labels[i] == 1 ? c[0] : c[1];
  } else {
    const double* c = mxGetPr(C);
    for (unsigned int i = 0; i < N; ++i) const_C[i] = c[i];
  }
  // Training keeps every multiplier in its box; one that starts outside is
  // never brought back, and the steps ran to their limit with a wrong machine.
  if (nrhs >= 8) {
    const double* start = mxGetPr(prhs[7]);
    for (unsigned int i = 0; i < N; ++i)
      if (!(start[i] >= 0 && start[i] <= const_C[i]))
        mexErrMsgTxt("Input Alpha must lie between 0 and C for every example.");
  }

  ker_cnt = 0;
  target = static_cast<double*>(mxCalloc(N, sizeof(double)));
  if (!target) mexErrMsgTxt("Not enough memory.");
  for (unsigned int i = 0; i < N; ++i) target[i] = 3 - 2 * labels[i];

  // Result 2 is the threshold's storage; it is handed over only if asked for.
  mxArray* bias_out = mxCreateDoubleMatrix(1, 1, mxREAL);
  b = mxGetPr(bias_out);
  if (nrhs >= 9) *b = -mxGetScalar(prhs[8]);

  error_cache = static_cast<double*>(mxCalloc(N, sizeof(double)));
  if (!error_cache) mexErrMsgTxt("Not enough memory for error cache.");

  plhs[0] = mxCreateDoubleMatrix(N, 1, mxREAL);
  alpha = mxGetPr(plhs[0]);
  if (nrhs >= 8) {
    const double* start = mxGetPr(prhs[7]);
    for (unsigned int i = 0; i < N; ++i) alpha[i] = start[i];
  }
  smo_begin(row_cache_limit());
  for (unsigned int i = 0; i < N && nrhs >= 8; ++i)
    if (alpha[i] != 0 && alpha[i] != const_C[i]) error_cache[i] = learned_func(i) - target[i];

  seed_from_environment();
  runSMO();

  // In this order: counting the support vectors zeroes the tiny multipliers.
  if (nlhs >= 3) {
    plhs[2] = scalar_result(static_cast<double>(count_support_vectors()));
    smo_multipliers_set();
  }
  if (nlhs >= 4) plhs[3] = scalar_result(static_cast<double>(ker_cnt));
  if (nlhs >= 5) plhs[4] = scalar_result(training_error());
  if (nlhs >= 6) plhs[5] = scalar_result(margin_of_machine());

  *b = -*b;
  if (nlhs >= 2)
    plhs[1] = bias_out;
  else
    mxDestroyArray(bias_out);

  smo_end();
  mxFree(error_cache);
  mxFree(target);
}
