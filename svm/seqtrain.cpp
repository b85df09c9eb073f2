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
#include "train_args.h"

namespace {

enum { out_Alpha, out_bias, out_nsv, out_kercnt, out_trnerr, out_margin };

// Multipliers of at most 1e-9 become 0: what a caller who asks for nsv gets.
void zero_tiny_multipliers() {
  for (unsigned int i = 0; i < N; ++i)
    if (!(alpha[i] > 1e-9)) alpha[i] = 0;
}

size_t count_support_vectors() {
  size_t nsv = 0;
  for (unsigned int i = 0; i < N; ++i)
    if (alpha[i] > 1e-9) ++nsv;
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
  auto* positive = take_scratch<ptrdiff_t>(N);
  ptrdiff_t count = 0;
  for (ptrdiff_t i = 0; i < static_cast<ptrdiff_t>(N); ++i)
    if (alpha[i] > 0) positive[count++] = i;
  // Pairs in the documented order: i outer, j inner, both ascending.
  const ptrdiff_t chunk = 256;
  double values[chunk];
  double S = 0;
  for (ptrdiff_t p = 0; p < count; ++p) {
    const ptrdiff_t i = positive[p];
    for (ptrdiff_t q0 = 0; q0 < count; q0 += chunk) {
      const ptrdiff_t m = count - q0 < chunk ? count - q0 : chunk;
      kernel_values(i, positive + q0, m, values, true);
      for (ptrdiff_t q = 0; q < m; ++q) {
        const ptrdiff_t j = positive[q0 + q];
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
  const training_call call = read_training_call(nrhs, prhs, empty_start::refused);
  const double* labels = call.labels;
  dataA = dataB = call.X.full;
  sparseA = sparseB = call.X.sparse ? &call.X.sparse_storage : nullptr;
  dim = call.X.dim;
  N = static_cast<unsigned int>(call.X.n);
  ker = static_cast<int>(call.type);
  arg1 = call.arg;
  const_C = call.C;
  eps = call.eps;
  tolerance = call.tol;

  ker_cnt = 0;
  target = static_cast<double*>(mxCalloc(N, sizeof(double)));
  if (!target) mexErrMsgTxt("Not enough memory.");
  for (unsigned int i = 0; i < N; ++i) target[i] = 3 - 2 * labels[i];

  // Result 2 is the threshold's storage; it is handed over only if asked for.
  mxArray* bias_out = mxCreateDoubleMatrix(1, 1, mxREAL);
  b = mxGetPr(bias_out);
  if (call.has_bias) *b = -call.bias;

  error_cache = static_cast<double*>(mxCalloc(N, sizeof(double)));
  if (!error_cache) mexErrMsgTxt("Not enough memory for error cache.");

  plhs[out_Alpha] = mxCreateDoubleMatrix(N, 1, mxREAL);
  alpha = mxGetPr(plhs[out_Alpha]);
  if (call.alpha)
    for (unsigned int i = 0; i < N; ++i) alpha[i] = call.alpha[i];
  smo_begin(row_cache_limit());
  for (unsigned int i = 0; i < N && call.alpha; ++i)
    if (alpha[i] != 0 && alpha[i] != const_C[i]) error_cache[i] = learned_func(i) - target[i];

  seed_from_environment();
  runSMO();

  // Asking for nsv also zeroes the tiny multipliers it does not count, before
  // the statistics that follow read them.
  if (nlhs > out_nsv) {
    plhs[out_nsv] = scalar_result(static_cast<double>(count_support_vectors()));
    zero_tiny_multipliers();
    smo_multipliers_set();
  }
  if (nlhs > out_kercnt) plhs[out_kercnt] = scalar_result(static_cast<double>(ker_cnt));
  if (nlhs > out_trnerr) plhs[out_trnerr] = scalar_result(training_error());
  if (nlhs > out_margin) plhs[out_margin] = scalar_result(margin_of_machine());

  *b = -*b;
  if (nlhs > out_bias)
    plhs[out_bias] = bias_out;
  else
    mxDestroyArray(bias_out);

  smo_end();
  mxFree(error_cache);
  mxFree(target);
}
