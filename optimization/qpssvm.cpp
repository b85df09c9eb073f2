/*
 * Solves a QP with x >= 0 and one sum bound b per group of the labels I. It lays groups out by
 * counting, derives each group's slack and the gradient g = H*x + f, then sweeps the groups: in
 * each it takes the member u with least gradient and makes the best-scoring transfer into u, from
 * another member or from the slack, or back out to the slack when g_u >= 0. After each sweep it
 * logs lower and upper bounds; a sweep with no move, or tmax, ends the run.
 */
#include "qpssvm.h"

#include <cmath>

#include "interrupt.h"

namespace {

// Groups laid out by counting: members of group k (1-based) are
// member[start[k - 1] .. start[k] - 1], in ascending index order.  n + m
// entries instead of an m x n table.
struct groups {
  ptrdiff_t m = 0;
  int* member = nullptr;
  ptrdiff_t* start = nullptr;
};

struct bounds {
  double LB, UB;
};

// UB is the objective 0.5*x'*(f + g); LB is -0.5*x'*H*x plus, per group, b times its most negative
// gradient (0 if none), the objective plus the least linear change the feasible set allows.
bounds evaluate(const groups& grp, const double* f, const double* g, const double* x, double b, ptrdiff_t n) {
  double UB = 0, LB = 0;
  for (ptrdiff_t i = 0; i < n; ++i) {
    UB += x[i] * (f[i] + g[i]);
    LB += x[i] * (f[i] - g[i]);
  }
  double vertices = 0;
  for (ptrdiff_t k = 0; k < grp.m; ++k) {
    if (grp.start[k] == grp.start[k + 1]) continue;
    double gamma = min_start;
    for (ptrdiff_t p = grp.start[k]; p < grp.start[k + 1]; ++p)
      if (g[grp.member[p]] < gamma) gamma = g[grp.member[p]];
    vertices += b * (gamma < 0 ? gamma : 0);
  }
  return {0.5 * LB + vertices, 0.5 * UB};
}

// Score and step length of a transfer with decrease -tau*beta + 0.5*tau^2*alpha;
// false when the curvature gives no score.
bool score_of(double beta, double alpha, double& score, double& tau) {
  if (!(alpha > 0)) return false;
  // tau is the step fraction capped at 1; beta = 1, alpha = 4 give tau 0.25 and score 0.25, while
  // beta = 3, alpha = 2 give tau 1 and score 2.
  score = alpha > beta ? beta * beta / alpha : beta - 0.5 * alpha;
  tau = beta / alpha < 1 ? beta / alpha : 1;
  return true;
}

}  // namespace

int qpssvm_imdm(column_fn get_col, const double* diag, const double* f, double b, const uint16_t* I,
                double* x, ptrdiff_t n, int tmax, double tolabs, double tolrel, long long* t_out,
                history_buf& history, int verb) {
  groups grp;
  for (ptrdiff_t i = 0; i < n; ++i)
    if (I[i] > grp.m) grp.m = I[i];
  ptrdiff_t m = grp.m;

  auto* slack = static_cast<double*>(mxCalloc(m, sizeof(double)));
  if (!slack) mexErrMsgTxt("Not enough memory.");
  grp.member = static_cast<int*>(mxCalloc(n, sizeof(int)));
  if (!grp.member) mexErrMsgTxt("Not enough memory.");
  grp.start = static_cast<ptrdiff_t*>(mxCalloc(m + 1, sizeof(ptrdiff_t)));
  if (!grp.start) mexErrMsgTxt("Not enough memory.");

  // slack[k] starts at b minus the group's sum of x; start[I_i] counts members one place up, so
  // the prefix sum turns counts into group ends.
  for (ptrdiff_t k = 0; k < m; ++k) slack[k] = b;
  for (ptrdiff_t i = 0; i < n; ++i) {
    slack[I[i] - 1] -= x[i];
    ++grp.start[I[i]];
  }
  for (ptrdiff_t k = 0; k < m; ++k) grp.start[k + 1] += grp.start[k];
  // Fill by a running position per group (start[k] advances), then shift back.
  for (ptrdiff_t i = 0; i < n; ++i) grp.member[grp.start[I[i] - 1]++] = static_cast<int>(i);
  // For I = {2, 1, 2}: counting gives start = [0, 1, 2], the prefix sum [0, 1, 3], filling leaves
  // member = [1, 0, 2] and start = [1, 3, 3], and this shift restores [0, 1, 3].
  for (ptrdiff_t k = m; k > 0; --k) grp.start[k] = grp.start[k - 1];
  grp.start[0] = 0;

  history_open(history, tmax);
  auto* g = static_cast<double*>(mxCalloc(n, sizeof(double)));
  if (!g) mexErrMsgTxt("Not enough memory.");
  for (ptrdiff_t i = 0; i < n; ++i) {
    // Only columns of positive entries are read, so entries at 0 cost no access.
    if (!(x[i] > 0)) continue;
    const double* col = get_col(i, -1);
    for (ptrdiff_t k = 0; k < n; ++k) g[k] += x[i] * col[k];
  }
  for (ptrdiff_t k = 0; k < n; ++k) g[k] += f[k];

  bounds bd = evaluate(grp, f, g, x, b, n);
  history_put(history, 0, bd.LB, bd.UB);
  long long t = 0;
  bool done = false;
  double groups_real = static_cast<double>(m);

  while (!done && t < tmax) {
    ++t;
    done = true;
    double UB = bd.UB;  // running value, only for the skip test
    for (ptrdiff_t k = 0; k < m; ++k) {
      const int* mem = grp.member + grp.start[k];
      ptrdiff_t count = grp.start[k + 1] - grp.start[k];
      if (count == 0) continue;

      ptrdiff_t u = mem[0];
      double sigma = 0;
      for (ptrdiff_t p = 0; p < count; ++p) {
        ptrdiff_t i = mem[p];
        if (g[i] < g[u]) u = i;
        sigma += x[i] * g[i];
      }
      // The group's share of UB - LB: x'*g over its members minus b*g_u when g_u < 0; the shares
      // sum to the gap, hence the tolerances split by m.
      double c = g[u] < 0 ? b : 0;
      double gap = sigma - c * g[u];
      if (gap <= tolabs / groups_real || gap <= tolrel * std::fabs(UB) / groups_real) continue;
      // Asked per group: a sweep takes up to one O(n) step per group, and the
      // groups can be many.  A sweep that skips every group ends the run.
      check_interrupt();

      double best = max_start, best_tau = 0, score, tau;
      ptrdiff_t v = -1;
      if (c > 0) {
        const double* col_u = get_col(u, -1);
        for (ptrdiff_t p = 0; p < count; ++p) {
          ptrdiff_t i = mem[p];
          if (i == u || !(x[i] > 0)) continue;
          // Moving tau*x_i from member i to u changes the objective by -tau*beta +
          // 0.5*tau^2*alpha; beta >= 0 since g_u is the group minimum, and col_u[i] is H(i, u).
          double beta = x[i] * (g[i] - g[u]);
          double alpha = x[i] * x[i] * (diag[u] - 2 * col_u[i] + diag[i]);
          if (score_of(beta, alpha, score, tau) && score > best) best = score, best_tau = tau, v = i;
        }
        double s = slack[k];
        double E = -s * g[u];
        // Both scores start at max_start, so the slack wins only when scored, and a tie goes to
        // the member transfer.
        double slack_score = max_start, slack_tau = 0;
        if (E > 0 && score_of(E, s * s * diag[u], score, tau)) slack_score = score, slack_tau = tau;
        if (slack_score > best) {
          // An amount that moves nothing would be chosen again on every sweep.
          double w = slack_tau * s;
          if (w == 0) continue;
          for (ptrdiff_t i = 0; i < n; ++i) g[i] += w * col_u[i];
          x[u] += w;
          slack[k] -= w;
          UB -= slack_score;
          done = false;
        } else if (v >= 0) {
          double w = best_tau * x[v];
          if (w == 0) continue;
          const double* col_v = get_col(v, -1);
          for (ptrdiff_t i = 0; i < n; ++i) g[i] += w * (col_u[i] - col_v[i]);
          x[u] += w;
          x[v] -= w;
          UB -= best;
          done = false;
        }
      } else {
        // With g_u >= 0, adding to any member cannot help, so mass of a member with positive
        // gradient goes back to the slack.
        for (ptrdiff_t p = 0; p < count; ++p) {
          ptrdiff_t i = mem[p];
          if (!(x[i] > 0) || !(g[i] > 0)) continue;
          if (score_of(x[i] * g[i], x[i] * x[i] * diag[i], score, tau) && score > best)
            best = score, best_tau = tau, v = i;
        }
        if (v >= 0) {
          double w = best_tau * x[v];
          if (w == 0) continue;
          const double* col_v = get_col(v, -1);
          for (ptrdiff_t i = 0; i < n; ++i) g[i] -= w * col_v[i];
          slack[k] += w;
          x[v] -= w;
          UB -= best;
          done = false;
        }
      }
    }

    bd = evaluate(grp, f, g, x, b, n);
    history_put(history, t, bd.LB, bd.UB);
    if (verb > 0 && (done || t % verb == 0)) {
      double gap = bd.UB - bd.LB;
      mexPrintf("%d: UB=%.10f, LB=%.10f, UB-LB=%.10f, (UB-LB)/|UB|=%.10f \n", static_cast<int>(t), bd.UB,
                bd.LB, gap, bd.UB == 0 ? 0.0 : gap / std::fabs(bd.UB));
    }
  }

  // Decided from the last bounds only, whether the loop ended by no move or by tmax.
  int exitflag = 0;
  if (bd.UB - bd.LB < tolabs)
    exitflag = 1;
  else if (bd.UB - bd.LB < tolrel * std::fabs(bd.UB))
    exitflag = 2;
  *t_out = t;
  mxFree(g);
  mxFree(grp.member);
  mxFree(grp.start);
  mxFree(slack);
  return exitflag;
}
