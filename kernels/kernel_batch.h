// Kernel matrices, projections, diagonals and rows evaluated on the vector units
// and cores of the machine.  Every value is bit-identical to kernel(a, b) of the
// library state (ker, arg1, dataA, dataB, dim), whatever the unit and the thread
// count; none is counted in ker_cnt.  Scratch is taken and given back on the
// host's thread; when it cannot be had, the plain pair loop does the work.
#pragma once

// K(i, j) for the n examples of dataA (= dataB), column-major n x n: the upper
// triangle with the diagonal is evaluated, the lower one is its mirror image.
void fill_kernel_symmetric(double* K, long n);

// K(i, j) for the nA examples of dataA and the nB of dataB, nA x nB.
void fill_kernel_cross(double* K, long nA, long nB);

// Y(k, i) = b(k) + the sum over j = 0 .. m - 1 in this order of
// Alpha(j, k) * k(x_i, s_j), zero coefficients skipped: x_i the n examples of
// dataA, s_j the m of dataB, Alpha m x p, Y p x n.
void fill_projection(double* Y, const double* Alpha, const double* b, long n, long m, long p);

// d(i) = k(x_i, x_i) for the n examples of dataA (= dataB).
void fill_diagonal(double* d, long n);

// The n examples of dataB packed in vector lanes, in scratch memory, or null when
// memory is short.  Give it back with mxFree.
double* pack_examples_b(long n);

// row[j] = kernel(a, j) for j < n, from the packed examples of dataB.
void fill_kernel_row(long a, const double* packed, long n, double* row);

// out[l] = kernel(a, cols[l]) for l < count, the listed columns of dataB packed
// into `scratch` (dim * lanes doubles, from kernel_list_scratch) as they go.
void fill_kernel_list(long a, const long* cols, long count, double* scratch, double* out);
double* kernel_list_scratch();
