// Kernel function library: evaluates one of four kernels between column a of
// dataA and column b of dataB.  The documented plug-ins set the state below
// before the first evaluation of each call; batch and lane routines take the
// kernel as a value (kernel_spec), so that new code is re-entrant and two
// kernels can be evaluated side by side.
#pragma once

#include <cstddef>

#include <cmath>

#include "exp_lanes.h"
#include "mex.h"
#include "sparse.h"

extern int ker;               // kernel identifier 0..3
extern const double* arg1;    // kernel argument values, read in place
extern const double* dataA;   // first data set, column-major, dim rows
extern const double* dataB;   // second data set, same layout
extern ptrdiff_t dim;              // rows of every example
extern ptrdiff_t ker_cnt;          // calls of kernel() since the caller last zeroed it

// The kernels, numbered as kernel identifiers.
enum class kernel_type { linear, poly, rbf, sigmoid };

// What every evaluation needs to know of a kernel type: its name, how many
// argument values it reads and whether its pair sum is the squared distance
// ||x - y||^2 (else the dot product x.y).
struct kernel_descriptor {
  const char* name;
  int arg_count;
  bool distance;
};
// The one table of kernels, in the order of their identifiers; the kernel
// name lists elsewhere follow it (tests/test_kernel_table.sh checks them).
constexpr int kernel_count = 4;
extern const kernel_descriptor kernel_types[kernel_count];

// A kernel between the examples (dim-row columns) of two data sets, each full
// (a, b: column-major) or sparse (sparse_a, sparse_b set; a, b unused).
struct kernel_spec {
  kernel_type type;
  const double* arg;
  const double* a;
  const double* b;
  ptrdiff_t dim;
  const sparse_columns* sparse_a = nullptr;
  const sparse_columns* sparse_b = nullptr;
};

// Whether either data set is sparse.
inline bool has_sparse(const kernel_spec& k) { return k.sparse_a || k.sparse_b; }

// The library state as a kernel_spec: dataA and dataB, or sparseA and sparseB
// where those are set (the plug-ins that take sparse data).
extern const sparse_columns* sparseA;
extern const sparse_columns* sparseB;
inline kernel_spec library_kernel() {
  return {static_cast<kernel_type>(ker), arg1, dataA, dataB, dim, sparseA, sparseB};
}

// 0..3 for "linear", "poly", "rbf", "sigmoid" (exact, case-sensitive); -1 otherwise.
int kernel_id(const mxArray* array);

// How many kernel argument values kernel identifier K reads (0 for others).
int kernel_arg_count(int k);

// The kernel between column a of dataA and column b of dataB, counted in ker_cnt.
double kernel(ptrdiff_t a, ptrdiff_t b);
// The kernel between column i of k.a and column j of k.b, not counted in ker_cnt.
double pair_kernel(const kernel_spec& k, ptrdiff_t i, ptrdiff_t j);
// Its pair sum: x.y, or ||x - y||^2 for "rbf", the terms added in ascending
// coordinate order; the zeros of sparse columns are skipped, which gives the
// same bits for finite values.
double pair_sum_of(const kernel_spec& k, ptrdiff_t i, ptrdiff_t j);

// Points the library at two real double data arguments, full or sparse (the
// same argument twice for one set); ends the call with "Sparse input data must
// not contain NaN or Inf." for such a sparse one.
void take_data_sets(const mxArray* a, const mxArray* b);

// The checks and state of a plug-in that evaluates one data set with itself
// (kernel with three arguments, selfsim): data, kernel identifier and argument
// are checked in that order, then the library points at them.  Returns the
// number of examples.
ptrdiff_t take_one_data_set(const mxArray* data, const mxArray* id, const mxArray* arg);

// Ends the call unless ARG holds the values kernel identifier K reads
// (a full real double array of at least kernel_arg_count(K) elements).
void check_kernel_arg(int k, const mxArray* arg);



// The bytes of the lane copy that full dataA of n examples takes in the batch
// routines (none for sparse data).
inline double packed_bytes(ptrdiff_t n) { return dataA ? 8.0 * dim * (n + 16) : 0.0; }

// Whether the pair sums of the kernel are squared distances.
inline bool sums_distance(const kernel_spec& k) {
  const int t = static_cast<int>(k.type);
  return t >= 0 && t < kernel_count && kernel_types[t].distance;
}

// Whether squared distances between the two sets are formed from dot products
// and norms (squared_distance in sparse.h): when both are sparse, unless the
// examples have so few rows that the exact sum over the rows of either is as
// cheap.  One choice for the whole call, so every path gives the same bits.
inline bool distances_from_dots(const kernel_spec& k) { return k.sparse_a && k.sparse_b && k.dim > 16; }

// The kernel value from a pair sum.  Every evaluation path maps its sums through
// this, so all give the same bits; an unknown type gives 0.
inline double kernel_value(const kernel_spec& k, double sum) {
  switch (k.type) {
    case kernel_type::linear: return sum;
    case kernel_type::poly: return std::pow(sum + k.arg[1], k.arg[0]);
    case kernel_type::rbf: return std::exp(sum * (-0.5) / (k.arg[0] * k.arg[0]));
    case kernel_type::sigmoid: return std::tanh(sum * k.arg[0] + k.arg[1]);
    default: return 0.0;
  }
}

// kernel_value of every lane in place, with the same bits, inside a job; "rbf"
// takes its exponentials on the unit's lanes.
template <vector_unit unit>
[[gnu::always_inline]] inline void kernel_values_lanes(const kernel_spec& k, double (&sums)[lanes]) {
  if (k.type != kernel_type::rbf) {
    for (double& s : sums) s = kernel_value(k, s);
    return;
  }
  const double width2 = k.arg[0] * k.arg[0];
  for (double& s : sums) s = s * (-0.5) / width2;
  exp_lanes<unit>(sums);
}
