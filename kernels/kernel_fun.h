// Kernel function library: evaluates one of four kernels between column a of
// dataA and column b of dataB.  The calling plug-in sets the state below before
// the first evaluation of each call.
#pragma once

#include <cmath>

#include "exp_lanes.h"
#include "mex.h"

extern int ker;               // kernel identifier 0..3
extern const double* arg1;    // kernel argument values, read in place
extern const double* dataA;   // first data set, column-major, dim rows
extern const double* dataB;   // second data set, same layout
extern long dim;              // rows of every example
extern long ker_cnt;          // calls of kernel() since the caller last zeroed it
extern const char* const kernel_name[4];

// 0..3 for "linear", "poly", "rbf", "sigmoid" (exact, case-sensitive); -1 otherwise.
int kernel_id(const mxArray* array);

// How many kernel argument values kernel identifier K reads.
int kernel_arg_count(int k);

double dot_prod(long a, long b);
double sub_dot_prod(long a, long b);
double kernel(long a, long b);
// kernel(a, b) without counting it in ker_cnt.
double pair_kernel(long a, long b);

// The checks and state of a plug-in that evaluates one data set with itself
// (kernel with three arguments, selfsim): data, kernel identifier and argument
// are checked in that order, then the library points at them.  Returns the
// number of examples.
long take_one_data_set(const mxArray* data, const mxArray* id, const mxArray* arg);

// Ends the call unless ARG holds the values kernel identifier K reads
// (a full real double array of at least kernel_arg_count(K) elements).
void check_kernel_arg(int k, const mxArray* arg);

// The kernel value from a pair sum: x.y, or ||x - y||^2 for "rbf".  Every
// evaluation path maps its sums through this, so all give the same bits.
inline double kernel_value(double sum) {
  switch (ker) {
    case 0: return sum;
    case 1: return std::pow(sum + arg1[1], arg1[0]);
    case 2: return std::exp(sum * (-0.5) / (arg1[0] * arg1[0]));
    case 3: return std::tanh(sum * arg1[0] + arg1[1]);
    default: return 0.0;
  }
}

// kernel_value of every lane in place, with the same bits; "rbf" takes its
// exponentials on the unit's lanes.
template <vector_unit unit>
[[gnu::always_inline]] inline void kernel_values_lanes(double (&sums)[lanes]) {
  if (ker != 2) {
    for (double& s : sums) s = kernel_value(s);
    return;
  }
  const double width2 = arg1[0] * arg1[0];
  for (double& s : sums) s = s * (-0.5) / width2;
  exp_lanes<unit>(sums);
}

// Whether the kernel's pair sum is the squared distance ("rbf") rather than the
// dot product.
inline bool kernel_sums_distance() { return ker == 2; }
