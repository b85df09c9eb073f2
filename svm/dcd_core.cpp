#include "dcd_core.h"

#include <cmath>

#include "args.h"

namespace {

// splitmix64: a small generator whose stream depends on the seed alone.
struct random_stream {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  int64_t below(int64_t k) { return static_cast<int64_t>(next() % static_cast<uint64_t>(k)); }
};

// s plus the sum over the coordinates of full storage, in ascending order:
// the order of the sparse loops over the non-zeros, so that full and sparse
// storage of the same data give the same bits.  Single coordinates are used
// as they are.
template <class A, class B>
double dense_dot(double s, const A *x, const B *y, int64_t d) {
  for (int64_t r = 0; r < d; ++r) s += static_cast<double>(x[r]) * static_cast<double>(y[r]);
  return s;
}

template <class A>
void dense_add(double *w, const A *x, int64_t d, double a) {
  for (int64_t r = 0; r < d; ++r) w[r] += a * static_cast<double>(x[r]);
}

// Asks the memory for the bytes at `at`, at most their first kilobyte (the
// processor streams the rest of a longer run itself, and more requests in
// flight only make the steps wait), without waiting for them.  Inlined:
// the compiler takes a function of prefetches alone for one without effect
// and drops its calls.
[[gnu::always_inline]] inline void prefetch_bytes(const void *at, size_t bytes) {
  const char *first = static_cast<const char *>(at);
  for (size_t b = 0; b < bytes && b < 1024; b += 64) __builtin_prefetch(first + b);
}

// Column access for sparse, full double and full single storage; the bias
// feature is the last row.
struct examples {
  const linear_problem &p;
  // The steps visit the examples in random order, which the processor cannot
  // foresee, so that beyond the cache every step would wait on memory.  Step
  // s asks for the example of step s + 4 and, for sparse data, for the start
  // of the example of step s + 16, which step s + 12 reads.
  [[gnu::always_inline]] void prefetch_for(const int64_t *order, int64_t s, int64_t count) const {
    constexpr int64_t ahead = 4;
    if (p.sparse && s + 4 * ahead < count) __builtin_prefetch(p.sparse->starts + order[s + 4 * ahead]);
    if (s + ahead >= count) return;
    const int64_t i = order[s + ahead];
    if (p.sparse) {
      const sparse_column c = column_of(*p.sparse, i);
      prefetch_bytes(c.values + c.first, (c.end - c.first) * sizeof(double));
      prefetch_bytes(c.rows + c.first, (c.end - c.first) * sizeof(mwIndex));
    } else if (p.Xs) {
      prefetch_bytes(p.Xs + i * p.d, p.d * sizeof(float));
    } else {
      prefetch_bytes(p.X + i * p.d, p.d * sizeof(double));
    }
  }
  double dot(const double *w, int64_t i) const {
    double s = p.bias_feature * w[p.d];
    if (p.sparse) {
      const sparse_column c = column_of(*p.sparse, i);
      for (mwIndex k = c.first; k < c.end; ++k) s += c.values[k] * w[c.rows[k]];
      return s;
    }
    return p.Xs ? dense_dot(s, p.Xs + i * p.d, w, p.d) : dense_dot(s, p.X + i * p.d, w, p.d);
  }
  void add(double *w, int64_t i, double a) const {
    w[p.d] += a * p.bias_feature;
    if (p.sparse) {
      const sparse_column c = column_of(*p.sparse, i);
      for (mwIndex k = c.first; k < c.end; ++k) w[c.rows[k]] += a * c.values[k];
    } else if (p.Xs) {
      dense_add(w, p.Xs + i * p.d, p.d, a);
    } else {
      dense_add(w, p.X + i * p.d, p.d, a);
    }
  }
  double squared_norm(int64_t i) const {
    double s = p.bias_feature * p.bias_feature;
    if (p.sparse) {
      const sparse_column c = column_of(*p.sparse, i);
      for (mwIndex k = c.first; k < c.end; ++k) s += c.values[k] * c.values[k];
      return s;
    }
    if (p.Xs) return dense_dot(s, p.Xs + i * p.d, p.Xs + i * p.d, p.d);
    return dense_dot(s, p.X + i * p.d, p.X + i * p.d, p.d);
  }
};

void shuffle(int64_t *order, int64_t count, random_stream &rng) {
  for (int64_t k = count - 1; k > 0; --k) {
    const int64_t j = rng.below(k + 1);
    const int64_t t = order[k];
    order[k] = order[j];
    order[j] = t;
  }
}

// x log x, with its limit 0 at 0.
double xlogx(double x) { return x > 0 ? x * std::log(x) : 0.0; }

// Both objectives from w and alpha, summed in example order.
void objectives(const linear_problem &p, const examples &ex, const double *w, const double *alpha, linear_result &r) {
  double ww = 0;
  for (int64_t k = 0; k <= p.d; ++k) ww += w[k] * w[k];
  double loss = 0, dual = 0;
  for (int64_t i = 0; i < p.n; ++i) {
    const double margin = p.y[i] * ex.dot(w, i), C = p.C[i], a = alpha[i];
    switch (p.loss) {
      case linear_loss::l1svm:
        loss += C * (margin < 1 ? 1 - margin : 0);
        dual += a;
        break;
      case linear_loss::l2svm:
        loss += C * (margin < 1 ? (1 - margin) * (1 - margin) : 0);
        dual += a - a * a / (4 * C);
        break;
      case linear_loss::logistic:
        loss += C * (margin > 0 ? std::log1p(std::exp(-margin)) : -margin + std::log1p(std::exp(margin)));
        dual -= xlogx(a) + xlogx(C - a) - xlogx(C);
        break;
    }
  }
  r.primal = 0.5 * ww + loss;
  r.dual = dual - 0.5 * ww;
}

// SVM duals: min 0.5 a'(Q + D)a - sum(a), 0 <= a_i <= U_i, by coordinate steps
// over a shrinking active set; ends when the projected gradient's spread over
// all variables is at most eps.
void svm_descent(const linear_problem &p, const examples &ex, double *w, double *alpha, linear_result &r) {
  const bool l1 = p.loss == linear_loss::l1svm;
  auto *qd = take_scratch<double>(p.n);
  auto *order = take_scratch<int64_t>(p.n);
  for (int64_t i = 0; i < p.n; ++i) {
    qd[i] = ex.squared_norm(i) + (l1 ? 0 : 0.5 / p.C[i]);
    order[i] = i;
  }
  random_stream rng{p.seed};
  int64_t active = p.n;
  double upper_old = HUGE_VAL, lower_old = -HUGE_VAL;
  r.violation = HUGE_VAL;
  for (r.passes = 0; r.passes < p.max_passes;) {
    ++r.passes;
    double upper = -HUGE_VAL, lower = HUGE_VAL;
    shuffle(order, active, rng);
    for (int64_t s = 0; s < active; ++s) {
      const int64_t i = order[s];
      ex.prefetch_for(order, s, active);
      const double U = l1 ? p.C[i] : HUGE_VAL;
      const double G = p.y[i] * ex.dot(w, i) - 1 + (l1 ? 0 : alpha[i] * 0.5 / p.C[i]);
      // A variable at a bound that its gradient holds there beyond the last
      // pass's extremes leaves the active set.
      const bool at_lower = alpha[i] == 0, at_upper = !at_lower && alpha[i] == U;
      if ((at_lower && G > upper_old) || (at_upper && G < lower_old)) {
        order[s--] = order[--active];
        order[active] = i;
        continue;
      }
      const double pg = (at_lower && G > 0) || (at_upper && G < 0) ? 0 : G;
      upper = pg > upper ? pg : upper;
      lower = pg < lower ? pg : lower;
      if (std::fabs(pg) > 1e-12 && qd[i] > 0) {
        const double old = alpha[i];
        double a = old - G / qd[i];
        a = a < 0 ? 0 : (a > U ? U : a);
        alpha[i] = a;
        ex.add(w, i, (a - old) * p.y[i]);
      }
    }
    if (active == 0) upper = lower = 0;
    r.violation = upper - lower;
    if (r.violation <= p.eps) {
      if (active == p.n) break;
      // Converged on the active set: check every variable once more.
      active = p.n;
      upper_old = HUGE_VAL;
      lower_old = -HUGE_VAL;
      continue;
    }
    upper_old = upper > 0 ? upper : HUGE_VAL;
    lower_old = lower < 0 ? lower : -HUGE_VAL;
  }
  r.capped = r.violation > p.eps;
  mxFree(order);
  mxFree(qd);
}

// The minimizer in (0, C) of a/2 (z - z0)^2 + b (z - z0) + z log z + (C - z)
// log(C - z): Newton's method on the increasing derivative, kept inside the
// bracket.
double logistic_step(double a, double b, double z0, double C) {
  double lo = 0, hi = C, z = z0;
  for (int k = 0; k < 100; ++k) {
    const double g = a * (z - z0) + b + std::log(z / (C - z));
    if (g > 0)
      hi = z;
    else
      lo = z;
    if (std::fabs(g) <= 1e-12 * (1 + std::fabs(b))) break;
    double next = z - g / (a + C / (z * (C - z)));
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    if (next == z) break;
    z = next;
  }
  return z;
}

// Logistic dual: min 0.5 a'Qa + sum(a log a + (C - a) log(C - a)), 0 < a < C;
// ends when the spread of the gradient over a pass, max - min, is at most eps.
void logistic_descent(const linear_problem &p, const examples &ex, double *w, double *alpha, linear_result &r) {
  auto *qd = take_scratch<double>(p.n);
  auto *order = take_scratch<int64_t>(p.n);
  for (int64_t i = 0; i < p.n; ++i) {
    qd[i] = ex.squared_norm(i);
    order[i] = i;
    alpha[i] = p.C[i] * 1e-3 < 1e-8 ? p.C[i] * 1e-3 : 1e-8;
    ex.add(w, i, alpha[i] * p.y[i]);
  }
  random_stream rng{p.seed};
  r.violation = HUGE_VAL;
  for (r.passes = 0; r.passes < p.max_passes;) {
    ++r.passes;
    double upper = -HUGE_VAL, lower = HUGE_VAL;
    shuffle(order, p.n, rng);
    for (int64_t s = 0; s < p.n; ++s) {
      const int64_t i = order[s];
      ex.prefetch_for(order, s, p.n);
      const double C = p.C[i], a = alpha[i];
      const double b = p.y[i] * ex.dot(w, i);
      const double g = b + std::log(a / (C - a));
      upper = g > upper ? g : upper;
      lower = g < lower ? g : lower;
      const double z = logistic_step(qd[i], b, a, C);
      if (z != a) {
        alpha[i] = z;
        ex.add(w, i, (z - a) * p.y[i]);
      }
    }
    r.violation = p.n > 0 ? upper - lower : 0;
    if (r.violation <= p.eps) break;
  }
  r.capped = r.violation > p.eps;
  mxFree(order);
  mxFree(qd);
}

}  // namespace

linear_result solve_linear(const linear_problem &p, double *w, double *alpha) {
  const examples ex{p};
  linear_result r{};
  for (int64_t k = 0; k <= p.d; ++k) w[k] = 0;
  for (int64_t i = 0; i < p.n; ++i) alpha[i] = 0;
  if (p.loss == linear_loss::logistic)
    logistic_descent(p, ex, w, alpha, r);
  else
    svm_descent(p, ex, w, alpha, r);
  objectives(p, ex, w, alpha, r);
  return r;
}
