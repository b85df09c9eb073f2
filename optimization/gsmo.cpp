#include "gsmo.h"

#include <cmath>

#include "args.h"
#include "interrupt.h"
#include "lanes.h"

namespace {

// What variable i may be chosen as: the minimum (it may move up along a), the
// maximum, both (free) or neither.  Only x_u and x_v change in a step, so the
// codes are kept and only those two are redone.
constexpr long long for_min = 1, for_max = 2;

long long candidacy(double x, double lb, double ub, double a) {
  if (lb < x && x < ub) return for_min | for_max;
  if ((a > 0 && x == lb) || (a < 0 && x == ub)) return for_min;
  if ((a > 0 && x == ub) || (a < 0 && x == lb)) return for_max;
  return 0;
}

// The pair of the next iteration: u the first index of the smallest scaled
// gradient among the minimum candidates, v the first of the largest among the
// maximum candidates (-1 where there is none; infinite F is never chosen,
// NaN never).
struct selection {
  double minF, maxF;
  ptrdiff_t u, v;
};

// Folds the pick of one group of indices (each group scanned in ascending
// order) into the overall pick: the smaller value, on equal values the lower
// index.  This gives what one ascending scan with strict comparisons gives.
void fold(selection& s, double minF, ptrdiff_t u, double maxF, ptrdiff_t v) {
  if (u >= 0 && (s.u < 0 || minF < s.minF || (minF == s.minF && u < s.u))) s.minF = minF, s.u = u;
  if (v >= 0 && (s.v < 0 || maxF > s.maxF || (maxF == s.maxF && v < s.v))) s.maxF = maxF, s.v = v;
}

// One pass over the variables: when a step was taken, g_k += tau*H_ku/a_u -
// tau*H_kv/a_v (evaluated in this order); then F_k = g_k/a_k and the selection.
// With `scale` the reciprocals of a (all powers of two) are given instead of a:
// multiplying by an exact reciprocal gives the bits of the division.
struct pass {
  double* g;
  const double* scale;  // a, or its reciprocals
  const long long* code;
  ptrdiff_t n;
  const double* col_u;  // null: no step
  const double* col_v;
  double tau, su, sv;  // a_u and a_v, or their reciprocals
};

template <bool reciprocal>
[[gnu::always_inline]] inline double scaled(double v, double s) {
  return reciprocal ? v * s : v / s;
}

template <int W, bool reciprocal>
[[gnu::always_inline]] inline selection run_pass(const pass& p) {
  typedef typename unit_vector<W>::type vec;
  typedef typename unit_vector<W>::mask ivec;
  const double inf = HUGE_VAL;
  vec lane, best_min, best_max, at_min, at_max;
  for (int l = 0; l < W; ++l) lane[l] = l, best_min[l] = inf, best_max[l] = -inf, at_min[l] = -1, at_max[l] = -1;
  double* const gp = p.g;
  const double *const scale = p.scale, *const col_u = p.col_u, *const col_v = p.col_v;
  const long long* const code = p.code;
  const vec tau = vec{} + p.tau, su = vec{} + p.su, sv = vec{} + p.sv;
  const ptrdiff_t whole = p.n / W * W, ahead = 256;
  for (ptrdiff_t k = 0; k < whole; k += W) {
    vec g, s;
    __builtin_memcpy(&g, gp + k, sizeof g);
    __builtin_memcpy(&s, scale + k, sizeof s);
    if (col_u) {
      vec cu, cv;
      // The columns come from memory in every iteration: ask for them early.
      if (k + ahead < whole) {
        __builtin_prefetch(col_u + k + ahead);
        __builtin_prefetch(col_v + k + ahead);
      }
      __builtin_memcpy(&cu, col_u + k, sizeof cu);
      __builtin_memcpy(&cv, col_v + k, sizeof cv);
      if (reciprocal)
        g = g + tau * cu * su - tau * cv * sv;
      else
        g = g + tau * cu / su - tau * cv / sv;
      __builtin_memcpy(gp + k, &g, sizeof g);
    }
    const vec F = reciprocal ? g * s : g / s;
    ivec c;
    __builtin_memcpy(&c, code + k, sizeof c);
    const vec Fmin = (c & for_min) != 0 ? F : inf;
    const vec Fmax = (c & for_max) != 0 ? F : -inf;
    const ivec lower = Fmin < best_min, higher = Fmax > best_max;
    best_min = lower ? Fmin : best_min;
    at_min = lower ? lane : at_min;
    best_max = higher ? Fmax : best_max;
    at_max = higher ? lane : at_max;
    lane += W;
  }
  selection s{inf, -inf, -1, -1};
  for (int l = 0; l < W; ++l)
    fold(s, best_min[l], static_cast<ptrdiff_t>(at_min[l]), best_max[l], static_cast<ptrdiff_t>(at_max[l]));
  // The rest one by one, as a group of its own.
  double minF = inf, maxF = -inf;
  ptrdiff_t u = -1, v = -1;
  for (ptrdiff_t k = whole; k < p.n; ++k) {
    if (col_u) gp[k] = gp[k] + scaled<reciprocal>(p.tau * col_u[k], p.su) - scaled<reciprocal>(p.tau * col_v[k], p.sv);
    const double F = scaled<reciprocal>(gp[k], scale[k]);
    if ((code[k] & for_min) && F < minF) minF = F, u = k;
    if ((code[k] & for_max) && F > maxF) maxF = F, v = k;
  }
  fold(s, minF, u, maxF, v);
  return s;
}

// The pass on the vector unit; the same bits from each, since every lane does
// the scalar operations in the scalar order.
struct pass_job {
  const pass* p;
  bool reciprocal;
  selection* out;

  template <vector_unit unit>
  [[gnu::always_inline]] void run(ptrdiff_t) const {
    *out = reciprocal ? run_pass<compare_width<unit>, true>(*p) : run_pass<compare_width<unit>, false>(*p);
  }
};

// 1/a when it is exact (a a power of two with a finite reciprocal), else 0.
double exact_reciprocal(double a) {
  int e;
  if (std::fabs(std::frexp(a, &e)) != 0.5) return 0;
  double r = 1 / a;
  return std::isfinite(r) && r * a == 1 ? r : 0;
}

}  // namespace

int gsmo_algo(column_fn get_col, const double* diag, const double* f, const double* a, double,
              const double* LB, const double* UB, double* x, double* g, ptrdiff_t n, int tmax, double tolKKT,
              int verb, long long* t_out) {
  auto* code = take_scratch<long long>(n);
  for (ptrdiff_t i = 0; i < n; ++i) code[i] = candidacy(x[i], LB[i], UB[i], a[i]);
  // The SVM dual has a = +-1: then the divisions become multiplications.
  double* recip = take_scratch<double>(n);
  bool reciprocal = true;
  for (ptrdiff_t i = 0; i < n && reciprocal; ++i) reciprocal = (recip[i] = exact_reciprocal(a[i])) != 0;
  pass p{g, reciprocal ? recip : a, code, n, nullptr, nullptr, 0, 0, 0};
  selection s;
  const pass_job job{&p, reciprocal, &s};
  const unit_run_fn<pass_job> run = unit_runner<pass_job>();
  run(job, 0);

  long long t = 0;
  int exitflag = 0;
  double tau = 0, tau_lb = 0, tau_ub = 0;
  bool stalled = false;
  while (exitflag == 0 && t < tmax && !stalled) {
    check_interrupt();
    ++t;
    const ptrdiff_t u = s.u, v = s.v;
    double KKTviol = s.maxF - s.minF;
    if (KKTviol <= tolKKT) {
      exitflag = 1;
    } else if (u < 0 || v < 0 || u == v || KKTviol != KKTviol) {
      // No pair to step on (a NaN violation, or a negative tolKKT with one
      // candidate): nothing can change any more, and it is not convergence.
      stalled = true;
    } else {
      const double* col_u = get_col(u, -1);
      const double* col_v = get_col(v, -1);
      double au = a[u], av = a[v];
      double u_lo, u_hi, v_lo, v_hi;
      if (au > 0)
        u_lo = au * (LB[u] - x[u]), u_hi = au * (UB[u] - x[u]);
      else
        u_lo = au * (UB[u] - x[u]), u_hi = au * (LB[u] - x[u]);
      if (av > 0)
        v_lo = av * (x[v] - UB[v]), v_hi = av * (x[v] - LB[v]);
      else
        v_lo = av * (x[v] - LB[v]), v_hi = av * (x[v] - UB[v]);
      tau_lb = u_lo > v_lo ? u_lo : v_lo;
      tau_ub = u_hi < v_hi ? u_hi : v_hi;

      double Fu = g[u] / au, Fv = g[v] / av;
      tau = (Fv - Fu) / (diag[u] / (au * au) + diag[v] / (av * av) - 2 * col_u[v] / (au * av));
      double lower = tau > tau_lb ? tau : tau_lb;
      tau = tau_ub > lower ? lower : tau_ub;

      double xu = x[u] + tau / au, xv = x[v] - tau / av;
      // A step clipped to a bound lands on it exactly: x + tau/a can miss it by
      // an ulp, and a variable just outside its box is never selected again.
      if (tau == u_lo) xu = au > 0 ? LB[u] : UB[u];
      if (tau == u_hi) xu = au > 0 ? UB[u] : LB[u];
      if (tau == v_lo) xv = av > 0 ? UB[v] : LB[v];
      if (tau == v_hi) xv = av > 0 ? LB[v] : UB[v];
      x[u] = xu;
      x[v] = xv;
      code[u] = candidacy(xu, LB[u], UB[u], au);
      code[v] = candidacy(xv, LB[v], UB[v], av);
      // The gradient update and the next selection in one pass.
      p.col_u = col_u, p.col_v = col_v, p.tau = tau;
      p.su = reciprocal ? recip[u] : au;
      p.sv = reciprocal ? recip[v] : av;
      run(job, 0);
      // Nothing moved: the next iteration would choose the same pair again.
      if (tau == 0) stalled = true;
    }

    if (verb > 0 && (t % verb == 0 || t == 1 || t >= tmax || exitflag != 0 || stalled)) {
      double QP = 0;
      for (ptrdiff_t k = 0; k < n; ++k) QP += 0.5 * (x[k] * g[k] + x[k] * f[k]);
      mexPrintf("t=%d, KKTviol=%f, tau=%f, tau_lb=%f, tau_ub=%f, Q_P=%f\n", static_cast<int>(t), KKTviol, tau,
                tau_lb, tau_ub, QP);
    }
  }
  mxFree(recip);
  mxFree(code);
  *t_out = t;
  return exitflag;
}
