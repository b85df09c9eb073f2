#include "kernel_sparse.h"

#include <algorithm>

#include "args.h"

row_index index_for_columns(const kernel_spec& k, long first, long end) {
  row_index index{};
  index.first = first;
  index.columns = end - first;
  index.stride = 1;
  if (!k.sparse_a || !k.sparse_b || end - first > UINT32_MAX) return index;
  const sparse_columns& s = *k.sparse_b;
  const mwIndex base = s.starts[first], nnz = s.starts[end] - base;
  index.rows = k.dim;
  index.starts = take_scratch<mwIndex>(static_cast<size_t>(k.dim) + 1);
  index.cols = take_scratch<uint32_t>(nnz);
  index.values = take_scratch<double>(nnz);
  if (sums_distance(k)) index.squares = take_scratch<double>(nnz);
  for (mwIndex p = base; p < base + nnz; ++p) ++index.starts[s.rows[p] + 1];
  for (long r = 0; r < k.dim; ++r) index.starts[r + 1] += index.starts[r];
  // Columns in ascending order fill each row's list in ascending order.
  auto* next = take_scratch<mwIndex>(static_cast<size_t>(k.dim) + 1);
  for (long r = 0; r <= k.dim; ++r) next[r] = index.starts[r];
  for (long j = first; j < end; ++j)
    for (mwIndex p = s.starts[j]; p < s.starts[j + 1]; ++p) {
      const mwIndex at = next[s.rows[p]]++;
      index.cols[at] = static_cast<uint32_t>(j - first);
      index.values[at] = s.values[p];
      if (index.squares) index.squares[at] = (0.0 - s.values[p]) * (0.0 - s.values[p]);
    }
  mxFree(next);
  return index;
}

row_index index_for_columns(const kernel_spec& k, long n_b) { return index_for_columns(k, 0, n_b); }

row_blocks index_blocks(const kernel_spec& k, long n_b, long min_width, long most) {
  row_blocks blocks{};
  if (!k.sparse_a || !k.sparse_b) return blocks;
  const double by_room = 2.0 * k.sparse_b->starts[n_b] / (k.dim + 1.0);
  blocks.count = std::max(1L, std::min(std::min(most, n_b / min_width), static_cast<long>(by_room)));
  blocks.width = (n_b + blocks.count - 1) / blocks.count;
  blocks.block = take_scratch<row_index>(blocks.count);
  auto* starts = take_scratch<mwIndex>((static_cast<size_t>(k.dim) + 1) * blocks.count);
  for (long b = 0; b < blocks.count; ++b) {
    row_index& index = blocks.block[b];
    index = index_for_columns(k, b * blocks.width, std::min(n_b, (b + 1) * blocks.width));
    for (long r = 0; r <= k.dim; ++r) starts[r * blocks.count + b] = index.starts[r];
    mxFree(index.starts);
    index.starts = starts + b;
    index.stride = blocks.count;
  }
  return blocks;
}

void free_index_blocks(row_blocks& blocks) {
  if (!blocks.block) return;
  mxFree(blocks.block[0].starts);
  for (long b = 0; b < blocks.count; ++b) {
    blocks.block[b].starts = nullptr;
    free_row_index(blocks.block[b]);
  }
  mxFree(blocks.block);
  blocks = row_blocks{};
}

void free_row_index(row_index& index) {
  mxFree(index.squares);
  mxFree(index.values);
  mxFree(index.cols);
  mxFree(index.starts);
  index = row_index{};
}

namespace {

// Squared distances through the index: the rows of the whole index in
// ascending order, each column's terms added to its sum as its row comes, so
// every sum takes the terms of its pair in the order of the full formula.  A
// row where x_i is zero adds (0 - y)^2 to the columns listed in it; a row of
// x_i adds (x - y)^2 to those and (x - 0)^2 to every other column.  `kept`
// holds n_b doubles.
void distance_column(const row_index& index, const sparse_column& x, long n_b, double* sums, double* kept) {
  mwIndex p = 0;
  // The entries up to `stop`, of rows where x_i is zero.
  auto zero_rows_to = [&](mwIndex stop) {
    for (; p < stop; ++p) sums[index.cols[p]] += index.squares[p];
  };
  for (mwIndex t = x.first; t < x.end; ++t) {
    const mwIndex r = x.rows[t];
    zero_rows_to(index.starts[r * index.stride]);
    // Every column gets (x - 0)^2, then those listed in row r get their sum
    // from before it plus (x - y)^2 instead.
    const mwIndex stop = index.starts[(r + 1) * index.stride];
    for (mwIndex q = p; q < stop; ++q) kept[q - p] = sums[index.cols[q]];
    const double xv = x.values[t], x2 = (xv - 0.0) * (xv - 0.0);
#pragma omp simd
    for (long j = 0; j < n_b; ++j) sums[j] += x2;
    for (mwIndex q = p; q < stop; ++q) {
      const double d = xv - index.values[q];
      sums[index.cols[q]] = kept[q - p] + d * d;
    }
    p = stop;
  }
  zero_rows_to(index.starts[index.rows * index.stride]);
}

}  // namespace

void sparse_kernel_column(const kernel_spec& k, const row_index& index, long i, long n_b, double* sums, double* out) {
  if (!index.starts) {
    for (long j = 0; j < n_b; ++j) out[j] = kernel_value(k, pair_sum_of(k, i, index.first + j));
    return;
  }
  for (long j = 0; j < n_b; ++j) sums[j] = 0.0;
  const sparse_columns& a = *k.sparse_a;
  if (sums_distance(k)) {
    distance_column(index, column_of(a, i), n_b, sums, out);  // out: scratch until the values
  } else {
    // Every column of b gets the products of its rows shared with x_i, in
    // ascending rows, added to 0: the terms the full sum does not skip as zero.
    for (mwIndex t = a.starts[i]; t < a.starts[i + 1]; ++t) {
      const double x = a.values[t];
      const mwIndex r = a.rows[t];
      const mwIndex stop = index.starts[(r + 1) * index.stride];
      for (mwIndex p = index.starts[r * index.stride]; p < stop; ++p) sums[index.cols[p]] += x * index.values[p];
    }
  }
  for (long j = 0; j < n_b; ++j) out[j] = kernel_value(k, sums[j]);
}

kernel_spec swapped(const kernel_spec& k) { return {k.type, k.arg, k.b, k.a, k.dim, k.sparse_b, k.sparse_a}; }
