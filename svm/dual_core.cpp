#include "dual_core.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "args.h"
#include "column_cache.h"
#include "interrupt.h"
#include "kernel_batch.h"
#include "lanes.h"
#include "mex.h"

namespace {

// Which way a variable may move: up along y (a_t < C_t for y = +1, a_t > 0 for
// y = -1) and down along y.  The scans add 0 where it may and -inf where it
// may not, which takes it out of every choice without a mask.
bool may_move_up(double a, double C, double y) { return y > 0 ? a < C : a > 0; }
bool may_move_down(double a, double C, double y) { return y > 0 ? a > 0 : a < C; }

// Best of a scan: the largest (or smallest) value and the first position with it.
struct best {
  double value;
  ptrdiff_t at;
};

// Folds the best of a later group of positions into the best so far.
// Equal values go to the lower position, so folding lanes or pieces in any
// grouping gives what one ascending scan with strict comparisons gives.
void fold_max(best& b, const best& other) {
  if (other.at >= 0 && (b.at < 0 || other.value > b.value || (other.value == b.value && other.at < b.at))) b = other;
}
void fold_min(best& b, const best& other) {
  if (other.at >= 0 && (b.at < 0 || other.value < b.value || (other.value == b.value && other.at < b.at))) b = other;
}

// Scans go over pieces of this many positions (whole lane blocks), each with
// its own results, folded in piece order: the thread count changes nothing.
constexpr ptrdiff_t piece_positions = 4096;
static_assert(piece_positions % lanes == 0, "pieces are whole lane blocks");

// The solver's variables in position order; the active ones come first.
struct state {
  ptrdiff_t n, active;
  double *a, *G, *y, *C, *p, *QD;
  double *up_bar, *down_bar;  // 0 where the variable may move up (down), else -inf
  ptrdiff_t* var_at;      // the variable at each position
  ptrdiff_t* example_at;  // its example
  ptrdiff_t* sv_example;  // the gradient made anew: examples and coefficients of the sum,
  double* sv_coef;
  ptrdiff_t* point_example;  // the examples it is wanted at,
  double* sums;         // its values there,
  ptrdiff_t *sv_of, *point_of;  // and where each example is in those lists (-1: not)
  best* piece_best;  // per piece of a scan
  best* piece_best2;
  double* piece_max;
};

// The active positions of a piece: from .. to - 1.
void piece_range(const state& s, ptrdiff_t piece, ptrdiff_t& from, ptrdiff_t& to) {
  from = piece * piece_positions;
  to = from + piece_positions < s.active ? from + piece_positions : s.active;
}

// Pass A: after a step, G_t += y_t (K_ti di + K_tj dj) for the active t (di =
// y_i da_i, dj = y_j da_j); then the first t that can move up with the largest
// -y_t G_t.
struct update_pass {
  state* s;
  const double *ki, *kj;  // null: no step
  double di, dj;

  template <vector_unit unit>
  [[gnu::always_inline]] void run(ptrdiff_t piece) const {
    constexpr int W = compare_width<unit>;
    typedef typename unit_vector<W>::type vec;
    typedef typename unit_vector<W>::mask mask;
    ptrdiff_t from, to;
    piece_range(*s, piece, from, to);
    double* const G = s->G;
    const double* const y = s->y;
    const double* const up_bar = s->up_bar;
    const double inf = HUGE_VAL;
    vec lane, top, at;
    for (int l = 0; l < W; ++l) lane[l] = from + l, top[l] = -inf, at[l] = -1;
    const vec vdi = vec{} + di, vdj = vec{} + dj;
    ptrdiff_t t = from;
    for (; t + W <= to; t += W) {
      vec g, yt;
      std::memcpy(&g, G + t, sizeof g);
      std::memcpy(&yt, y + t, sizeof yt);
      if (ki) {
        vec u, v;
        std::memcpy(&u, ki + t, sizeof u);
        std::memcpy(&v, kj + t, sizeof v);
        g = g + yt * (u * vdi + v * vdj);
        std::memcpy(G + t, &g, sizeof g);
      }
      vec bar;
      std::memcpy(&bar, up_bar + t, sizeof bar);
      const vec value = -(yt * g) + bar;
      const mask higher = value > top;
      top = higher ? value : top;
      at = higher ? lane : at;
      lane += W;
    }
    best b{-inf, -1};
    for (int l = 0; l < W; ++l) fold_max(b, best{top[l], static_cast<ptrdiff_t>(at[l])});
    best rest{-inf, -1};
    for (; t < to; ++t) {
      if (ki) G[t] = G[t] + y[t] * (ki[t] * di + kj[t] * dj);
      const double value = -(y[t] * G[t]) + up_bar[t];
      if (value > rest.value) rest = best{value, t};
    }
    fold_max(b, rest);
    s->piece_best[piece] = b;
  }
};

// Pass B: with i chosen (its -y_i G_i is m), the t that can move down with
// -y_t G_t < m giving the largest second-order decrease b^2 / (K_ii + K_tt -
// 2 K_it), b = m + y_t G_t (the first of them with the smallest -b^2/quad);
// and the largest y_t G_t of those that can move down, for the gap.
//
// Kernel values too large for doubles give inf / inf: such a pair counts as
// the most violating, so that its step, which moves nothing, ends the run.
//
// Divisions would bound this pass, and few t beat the best of their lane so
// far: a lane divides only where b^2 >= best * quad, with a margin for the
// rounding of the product, so the choice has the bits of dividing everywhere.
struct pair_pass {
  state* s;
  const double* ki;
  double m, qd_i;

  template <vector_unit unit>
  [[gnu::always_inline]] void run(ptrdiff_t piece) const {
    constexpr int W = compare_width<unit>;
    typedef typename unit_vector<W>::type vec;
    typedef typename unit_vector<W>::mask mask;
    ptrdiff_t from, to;
    piece_range(*s, piece, from, to);
    const double* const G = s->G;
    const double* const y = s->y;
    const double* const QD = s->QD;
    const double* const down_bar = s->down_bar;
    const double inf = HUGE_VAL, tau = 1e-12, margin = 1 - 0x1p-50;
    vec lane, low, at, top;
    for (int l = 0; l < W; ++l) lane[l] = from + l, low[l] = inf, at[l] = -1, top[l] = -inf;
    const vec vm = vec{} + m, vqd = vec{} + qd_i, vtau = vec{} + tau, none = vec{} + inf;
    const mask no_lane = {};
    ptrdiff_t t = from;
    for (; t + W <= to; t += W) {
      vec g, yt, k, qd;
      std::memcpy(&g, G + t, sizeof g);
      std::memcpy(&yt, y + t, sizeof yt);
      std::memcpy(&k, ki + t, sizeof k);
      std::memcpy(&qd, QD + t, sizeof qd);
      vec bar;
      std::memcpy(&bar, down_bar + t, sizeof bar);
      const vec yg = yt * g + bar;  // -inf for those that may not move down
      top = yg > top ? yg : top;
      const vec b = vm + yg;
      vec quad = vqd + qd - 2 * k;
      quad = quad > 0 ? quad : vtau;
      const vec bb = b * b;
      const mask may = (b > 0) & (bb >= -low * quad * margin);
      if (std::memcmp(&may, &no_lane, sizeof may) != 0) {
        vec obj = may != 0 ? -bb / quad : none;
        obj = obj == obj ? obj : vec{} - inf;  // inf / inf: the most violating pair
        const mask lower = obj < low;
        low = lower ? obj : low;
        at = lower ? lane : at;
      }
      lane += W;
    }
    best b{inf, -1};
    double most = -inf;
    for (int l = 0; l < W; ++l) {
      fold_min(b, best{low[l], static_cast<ptrdiff_t>(at[l])});
      if (top[l] > most) most = top[l];
    }
    best rest{inf, -1};
    for (; t < to; ++t) {
      const double yg = y[t] * G[t] + down_bar[t];
      if (yg > most) most = yg;
      const double bt = m + yg;
      if (!(bt > 0)) continue;
      double quad = qd_i + QD[t] - 2 * ki[t];
      if (!(quad > 0)) quad = tau;
      double obj = -(bt * bt) / quad;
      if (obj != obj) obj = -inf;
      if (obj < rest.value) rest = best{obj, t};
    }
    fold_min(b, rest);
    s->piece_best2[piece] = b;
    s->piece_max[piece] = most;
  }
};

ptrdiff_t pieces_of(ptrdiff_t count) { return (count + piece_positions - 1) / piece_positions; }

// Work of a pass over `count` positions, in the units of threads_for.
int pass_threads(ptrdiff_t count) { return threads_for(static_cast<double>(count) * 6, pieces_of(count)); }

// The first position that can move up with the largest -y_t G_t, after the
// step (ki, kj, di, dj) if ki is given.
best update_and_choose(state& s, const double* ki, const double* kj, double di, double dj) {
  const ptrdiff_t pieces = pieces_of(s.active);
  run_pieces(update_pass{&s, ki, kj, di, dj}, pieces, pass_threads(s.active));
  best b{-HUGE_VAL, -1};
  for (ptrdiff_t q = 0; q < pieces; ++q) fold_max(b, s.piece_best[q]);
  return b;
}

// The partner j of i and the largest y_t G_t of those that can move down.
best choose_partner(state& s, const double* ki, ptrdiff_t i, double* most) {
  const ptrdiff_t pieces = pieces_of(s.active);
  run_pieces(pair_pass{&s, ki, -(s.y[i] * s.G[i]), s.QD[i]}, pieces, pass_threads(s.active));
  best b{HUGE_VAL, -1};
  *most = -HUGE_VAL;
  for (ptrdiff_t q = 0; q < pieces; ++q) {
    fold_min(b, s.piece_best2[q]);
    if (s.piece_max[q] > *most) *most = s.piece_max[q];
  }
  return b;
}

// G_t = p_t + y_t sum_e c_e K(x_e, x_m(t)) for positions from .. n - 1: e the
// examples of the positions s with a_s > 0, in the order of their first such
// position, c_e the sum of y_s a_s over those s in ascending order.  Each
// example is evaluated once, however many variables it has.
void gradient_from_scratch(state& s, column_cache& cache, ptrdiff_t from) {
  if (from >= s.n) return;
  ptrdiff_t count = 0, points = 0;
  for (ptrdiff_t t = 0; t < s.n; ++t) {
    const ptrdiff_t e = s.example_at[t];
    if (s.a[t] > 0) {
      if (s.sv_of[e] < 0) {
        s.sv_of[e] = count;
        s.sv_example[count] = e;
        s.sv_coef[count++] = 0;
      }
      s.sv_coef[s.sv_of[e]] += s.y[t] * s.a[t];
    }
    if (t >= from && s.point_of[e] < 0) {
      s.point_of[e] = points;
      s.point_example[points++] = e;
    }
  }
  if (count > 0) column_expansion(cache, s.point_example, points, s.sv_example, s.sv_coef, count, s.sums);
  for (ptrdiff_t t = from; t < s.n; ++t) {
    const ptrdiff_t q = s.point_of[s.example_at[t]];
    s.G[t] = count > 0 ? s.p[t] + s.y[t] * s.sums[q] : s.p[t];
  }
  for (ptrdiff_t k = 0; k < count; ++k) s.sv_of[s.sv_example[k]] = -1;
  for (ptrdiff_t q = 0; q < points; ++q) s.point_of[s.point_example[q]] = -1;
}

void set_movable(state& s, ptrdiff_t t) {
  s.up_bar[t] = may_move_up(s.a[t], s.C[t], s.y[t]) ? 0 : -HUGE_VAL;
  s.down_bar[t] = may_move_down(s.a[t], s.C[t], s.y[t]) ? 0 : -HUGE_VAL;
}

void swap_positions(state& s, column_cache& cache, ptrdiff_t p, ptrdiff_t q) {
  for (double* v : {s.a, s.G, s.y, s.C, s.p, s.QD, s.up_bar, s.down_bar}) {
    const double x = v[p];
    v[p] = v[q];
    v[q] = x;
  }
  const ptrdiff_t v = s.var_at[p];
  s.var_at[p] = s.var_at[q];
  s.var_at[q] = v;
  column_swap(cache, p, q);  // example_at too
}

// Whether variable t, at a bound, cannot be chosen while the largest -y G of
// those that can move up is up_max and the largest y G of those that can move
// down is down_max.
bool shrinkable(const state& s, ptrdiff_t t, double up_max, double down_max) {
  const double g = s.G[t];
  if (s.a[t] >= s.C[t]) return s.y[t] > 0 ? -g > up_max : -g > down_max;
  if (s.a[t] <= 0) return s.y[t] > 0 ? g > down_max : g > up_max;
  return false;
}

// The largest -y G of the active t that can move up, and y G of those that can
// move down.
void extremes(const state& s, double* up_max, double* down_max) {
  *up_max = *down_max = -HUGE_VAL;
  for (ptrdiff_t t = 0; t < s.active; ++t) {
    const double yg = s.y[t] * s.G[t];
    if (s.up_bar[t] == 0 && -yg > *up_max) *up_max = -yg;
    if (s.down_bar[t] == 0 && yg > *down_max) *down_max = yg;
  }
}

}  // namespace

long long dual_iteration_limit(ptrdiff_t n) { return 100LL * n > 10000000 ? 100LL * n : 10000000; }

namespace {

// What the state holds: about twenty values per variable and ten per example.
double state_bytes(ptrdiff_t n, ptrdiff_t examples) { return 168.0 * n + 80.0 * examples; }

// The state of the problem at the start a, all variables active.
void open_state(state& s, const dual_problem& problem, const double* a) {
  const ptrdiff_t n = problem.n;
  s = state{};
  s.n = s.active = n;
  for (double** v : {&s.a, &s.G, &s.y, &s.C, &s.p, &s.QD, &s.up_bar, &s.down_bar, &s.sv_coef}) *v = take_scratch<double>(n);
  for (ptrdiff_t** v : {&s.var_at, &s.example_at, &s.sv_example, &s.point_example}) *v = take_scratch<ptrdiff_t>(n);
  s.sums = take_scratch<double>(lane_blocks(n) * lanes);
  s.sv_of = take_scratch<ptrdiff_t>(problem.examples);
  s.point_of = take_scratch<ptrdiff_t>(problem.examples);
  for (ptrdiff_t e = 0; e < problem.examples; ++e) s.sv_of[e] = s.point_of[e] = -1;
  const ptrdiff_t pieces = pieces_of(n);
  s.piece_best = take_scratch<best>(pieces);
  s.piece_best2 = take_scratch<best>(pieces);
  s.piece_max = take_scratch<double>(pieces);
  for (ptrdiff_t t = 0; t < n; ++t) {
    s.a[t] = a[t];
    s.y[t] = problem.y[t];
    s.C[t] = problem.C[t];
    s.p[t] = problem.p[t];
    s.var_at[t] = t;
    s.example_at[t] = problem.example[t];
    set_movable(s, t);
  }
  auto* diagonal = take_scratch<double>(problem.examples);
  fill_diagonal(problem.kernel, diagonal, problem.examples);
  for (ptrdiff_t t = 0; t < n; ++t) s.QD[t] = diagonal[s.example_at[t]];
  mxFree(diagonal);
}

void close_state(state& s) {
  free_blocks(s.piece_max, s.piece_best2, s.piece_best, s.point_of, s.sv_of, s.sums, s.point_example, s.sv_example,
              s.example_at, s.var_at, s.sv_coef, s.down_bar, s.up_bar, s.QD, s.p, s.C, s.y, s.G, s.a);
  s = state{};
}

// The step on the pair (pi, pj) along a_i += y_i d, a_j -= y_j d, which keeps
// y'a, clipped to both boxes; ki is i's column.  Gives the changes di = y_i
// da_i and dj = y_j da_j, or false when the step moves neither multiplier.
bool take_step(state& s, const double* ki, ptrdiff_t pi, ptrdiff_t pj, double* di, double* dj) {
  const double b = -(s.y[pi] * s.G[pi]) + s.y[pj] * s.G[pj];
  double quad = s.QD[pi] + s.QD[pj] - 2 * ki[pj];
  if (!(quad > 0)) quad = 1e-12;
  const double room_i = s.y[pi] > 0 ? s.C[pi] - s.a[pi] : s.a[pi];
  const double room_j = s.y[pj] > 0 ? s.a[pj] : s.C[pj] - s.a[pj];
  double d = b / quad;
  if (d > room_i) d = room_i;
  if (d > room_j) d = room_j;
  double ai = s.a[pi] + s.y[pi] * d, aj = s.a[pj] - s.y[pj] * d;
  // A step to a bound lands on it exactly.
  if (d == room_i) ai = s.y[pi] > 0 ? s.C[pi] : 0;
  if (d == room_j) aj = s.y[pj] > 0 ? 0 : s.C[pj];
  // A step that moves nothing (kernel values too large for the step, or a
  // step below the multipliers' last bit) would be taken again forever.
  if (ai == s.a[pi] && aj == s.a[pj]) return false;
  *di = s.y[pi] * (ai - s.a[pi]);
  *dj = s.y[pj] * (aj - s.a[pj]);
  s.a[pi] = ai;
  s.a[pj] = aj;
  set_movable(s, pi);
  set_movable(s, pj);
  return true;
}

// Every variable active again, the gradient of those that were not made
// anew (the caller reshapes the cache).
void unshrink(state& s, column_cache& cache) {
  gradient_from_scratch(s, cache, s.active);
  s.active = s.n;
}

// Moves the variables that cannot be chosen behind the active ones.  Close to
// the end (the gap within 10 tol), every variable comes back once with its
// gradient made anew first, so that none shrunk early stays wrongly at its
// bound.
void shrink(state& s, column_cache& cache, double tol, bool* unshrunk) {
  double up_most, down_most;
  extremes(s, &up_most, &down_most);
  if (!*unshrunk && up_most + down_most <= 10 * tol) {
    *unshrunk = true;
    unshrink(s, cache);
    extremes(s, &up_most, &down_most);
  }
  for (ptrdiff_t t = 0; t < s.active; ++t) {
    if (!shrinkable(s, t, up_most, down_most)) continue;
    for (--s.active; s.active > t; --s.active)
      if (!shrinkable(s, s.active, up_most, down_most)) {
        swap_positions(s, cache, t, s.active);
        break;
      }
  }
  column_cache_reshape(cache, s.active);
}

// rho: the mean of y_t G_t over the free variables, or the middle of the
// interval the bounded ones leave; the objective; a and G by variable.
void finish(const state& s, double* a, double* G, dual_result& r) {
  double free_sum = 0, upper = HUGE_VAL, lower = -HUGE_VAL;
  ptrdiff_t free_count = 0;
  for (ptrdiff_t t = 0; t < s.n; ++t) {
    const ptrdiff_t v = s.var_at[t];
    a[v] = s.a[t];
    G[v] = s.G[t];
    r.objective += s.a[t] * (s.G[t] + s.p[t]) / 2;
    const double yg = s.y[t] * s.G[t];
    if (!(s.C[t] > 0)) continue;  // a variable that cannot move says nothing of rho
    if (s.a[t] > 0 && s.a[t] < s.C[t]) {
      free_sum += yg;
      ++free_count;
    } else if ((s.a[t] <= 0) == (s.y[t] > 0)) {
      if (yg < upper) upper = yg;  // a_t may only grow along y_t
    } else {
      if (yg > lower) lower = yg;
    }
  }
  if (free_count > 0)
    r.rho = free_sum / free_count;
  else if (std::isfinite(upper) && std::isfinite(lower))
    r.rho = (upper + lower) / 2;
  else
    r.rho = std::isfinite(upper) ? upper : std::isfinite(lower) ? lower : 0;
}

}  // namespace

dual_result solve_dual(const dual_problem& problem, double* a, double* G) {
  const ptrdiff_t n = problem.n;
  // The state and the cache's own scratch first; the columns take at most
  // half of what is left.  (A caller whose columns come from elsewhere asks
  // for no cache: no need to ask the system.)
  const double scratch = state_bytes(n, problem.examples) + column_cache_scratch_bytes(problem.kernel, problem.examples, n);
  require_room(scratch);
  const double room = problem.cache_bytes > 0 ? available_bytes() - scratch : 0;
  const double cache_bytes = problem.cache_bytes < room / 2 ? problem.cache_bytes : room > 0 ? room / 2 : 0;
  dual_result r{};
  state s;
  open_state(s, problem, a);
  r.kernel_values += problem.examples;  // the diagonal
  column_cache cache;
  column_cache_open(cache, problem.kernel, problem.examples, n, s.example_at, cache_bytes);
  cache.source = problem.source;
  gradient_from_scratch(s, cache, 0);

  const long long limit = dual_iteration_limit(n);
  // Shrinking every thousand iterations, the first time after a hundred: the
  // columns of the first iterations are full length, and fresh memory costs
  // far more here than the kernel values written to it.
  const ptrdiff_t shrink_every = n < 1000 ? n : 1000;
  ptrdiff_t counter = n < 100 ? n : 100;
  bool unshrunk = false;
  best i = update_and_choose(s, nullptr, nullptr, 0, 0);
  for (;;) {
    // Select the pair: i the most violating, j its partner by second-order gain.
    double down_max = -HUGE_VAL;
    best j{HUGE_VAL, -1};
    const double* ki = nullptr;
    if (i.at >= 0) {
      ki = cached_column(cache, s.example_at[i.at], s.active, 0);
      j = choose_partner(s, ki, i.at, &down_max);
    }
    r.gap = i.at >= 0 ? i.value + down_max : -HUGE_VAL;
    if (j.at < 0 || r.gap <= problem.tol) {
      if (s.active == n) break;
      // Optimal on the active variables: all of them again, and on if that
      // is not optimal, shrinking after the next step.
      unshrink(s, cache);
      column_cache_reshape(cache, n);
      counter = 1;
      i = update_and_choose(s, nullptr, nullptr, 0, 0);
      continue;
    }
    if (r.iterations >= limit) {
      r.outcome = dual_outcome::capped;
      mexPrintf("Training stopped after %lld iterations without meeting tol.\n", r.iterations);
      break;
    }
    if (r.iterations % 16 == 0) check_interrupt();
    ++r.iterations;
    if (problem.verb > 0 && r.iterations % problem.verb == 0)
      mexPrintf("iteration %lld: gap %.6g, %lld of %lld variables active\n", r.iterations, r.gap, static_cast<long long>(s.active),
                static_cast<long long>(n));

    // Take the step, then choose the next i while the gradient is updated.
    const double* kj = cached_column(cache, s.example_at[j.at], s.active, 1);
    double di, dj;
    if (!take_step(s, ki, i.at, j.at, &di, &dj)) {
      r.outcome = dual_outcome::no_progress;
      mexPrintf("Training stopped after %lld iterations without meeting tol: the step moves nothing.\n", r.iterations);
      break;
    }
    i = update_and_choose(s, ki, kj, di, dj);

    if (--counter == 0) {
      counter = shrink_every;
      shrink(s, cache, problem.tol, &unshrunk);
      i = update_and_choose(s, nullptr, nullptr, 0, 0);
    }
  }

  finish(s, a, G, r);
  r.kernel_values += cache.values_computed;
  r.column_requests = cache.requests;
  r.column_hits = cache.hits;
  r.peak_cache_bytes = cache.peak_bytes;
  column_cache_close(cache);
  close_state(s);
  return r;
}
