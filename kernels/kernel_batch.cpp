#include "kernel_batch.h"

#include <algorithm>

#include "args.h"
#include "kernel_fun.h"
#include "kernel_sparse.h"
#include "lanes.h"
#include "mex.h"

namespace {

// Sparse data, column by column of set b: each column's values against every
// column of set a (out(:, j), n_a long), or handed to `use` with them; threads
// over the columns, each with its own sums.
template <class Use>
void sparse_columns_of(const kernel_spec& k, ptrdiff_t n_a, ptrdiff_t n_b, double work, Use use) {
  const kernel_spec by_column = swapped(k);
  row_index index = index_for_columns(by_column, n_a);
  const int threads = threads_for(work, n_b);
  auto* sums = take_scratch<double>(static_cast<size_t>(threads) * n_a);
  auto* values = take_scratch<double>(static_cast<size_t>(threads) * n_a);
#pragma omp parallel for num_threads(threads) schedule(dynamic, 4) if (threads > 1)
  for (ptrdiff_t j = 0; j < n_b; ++j) {
    double* v = values + thread_index() * n_a;
    sparse_kernel_column(by_column, index, j, n_a, sums + thread_index() * n_a, v);
    use(j, v);
  }
  mxFree(values);
  mxFree(sums);
  free_row_index(index);
}

double sparse_pair_work(const kernel_spec& k, ptrdiff_t n_a, ptrdiff_t n_b);

// The upper triangle of K for one sparse set, a column j at a time against the
// index blocks (at least 384 columns wide) that start at or before j; then the
// lower one as its mirror image.
void fill_sparse_symmetric(const kernel_spec& k, double* K, ptrdiff_t n) {
  row_blocks index = index_blocks(k, n, 384, n);
  const ptrdiff_t width = index.width;
  const int threads = threads_for(0.5 * sparse_pair_work(k, n, n), n);
  auto* sums = take_scratch<double>(static_cast<size_t>(threads) * width);
  auto* values = take_scratch<double>(static_cast<size_t>(threads) * width);
#pragma omp parallel for num_threads(threads) schedule(dynamic, 4) if (threads > 1)
  for (ptrdiff_t j = 0; j < n; ++j) {
    double* v = values + thread_index() * width;
    for (ptrdiff_t b = 0; b * width <= j; ++b) {
      const row_index& block = index.block[b];
      const ptrdiff_t upper = std::min(block.columns, j + 1 - block.first);  // the rows i <= j
      sparse_kernel_column(k, block, j, upper, sums + thread_index() * width, v);
      for (ptrdiff_t i = block.first; i < block.first + upper; ++i) K[i + j * n] = v[i - block.first];
    }
  }
  // The lower triangle in tiles, which read and write whole cache lines.
  const ptrdiff_t tile = 64, tiles = (n + tile - 1) / tile;
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1) if (threads > 1)
  for (ptrdiff_t ti = 0; ti < tiles; ++ti)
    for (ptrdiff_t j0 = 0; j0 <= ti * tile; j0 += tile)
      for (ptrdiff_t i = ti * tile; i < std::min(n, (ti + 1) * tile); ++i)
        for (ptrdiff_t j = j0; j < std::min(i, j0 + tile); ++j) K[i + j * n] = K[j + i * n];
  mxFree(values);
  mxFree(sums);
  free_index_blocks(index);
}

// K(i, j) for sparse data, a column at a time.
void fill_sparse_matrix(const kernel_spec& k, double* K, ptrdiff_t nA, ptrdiff_t nB) {
  sparse_columns_of(k, nA, nB, sparse_pair_work(k, nA, nB), [&](ptrdiff_t j, const double* v) {
    for (ptrdiff_t i = 0; i < nA; ++i) K[i + j * nA] = v[i];
  });
}

// What a pair of sparse data costs, for the thread count: its non-zeros.
double sparse_pair_work(const kernel_spec& k, ptrdiff_t n_a, ptrdiff_t n_b) {
  const double nnz_a = k.sparse_a ? static_cast<double>(k.sparse_a->starts[n_a]) : static_cast<double>(n_a) * k.dim;
  const double nnz_b = k.sparse_b ? static_cast<double>(k.sparse_b->starts[n_b]) : static_cast<double>(n_b) * k.dim;
  return nnz_a * n_b + nnz_b * n_a;
}

double* pack_examples(const double* data, ptrdiff_t dim, ptrdiff_t n) {
  auto* packed = static_cast<double*>(mxCalloc(static_cast<size_t>(lane_blocks(n) * lanes) * dim, sizeof(double)));
  if (packed) pack_lanes(packed, data, dim, n);
  return packed;
}

// Columns j0 .. j0 + R - 1 of k.b as broadcast examples; past `end` the last
// one is repeated, and its lanes are not used.
template <int R>
void broadcast_columns(const kernel_spec& k, const double* (&x)[R], ptrdiff_t j0, ptrdiff_t end) {
  for (int r = 0; r < R; ++r) x[r] = k.b + (j0 + r < end ? j0 + r : end - 1) * k.dim;
}

// One lane block of k.a (the rows of K) against every column of k.b from
// `first` on: values go to K(i, j) and, for the symmetric matrix, to K(j, i).
struct matrix_job {
  kernel_spec k;
  double* K;
  const double* packed;
  ptrdiff_t rows, cols;
  bool symmetric;

  template <vector_unit unit>
  [[gnu::always_inline]] void run(ptrdiff_t block) const {
    constexpr int R = tile_size<unit>;
    const ptrdiff_t i0 = block * lanes;
    const ptrdiff_t count = rows - i0 < lanes ? rows - i0 : lanes;
    const double* const blocks[1] = {packed + block * lanes * k.dim};
    const bool distance = sums_distance(k);
    double sum[1][R][lanes];
    for (ptrdiff_t j0 = symmetric ? i0 : 0; j0 < cols; j0 += R) {
      const double* x[R];
      broadcast_columns(k, x, j0, cols);
      kernel_sums<unit>(blocks, x, k.dim, distance, sum);
      for (int r = 0; r < R && j0 + r < cols; ++r) {
        kernel_values_lanes<unit>(k, sum[0][r]);
        const double* v = sum[0][r];
        const ptrdiff_t j = j0 + r;
        double* column = K + j * rows;
        if (symmetric) {
          for (ptrdiff_t l = 0; l < count && i0 + l <= j; ++l) column[i0 + l] = K[j + (i0 + l) * rows] = v[l];
        } else {
          for (ptrdiff_t l = 0; l < count; ++l) column[i0 + l] = v[l];
        }
      }
    }
  }
};

void fill_matrix(const kernel_spec& k, double* K, ptrdiff_t rows, ptrdiff_t cols, bool symmetric) {
  double* packed = pack_examples(k.a, k.dim, rows);
  if (!packed) {
    for (ptrdiff_t i = 0; i < rows; ++i)
      for (ptrdiff_t j = symmetric ? i : 0; j < cols; ++j) {
        K[i + j * rows] = pair_kernel(k, i, j);
        if (symmetric) K[j + i * rows] = K[i + j * rows];
      }
    return;
  }
  const ptrdiff_t blocks = lane_blocks(rows);
  const double pairs = symmetric ? 0.5 * rows * (rows + 1.0) : static_cast<double>(rows) * cols;
  run_pieces(matrix_job{k, K, packed, rows, cols, symmetric}, blocks, threads_for(pairs * (k.dim + 8), blocks));
  mxFree(packed);
}

// One lane block of examples against the expansion vectors in ascending order.
struct projection_job {
  kernel_spec k;
  double* Y;
  const double* packed;
  const double* Alpha;
  ptrdiff_t n, m, p;

  template <vector_unit unit>
  [[gnu::always_inline]] void run(ptrdiff_t block) const {
    constexpr int R = tile_size<unit>;
    const ptrdiff_t i0 = block * lanes;
    const ptrdiff_t count = n - i0 < lanes ? n - i0 : lanes;
    const double* const blocks[1] = {packed + block * lanes * k.dim};
    const bool distance = sums_distance(k);
    double sum[1][R][lanes];
    for (ptrdiff_t j0 = 0; j0 < m; j0 += R) {
      const double* x[R];
      broadcast_columns(k, x, j0, m);
      kernel_sums<unit>(blocks, x, k.dim, distance, sum);
      for (int r = 0; r < R && j0 + r < m; ++r) {
        kernel_values_lanes<unit>(k, sum[0][r]);
        const double* v = sum[0][r];
        for (ptrdiff_t q = 0; q < p; ++q) {
          const double a = Alpha[j0 + r + q * m];
          if (a == 0.0) continue;
          for (ptrdiff_t l = 0; l < count; ++l) Y[q + (i0 + l) * p] += v[l] * a;
        }
      }
    }
  }
};

// Diagonal values of one block of examples.
struct diagonal_job {
  kernel_spec k;
  double* d;
  ptrdiff_t n;

  template <vector_unit>
  [[gnu::always_inline]] void run(ptrdiff_t block) const {
    for (ptrdiff_t i = block * lanes; i < n && i < (block + 1) * lanes; ++i) d[i] = pair_kernel(k, i, i);
  }
};

}  // namespace

void fill_kernel_symmetric(const kernel_spec& k, double* K, ptrdiff_t n) {
  if (has_sparse(k))
    fill_sparse_symmetric(k, K, n);
  else
    fill_matrix(k, K, n, n, true);
}

void fill_kernel_cross(const kernel_spec& k, double* K, ptrdiff_t nA, ptrdiff_t nB) {
  if (has_sparse(k))
    fill_sparse_matrix(k, K, nA, nB);
  else
    fill_matrix(k, K, nA, nB, false);
}

void fill_projection(const kernel_spec& k, double* Y, const double* Alpha, const double* b, ptrdiff_t n, ptrdiff_t m, ptrdiff_t p) {
  for (ptrdiff_t i = 0; i < n; ++i)
    for (ptrdiff_t q = 0; q < p; ++q) Y[q + i * p] = b[q];
  if (has_sparse(k)) {
    // Data point i against the vectors in order, as the lanes do.
    sparse_columns_of(swapped(k), m, n, sparse_pair_work(k, n, m), [&](ptrdiff_t i, const double* v) {
      for (ptrdiff_t j = 0; j < m; ++j)
        for (ptrdiff_t q = 0; q < p; ++q) {
          const double a = Alpha[j + q * m];
          if (a != 0.0) Y[q + i * p] += v[j] * a;
        }
    });
    return;
  }
  double* packed = pack_examples(k.a, k.dim, n);
  if (!packed) {
    for (ptrdiff_t i = 0; i < n; ++i)
      for (ptrdiff_t j = 0; j < m; ++j) {
        const double v = pair_kernel(k, i, j);
        for (ptrdiff_t q = 0; q < p; ++q)
          if (Alpha[j + q * m] != 0.0) Y[q + i * p] += v * Alpha[j + q * m];
      }
    return;
  }
  const ptrdiff_t blocks = lane_blocks(n);
  run_pieces(projection_job{k, Y, packed, Alpha, n, m, p}, blocks,
             threads_for(static_cast<double>(n) * m * (k.dim + p + 8), blocks));
  mxFree(packed);
}

void fill_diagonal(const kernel_spec& k, double* d, ptrdiff_t n) {
  const ptrdiff_t blocks = lane_blocks(n);
  run_pieces(diagonal_job{k, d, n}, blocks, threads_for(static_cast<double>(n) * (k.dim + 8), blocks));
}
