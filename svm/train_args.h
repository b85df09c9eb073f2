// The arguments of a kernel SVM training call,
//   (X, I, ker, arg, C, eps, tol, Alpha, bias),
// shared by the trainers: every check in the documented order, each ending the
// call with its message.
#pragma once

#include <cstddef>

#include "kernel_fun.h"
#include "mex.h"

struct training_call {
  const double* X;       // d x n examples, column-major, finite; null when sparse
  const sparse_columns* sparse;  // the examples of a sparse X (finite non-zeros), else null
  ptrdiff_t dim;
  unsigned int n;
  const double* labels;  // 1 or 2 per example
  int ker;               // kernel identifier 0..3
  const double* arg;     // its argument values, finite
  double* C;             // box bound of every example (mxCalloc, reclaimed by the host)
  double eps, tol;       // 0.001 each unless given
  const double* alpha;   // starting multipliers in [0, C], or null
  bool has_bias;
  double bias;           // starting bias when has_bias
};

training_call read_training_call(int nrhs, const mxArray* prhs[]);
