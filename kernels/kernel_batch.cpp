#include "kernel_batch.h"

#include "kernel_fun.h"
#include "lanes.h"
#include "mex.h"

namespace {

double* pack_examples(const double* data, long n) {
  auto* packed = static_cast<double*>(mxCalloc(static_cast<size_t>(lane_blocks(n) * lanes) * dim, sizeof(double)));
  if (packed) pack_lanes(packed, data, dim, n);
  return packed;
}

// Columns j0 .. j0 + R - 1 of dataB as broadcast examples; past `end` the last
// one is repeated, and its lanes are not used.
template <int R>
void broadcast_columns(const double* (&x)[R], long j0, long end) {
  for (int r = 0; r < R; ++r) x[r] = dataB + (j0 + r < end ? j0 + r : end - 1) * dim;
}

// One lane block of dataA (the rows of K) against every column of dataB from
// `first` on: values go to K(i, j) and, for the symmetric matrix, to K(j, i).
struct matrix_job {
  double* K;
  const double* packed;
  long rows, cols;
  bool symmetric;

  template <vector_unit unit>
  [[gnu::always_inline]] void run(long block) const {
    constexpr int R = tile_size<unit>;
    const long i0 = block * lanes;
    const long count = rows - i0 < lanes ? rows - i0 : lanes;
    const double* const blocks[1] = {packed + block * lanes * dim};
    const bool distance = kernel_sums_distance();
    double sum[1][R][lanes];
    for (long j0 = symmetric ? i0 : 0; j0 < cols; j0 += R) {
      const double* x[R];
      broadcast_columns(x, j0, cols);
      kernel_sums<unit>(blocks, x, dim, distance, sum);
      for (int r = 0; r < R && j0 + r < cols; ++r) {
        kernel_values_lanes<unit>(sum[0][r]);
        const double* v = sum[0][r];
        const long j = j0 + r;
        double* column = K + j * rows;
        if (symmetric) {
          for (long l = 0; l < count && i0 + l <= j; ++l) column[i0 + l] = K[j + (i0 + l) * rows] = v[l];
        } else {
          for (long l = 0; l < count; ++l) column[i0 + l] = v[l];
        }
      }
    }
  }
};

void fill_matrix(double* K, long rows, long cols, bool symmetric) {
  double* packed = pack_examples(dataA, rows);
  if (!packed) {
    for (long i = 0; i < rows; ++i)
      for (long j = symmetric ? i : 0; j < cols; ++j) {
        K[i + j * rows] = kernel(i, j);
        if (symmetric) K[j + i * rows] = K[i + j * rows];
      }
    return;
  }
  const long blocks = lane_blocks(rows);
  const double pairs = symmetric ? 0.5 * rows * (rows + 1.0) : static_cast<double>(rows) * cols;
  run_pieces(matrix_job{K, packed, rows, cols, symmetric}, blocks, threads_for(pairs * (dim + 8), blocks));
  mxFree(packed);
}

// One lane block of examples against the expansion vectors in ascending order.
struct projection_job {
  double* Y;
  const double* packed;
  const double* Alpha;
  long n, m, p;

  template <vector_unit unit>
  [[gnu::always_inline]] void run(long block) const {
    constexpr int R = tile_size<unit>;
    const long i0 = block * lanes;
    const long count = n - i0 < lanes ? n - i0 : lanes;
    const double* const blocks[1] = {packed + block * lanes * dim};
    const bool distance = kernel_sums_distance();
    double sum[1][R][lanes];
    for (long j0 = 0; j0 < m; j0 += R) {
      const double* x[R];
      broadcast_columns(x, j0, m);
      kernel_sums<unit>(blocks, x, dim, distance, sum);
      for (int r = 0; r < R && j0 + r < m; ++r) {
        kernel_values_lanes<unit>(sum[0][r]);
        const double* v = sum[0][r];
        for (long k = 0; k < p; ++k) {
          const double a = Alpha[j0 + r + k * m];
          if (a == 0.0) continue;
          for (long l = 0; l < count; ++l) Y[k + (i0 + l) * p] += v[l] * a;
        }
      }
    }
  }
};

// Diagonal values of one block of examples.
struct diagonal_job {
  double* d;
  long n;

  template <vector_unit>
  [[gnu::always_inline]] void run(long block) const {
    for (long i = block * lanes; i < n && i < (block + 1) * lanes; ++i) d[i] = pair_kernel(i, i);
  }
};

// Four lane blocks of one kernel row: example x against the packed examples.
constexpr long row_piece = 4;

struct row_job {
  double* row;
  const double* packed;
  const double* x;
  long n;

  template <vector_unit unit>
  [[gnu::always_inline]] void run(long piece) const {
    constexpr int B = tile_size<unit>;
    const double* const x1[1] = {x};
    const bool distance = kernel_sums_distance();
    for (long k0 = piece * row_piece; k0 < (piece + 1) * row_piece && k0 * lanes < n; k0 += B) {
      const double* blocks[B];
      for (int b = 0; b < B; ++b) blocks[b] = packed + (k0 + b < lane_blocks(n) ? k0 + b : k0) * lanes * dim;
      double sum[B][1][lanes];
      kernel_sums<unit>(blocks, x1, dim, distance, sum);
      for (int b = 0; b < B; ++b) {
        kernel_values_lanes<unit>(sum[b][0]);
        for (long l = 0, j = (k0 + b) * lanes; l < lanes && j < n; ++l, ++j) row[j] = sum[b][0][l];
      }
    }
  }
};

// Listed columns, packed a lane block at a time: one piece, one thread (the
// lists of a training step are short).
struct list_job {
  const long* cols;
  long count;
  double* scratch;
  const double* x;
  double* out;

  template <vector_unit unit>
  [[gnu::always_inline]] void run(long) const {
    const double* const block[1] = {scratch};
    const double* const x1[1] = {x};
    const bool distance = kernel_sums_distance();
    for (long l0 = 0; l0 < count; l0 += lanes) {
      const long m = count - l0 < lanes ? count - l0 : lanes;
      for (long l = 0; l < lanes; ++l) {
        const double* y = dataB + cols[l0 + (l < m ? l : 0)] * dim;
        for (long c = 0; c < dim; ++c) scratch[c * lanes + l] = y[c];
      }
      double sum[1][1][lanes];
      kernel_sums<unit>(block, x1, dim, distance, sum);
      kernel_values_lanes<unit>(sum[0][0]);
      for (long l = 0; l < m; ++l) out[l0 + l] = sum[0][0][l];
    }
  }
};

}  // namespace

void fill_kernel_symmetric(double* K, long n) { fill_matrix(K, n, n, true); }

void fill_kernel_cross(double* K, long nA, long nB) { fill_matrix(K, nA, nB, false); }

void fill_projection(double* Y, const double* Alpha, const double* b, long n, long m, long p) {
  for (long i = 0; i < n; ++i)
    for (long k = 0; k < p; ++k) Y[k + i * p] = b[k];
  double* packed = pack_examples(dataA, n);
  if (!packed) {
    for (long i = 0; i < n; ++i)
      for (long j = 0; j < m; ++j) {
        const double v = kernel(i, j);
        for (long k = 0; k < p; ++k)
          if (Alpha[j + k * m] != 0.0) Y[k + i * p] += v * Alpha[j + k * m];
      }
    return;
  }
  const long blocks = lane_blocks(n);
  run_pieces(projection_job{Y, packed, Alpha, n, m, p}, blocks,
             threads_for(static_cast<double>(n) * m * (dim + p + 8), blocks));
  mxFree(packed);
}

void fill_diagonal(double* d, long n) {
  const long blocks = lane_blocks(n);
  run_pieces(diagonal_job{d, n}, blocks, threads_for(static_cast<double>(n) * (dim + 8), blocks));
}

double* pack_examples_b(long n) { return pack_examples(dataB, n); }

void fill_kernel_row(long a, const double* packed, long n, double* row) {
  const long pieces = (lane_blocks(n) + row_piece - 1) / row_piece;
  run_pieces(row_job{row, packed, dataA + a * dim, n}, pieces, threads_for(static_cast<double>(n) * (dim + 8), pieces));
}

double* kernel_list_scratch() {
  return static_cast<double*>(mxCalloc(static_cast<size_t>(dim) * lanes, sizeof(double)));
}

void fill_kernel_list(long a, const long* cols, long count, double* scratch, double* out) {
  run_pieces(list_job{cols, count, scratch, dataA + a * dim, out}, 1, 1);
}
