// What lintrain and seqtrain's core share of sequential minimal optimisation:
// the passes over the examples and the pieces of the pair step, in which
// multipliers a1, a2 of targets y1, y2 (+1 or -1, s = y1*y2) move together so
// that a1 + s*a2 stays, each inside its box [0, C].
#pragma once

#include <cmath>
#include <cstddef>

#include "mex.h"

// Passes over all n examples alternate with passes over those not at a bound
// (at_bound(i)) until a pass over all takes no step; examine(i) tells whether
// example i took one.
template <class AtBound, class Examine>
void smo_passes(ptrdiff_t n, AtBound at_bound, Examine examine) {
  bool examine_all = true;
  // With eps and tol near zero, rounding can keep steps coming for ever; a run
  // of that many steps is ended, and says so.
  const long long max_steps = 100LL * n > 10000000 ? 100LL * n : 10000000;
  long long steps = 0;
  for (;;) {
    long long changed = 0;
    for (ptrdiff_t i = 0; i < n; ++i)
      if (examine_all || !at_bound(i)) changed += examine(i);
    steps += changed;
    if (steps >= max_steps) {
      mexPrintf("Training stopped after %lld steps without meeting eps and tol.\n", steps);
      break;
    }
    if (examine_all)
      examine_all = false;
    else if (changed == 0)
      examine_all = true;
    if (changed == 0 && !examine_all) break;
  }
}

// The range [L, H] of the new a2 that keeps a1 in [0, C1] and a2 in [0, C2].
struct pair_box {
  double L, H;
};

inline pair_box box_of_pair(double s, double a1old, double a2old, double C1, double C2) {
  if (s < 0) return {std::fmax(0.0, a2old - a1old), std::fmin(C2, C1 + a2old - a1old)};
  return {std::fmax(0.0, a1old + a2old - C1), std::fmin(C2, a1old + a2old)};
}

// The new a2 from the errors E1, E2 and eta = 2*k12 - k11 - k22: the Newton
// step clipped to the box where eta < 0; else the end of the box whose
// objective is better by more than eps, or a2old when neither is.
inline double new_a2(double eta, double y2, double E1, double E2, double a2old, const pair_box& box, double eps) {
  if (eta < 0) {
    const double a2 = a2old + y2 * (E2 - E1) / eta;
    if (a2 < box.L) return box.L;
    if (a2 > box.H) return box.H;
    return a2;
  }
  const double c1 = eta / 2;
  const double c2 = y2 * (E1 - E2) - eta * a2old;
  const double Lobj = c1 * box.L * box.L + c2 * box.L;
  const double Hobj = c1 * box.H * box.H + c2 * box.H;
  if (Lobj > Hobj + eps) return box.L;
  if (Lobj < Hobj - eps) return box.H;
  return a2old;
}

// A step that moves nothing is no step, whatever eps says (eps <= 0 would loop).
inline bool moves_nothing(double a2, double a2old, double eps) {
  return std::fabs(a2 - a2old) < eps * (a2 + a2old + eps) || a2 == a2old;
}

// a1 within margin of a bound is put on it, and a2 takes up the difference.
inline void snap_to_bounds(double& a1, double& a2, double s, double C1, double margin) {
  if (a1 < margin) {
    a2 = a2 + s * a1;
    a1 = 0;
  } else if (a1 > C1 - margin) {
    a2 = a2 + s * (a1 - C1);
    a1 = C1;
  }
}

// The threshold after the step, from b1 (that of example 1) and b2: b1 where
// a1 is strictly inside its box, else b2 where a2 is, else their mean.
inline double new_threshold(double b1, double b2, double a1, double C1, double a2, double C2) {
  if (a1 > 0 && a1 < C1) return b1;
  if (a2 > 0 && a2 < C2) return b2;
  return (b1 + b2) / 2;
}
