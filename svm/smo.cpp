#include "smo.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kernel_fun.h"

unsigned int N;
double* target;
double* alpha;
double* const_C;
double* error_cache;
double* b;
double eps;
double tolerance;

namespace {

// Kernel values are computed in batches of up to this many listed examples,
// in stack buffers, so that no scratch memory outlives a step.
constexpr long batch = 256;

bool non_bound(long i) { return alpha[i] > 0 && alpha[i] < const_C[i]; }

// The tests below are unpredictable, so they are taken as flags first and
// turned into indices by arithmetic rather than branches.

// Appends to cols those of the examples i0 .. i0 + m - 1 (m <= batch) with
// alpha > 0, in ascending order; returns their count.
long gather_positive(long i0, long m, long* cols) {
  unsigned char flag[batch];
  for (long l = 0; l < m; ++l) flag[l] = alpha[i0 + l] > 0;
  long count = 0;
  for (long l = 0; l < m; ++l) {
    cols[count] = i0 + l;
    count += flag[l];
  }
  return count;
}

// The same for the non-bound examples.
long gather_non_bound(long i0, long m, long* cols) {
  unsigned char flag[batch];
  for (long l = 0; l < m; ++l) flag[l] = (alpha[i0 + l] > 0) & (alpha[i0 + l] < const_C[i0 + l]);
  long count = 0;
  for (long l = 0; l < m; ++l) {
    cols[count] = i0 + l;
    count += flag[l];
  }
  return count;
}

// While runSMO runs: the non-bound examples in ascending order, so that the
// scans over them cost their number, not N.  Null outside runSMO (or when
// memory is short): the scans then test every example.
long* non_bound_list = nullptr;
long non_bound_count = 0;

// First position in non_bound_list whose example is >= i.
long non_bound_position(long i) {
  long lo = 0, hi = non_bound_count;
  while (lo < hi) {
    const long mid = lo + (hi - lo) / 2;
    if (non_bound_list[mid] < i)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

void update_non_bound_list(long i, bool was) {
  const bool now = non_bound(i);
  if (was == now) return;
  long* at = non_bound_list + non_bound_position(i);
  const long after = non_bound_count - (at - non_bound_list);
  if (now) {
    std::memmove(at + 1, at, after * sizeof(long));
    *at = i;
    ++non_bound_count;
  } else {
    std::memmove(at, at + 1, (after - 1) * sizeof(long));
    --non_bound_count;
  }
}

double error_of(long i) { return non_bound(i) ? error_cache[i] : learned_func(i) - target[i]; }

// First example of a sweep from a random start r: r mod N (N >= 1 whenever an
// example is examined).
long sweep_start() { return static_cast<long>(static_cast<unsigned long>(std::rand()) % N); }

}  // namespace

double learned_func(long k) {
  // K(i, k) and K(k, i) are the same bits (exact products and negated
  // differences), so a row of k serves; terms are added in ascending i.
  long cols[batch];
  double values[batch];
  double sum = 0.0;
  const long n = N;
  for (long i = 0; i < n; i += batch) {
    const long count = gather_positive(i, n - i < batch ? n - i : batch, cols);
    kernel_list(k, cols, count, values);
    for (long l = 0; l < count; ++l) sum = sum + alpha[cols[l]] * target[cols[l]] * values[l];
  }
  return sum - *b;
}

int takeStep(long i1, long i2) {
  if (i1 == i2) return 0;
  const double a1old = alpha[i1], y1 = target[i1];
  const double E1 = error_of(i1);
  const double a2old = alpha[i2], y2 = target[i2];
  const double E2 = error_of(i2);
  const double s = y1 * y2;
  const double C1 = const_C[i1], C2 = const_C[i2];

  double L, H;
  if (s < 0) {
    L = std::fmax(0.0, a2old - a1old);
    H = std::fmin(C2, C1 + a2old - a1old);
  } else {
    L = std::fmax(0.0, a1old + a2old - C1);
    H = std::fmin(C2, a1old + a2old);
  }
  if (L == H) return 0;

  const double k11 = kernel(i1, i1);
  const double k12 = kernel(i1, i2);
  const double k22 = kernel(i2, i2);
  const double eta = 2 * k12 - k11 - k22;

  double a2;
  if (eta < 0) {
    a2 = a2old + y2 * (E2 - E1) / eta;
    if (a2 < L)
      a2 = L;
    else if (a2 > H)
      a2 = H;
  } else {
    const double c1 = eta / 2;
    const double c2 = y2 * (E1 - E2) - eta * a2old;
    const double Lobj = c1 * L * L + c2 * L;
    const double Hobj = c1 * H * H + c2 * H;
    if (Lobj > Hobj + eps)
      a2 = L;
    else if (Lobj < Hobj - eps)
      a2 = H;
    else
      a2 = a2old;
  }
  // A step that moves nothing is no step, whatever eps says (eps <= 0 would loop).
  if (std::fabs(a2 - a2old) < eps * (a2 + a2old + eps) || a2 == a2old) return 0;

  double a1 = a1old - s * (a2 - a2old);
  // Rounding residue scales with the size of the multipliers in play; scaling
  // with C instead snapped every multiplier to 0 for a huge C and never ended.
  const double size = std::fmax(std::fabs(a1old), std::fmax(std::fabs(a2old), std::fabs(a2)));
  const double margin = snap_margin * (size > 1 ? size : 1);
  if (a1 < margin) {
    a2 = a2 + s * a1;
    a1 = 0;
  } else if (a1 > C1 - margin) {
    a2 = a2 + s * (a1 - C1);
    a1 = C1;
  }

  const double t1 = y1 * (a1 - a1old);
  const double t2 = y2 * (a2 - a2old);
  const double b1 = E1 + *b + t1 * k11 + t2 * k12;
  const double b2 = E2 + *b + t1 * k12 + t2 * k22;
  double bnew;
  if (a1 > 0 && a1 < C1)
    bnew = b1;
  else if (a2 > 0 && a2 < C2)
    bnew = b2;
  else
    bnew = (b1 + b2) / 2;
  // Non-finite kernel values or errors must not reach the multipliers.
  if (!std::isfinite(a1) || !std::isfinite(a2) || !std::isfinite(bnew)) return 0;
  const double delta_b = bnew - *b;
  *b = bnew;

  // Non-bound as judged before the step: alpha[i1], alpha[i2] still hold the old values.
  long cols[batch];
  double k1[batch], k2[batch];
  if (non_bound_list) {
    for (long p = 0; p < non_bound_count; p += batch) {
      const long count = non_bound_count - p < batch ? non_bound_count - p : batch;
      const long* list = non_bound_list + p;
      kernel_list2(i1, i2, list, count, k1, k2);
      for (long l = 0; l < count; ++l)
        error_cache[list[l]] = error_cache[list[l]] + t1 * k1[l] + t2 * k2[l] - delta_b;
    }
  } else {
    const long n = N;
    for (long i = 0; i < n; i += batch) {
      const long count = gather_non_bound(i, n - i < batch ? n - i : batch, cols);
      kernel_list2(i1, i2, cols, count, k1, k2);
      for (long l = 0; l < count; ++l) {
        const long j = cols[l];
        error_cache[j] = error_cache[j] + t1 * k1[l] + t2 * k2[l] - delta_b;
      }
    }
  }
  error_cache[i1] = 0;
  error_cache[i2] = 0;

  const bool was1 = non_bound(i1), was2 = non_bound(i2);
  alpha[i1] = a1;
  alpha[i2] = a2;
  if (non_bound_list) {
    update_non_bound_list(i1, was1);
    update_non_bound_list(i2, was2);
  }
  return 1;
}

int examineExample(long i2) {
  const double y2 = target[i2], a2 = alpha[i2];
  const double C2 = const_C[i2];
  const double E2 = error_of(i2);
  const double r2 = E2 * y2;
  if (!((r2 < -tolerance && a2 < C2) || (r2 > tolerance && a2 > 0))) return 0;

  long partner = -1;
  double best = 0;
  const long n = N;
  if (non_bound_list) {
    for (long p = 0; p < non_bound_count; ++p) {
      const double d = std::fabs(E2 - error_cache[non_bound_list[p]]);
      if (d > best) {
        best = d;
        partner = non_bound_list[p];
      }
    }
  } else {
    long cols[batch];
    for (long i = 0; i < n; i += batch) {
      const long count = gather_non_bound(i, n - i < batch ? n - i : batch, cols);
      for (long l = 0; l < count; ++l) {
        const double d = std::fabs(E2 - error_cache[cols[l]]);
        if (d > best) {
          best = d;
          partner = cols[l];
        }
      }
    }
  }
  if (partner >= 0 && takeStep(i2, partner)) return 1;

  // k runs over (r + j) mod N for j = 0 .. N - 1, wrapping instead of dividing;
  // a failed takeStep changes nothing, so the list stays as it is meanwhile.
  long k = sweep_start();
  if (non_bound_list) {
    long p = non_bound_position(k);
    for (long q = 0; q < non_bound_count; ++q) {
      if (p == non_bound_count) p = 0;
      if (takeStep(i2, non_bound_list[p])) return 1;
      ++p;
    }
  } else {
    for (long j = 0; j < n; ++j) {
      if (non_bound(k) && takeStep(i2, k)) return 1;
      if (++k == n) k = 0;
    }
  }
  k = sweep_start();
  for (long j = 0; j < n; ++j) {
    if (takeStep(i2, k)) return 1;
    if (++k == n) k = 0;
  }
  return 0;
}

void runSMO() {
  non_bound_list = static_cast<long*>(mxCalloc(N, sizeof(long)));
  non_bound_count = 0;
  if (non_bound_list)
    for (long i = 0; i < static_cast<long>(N); ++i)
      if (non_bound(i)) non_bound_list[non_bound_count++] = i;
  bool examine_all = true;
  // With eps and tol near zero, rounding can keep steps coming for ever; a run
  // of that many steps is ended, and says so.
  const long long max_steps = 100LL * N > 10000000 ? 100LL * N : 10000000;
  long long steps = 0;
  for (;;) {
    long changed = 0;
    for (long i = 0; i < static_cast<long>(N); ++i)
      if (examine_all || (alpha[i] != 0 && alpha[i] != const_C[i])) changed += examineExample(i);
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
  if (non_bound_list) mxFree(non_bound_list);
  non_bound_list = nullptr;
}
