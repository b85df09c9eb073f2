/*
 * Coordinate-wise solvers for a QP with box bounds 0 <= x_i <= UB, keeping g = H*x + f in step
 * with x after each move. "sca" and "scas" share run_sequential, which opens the history, applies
 * the given sweep once per iteration, recomputes the primal value Q_P and the lower bound Q_D from
 * x, g and f alone, logs both, and stops on the first rule met. "scamv" instead moves the
 * coordinate violating KKT most and writes only the final Q_P into a history it allocates itself.
 */
#include "qpbsvm.h"

#include <cmath>

#include "coordinate_steps.h"
#include "interrupt.h"

namespace {

struct bounds {
  double QP, QD;
  bool kkt;
};

// Q_P, Q_D and the KKT test from x, g and f alone.
bounds evaluate(const double* f, double UB, ptrdiff_t n, double tolKKT, const double* x, const double* g) {
  // Since g = H*x + f, x'*(g - f) is x'*H*x, so no column of H is read. Example with H = 2, f =
  // -2, UB = 3, x = 0.5: g = -1, Q_P = -1 + 0.25 = -0.75, Q_D = -0.25 - 3*1 = -3.25.
  double xf = 0, xHx = 0, neg = 0;
  bool kkt = true;
  for (ptrdiff_t i = 0; i < n; ++i) {
    xf += x[i] * f[i];
    xHx += x[i] * (g[i] - f[i]);
    if (g[i] < 0) neg += -g[i];
    if (x[i] > 0 && x[i] < UB) {
      if (!(std::fabs(g[i]) <= tolKKT)) kkt = false;  // a NaN gradient fails
    } else if (x[i] == 0) {
      if (!(g[i] >= -tolKKT)) kkt = false;
    } else if (x[i] == UB) {
      if (!(g[i] <= tolKKT)) kkt = false;
    }
  }
  return {xf + 0.5 * xHx, -0.5 * xHx - UB * neg, kkt};
}

void print_progress(long long t, const bounds& b) {
  mexPrintf("%d: Q_P=%f, Q_D=%f, Q_P-Q_D=%f, (Q_P-Q_D)/|Q_P|=%f \n", static_cast<int>(t), b.QP, b.QD,
            b.QP - b.QD, (b.QP - b.QD) / std::fabs(b.QP));
}

// The loop shared by "sca" and "scas"; SWEEP changes x and g and tells
// whether anything moved.
template <typename Sweep>
int run_sequential(Sweep sweep, const double* f, double UB, ptrdiff_t n, int tmax, double tolabs,
                   double tolrel, double tolKKT, double* x, double* g, long long* t_out,
                   history_buf& history, int verb) {
  history_open(history, tmax);
  bounds b = evaluate(f, UB, n, tolKKT, x, g);
  // Pair 0 holds the starting point, so pair t is the state after sweep t.
  history_put(history, 0, b.QP, b.QD);
  if (verb > 0) print_progress(0, b);

  long long t = 0;
  int exitflag = -1;
  while (exitflag == -1) {
    check_interrupt();
    ++t;
    bool moved = sweep();
    b = evaluate(f, UB, n, tolKKT, x, g);
    // The limit is tested first, so t = tmax ends with 0 even when a gap rule also holds; since t
    // is already 1 here, at least one sweep runs even for tmax <= 0.
    if (t >= tmax)
      exitflag = 0;
    else if (b.QP - b.QD <= tolabs)
      exitflag = 1;
    else if (b.QP - b.QD <= tolrel * std::fabs(b.QP))
      exitflag = 2;
    else if (b.kkt)
      exitflag = 3;
    else if (!moved)
      exitflag = 0;  // a fixed point that meets no stop rule: further sweeps repeat it
    // verb is positive here, so the modulo is defined; iteration 1 is always printed.
    if (verb > 0 && (t % verb == 0 || t == 1)) print_progress(t, b);
    history_put(history, t, b.QP, b.QD);
  }
  *t_out = t;
  return exitflag;
}

}  // namespace

int qpbsvm_sca(column_fn get_col, const double* diag, const double* f, double UB, ptrdiff_t n, int tmax,
               double tolabs, double tolrel, double tolKKT, double* x, double* g, long long* t,
               history_buf& history, int verb) {
  auto sweep = [&]() { return coordinate_sweep(get_col, diag, UB, n, x, g); };
  return run_sequential(sweep, f, UB, n, tmax, tolabs, tolrel, tolKKT, x, g, t, history, verb);
}

int qpbsvm_scas(column_fn get_col, const double* diag, const double* f, double UB, ptrdiff_t n, int tmax,
                double tolabs, double tolrel, double tolKKT, double* x, double* g, long long* t,
                history_buf& history, int verb) {
  auto step = [&]() { return best_coordinate_step(get_col, diag, UB, n, x, g, -mxGetInf()); };
  return run_sequential(step, f, UB, n, tmax, tolabs, tolrel, tolKKT, x, g, t, history, verb);
}

int qpbsvm_scamv(column_fn get_col, const double* diag, const double* f, double UB, ptrdiff_t n, int tmax,
                 double, double, double tolKKT, double* x, double* g, long long* t_out,
                 history_buf& history, int) {
  long long t = 0;  // t <= tmax with tmax = 2^31 - 1 ends at 2^31
  int exitflag = -1;
  while (exitflag == -1 && t <= tmax) {
    check_interrupt();
    ++t;
    double V = 0;
    ptrdiff_t u = -1;
    for (ptrdiff_t i = 0; i < n; ++i) {
      double v;
      // Violation by position: at 0 a negative gradient counts, inside the box its size, elsewhere
      // a positive gradient; x = 0 with g = -0.4 gives 0.4.
      if (x[i] == 0)
        v = -g[i];
      else if (x[i] > 0 && x[i] < UB)
        v = std::fabs(g[i]);
      else
        v = g[i];
      // Strict comparison from V = 0: only positive violations are picked, and ties keep the lower
      // index.
      if (v > V) {
        V = v;
        u = i;
      }
    }
    // A run that ends by the limit or a break keeps exitflag -1.
    if (V <= tolKKT) {
      exitflag = 1;
      break;
    }
    // No violation above zero with a negative tolKKT: nothing can change.
    if (u < 0) break;
    double xn = coordinate_min(x[u], g[u], diag[u], UB);
    double delta = xn - x[u];
    x[u] = xn;
    add_column(g, get_col, u, delta, n);
    // The same coordinate would be chosen again and again (e.g. x_u = 0 = UB, g_u < 0).
    if (delta == 0) break;
  }

  // Only pair t's first value is set; Q_P = 0.5*x'*(g + f) equals 0.5*x'*H*x + f'*x.
  history.capacity = t + 1;
  history.pairs = static_cast<double*>(mxCalloc(2 * (t + 1), sizeof(double)));
  if (!history.pairs) mexErrMsgTxt("Not enough memory.");
  double QP = 0;
  for (ptrdiff_t i = 0; i < n; ++i) QP += 0.5 * x[i] * (g[i] + f[i]);
  history.pairs[2 * t] = QP;
  *t_out = t;
  return exitflag;
}
