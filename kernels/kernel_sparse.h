// Kernel values of sparse data: per pair in time proportional to the pair's
// non-zeros.  Between two sparse sets a column's values against the whole set
// go through an index of that set by row, so that a column costs the products
// of the rows it shares with each example; squared distances come from those
// dot products and the squared norms (squared_distance in sparse.h).
#pragma once

#include <cstddef>

#include <cstdint>

#include "kernel_fun.h"

// Columns first .. first + n - 1 of a sparse set listed by row: those with a
// non-zero in row r are first + cols[starts[r * stride]] .. first +
// cols[starts[(r + 1) * stride] - 1], ascending, with their values.
struct row_index {
  ptrdiff_t first, columns, rows, stride;
  mwIndex* starts;
  uint32_t* cols;
  double* values;
  double* norms;    // squared distances: ||y||^2 of each column
};

// The index of columns first .. end - 1 of set b of k when both sets are
// sparse, else all null; index_for_columns(k, n_b) is that of all n_b.
// Scratch from mxCalloc ("Not enough memory."); give it back with
// free_row_index.
row_index index_for_columns(const kernel_spec& k, ptrdiff_t first, ptrdiff_t end);
row_index index_for_columns(const kernel_spec& k, ptrdiff_t n_b);
void free_row_index(row_index& index);

// The n_b columns of set b in blocks of consecutive columns, each indexed by
// row, their row starts interleaved so that a row's starts in every block lie
// together.
struct row_blocks {
  row_index* block;  // null unless both sets are sparse
  ptrdiff_t count, width;  // the last block may be narrower
};

// Blocks of at least min_width columns, at most `most` of them, whose row
// starts together take at most twice the room of the entries (one block at
// least).  Give them back with free_index_blocks.
row_blocks index_blocks(const kernel_spec& k, ptrdiff_t n_b, ptrdiff_t min_width, ptrdiff_t most);
void free_index_blocks(row_blocks& blocks);

// The most bytes that index_blocks takes for n_b columns of set b.
double index_blocks_bytes(const kernel_spec& k, ptrdiff_t n_b);

// sums[j] = the pair sum of x_i and y_(first + j) for j < n_b, the columns of
// the index (x_i column i of set a, y those of set b), with the bits of
// pair_sum_of.
void sparse_sum_column(const kernel_spec& k, const row_index& index, ptrdiff_t i, ptrdiff_t n_b, double* sums);

// out[j] = kernel_value(k, sums[j]) for j < n (out may be sums): whole lane
// blocks on the vector unit, rbf's exponentials there with the same bits.
void kernel_values_of_sums(const kernel_spec& k, const double* sums, ptrdiff_t n, double* out);

// out[j] = k(x_i, y_(first + j)) for j < n_b.  `sums` holds n_b doubles of the
// caller's (one per thread).
void sparse_kernel_column(const kernel_spec& k, const row_index& index, ptrdiff_t i, ptrdiff_t n_b, double* sums, double* out);

// The columns ex[0 .. count) of ALL as a sparse set of their own, as
// X(:, ex) gives it, in scratch that free_listed_columns gives back.
sparse_columns listed_columns(const sparse_columns& all, const ptrdiff_t* ex, ptrdiff_t count);
void free_listed_columns(sparse_columns& s);

// The same as a value with a and b exchanged, for the columns of a against one
// of b (kernels are symmetric in their pair, to the bit).
kernel_spec swapped(const kernel_spec& k);
