#include "smo.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "args.h"
#include "interrupt.h"
#include "kernel_fun.h"
#include "kernel_rows.h"
#include "smo_steps.h"

unsigned int N;
double* target;
double* alpha;
double* const_C;
double* error_cache;
double* b;
double eps;
double tolerance;

namespace {

bool non_bound(ptrdiff_t i) { return alpha[i] > 0 && alpha[i] < const_C[i]; }

// An ascending list of examples, kept up to date as multipliers change, so that
// scans over its members cost their number, not N.  A list may keep the error
// cache entries of its members beside them, in its order, for scans that read
// them one after the other.
struct example_list {
  ptrdiff_t* at = nullptr;
  ptrdiff_t count = 0;
  double* errors = nullptr;
};

example_list non_bound_examples;  // 0 < alpha < C, with their errors
example_list positive_examples;   // alpha > 0: the terms of learned_func
double* coef = nullptr;           // alpha_i * y_i of every example

// First position in the list whose example is >= i.
ptrdiff_t position(const example_list& list, ptrdiff_t i) {
  ptrdiff_t lo = 0, hi = list.count;
  while (lo < hi) {
    const ptrdiff_t mid = lo + (hi - lo) / 2;
    if (list.at[mid] < i)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

void update_member(example_list& list, ptrdiff_t i, bool was, bool now) {
  if (was == now) return;
  const ptrdiff_t p = position(list, i);
  const ptrdiff_t after = list.count - p;
  if (now) {
    std::memmove(list.at + p + 1, list.at + p, after * sizeof(ptrdiff_t));
    list.at[p] = i;
    if (list.errors) {
      std::memmove(list.errors + p + 1, list.errors + p, after * sizeof(double));
      list.errors[p] = error_cache[i];
    }
    ++list.count;
  } else {
    std::memmove(list.at + p, list.at + p + 1, (after - 1) * sizeof(ptrdiff_t));
    if (list.errors) std::memmove(list.errors + p, list.errors + p + 1, (after - 1) * sizeof(double));
    --list.count;
  }
}

// The error cache entries of the non-bound examples, beside them, as the
// cache holds them now.
void copy_non_bound_errors() {
  for (ptrdiff_t p = 0; p < non_bound_examples.count; ++p)
    non_bound_examples.errors[p] = error_cache[non_bound_examples.at[p]];
}

// Outputs of consecutive examples, summed together on vector lanes ahead of
// their use: the examinations of a pass, and the partners of a sweep, take no
// step mostly, so the outputs of the next examples are those of the state as it
// stands.  A window is valid until the next step; it doubles in length each time
// the examples ran to its end, and starts short again after a step.
struct output_window {
  double* sums = nullptr;
  ptrdiff_t first = 0, count = 0, length = output_lanes;
  unsigned long long state = 0, last_use = 0;
  bool reached_end = false;
};

output_window windows[2];  // one for the pass, one for the sweeps
ptrdiff_t window_capacity = 0;
unsigned long long state = 1;  // changes with every step taken
unsigned long long window_clock = 0;

// The sum of learned_func(k) before the threshold is subtracted.
double output_sum(ptrdiff_t k) {
  for (output_window& w : windows)
    if (w.state == state && k >= w.first && k < w.first + w.count) {
      w.last_use = ++window_clock;
      w.reached_end = w.reached_end || k >= w.first + w.count - output_lanes;
      return w.sums[k - w.first];
    }
  output_window& w = windows[0].last_use <= windows[1].last_use ? windows[0] : windows[1];
  const bool grow = w.state == state && w.reached_end;
  w.length = grow && 2 * w.length <= window_capacity ? 2 * w.length : grow ? w.length : output_lanes;
  w.first = k / output_lanes * output_lanes;
  w.count = static_cast<ptrdiff_t>(N) - w.first < w.length ? static_cast<ptrdiff_t>(N) - w.first : w.length;
  w.state = state;
  w.last_use = ++window_clock;
  w.reached_end = w.count <= output_lanes;
  output_sums(positive_examples.at, positive_examples.count, coef, w.first, w.count, w.sums);
  return w.sums[k - w.first];
}

// The evaluations learned_func(k) makes: one per positive multiplier.
ptrdiff_t output_cost() { return positive_examples.count; }

double error_of(ptrdiff_t i) { return non_bound(i) ? error_cache[i] : learned_func(i) - target[i]; }

ptrdiff_t error_cost(ptrdiff_t i) { return non_bound(i) ? 0 : output_cost(); }

// First example of a sweep from a random start r: r mod N (N >= 1 whenever an
// example is examined).
ptrdiff_t sweep_start() { return static_cast<ptrdiff_t>(static_cast<unsigned>(std::rand()) % N); }

// The position in the non-bound list of the first example whose error is
// farthest from E, above 0; -1 when there is none.  That is the example a scan
// keeping the first strict maximum of |E - E_j| picks, found here with
// independent running maxima, which do not wait for one another.
ptrdiff_t farthest_error(double E) {
  const double* errors = non_bound_examples.errors;
  const ptrdiff_t count = non_bound_examples.count;
  auto larger = [E](double m, double e) {
    const double d = std::fabs(E - e);
    return d > m ? d : m;
  };
  double m0 = 0, m1 = 0, m2 = 0, m3 = 0;
  ptrdiff_t p = 0;
  for (; p + 4 <= count; p += 4) {
    m0 = larger(m0, errors[p]);
    m1 = larger(m1, errors[p + 1]);
    m2 = larger(m2, errors[p + 2]);
    m3 = larger(m3, errors[p + 3]);
  }
  for (; p < count; ++p) m0 = larger(m0, errors[p]);
  const double m01 = m1 > m0 ? m1 : m0, m23 = m3 > m2 ? m3 : m2;
  const double best = m23 > m01 ? m23 : m01;
  if (!(best > 0)) return -1;
  for (p = 0; std::fabs(E - errors[p]) != best; ++p) {
  }
  return p;
}

// Kernel rows are fetched a chunk of listed examples at a time.
constexpr ptrdiff_t chunk = 256;

}  // namespace

void smo_begin(double cache_bytes) {
  const ptrdiff_t n = N;
  kernel_rows_begin(n, cache_bytes, alpha);
  non_bound_examples = {take_scratch<ptrdiff_t>(n), 0, take_scratch<double>(n)};
  positive_examples = {take_scratch<ptrdiff_t>(n), 0};
  coef = take_scratch<double>(n);
  window_capacity = (n + output_lanes - 1) / output_lanes * output_lanes;
  if (window_capacity > 16384) window_capacity = 16384;
  for (output_window& w : windows) w = {take_scratch<double>(window_capacity)};
  smo_multipliers_set();
}

void smo_multipliers_set() {
  non_bound_examples.count = positive_examples.count = 0;
  for (ptrdiff_t i = 0; i < static_cast<ptrdiff_t>(N); ++i) {
    update_member(non_bound_examples, i, false, non_bound(i));
    update_member(positive_examples, i, false, alpha[i] > 0);
    coef[i] = alpha[i] * target[i];
  }
  ++state;
}

void smo_end() {
  for (output_window& w : windows) mxFree(w.sums);
  free_blocks(coef, positive_examples.at, non_bound_examples.errors, non_bound_examples.at);
  kernel_rows_end();
}

double learned_func(ptrdiff_t k) {
  // K(i, k) and K(k, i) are the same bits, so the rows of the positive examples
  // serve; terms are added in ascending i.
  ker_cnt += output_cost();
  return output_sum(k) - *b;
}

int takeStep(ptrdiff_t i1, ptrdiff_t i2) {
  if (i1 == i2) return 0;
  const double a1old = alpha[i1], y1 = target[i1];
  const double a2old = alpha[i2], y2 = target[i2];
  const double s = y1 * y2;
  const double C1 = const_C[i1], C2 = const_C[i2];

  const pair_box box = box_of_pair(s, a1old, a2old, C1, C2);
  // The errors are determined before this test, but nothing else reads them
  // when the box is a point: they count without being computed.
  if (box.L == box.H) {
    ker_cnt += error_cost(i1) + error_cost(i2);
    return 0;
  }
  const double E1 = error_of(i1);
  const double E2 = error_of(i2);

  const double k11 = kernel_diagonal_of[i1];
  const double k12 = kernel_entry(i1, i2);
  const double k22 = kernel_diagonal_of[i2];
  ker_cnt += 3;
  const double eta = 2 * k12 - k11 - k22;

  double a2 = new_a2(eta, y2, E1, E2, a2old, box, eps);
  if (moves_nothing(a2, a2old, eps)) return 0;

  double a1 = a1old - s * (a2 - a2old);
  // Rounding residue scales with the size of the multipliers in play; scaling
  // with C instead snapped every multiplier to 0 for a huge C and never ended.
  const double size = std::fmax(std::fabs(a1old), std::fmax(std::fabs(a2old), std::fabs(a2)));
  snap_to_bounds(a1, a2, s, C1, snap_margin * (size > 1 ? size : 1));

  const double t1 = y1 * (a1 - a1old);
  const double t2 = y2 * (a2 - a2old);
  const double b1 = E1 + *b + t1 * k11 + t2 * k12;
  const double b2 = E2 + *b + t1 * k12 + t2 * k22;
  const double bnew = new_threshold(b1, b2, a1, C1, a2, C2);
  // Non-finite kernel values or errors must not reach the multipliers.
  if (!std::isfinite(a1) || !std::isfinite(a2) || !std::isfinite(bnew)) return 0;
  const double delta_b = bnew - *b;
  *b = bnew;

  // Non-bound as judged before the step: alpha[i1], alpha[i2] still hold the
  // old values.  The rows of examples that stay support vectors are kept.
  const ptrdiff_t* list = non_bound_examples.at;
  double* errors = non_bound_examples.errors;
  const ptrdiff_t count = non_bound_examples.count;
  const double* row1 = kernel_row(i1, a1 > 0);
  const double* row2 = kernel_row(i2, a2 > 0);
  if (row1 && row2) {
    for (ptrdiff_t l = 0; l < count; ++l) {
      const ptrdiff_t j = list[l];
      errors[l] = error_cache[j] = errors[l] + t1 * row1[j] + t2 * row2[j] - delta_b;
    }
  } else {
    double k1[chunk], k2[chunk];
    for (ptrdiff_t p = 0; p < count; p += chunk) {
      const ptrdiff_t m = count - p < chunk ? count - p : chunk;
      kernel_values(i1, list + p, m, k1, false);
      kernel_values(i2, list + p, m, k2, false);
      for (ptrdiff_t l = 0; l < m; ++l)
        errors[p + l] = error_cache[list[p + l]] = errors[p + l] + t1 * k1[l] + t2 * k2[l] - delta_b;
    }
  }
  ker_cnt += 2 * non_bound_examples.count;
  for (const ptrdiff_t i : {i1, i2}) {
    error_cache[i] = 0;
    if (non_bound(i)) errors[position(non_bound_examples, i)] = 0;
  }

  const bool was_non_bound1 = non_bound(i1), was_non_bound2 = non_bound(i2);
  alpha[i1] = a1;
  alpha[i2] = a2;
  update_member(non_bound_examples, i1, was_non_bound1, non_bound(i1));
  update_member(non_bound_examples, i2, was_non_bound2, non_bound(i2));
  update_member(positive_examples, i1, a1old > 0, a1 > 0);
  update_member(positive_examples, i2, a2old > 0, a2 > 0);
  coef[i1] = a1 * y1;
  coef[i2] = a2 * y2;
  ++state;
  return 1;
}

int examineExample(ptrdiff_t i2) {
  const double y2 = target[i2], a2 = alpha[i2];
  const double C2 = const_C[i2];
  const double E2 = error_of(i2);
  const double r2 = E2 * y2;
  if (!((r2 < -tolerance && a2 < C2) || (r2 > tolerance && a2 > 0))) return 0;

  const ptrdiff_t partner = farthest_error(E2);
  if (partner >= 0 && takeStep(i2, non_bound_examples.at[partner])) return 1;

  // k runs over (r + j) mod N for j = 0 .. N - 1, wrapping instead of dividing;
  // a failed takeStep changes nothing, so the list stays as it is meanwhile.
  ptrdiff_t k = sweep_start();
  ptrdiff_t p = position(non_bound_examples, k);
  for (ptrdiff_t q = 0; q < non_bound_examples.count; ++q) {
    if (p == non_bound_examples.count) p = 0;
    if (takeStep(i2, non_bound_examples.at[p])) return 1;
    ++p;
  }
  const ptrdiff_t n = N;
  k = sweep_start();
  for (ptrdiff_t j = 0; j < n; ++j) {
    if (takeStep(i2, k)) return 1;
    if (++k == n) k = 0;
  }
  return 0;
}

void runSMO() {
  copy_non_bound_errors();
  const auto at_bound = [](ptrdiff_t i) { return alpha[i] == 0 || alpha[i] == const_C[i]; };
  smo_passes(N, at_bound, [](ptrdiff_t i) {
    check_interrupt();
    return examineExample(i);
  });
}
