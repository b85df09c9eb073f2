// Kernel values of the training examples for the SMO core.  Rows of the kernel
// matrix, K(i, 0 .. N - 1), are kept in a cache of bounded size; values not in
// it are computed on vector lanes.  Every value has the bits of kernel(i, j) of
// the library state as kernel_rows_begin finds it (dataA = dataB = the examples).  Nothing here counts in
// ker_cnt: the core counts the values its algorithm uses, wherever they come
// from.
#pragma once

#include <cstddef>

// Bytes the row cache may take: SEQTRAIN_CACHE_MB megabytes when that holds a
// number >= 0 (0 turns the cache off), else 256 megabytes.
double row_cache_limit();

// Scratch for n examples: the examples packed in lanes, their kernel diagonal,
// the row cache (at most `cache_bytes`; its rows are taken as they are needed,
// and when memory runs short it stops growing).  `alpha` marks the support
// vectors (alpha > 0), whose rows are kept in preference to others.  Ends the
// call with "Not enough memory." when the scratch other than the cache cannot be
// had.
void kernel_rows_begin(ptrdiff_t n, double cache_bytes, const double* alpha);
void kernel_rows_end();

// The cached row of each example, or null; rows are n_examples long.
extern const double** cached_row_of;
extern const double* kernel_diagonal_of;

// K(i, j) computed, not cached.
double computed_entry(ptrdiff_t i, ptrdiff_t j);

inline double kernel_entry(ptrdiff_t i, ptrdiff_t j) {
  if (const double* row = cached_row_of[i]) return row[j];
  if (const double* row = cached_row_of[j]) return row[i];
  return computed_entry(i, j);
}

// The row of example i: cached, or with `make` computed and kept if the cache
// has room (worth it for the rows of support vectors, which every output
// needs); null otherwise.
const double* kernel_row(ptrdiff_t i, bool make);

// out[l] = K(i, cols[l]) for l < count, from kernel_row(i, make) when it gives a
// row, else computed.
void kernel_values(ptrdiff_t i, const ptrdiff_t* cols, ptrdiff_t count, double* out, bool make);

// For l < count: out[l] = the sum over p = 0 .. count_sv - 1, in this order and
// starting from 0, of coef[sv[p]] * K(sv[p], first + l).  `first` is a multiple
// of output_lanes; the rows of the sv enter the cache if they can.
constexpr ptrdiff_t output_lanes = 16;
void output_sums(const ptrdiff_t* sv, ptrdiff_t count_sv, const double* coef, ptrdiff_t first, ptrdiff_t count, double* out);

// What the row cache did since kernel_rows_begin, for benchmarks: kernel values
// computed (rows, and values outside the cache), requests for a row and those
// the cache served, and the most bytes its rows took at once.
struct row_cache_report {
  double values_computed, row_requests, row_hits, peak_bytes;
};
row_cache_report row_cache_statistics();
