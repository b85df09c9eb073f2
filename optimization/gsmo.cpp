#include "gsmo.h"

#include "interrupt.h"

int gsmo_algo(column_fn get_col, const double* diag, const double* f, const double* a, double,
              const double* LB, const double* UB, double* x, double* g, long n, int tmax, double tolKKT,
              int verb, long long* t_out) {
  long long t = 0;
  int exitflag = 0;
  double tau = 0, tau_lb = 0, tau_ub = 0;
  bool stalled = false;
  while (exitflag == 0 && t < tmax && !stalled) {
    check_interrupt();
    ++t;
    double minF = mxGetInf(), maxF = -mxGetInf();
    long u = -1, v = -1;
    for (long i = 0; i < n; ++i) {
      double F = g[i] / a[i];
      bool for_min, for_max;
      if (LB[i] < x[i] && x[i] < UB[i]) {
        for_min = for_max = true;
      } else if ((a[i] > 0 && x[i] == LB[i]) || (a[i] < 0 && x[i] == UB[i])) {
        for_min = true, for_max = false;
      } else if ((a[i] > 0 && x[i] == UB[i]) || (a[i] < 0 && x[i] == LB[i])) {
        for_min = false, for_max = true;
      } else {
        continue;
      }
      if (for_min && F < minF) minF = F, u = i;
      if (for_max && F > maxF) maxF = F, v = i;
    }

    double KKTviol = maxF - minF;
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
      for (long k = 0; k < n; ++k) g[k] = g[k] + tau * col_u[k] / au - tau * col_v[k] / av;
      // Nothing moved: the next iteration would choose the same pair again.
      if (tau == 0) stalled = true;
    }

    if (verb > 0 && (t % verb == 0 || t == 1 || t >= tmax || exitflag != 0 || stalled)) {
      double QP = 0;
      for (long k = 0; k < n; ++k) QP += 0.5 * (x[k] * g[k] + x[k] * f[k]);
      mexPrintf("t=%d, KKTviol=%f, tau=%f, tau_lb=%f, tau_ub=%f, Q_P=%f\n", static_cast<int>(t), KKTviol, tau,
                tau_lb, tau_ub, QP);
    }
  }
  *t_out = t;
  return exitflag;
}
