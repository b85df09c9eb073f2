#include "gnpp.h"

#include <cmath>

#include "interrupt.h"

const char* const bad_labels_msg = "Vector y must hold only labels 1 and 2, each at least once.";

bool labels_valid(const double* y, ptrdiff_t n) {
  bool seen1 = false, seen2 = false;
  for (ptrdiff_t i = 0; i < n; ++i) {
    if (y[i] == 1.0)
      seen1 = true;
    else if (y[i] == 2.0)
      seen2 = true;
    else
      return false;
  }
  return seen1 && seen2;
}

namespace {

// One run of either solver; class k (1 or 2) is index k - 1 in the arrays.
struct gnpp_run {
  column_fn col;
  const double* diag;
  const double* c;
  const double* y;
  ptrdiff_t n;
  double* alpha;
  double* G1;  // H * alpha restricted to class 1
  double* G2;  // H * alpha restricted to class 2
  double P11, P12, P22, C1, C2;
  double m[2];      // smallest gradient of each class
  ptrdiff_t u[2], v[2];  // receiving and giving point of each class
  double delta[2];  // gradient of v minus m
  double UB, LB;
  const double* col_v1;  // first columns, kept for the first imdm step
  const double* col_v2;
};

double beta(const gnpp_run& s, ptrdiff_t i) { return s.G1[i] + s.G2[i] + s.c[i]; }

void print_line(const char* head, double UB, double LB) {
  mexPrintf("%s: UB=%f, LB=%f, UB-LB=%f, (UB-LB)/|UB|=%f \n", head, UB, LB, UB - LB,
            (UB - LB) / std::fabs(UB));
}

void bounds(gnpp_run& s) {
  double q = s.P11 + 2.0 * s.P12 + s.P22;
  s.UB = 0.5 * q + s.C1 + s.C2;
  s.LB = s.m[0] + s.m[1] - 0.5 * q;
  s.delta[0] = beta(s, s.v[0]) - s.m[0];
  s.delta[1] = beta(s, s.v[1]) - s.m[1];
}

int tolerance_test(const gnpp_run& s, double tolabs, double tolrel, double lbstop) {
  if (s.UB - s.LB <= tolabs) return 1;
  if (s.UB - s.LB <= tolrel * std::fabs(s.UB)) return 2;
  if (s.LB > lbstop) return 3;
  return -1;
}

// Allocations, the start at the first point of each class, the bounds there,
// history pair 0 and the Init line.
void start(gnpp_run& s, column_fn col, const double* diag, const double* c, const double* y, ptrdiff_t n,
           int tmax, double* alpha, history_buf& history, int verb) {
  s.col = col;
  s.diag = diag;
  s.c = c;
  s.y = y;
  s.n = n;
  s.alpha = alpha;
  s.G1 = static_cast<double*>(mxCalloc(n, sizeof(double)));
  s.G2 = static_cast<double*>(mxCalloc(n, sizeof(double)));
  if (!s.G1 || !s.G2) mexErrMsgTxt("Not enough memory.");
  history_open(history, tmax);

  ptrdiff_t v1 = -1, v2 = -1;
  for (ptrdiff_t i = 0; i < n && (v1 < 0 || v2 < 0); ++i) {
    if (v1 < 0 && y[i] == 1.0) v1 = i;
    if (v2 < 0 && y[i] == 2.0) v2 = i;
  }
  // Without both classes there is no feasible point and no column to fetch.
  if (v1 < 0 || v2 < 0) mexErrMsgTxt(bad_labels_msg);

  s.col_v1 = col(v1, -1);
  s.col_v2 = col(v2, v1);
  s.P11 = diag[v1];
  s.P22 = diag[v2];
  s.P12 = s.col_v1[v2];
  s.C1 = c[v1];
  s.C2 = c[v2];

  // The minimisers default to the first points, so an index that no search sets
  // is still a point of its class.
  s.m[0] = s.m[1] = min_start;
  s.u[0] = s.v[0] = v1;
  s.u[1] = s.v[1] = v2;
  for (ptrdiff_t i = 0; i < n; ++i) {
    alpha[i] = 0;
    s.G1[i] = s.col_v1[i];
    s.G2[i] = s.col_v2[i];
    double b = beta(s, i);
    if (y[i] == 1.0 && b < s.m[0]) {
      s.m[0] = b;
      s.u[0] = i;
    }
    if (y[i] == 2.0 && b < s.m[1]) {
      s.m[1] = b;
      s.u[1] = i;
    }
  }
  alpha[v1] = 1;
  alpha[v2] = 1;

  bounds(s);
  history_put(history, 0, s.LB, s.UB);
  if (verb != 0) print_line("Init", s.UB, s.LB);
}

// Moves weight from v to u within class k; returns the amount moved.
double step(gnpp_run& s, int k, ptrdiff_t u, ptrdiff_t v, const double* cu) {
  double d = s.diag[u] - 2.0 * cu[v] + s.diag[v];
  double tau = s.delta[k] / (d * s.alpha[v]);
  if (tau > 1) tau = 1;
  // 0/0 (no gap and identical columns): no step can improve, and NaN must not
  // reach the weights.
  if (std::isnan(tau)) tau = 0;
  double gamma = tau * s.alpha[v];
  if (k == 0) {
    s.P11 = s.P11 + 2.0 * gamma * (s.G1[u] - s.G1[v]) + gamma * gamma * d;
    s.P12 = s.P12 + gamma * (s.G2[u] - s.G2[v]);
    s.C1 = s.C1 + gamma * (s.c[u] - s.c[v]);
  } else {
    s.P22 = s.P22 + 2.0 * gamma * (s.G2[u] - s.G2[v]) + gamma * gamma * d;
    s.P12 = s.P12 + gamma * (s.G1[u] - s.G1[v]);
    s.C2 = s.C2 + gamma * (s.c[u] - s.c[v]);
  }
  s.alpha[u] = s.alpha[u] + gamma;
  s.alpha[v] = s.alpha[v] - gamma;
  return gamma;
}

// Updates the moved class's product with H and finds, per class, the smallest
// gradient and the largest gradient among weighted points.
void scan(gnpp_run& s, int k, double gamma, const double* cu, const double* cv) {
  double* Gk = k == 0 ? s.G1 : s.G2;
  const double* G1 = s.G1;
  const double* G2 = s.G2;
  const double* c = s.c;
  const double* y = s.y;
  const double* alpha = s.alpha;
  double mn[2] = {min_start, min_start};
  double mx[2] = {max_start, max_start};
  ptrdiff_t u[2] = {s.u[0], s.u[1]};
  ptrdiff_t v[2] = {s.v[0], s.v[1]};
  for (ptrdiff_t i = 0; i < s.n; ++i) {
    Gk[i] = Gk[i] + gamma * (cu[i] - cv[i]);
    double b = G1[i] + G2[i] + c[i];
    int j = y[i] == 1.0 ? 0 : 1;
    if (b < mn[j]) {
      mn[j] = b;
      u[j] = i;
    }
    if (alpha[i] > 0 && b > mx[j]) {
      mx[j] = b;
      v[j] = i;
    }
  }
  s.m[0] = mn[0];
  s.m[1] = mn[1];
  s.u[0] = u[0];
  s.u[1] = u[1];
  s.v[0] = v[0];
  s.v[1] = v[1];
}

// Stop test after an iteration: the tolerances, then the limit, then a run
// that can no longer change (a zero step repeats itself forever; NaN bounds
// stay NaN, so no tolerance can ever hold).
int stop_test(const gnpp_run& s, ptrdiff_t t, int tmax, double tolabs, double tolrel, double lbstop,
              double gamma) {
  int flag = tolerance_test(s, tolabs, tolrel, lbstop);
  if (flag == -1 && t >= tmax) flag = 0;
  if (flag == -1 && (gamma == 0 || std::isnan(s.UB))) flag = 0;
  return flag;
}

void progress(const gnpp_run& s, ptrdiff_t t, int verb) {
  if (verb != 0 && t % verb == 0)
    mexPrintf("%d: UB=%f,LB=%f,UB-LB=%f,(UB-LB)/|UB|=%f\n", static_cast<int>(t), s.UB, s.LB,
              s.UB - s.LB, (s.UB - s.LB) / std::fabs(s.UB));
}

void finish(gnpp_run& s, ptrdiff_t t, int verb) {
  if (verb != 0 && t % verb != 0) print_line("Exit", s.UB, s.LB);
  mxFree(s.G1);
  mxFree(s.G2);
}

}  // namespace

int gnpp_mdm(column_fn get_col, const double* diag, const double* c, const double* y, ptrdiff_t n,
             int tmax, double tolabs, double tolrel, double lbstop, double* alpha, ptrdiff_t* t,
             history_buf& history, int verb) {
  gnpp_run s;
  start(s, get_col, diag, c, y, n, tmax, alpha, history, verb);
  int flag = tolerance_test(s, tolabs, tolrel, lbstop);
  ptrdiff_t iter = 0;
  while (flag == -1) {
    check_interrupt();
    ++iter;
    int k = s.delta[0] > s.delta[1] ? 0 : 1;
    ptrdiff_t u = s.u[k], v = s.v[k];
    const double* cu = get_col(u, -1);
    const double* cv = get_col(v, u);
    double gamma = step(s, k, u, v, cu);
    scan(s, k, gamma, cu, cv);
    bounds(s);
    flag = stop_test(s, iter, tmax, tolabs, tolrel, lbstop, gamma);
    progress(s, iter, verb);
    history_put(history, iter, s.LB, s.UB);
  }
  finish(s, iter, verb);
  *t = iter;
  return flag;
}

int gnpp_imdm(column_fn get_col, const double* diag, const double* c, const double* y, ptrdiff_t n,
              int tmax, double tolabs, double tolrel, double lbstop, double* alpha, ptrdiff_t* t,
              history_buf& history, int verb) {
  gnpp_run s;
  start(s, get_col, diag, c, y, n, tmax, alpha, history, verb);
  int k = s.delta[0] > s.delta[1] ? 0 : 1;
  const double* cv = k == 0 ? s.col_v1 : s.col_v2;
  const double* cu = get_col(s.u[k], s.v[k]);
  int flag = tolerance_test(s, tolabs, tolrel, lbstop);
  ptrdiff_t iter = 0;
  while (flag == -1) {
    check_interrupt();
    ++iter;
    double gamma = step(s, k, s.u[k], s.v[k], cu);
    scan(s, k, gamma, cu, cv);
    bounds(s);

    // Columns of the next step: u first, since the choice of v needs it.
    k = s.delta[0] > s.delta[1] ? 0 : 1;
    ptrdiff_t u = s.u[k];
    cu = get_col(u, -1);
    const double yk = k == 0 ? 1.0 : 2.0;
    const double mk = s.m[k];
    const double du = diag[u];
    double best = max_start;
    for (ptrdiff_t i = 0; i < n; ++i) {
      // Few points carry weight: testing alpha first keeps the branch predictable.
      if (alpha[i] == 0 || y[i] != yk) continue;
      double b = beta(s, i);
      if (b < mk) continue;
      double di = du - 2.0 * cu[i] + diag[i];
      if (di == 0) continue;
      double gain = 0.5 * ((b - mk) * (b - mk)) / di;
      if (gain > best) {
        best = gain;
        s.v[k] = i;
      }
    }
    cv = get_col(s.v[k], u);
    s.delta[k] = beta(s, s.v[k]) - mk;

    flag = stop_test(s, iter, tmax, tolabs, tolrel, lbstop, gamma);
    progress(s, iter, verb);
    history_put(history, iter, s.LB, s.UB);
  }
  finish(s, iter, verb);
  *t = iter;
  return flag;
}
