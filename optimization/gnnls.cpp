/*
 * Minimises the non-negative QP by coordinate descent, either sweeping every coordinate or taking
 * one best coordinate step per iteration. start sets x to zero and g to f, then each iteration of
 * run takes a step from coordinate_steps.h, bounds recomputes the objective UB and the lower bound
 * LB from x and g, stop_test decides whether to end, and history gets (LB, UB). The gradient
 * buffer belongs to the run and is freed after the loop.
 */
#include "gnnls.h"

#include <cmath>

#include "coordinate_steps.h"
#include "interrupt.h"

namespace {

struct gnnls_run {
  const double* f;
  ptrdiff_t n;
  double* x;
  double* g;  // H*x + f
  double S;   // weight of the smallest gradient in LB
  double UB, LB, gmin, gmax;
};

void start(gnnls_run& s, const double* diag, const double* f, ptrdiff_t n, int tmax, double* x,
           history_buf& history) {
  s.f = f;
  s.n = n;
  s.x = x;
  s.g = static_cast<double*>(mxCalloc(n, sizeof(double)));
  if (!s.g) mexErrMsgTxt("Not enough memory.");
  history_open(history, tmax);
  s.S = 0;
  for (ptrdiff_t i = 0; i < n; ++i) {
    // Only coordinates with positive diag and negative f count: diag {2, 4} and f {-3, 1} give S =
    // 3/2 = 1.5.
    if (diag[i] > 0 && f[i] * diag[i] < 0) s.S = s.S - f[i] / diag[i];
    // With x = 0, H*x + f is exactly f, so no column of H is needed to start.
    x[i] = 0;
    s.g[i] = f[i];
  }
}

void bounds(gnnls_run& s) {
  double Q = 0, L = 0, gmin = min_start, gmax = max_start;
  const double* g = s.g;
  const double* f = s.f;
  const double* x = s.x;
  for (ptrdiff_t j = 0; j < s.n; ++j) {
    // g - f is H*x, so Q is x'*H*x and UB becomes the objective 0.5*x'*H*x + f'*x.
    Q = Q + (g[j] - f[j]) * x[j];
    L = L + f[j] * x[j];
    if (g[j] < gmin) gmin = g[j];
    // gmax only covers positive x, where the KKT test wants the gradient near zero; gmin covers
    // all coordinates.
    if (x[j] > 0 && g[j] > gmax) gmax = g[j];
  }
  s.UB = 0.5 * Q + L;
  // In the example at x = 0, Q = 0 and UB = 0; with gmin = -3, LB = -1.5 * 3 = -4.5.
  s.LB = -0.5 * Q - s.S * std::fabs(gmin);
  s.gmin = gmin;
  s.gmax = gmax;
}

// After the documented tests: an iteration that changed nothing would repeat
// itself forever, and a NaN gradient makes every test meaningless (KKT could
// pass on the numbers NaN hides), so both end the run without claiming it.
int stop_test(const gnnls_run& s, ptrdiff_t t, int tmax, double tolabs, double tolrel, double tolKKT,
              bool changed) {
  int flag = -1;
  if (t >= tmax)
    flag = 0;
  else if (s.UB - s.LB <= tolabs)
    flag = 1;
  else if (s.UB - s.LB <= tolrel * std::fabs(s.UB))
    flag = 2;
  else if (s.gmin >= -tolKKT && s.gmax <= tolKKT)
    flag = 3;
  // A NaN UB overrides even a flag of 1, 2 or 3 set above.
  if (std::isnan(s.UB) || (flag == -1 && !changed)) flag = 0;
  return flag;
}

void progress(const gnnls_run& s, ptrdiff_t t, int verb) {
  // Prints iteration 1 and every verb-th iteration.
  if (verb > 0 && (t % verb == 0 || t == 1))
    mexPrintf("%d: UB=%f, LB=%f, UB-LB=%f, (UB-LB)/|UB|=%f \n", static_cast<int>(t), s.UB, s.LB,
              s.UB - s.LB, (s.UB - s.LB) / std::fabs(s.UB));
}

int run(bool single, column_fn get_col, const double* diag, const double* f, ptrdiff_t n, int tmax,
        double tolabs, double tolrel, double tolKKT, double* x, ptrdiff_t* t, history_buf& history,
        int verb) {
  gnnls_run s;
  start(s, diag, f, n, tmax, x, history);
  int flag = -1;
  ptrdiff_t iter = 0;
  while (flag == -1) {
    check_interrupt();
    ++iter;
    // HUGE_VAL as UB leaves x bounded only below by 0.
    bool changed = single ? best_coordinate_step(get_col, diag, HUGE_VAL, n, x, s.g, max_start)
                          : coordinate_sweep(get_col, diag, HUGE_VAL, n, x, s.g);
    bounds(s);
    flag = stop_test(s, iter, tmax, tolabs, tolrel, tolKKT, changed);
    progress(s, iter, verb);
    history_put(history, iter, s.LB, s.UB);
  }
  mxFree(s.g);
  *t = iter;
  return flag;
}

}  // namespace

int gnnls_sca(column_fn get_col, const double* diag, const double* f, ptrdiff_t n, int tmax,
              double tolabs, double tolrel, double tolKKT, double* x, ptrdiff_t* t,
              history_buf& history, int verb) {
  return run(false, get_col, diag, f, n, tmax, tolabs, tolrel, tolKKT, x, t, history, verb);
}

int gnnls_scas(column_fn get_col, const double* diag, const double* f, ptrdiff_t n, int tmax,
               double tolabs, double tolrel, double tolKKT, double* x, ptrdiff_t* t,
               history_buf& history, int verb) {
  return run(true, get_col, diag, f, n, tmax, tolabs, tolrel, tolKKT, x, t, history, verb);
}
