#include "smo.h"

#include <cmath>
#include <cstdlib>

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

bool non_bound(long i) { return alpha[i] > 0 && alpha[i] < const_C[i]; }

double error_of(long i) { return non_bound(i) ? error_cache[i] : learned_func(i) - target[i]; }

// Start of a random sweep; wide arithmetic keeps r + N from wrapping.
unsigned long long sweep_start() { return static_cast<unsigned long long>(std::rand()); }

}  // namespace

double learned_func(long k) {
  double sum = 0.0;
  for (long i = 0; i < static_cast<long>(N); ++i)
    if (alpha[i] > 0) sum = sum + alpha[i] * target[i] * kernel(i, k);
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
  // Rounding residue scales with the size of the multipliers, hence with C.
  const double margin = snap_margin * (C1 > 1 ? C1 : 1);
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

  for (long i = 0; i < static_cast<long>(N); ++i)
    if (non_bound(i)) error_cache[i] = error_cache[i] + t1 * kernel(i1, i) + t2 * kernel(i2, i) - delta_b;
  error_cache[i1] = 0;
  error_cache[i2] = 0;

  alpha[i1] = a1;
  alpha[i2] = a2;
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
  for (long i = 0; i < static_cast<long>(N); ++i)
    if (non_bound(i)) {
      const double d = std::fabs(E2 - error_cache[i]);
      if (d > best) {
        best = d;
        partner = i;
      }
    }
  if (partner >= 0 && takeStep(i2, partner)) return 1;

  const unsigned long long n = N;
  unsigned long long r = sweep_start();
  for (unsigned long long j = r; j < r + n; ++j) {
    const long k = static_cast<long>(j % n);
    if (non_bound(k) && takeStep(i2, k)) return 1;
  }
  r = sweep_start();
  for (unsigned long long j = r; j < r + n; ++j)
    if (takeStep(i2, static_cast<long>(j % n))) return 1;
  return 0;
}

void runSMO() {
  bool examine_all = true;
  for (;;) {
    long changed = 0;
    for (long i = 0; i < static_cast<long>(N); ++i)
      if (examine_all || (alpha[i] != 0 && alpha[i] != const_C[i])) changed += examineExample(i);
    if (examine_all)
      examine_all = false;
    else if (changed == 0)
      examine_all = true;
    if (changed == 0 && !examine_all) break;
  }
}
