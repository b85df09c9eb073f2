// labels = neighvote(query, training, training_labels, K): K-nearest-neighbour rule.
#include <cmath>
#include <cstdint>

#include "args.h"
#include "kernel_sparse.h"
#include "lanes.h"
#include "sparse.h"
#include "mex.h"

namespace {

enum { arg_query, arg_training, arg_training_labels, arg_K, arg_count };
enum { out_labels };

// Marks a chosen neighbour; examples at this distance or beyond are never chosen.
constexpr double chosen_marker = 2147483647.0;

// The documented expanded form of one coordinate's share of a squared distance,
// q^2 - 2 q t + t^2, for a broadcast query coordinate q and lanes of training
// coordinates t.
struct expanded_distance_term {
  template <class V>
  [[gnu::always_inline]] void operator()(V& sum, const V& t, double q) const {
    sum = sum + (q * q - 2 * q * t + t * t);
  }
};

// Rounding of the expanded form can dip below zero for near-identical vectors;
// sqrt would give NaN and hide the nearest example.
double distance_of(double sum) { return std::sqrt(sum < 0 ? 0.0 : sum); }

// Without packed lanes: the plain loop, one training vector at a time.
void distances_to(const double* q, const double* train, size_t d, size_t n, double* dist) {
  for (size_t k = 0; k < n; ++k) {
    const double* t = train + k * d;
    double sum = 0;
    for (size_t l = 0; l < d; ++l) sum = sum + (q[l] * q[l] - 2 * q[l] * t[l] + t[l] * t[l]);
    dist[k] = distance_of(sum);
  }
}

// The documented scan picks the lowest index holding the smallest distance
// below the marker; the minimum is found on vector lanes first, then its first
// index.  Returns how many neighbours were found (fewer than K only when
// distances are NaN or not below the marker).
template <vector_unit unit>
[[gnu::always_inline]] inline ptrdiff_t nearest_labels(double* dist, size_t n, const double* labels, ptrdiff_t K, int64_t* neighbour) {
  constexpr int W = compare_width<unit>;
  typedef typename unit_vector<W>::type vec;
  ptrdiff_t found = 0;
  for (; found < K; ++found) {
    vec low;
    for (int w = 0; w < W; ++w) low[w] = chosen_marker;
    size_t k = 0;
    for (; k + W <= n; k += W) {
      vec v;
      std::memcpy(&v, dist + k, sizeof v);
      low = v < low ? v : low;
    }
    double best = chosen_marker;
    for (int w = 0; w < W; ++w) best = low[w] < best ? low[w] : best;
    for (; k < n; ++k) best = dist[k] < best ? dist[k] : best;
    if (!(best < chosen_marker)) break;
    size_t chosen = 0;
    while (dist[chosen] != best) ++chosen;
    dist[chosen] = chosen_marker;
    neighbour[found] = static_cast<int64_t>(labels[chosen]);
  }
  return found;
}

double vote(const int64_t* neighbour, ptrdiff_t count, double none) {
  if (count == 0) return none;
  ptrdiff_t best_count = 0;
  int64_t winner = 0;
  for (ptrdiff_t p = 0; p < count; ++p) {
    ptrdiff_t c = 0;
    for (ptrdiff_t q = 0; q < count; ++q)
      if (neighbour[q] == neighbour[p]) ++c;
    if (c > best_count) {
      best_count = c;
      winner = neighbour[p];
    }
  }
  return static_cast<double>(winner);
}

// The expanded term for a query and a training value, as the full formula
// computes it; for sparse data over the rows where either is not zero.
struct expanded_term {
  double operator()(double q, double t) const { return q * q - 2 * q * t + t * t; }
};

double sparse_distance(const sparse_columns* query, const double* q_full, ptrdiff_t j, const sparse_columns* train,
                       const double* t_full, ptrdiff_t k, ptrdiff_t d) {
  if (query && train) return union_sum(column_of(*query, j), column_of(*train, k), expanded_term{});
  if (query) return union_sum(column_of(*query, j), t_full + k * d, d, expanded_term{});
  return union_sum(column_of(*train, k), q_full + j * d, d, [](double t, double q) { return expanded_term{}(q, t); });
}

// One query per piece, with the distance and neighbour arrays of its thread.
struct vote_job {
  const double* query;
  const double* train;
  const sparse_columns* sparse_query;  // or null
  const sparse_columns* sparse_train;
  const kernel_spec* both_sparse;  // both sets sparse: squared distances through
  const row_index* index;          // this index of the training set
  const double* packed;  // train in lanes, or null
  const double* labels;
  double* dist;          // n per thread
  int64_t* neighbour;    // K per thread
  double* result;
  size_t d, n;
  ptrdiff_t K;
  double none;

  template <vector_unit unit>
  [[gnu::always_inline]] void run(ptrdiff_t j) const {
    constexpr int B = tile_size<unit>;
    double* my_dist = dist + thread_index() * n;
    int64_t* my_neighbour = neighbour + thread_index() * K;
    const double* q = query ? query + j * d : nullptr;  // null for sparse queries
    if (both_sparse) {
      sparse_sum_column(*both_sparse, *index, j, static_cast<ptrdiff_t>(n), my_dist);
      for (size_t k = 0; k < n; ++k) my_dist[k] = distance_of(my_dist[k]);
    } else if (sparse_query || sparse_train) {
      for (size_t k = 0; k < n; ++k)
        my_dist[k] = distance_of(sparse_distance(sparse_query, query, j, sparse_train, train, k, d));
    } else if (packed) {
      const double* const x[1] = {q};
      const ptrdiff_t blocks = lane_blocks(n);
      for (ptrdiff_t k0 = 0; k0 < blocks; k0 += B) {
        const double* block[B];
        for (int b = 0; b < B; ++b) block[b] = packed + (k0 + b < blocks ? k0 + b : k0) * lanes * d;
        double sum[B][1][lanes];
        pair_sums<unit>(block, x, d, expanded_distance_term{}, sum);
        for (int b = 0; b < B; ++b)
          for (size_t l = 0, k = (k0 + b) * lanes; l < lanes && k < n; ++l, ++k) my_dist[k] = distance_of(sum[b][0][l]);
      }
    } else {
      distances_to(q, train, d, n, my_dist);
    }
    result[j] = vote(my_neighbour, nearest_labels<unit>(my_dist, n, labels, K, my_neighbour), none);
  }
};

}  // namespace

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // The documented checks read arguments 1 to 3 first; a shorter call has none to read.
  if (nrhs <= arg_training_labels) mexErrMsgTxt("Incorrect number of input arguments.");
  const double* query = double_data(prhs[arg_query]);
  const double* train = double_data(prhs[arg_training]);
  const size_t d = mxGetM(prhs[arg_query]);
  const size_t m = mxGetN(prhs[arg_query]);
  const size_t n = mxGetN(prhs[arg_training]);
  const mxArray* training_labels = prhs[arg_training_labels];
  const double* labels = double_data(training_labels);
  if (mxGetM(prhs[arg_training]) != d) mexErrMsgTxt("Dimension of training and testing data differs.");
  if (nrhs != arg_count) mexErrMsgTxt("Incorrect number of input arguments.");

  // Sparse data is read through its non-zeros, which must be finite.
  sparse_columns storage[2];
  const sparse_columns* sparse[2] = {nullptr, nullptr};
  const char* messages[2][2] = {{"Query data must be a real full double matrix.", "Sparse query data must not contain NaN or Inf."},
                                {"Training data must be a real full double matrix.",
                                 "Sparse training data must not contain NaN or Inf."}};
  for (int a = arg_query; a <= arg_training; ++a) {
    if (mxIsSparse(prhs[a]) && mxIsDouble(prhs[a]) && !mxIsComplex(prhs[a]))
      sparse[a] = take_sparse(prhs[a], storage[a], messages[a][1]);
    else
      require_doubles(prhs[a], d * (a == 0 ? m : n), messages[a][0]);
  }
  require_doubles(training_labels, n,
                  "Training labels must be a real full double vector with one label per training vector.");
  for (size_t k = 0; k < n; ++k)
    if (!(std::fabs(labels[k]) < 9.2e18)) mexErrMsgTxt("Training labels must be finite numbers within integer range.");
  // mxGetScalar reads K of any numeric class; other classes are not safe to read.
  if (!mxIsNumeric(prhs[arg_K]) || mxIsEmpty(prhs[arg_K])) mexErrMsgTxt("Input K must be a real scalar.");
  const double k_value = std::trunc(mxGetScalar(prhs[arg_K]));
  if (!(k_value >= 1 && k_value <= static_cast<double>(n)))
    mexErrMsgTxt("K must be between 1 and the number of training vectors.");
  const ptrdiff_t K = static_cast<ptrdiff_t>(k_value);
  // Extra labels mean the training vectors were given as rows, not columns.
  if (mxGetNumberOfElements(training_labels) != n)
    mexErrMsgTxt("Training labels must hold exactly one label per training vector.");

  plhs[out_labels] = mxCreateDoubleMatrix(1, m, mxREAL);

  // Queries are shared out over threads, each with its own distance and
  // neighbour arrays.
  const int threads = threads_for(static_cast<double>(m) * n * (d + K), static_cast<ptrdiff_t>(m));
  auto* dist = static_cast<double*>(mxCalloc(threads * n, sizeof(double)));
  if (!dist) mexErrMsgTxt("Not enough memory for error cache.");
  auto* neighbour = static_cast<int64_t*>(mxCalloc(threads * K, sizeof(int64_t)));
  if (!neighbour) mexErrMsgTxt("Not enough memory for error cache.");
  double* packed = nullptr;
  if (!sparse[0] && !sparse[1]) {
    packed = static_cast<double*>(mxCalloc(lane_blocks(n) * lanes * d, sizeof(double)));
    if (packed) pack_lanes(packed, train, d, n);
  }

  // Two sparse sets of more than a few rows: ||q||^2 + ||t||^2 - 2 q.t over
  // the rows they share, the dot products through an index of the training
  // vectors by row.
  const kernel_spec both{kernel_type::rbf, nullptr, nullptr, nullptr, static_cast<ptrdiff_t>(d), sparse[0], sparse[1]};
  const bool dots = distances_from_dots(both);
  row_index index = dots ? index_for_columns(both, static_cast<ptrdiff_t>(n)) : row_index{};

  run_pieces(vote_job{sparse[0] ? nullptr : query, sparse[1] ? nullptr : train, sparse[0], sparse[1],
                      dots ? &both : nullptr, &index, packed, labels, dist, neighbour,
                      mxGetPr(plhs[out_labels]), d, n, K, mxGetNaN()},
             static_cast<ptrdiff_t>(m), threads);

  free_row_index(index);
  if (packed) mxFree(packed);
  mxFree(neighbour);
  mxFree(dist);
}
