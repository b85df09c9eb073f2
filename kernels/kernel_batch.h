// Kernel matrices, projections, diagonals and rows evaluated on the vector units
// and cores of the machine.  Every value is bit-identical to pair_kernel(k, i, j),
// whatever the unit and the thread count; none is counted in ker_cnt.  Scratch
// is taken and given back on the host's thread.  Full data falls back on the
// plain pair loop when its lane copy cannot be had; sparse data needs its row
// index and ends the call with "Not enough memory." without it.
#pragma once

#include <cstddef>

#include "kernel_fun.h"

// K(i, j) for the n examples of k.a (= k.b), column-major n x n: the upper
// triangle with the diagonal is evaluated, the lower one is its mirror image.
void fill_kernel_symmetric(const kernel_spec& k, double* K, ptrdiff_t n);

// K(i, j) for the nA examples of k.a and the nB of k.b, nA x nB.
void fill_kernel_cross(const kernel_spec& k, double* K, ptrdiff_t nA, ptrdiff_t nB);

// Y(q, i) = b(q) + the sum over j = 0 .. m - 1 in this order of
// Alpha(j, q) * k(x_i, s_j), zero coefficients skipped: x_i the n examples of
// k.a, s_j the m of k.b, Alpha m x p, Y p x n.
void fill_projection(const kernel_spec& k, double* Y, const double* Alpha, const double* b, ptrdiff_t n, ptrdiff_t m, ptrdiff_t p);

// d(i) = k(x_i, x_i) for the n examples of k.a (= k.b).
void fill_diagonal(const kernel_spec& k, double* d, ptrdiff_t n);

// The n examples of k.b packed in vector lanes, in scratch memory, or null when
// memory is short.  Give it back with mxFree.
double* pack_examples_b(const kernel_spec& k, ptrdiff_t n);

// row[j] = k(x_a, y_j) for j < n, x_a column a of k.a, from the packed examples
// of k.b.
void fill_kernel_row(const kernel_spec& k, ptrdiff_t a, const double* packed, ptrdiff_t n, double* row);

// out[l] = k(x_a, y_cols[l]) for l < count, the listed columns of k.b packed
// into `scratch` (dim * lanes doubles, from kernel_list_scratch) as they go.
void fill_kernel_list(const kernel_spec& k, ptrdiff_t a, const ptrdiff_t* cols, ptrdiff_t count, double* scratch, double* out);
double* kernel_list_scratch(const kernel_spec& k);
