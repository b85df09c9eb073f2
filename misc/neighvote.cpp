// labels = neighvote(query, training, training_labels, K): K-nearest-neighbour rule.
#include <cmath>
#include <cstdint>

#include "args.h"
#include "mex.h"

namespace {

// Marks a chosen neighbour; examples at this distance or beyond are never chosen.
constexpr double chosen_marker = 2147483647.0;

void distances_to(const double* q, const double* train, size_t d, size_t n, double* dist) {
  for (size_t k = 0; k < n; ++k) {
    const double* t = train + k * d;
    double sum = 0;
    for (size_t l = 0; l < d; ++l) sum = sum + (q[l] * q[l] - 2 * q[l] * t[l] + t[l] * t[l]);
    // Rounding of the expanded form can dip below zero for near-identical
    // vectors; sqrt would give NaN and hide the nearest example.
    dist[k] = std::sqrt(sum < 0 ? 0.0 : sum);
  }
}

// Returns how many neighbours were found (fewer than K only when distances are
// NaN or not below the marker).
long nearest_labels(double* dist, size_t n, const double* labels, long K, int64_t* neighbour) {
  long found = 0;
  for (; found < K; ++found) {
    double best = chosen_marker;
    size_t chosen = n;
    for (size_t k = 0; k < n; ++k)
      if (dist[k] < best) {
        best = dist[k];
        chosen = k;
      }
    if (chosen == n) break;
    dist[chosen] = chosen_marker;
    neighbour[found] = static_cast<int64_t>(labels[chosen]);
  }
  return found;
}

double vote(const int64_t* neighbour, long count) {
  if (count == 0) return mxGetNaN();
  long best_count = 0;
  int64_t winner = 0;
  for (long p = 0; p < count; ++p) {
    long c = 0;
    for (long q = 0; q < count; ++q)
      if (neighbour[q] == neighbour[p]) ++c;
    if (c > best_count) {
      best_count = c;
      winner = neighbour[p];
    }
  }
  return static_cast<double>(winner);
}

}  // namespace

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // The documented checks read arguments 1 to 3 first; a shorter call has none to read.
  if (nrhs < 3) mexErrMsgTxt("Incorrect number of input arguments.");
  const double* query = double_data(prhs[0]);
  const double* train = double_data(prhs[1]);
  const size_t d = mxGetM(prhs[0]);
  const size_t m = mxGetN(prhs[0]);
  const size_t n = mxGetN(prhs[1]);
  const double* labels = double_data(prhs[2]);
  if (mxGetM(prhs[1]) != d) mexErrMsgTxt("Dimension of training and testing data differs.");
  if (nrhs != 4) mexErrMsgTxt("Incorrect number of input arguments.");

  require_doubles(prhs[0], d * m, "Query data must be a real full double matrix.");
  require_doubles(prhs[1], d * n, "Training data must be a real full double matrix.");
  require_doubles(prhs[2], n, "Training labels must be a real full double vector with one label per training vector.");
  for (size_t k = 0; k < n; ++k)
    if (!(std::fabs(labels[k]) < 9.2e18)) mexErrMsgTxt("Training labels must be finite numbers within integer range.");
  // mxGetScalar reads K of any numeric class; other classes are not safe to read.
  if (!mxIsNumeric(prhs[3]) || mxIsEmpty(prhs[3])) mexErrMsgTxt("Input K must be a real scalar.");
  const double k_value = std::trunc(mxGetScalar(prhs[3]));
  if (!(k_value >= 1 && k_value <= static_cast<double>(n)))
    mexErrMsgTxt("K must be between 1 and the number of training vectors.");
  const long K = static_cast<long>(k_value);

  plhs[0] = mxCreateDoubleMatrix(1, m, mxREAL);
  double* result = mxGetPr(plhs[0]);

  double* dist = static_cast<double*>(mxCalloc(n, sizeof(double)));
  if (!dist) mexErrMsgTxt("Not enough memory for error cache.");
  int64_t* neighbour = static_cast<int64_t*>(mxCalloc(K, sizeof(int64_t)));
  if (!neighbour) mexErrMsgTxt("Not enough memory for error cache.");

  for (size_t j = 0; j < m; ++j) {
    distances_to(query + j * d, train, d, n, dist);
    const long found = nearest_labels(dist, n, labels, K, neighbour);
    result[j] = vote(neighbour, found);
  }

  mxFree(neighbour);
  mxFree(dist);
}
