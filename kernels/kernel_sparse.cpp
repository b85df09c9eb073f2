#include "kernel_sparse.h"

#include "args.h"

row_index index_for_columns(const kernel_spec& k, long n_b) {
  row_index index{};
  if (!k.sparse_a || !k.sparse_b || sums_distance(k)) return index;
  const sparse_columns& s = *k.sparse_b;
  const mwIndex nnz = s.starts[n_b];
  index.starts = take_scratch<mwIndex>(static_cast<size_t>(k.dim) + 1);
  index.cols = take_scratch<long>(nnz);
  index.values = take_scratch<double>(nnz);
  for (mwIndex p = 0; p < nnz; ++p) ++index.starts[s.rows[p] + 1];
  for (long r = 0; r < k.dim; ++r) index.starts[r + 1] += index.starts[r];
  // Columns in ascending order fill each row's list in ascending order.
  auto* next = take_scratch<mwIndex>(static_cast<size_t>(k.dim) + 1);
  for (long r = 0; r <= k.dim; ++r) next[r] = index.starts[r];
  for (long j = 0; j < n_b; ++j)
    for (mwIndex p = s.starts[j]; p < s.starts[j + 1]; ++p) {
      const mwIndex at = next[s.rows[p]]++;
      index.cols[at] = j;
      index.values[at] = s.values[p];
    }
  mxFree(next);
  return index;
}

void free_row_index(row_index& index) {
  mxFree(index.values);
  mxFree(index.cols);
  mxFree(index.starts);
  index = row_index{};
}

void sparse_kernel_column(const kernel_spec& k, const row_index& index, long i, long n_b, double* sums, double* out) {
  if (!index.starts) {
    for (long j = 0; j < n_b; ++j) out[j] = kernel_value(k, pair_sum_of(k, i, j));
    return;
  }
  // Every column of b gets the products of its rows shared with x_i, in
  // ascending rows, added to 0: the terms the full sum does not skip as zero.
  for (long j = 0; j < n_b; ++j) sums[j] = 0.0;
  const sparse_columns& a = *k.sparse_a;
  for (mwIndex t = a.starts[i]; t < a.starts[i + 1]; ++t) {
    const double x = a.values[t];
    const mwIndex r = a.rows[t];
    for (mwIndex p = index.starts[r]; p < index.starts[r + 1]; ++p) sums[index.cols[p]] += x * index.values[p];
  }
  for (long j = 0; j < n_b; ++j) out[j] = kernel_value(k, sums[j]);
}

kernel_spec swapped(const kernel_spec& k) { return {k.type, k.arg, k.b, k.a, k.dim, k.sparse_b, k.sparse_a}; }
