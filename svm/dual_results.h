// What the entries of the dual solver return besides the multipliers: the
// figures of a two-class machine and the statistics of a run.
#pragma once

#include <cstddef>

#include "dual_core.h"
#include "mex.h"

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
