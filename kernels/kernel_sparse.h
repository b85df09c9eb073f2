// Kernel values of sparse data: per pair in time proportional to the pair's
// non-zeros, with the bits of the same pair in full storage.  Dot-product
// kernels between two sparse sets go through an index of one set by row, so
// that a column's values against the whole set cost the products that are
// not zero; squared distances merge the two columns' rows.
#pragma once

#include "kernel_fun.h"

// The columns of a sparse set listed by row: those with a non-zero in row r
// are cols[starts[r]] .. cols[starts[r + 1] - 1], ascending, with their values.
struct row_index {
  mwIndex* starts;
  long* cols;
  double* values;
};

// The index of set b of k when both sets are sparse and the kernel sums dot
// products, else all null.  Scratch from mxCalloc ("Not enough memory.");
// give it back with free_row_index.
row_index index_for_columns(const kernel_spec& k, long n_b);
void free_row_index(row_index& index);

// out[j] = k(x_i, y_j) for j < n_b: x_i column i of set a, y_j those of set b.
// `sums` holds n_b doubles of the caller's (one per thread).
void sparse_kernel_column(const kernel_spec& k, const row_index& index, long i, long n_b, double* sums, double* out);

// The same as a value with a and b exchanged, for the columns of a against one
// of b (kernels are symmetric in their pair, to the bit).
kernel_spec swapped(const kernel_spec& k);
