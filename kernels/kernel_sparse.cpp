#include "kernel_sparse.h"

#include <algorithm>
#include <cstring>

#include "args.h"
#include "lanes.h"

row_index index_for_columns(const kernel_spec& k, ptrdiff_t first, ptrdiff_t end) {
  row_index index{};
  index.first = first;
  index.columns = end - first;
  index.stride = 1;
  if (!k.sparse_a || !k.sparse_b || static_cast<int64_t>(end - first) > UINT32_MAX) return index;
  const sparse_columns& s = *k.sparse_b;
  const mwIndex base = s.starts[first], nnz = s.starts[end] - base;
  index.rows = k.dim;
  index.starts = take_scratch<mwIndex>(static_cast<size_t>(k.dim) + 1);
  index.cols = take_scratch<uint32_t>(nnz);
  index.values = take_scratch<double>(nnz);
  if (distances_from_dots(k)) index.norms = take_scratch<double>(static_cast<size_t>(end - first));
  for (mwIndex p = base; p < base + nnz; ++p) ++index.starts[s.rows[p] + 1];
  for (ptrdiff_t r = 0; r < k.dim; ++r) index.starts[r + 1] += index.starts[r];
  // Columns in ascending order fill each row's list in ascending order.
  auto* next = take_scratch<mwIndex>(static_cast<size_t>(k.dim) + 1);
  for (ptrdiff_t r = 0; r <= k.dim; ++r) next[r] = index.starts[r];
  for (ptrdiff_t j = first; j < end; ++j)
    for (mwIndex p = s.starts[j]; p < s.starts[j + 1]; ++p) {
      const mwIndex at = next[s.rows[p]]++;
      index.cols[at] = static_cast<uint32_t>(j - first);
      index.values[at] = s.values[p];
      if (index.norms) index.norms[j - first] += s.values[p] * s.values[p];
    }
  mxFree(next);
  return index;
}

row_index index_for_columns(const kernel_spec& k, ptrdiff_t n_b) { return index_for_columns(k, 0, n_b); }

row_blocks index_blocks(const kernel_spec& k, ptrdiff_t n_b, ptrdiff_t min_width, ptrdiff_t most) {
  row_blocks blocks{};
  if (!k.sparse_a || !k.sparse_b) return blocks;
  const double by_room = 2.0 * k.sparse_b->starts[n_b] / (k.dim + 1.0);
  blocks.count = std::max(ptrdiff_t{1}, std::min(std::min(most, n_b / min_width), static_cast<ptrdiff_t>(by_room)));
  blocks.width = (n_b + blocks.count - 1) / blocks.count;
  blocks.block = take_scratch<row_index>(blocks.count);
  auto* starts = take_scratch<mwIndex>((static_cast<size_t>(k.dim) + 1) * blocks.count);
  for (ptrdiff_t b = 0; b < blocks.count; ++b) {
    row_index& index = blocks.block[b];
    index = index_for_columns(k, b * blocks.width, std::min(n_b, (b + 1) * blocks.width));
    for (ptrdiff_t r = 0; r <= k.dim; ++r) starts[r * blocks.count + b] = index.starts[r];
    mxFree(index.starts);
    index.starts = starts + b;
    index.stride = blocks.count;
  }
  return blocks;
}

double index_blocks_bytes(const kernel_spec& k, ptrdiff_t n_b) {
  if (!k.sparse_a || !k.sparse_b) return 0.0;
  // 12 bytes an entry and a norm a column; the row starts take at most twice
  // the room of the entries, or one row's worth.
  const double entries = static_cast<double>(k.sparse_b->starts[n_b]);
  return 28.0 * entries + 8.0 * n_b + 8.0 * (k.dim + 1);
}

void free_index_blocks(row_blocks& blocks) {
  if (!blocks.block) return;
  mxFree(blocks.block[0].starts);
  for (ptrdiff_t b = 0; b < blocks.count; ++b) {
    blocks.block[b].starts = nullptr;
    free_row_index(blocks.block[b]);
  }
  mxFree(blocks.block);
  blocks = row_blocks{};
}

void free_row_index(row_index& index) {
  free_blocks(index.norms, index.values, index.cols, index.starts);
  index = row_index{};
}

void sparse_sum_column(const kernel_spec& k, const row_index& index, ptrdiff_t i, ptrdiff_t n_b, double* sums) {
  if (!index.starts || (sums_distance(k) && !distances_from_dots(k))) {
    for (ptrdiff_t j = 0; j < n_b; ++j) sums[j] = pair_sum_of(k, i, index.first + j);
    return;
  }
  // Every column of b gets the products of its rows shared with x_i, in
  // ascending rows, added to 0: the terms the full sum does not skip as zero.
  // A row's columns are listed in ascending order: where fewer than the
  // index's columns are asked for, its walk ends at the first one past them.
  for (ptrdiff_t j = 0; j < n_b; ++j) sums[j] = 0.0;
  const sparse_column x = column_of(*k.sparse_a, i);
  const bool every_column = n_b >= index.columns;
  for (mwIndex t = x.first; t < x.end; ++t) {
    // The rows' lists lie anywhere in the index, and most are short: the
    // start of the list four rows on, and where that row's starts are eight
    // rows on, are asked for ahead, so that the walk does not wait on them.
    if (t + 8 < x.end) __builtin_prefetch(index.starts + x.rows[t + 8] * index.stride);
    if (t + 4 < x.end) {
      const mwIndex q = index.starts[x.rows[t + 4] * index.stride];
      __builtin_prefetch(index.cols + q);
      __builtin_prefetch(index.values + q);
    }
    const double v = x.values[t];
    const mwIndex r = x.rows[t];
    const mwIndex stop = index.starts[(r + 1) * index.stride];
    mwIndex p = index.starts[r * index.stride];
    if (every_column)
      for (; p < stop; ++p) sums[index.cols[p]] += v * index.values[p];
    else
      for (; p < stop && static_cast<ptrdiff_t>(index.cols[p]) < n_b; ++p) sums[index.cols[p]] += v * index.values[p];
  }
  if (!sums_distance(k)) return;
  const double x_norm = squared_norm(x);
  const sparse_columns& b = *k.sparse_b;
  for (ptrdiff_t j = 0; j < n_b; ++j)
    sums[j] = squared_distance(x, x_norm, column_of(b, index.first + j), index.norms[j], sums[j]);
}

namespace {

struct values_of_sums_job {
  const kernel_spec* k;
  const double* sums;
  double* out;
  ptrdiff_t n;

  template <vector_unit unit>
  [[gnu::always_inline]] void run(ptrdiff_t) const {
    ptrdiff_t j = 0;
    for (; j + lanes <= n; j += lanes) {
      double block[lanes];
      std::memcpy(block, sums + j, sizeof block);
      kernel_values_lanes<unit>(*k, block);
      std::memcpy(out + j, block, sizeof block);
    }
    for (; j < n; ++j) out[j] = kernel_value(*k, sums[j]);
  }
};

}  // namespace

void kernel_values_of_sums(const kernel_spec& k, const double* sums, ptrdiff_t n, double* out) {
  unit_runner<values_of_sums_job>()(values_of_sums_job{&k, sums, out, n}, 0);
}

void sparse_kernel_column(const kernel_spec& k, const row_index& index, ptrdiff_t i, ptrdiff_t n_b, double* sums, double* out) {
  sparse_sum_column(k, index, i, n_b, sums);
  kernel_values_of_sums(k, sums, n_b, out);
}

kernel_spec swapped(const kernel_spec& k) { return {k.type, k.arg, k.b, k.a, k.dim, k.sparse_b, k.sparse_a}; }

sparse_columns listed_columns(const sparse_columns& all, const ptrdiff_t* ex, ptrdiff_t count) {
  auto* starts = take_scratch<mwIndex>(count + 1);
  for (ptrdiff_t j = 0; j < count; ++j) starts[j + 1] = starts[j] + all.starts[ex[j] + 1] - all.starts[ex[j]];
  auto* rows = take_scratch<mwIndex>(starts[count]);
  auto* values = take_scratch<double>(starts[count]);
  for (ptrdiff_t j = 0; j < count; ++j)
    for (mwIndex p = all.starts[ex[j]], at = starts[j]; p < all.starts[ex[j] + 1]; ++p, ++at) {
      rows[at] = all.rows[p];
      values[at] = all.values[p];
    }
  return {values, rows, starts};
}

void free_listed_columns(sparse_columns& s) {
  mxFree(const_cast<double*>(s.values));
  mxFree(const_cast<mwIndex*>(s.rows));
  mxFree(const_cast<mwIndex*>(s.starts));
  s = {};
}
