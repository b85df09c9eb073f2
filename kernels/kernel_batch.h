// Kernel matrices, projections and diagonals evaluated on the vector units and
// cores of the machine (one example against a set: kernel_engine.h).  Every
// value is bit-identical to pair_kernel(k, i, j), whatever the unit and the
// thread count; none is counted in ker_cnt.  Scratch is taken and given back on
// the host's thread.  Full data falls back on the plain pair loop when its lane
// copy cannot be had; sparse data ends the call with "Not enough memory." when
// its row index or scratch cannot be had.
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
