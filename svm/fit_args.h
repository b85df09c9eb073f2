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

// An rbf width of 0 or below makes every kernel value NaN or the same
// constant, and the trained machine is meaningless: "Kernel argument of rbf
// must be a positive width." (checked after a trainer's other checks).
void require_useful_kernel(const kernel_spec& k);

// A finite real scalar; the call ends with MSG otherwise.
double read_finite_scalar(const mxArray* a, const char* msg);

// The struct of a run's figures: iterations, gap, objective, kernel_values,
// column_requests, column_hits, cache_peak_mb and capped.
mxArray* dual_statistics(const dual_result& r);
