/*
 * Turns a finished dual run into what the entries return: figures_of reads a two-class machine's
 * support vectors, errors and a'Qa from its gradient, and dual_statistics packs run figures into a
 * MATLAB struct array.
 */
#include "dual_results.h"

#include "args.h"

two_class_figures figures_of(ptrdiff_t n, const double* a, const double* y, const double* G, double bias) {
  two_class_figures f{0, 0, 0.0};
  for (ptrdiff_t t = 0; t < n; ++t) {
    f.nsv += a[t] > 0;
    // f(x_t) = y_t (G_t + 1) + bias; for example y = -1, G = -1.5, bias = 0.2 gives 0.7, an error.
    const double value = y[t] * (G[t] + 1) + bias;
    f.errors += y[t] > 0 ? value < 0 : value >= 0;
    // Since G = Qa - e, a'(G + 1) is a'Qa.
    f.aQa += a[t] * (G[t] + 1);
  }
  return f;
}

mxArray* dual_statistics(const dual_result* runs, ptrdiff_t count) {
  const char* names[] = {"iterations", "gap", "objective", "kernel_values", "column_requests", "column_hits",
                         "cache_peak_mb", "capped"};
  mxArray* s = mxCreateStructMatrix(count, 1, 8, names);
  for (ptrdiff_t i = 0; i < count; ++i) {
    const dual_result& r = runs[i];
    const double values[] = {static_cast<double>(r.iterations), r.gap, r.objective, r.kernel_values,
                             r.column_requests, r.column_hits, r.peak_cache_bytes / 1048576.0};
    for (int k = 0; k < 7; ++k) mxSetFieldByNumber(s, i, k, scalar_result(values[k]));
    // True for no_progress as well as capped.
    mxSetFieldByNumber(s, i, 7, mxCreateLogicalScalar(r.outcome != dual_outcome::converged));
  }
  return s;
}
