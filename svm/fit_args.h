// What the regression and novelty trainers share: their data and kernel read
// and checked alike, and the statistics of a run of the dual solver as the
// struct result every dual trainer returns.
#pragma once

#include <cstddef>

#include "dual_core.h"
#include "mex.h"

struct fit_data {
  kernel_spec kernel;  // a = b = the examples, finite, with a finite argument
  ptrdiff_t n;              // examples
};

// X (d x n), the kernel identifier and its argument, in this order:
// "Input X must be a real matrix.", "Improper kernel identifier.", then
// "Input X must be a real full double matrix.", "Input X must not contain NaN
// or Inf.", the kernel argument's messages and "Kernel argument must not
// contain NaN or Inf.".
fit_data read_fit_data(const mxArray* X, const mxArray* ker, const mxArray* arg);

// Input C of a trainer of n examples: a scalar or one bound per example,
// finite and not negative ("Input C must be a real full double scalar or hold
// one value per column of X.", "Input C must not contain NaN or Inf.", "Input
// C must not be negative.").
struct example_bounds {
  const double* values;
  bool scalar;
  double of(ptrdiff_t i) const { return values[scalar ? 0 : i]; }
};
example_bounds read_example_bounds(const mxArray* bound, ptrdiff_t n);

// An rbf width of 0 or below makes every kernel value NaN or the same
// constant, and the trained machine is meaningless: "Kernel argument of rbf
// must be a positive width." (checked after a trainer's other checks).
void require_useful_kernel(const kernel_spec& k);

// A finite real scalar; the call ends with MSG otherwise.
double read_finite_scalar(const mxArray* a, const char* msg);

// What a two-class machine's solution says, from its gradient G = Qa - e
// (sum_s a_s y_s K(x_s, x_t) = y_t (G_t + 1)): support vectors, training
// errors (class +1 where f >= 0) and a'Qa.
struct two_class_figures {
  ptrdiff_t nsv, errors;
  double aQa;
};
two_class_figures figures_of(ptrdiff_t n, const double* a, const double* y, const double* G, double bias);

// The struct of a run's figures: iterations, gap, objective, kernel_values,
// column_requests, column_hits, cache_peak_mb and capped; for `count` runs a
// count x 1 struct array.
mxArray* dual_statistics(const dual_result* runs, ptrdiff_t count);
inline mxArray* dual_statistics(const dual_result& r) { return dual_statistics(&r, 1); }
