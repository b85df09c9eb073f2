// The coordinate steps of the "sca" and "scas" solvers of
//   min 0.5*x'*H*x + f'*x  s.t.  0 <= x_i <= UB
// (posfit's problem is UB = +Inf): x and g = H*x + f are updated together, and
// a coordinate with diag <= 0 is never changed.
#pragma once

#include <cstddef>

#include "interrupt.h"
#include "qp_solver.h"

// Exact minimiser along coordinate i, clipped to [0, UB] (UB wins when UB < 0).
inline double coordinate_min(double x_i, double g_i, double d_i, double UB) {
  double raw = x_i - g_i / d_i;
  double lower = raw > 0 ? raw : 0;
  if (lower > UB) return UB;
  if (raw > 0) return raw;
  return 0;
}

// g += delta * column i of H.
inline void add_column(double* g, column_fn get_col, ptrdiff_t i, double delta, ptrdiff_t n) {
  const double* col = get_col(i, -1);
  for (ptrdiff_t k = 0; k < n; ++k) g[k] += delta * col[k];
}

// "sca": exact minimisation along every coordinate in turn; whether anything moved.
inline bool coordinate_sweep(column_fn get_col, const double* diag, double UB, ptrdiff_t n, double* x, double* g) {
  bool moved = false;
  for (ptrdiff_t i = 0; i < n; ++i) {
    if (!(diag[i] > 0)) continue;
    double xn = coordinate_min(x[i], g[i], diag[i], UB);
    double delta = xn - x[i];
    x[i] = xn;
    if (delta != 0) {
      add_column(g, get_col, i, delta, n);
      moved = true;
      check_interrupt();  // a sweep can cost n columns of n
    }
  }
  return moved;
}

// "scas": the step along the first coordinate whose step decreases the
// objective most, by more than `least`; whether it moved.
inline bool best_coordinate_step(column_fn get_col, const double* diag, double UB, ptrdiff_t n, double* x, double* g,
                                 double least) {
  double best = least, best_xn = 0;
  ptrdiff_t u = -1;  // stays unset when no diagonal element is positive
  for (ptrdiff_t i = 0; i < n; ++i) {
    if (!(diag[i] > 0)) continue;
    double xn = coordinate_min(x[i], g[i], diag[i], UB);
    double improvement = -0.5 * diag[i] * (xn * xn - x[i] * x[i]) - (g[i] - diag[i] * x[i]) * (xn - x[i]);
    if (improvement > best) {
      best = improvement;
      best_xn = xn;
      u = i;
    }
  }
  if (u < 0) return false;
  double delta = best_xn - x[u];
  x[u] = best_xn;
  if (delta == 0) return false;
  add_column(g, get_col, u, delta, n);
  return true;
}
