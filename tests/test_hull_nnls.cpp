// hullgap and posfit: the solvers run directly with a counting column accessor,
// the plug-ins through the own host.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "gnnls.h"
#include "gnpp.h"
#include "host.h"

namespace {

using fetch_log = std::vector<std::pair<ptrdiff_t, ptrdiff_t>>;

// Shared state of counting_col, reset by prepare: the matrix and its order, the number of doubles
// handed out so far, and every (i, j) request in order. It lives at namespace scope because
// counting_col is a free function that receives only i and j.
const double* test_H;
ptrdiff_t test_n;
long long counted;
fetch_log fetched;

// Column accessor handed to the solvers. It returns column i of the column-major H, which starts
// at i * n, and adds n to the count: with n = 3, a request for i = 2 returns test_H + 6 and adds
// 3. j is only logged, so the tests can check which second index each request carried.
const double* counting_col(ptrdiff_t i, ptrdiff_t j) {
  counted += test_n;
  fetched.push_back({i, j});
  return test_H + i * test_n;
}

// Everything one direct solver run leaves behind, copied out before its Scope ends. t starts at
// -1, so collect copies no pairs if the solver never writes it.
struct run_out {
  std::vector<double> x;
  std::vector<double> history;  // LB, UB pairs
  int flag = -2;
  ptrdiff_t t = -1;
  long long access = 0;
  fetch_log fetched;
  std::string output;
  size_t blocks_left = 0;
};

// Sets up the accessor and the diagonal (counted as n, as the entries do).
std::vector<double> prepare(const std::vector<double>& H, ptrdiff_t n) {
  test_H = H.data();
  test_n = n;
  counted = n;
  fetched.clear();
  std::vector<double> diag(n);
  // The diagonal is read straight from H, so it adds nothing to fetched. Entry i sits at i + i *
  // n, e.g. index 4 for i = 1 and n = 3.
  for (ptrdiff_t i = 0; i < n; ++i) diag[i] = H[i + i * n];
  return diag;
}

// Copies t + 1 pairs out of the history buffer (4 doubles for t = 1), then frees that buffer. The
// copy must come first. Because blocks_left is read afterwards, it counts only blocks the solver
// itself left allocated.
void collect(run_out& r, history_buf& h, const host::Scope& scope) {
  r.history.assign(h.pairs, h.pairs + 2 * (r.t + 1));
  mxFree(h.pairs);
  r.access = counted;
  r.fetched = fetched;
  r.output = scope.output();
  r.blocks_left = scope.blocks_left();
}

// Runs a nearest point solver under a fresh Scope, with linear term c and labels y. lbstop
// defaults to the largest double. x is prefilled with -1, so any coordinate the solver does not
// write stays visible. The Scope is created before the call, so the solver's allocations and
// printed lines land in it.
run_out gnpp(decltype(&gnpp_mdm) solver, const std::vector<double>& H, const std::vector<double>& c,
             const std::vector<double>& y, int tmax, double tolabs, double tolrel,
             double lbstop = 1.7976931348623157e308, int verb = 0) {
  ptrdiff_t n = static_cast<ptrdiff_t>(c.size());
  auto diag = prepare(H, n);
  run_out r;
  r.x.assign(n, -1);
  host::Scope scope;
  history_buf h;
  r.flag = solver(counting_col, diag.data(), c.data(), y.data(), n, tmax, tolabs, tolrel, lbstop,
                  r.x.data(), &r.t, h, verb);
  collect(r, h, scope);
  return r;
}

// The same wrapper for the non-negative least squares solvers. It takes a linear term f and a KKT
// tolerance in place of labels and lbstop.
run_out gnnls(decltype(&gnnls_sca) solver, const std::vector<double>& H,
              const std::vector<double>& f, int tmax, double tolabs, double tolrel, double tolKKT,
              int verb = 0) {
  ptrdiff_t n = static_cast<ptrdiff_t>(f.size());
  auto diag = prepare(H, n);
  run_out r;
  r.x.assign(n, -1);
  host::Scope scope;
  history_buf h;
  r.flag = solver(counting_col, diag.data(), f.data(), n, tmax, tolabs, tolrel, tolKKT, r.x.data(),
                  &r.t, h, verb);
  collect(r, h, scope);
  return r;
}

// Identity matrices in column-major order for the worked runs.
const std::vector<double> eye3 = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const std::vector<double> eye2 = {1, 0, 0, 1};

// A small positive definite matrix with distinct columns.
std::vector<double> spd(ptrdiff_t n) {
  // H = A'A + 0.5 I. A'A is positive semidefinite, and the 0.5 added on the diagonal makes H
  // positive definite. Column i of A starts at i * n, so s is the dot product of columns i and j.
  std::vector<double> A(n * n), H(n * n);
  for (ptrdiff_t i = 0; i < n * n; ++i) A[i] = std::sin(1.7 * i + 0.3);
  for (ptrdiff_t i = 0; i < n; ++i)
    for (ptrdiff_t j = 0; j < n; ++j) {
      double s = i == j ? 0.5 : 0.0;
      for (ptrdiff_t k = 0; k < n; ++k) s += A[k + i * n] * A[k + j * n];
      H[i + j * n] = s;
    }
  return H;
}

// ---- nearest point solvers ----

TEST(Gnpp, MdmWorkedRun) {
  // Points 0 and 1 form class 1 and point 2 forms class 2. The access count 15 is the diagonal (3)
  // plus four fetched columns of 3 each, one per log entry.
  auto r = gnpp(gnpp_mdm, eye3, {0, 0, 0}, {1, 1, 2}, 100, 0.001, 0.001);
  EXPECT_EQ(r.x, (std::vector<double>{0.5, 0.5, 1}));
  EXPECT_EQ(r.flag, 1);
  EXPECT_EQ(r.t, 1);
  EXPECT_EQ(r.access, 15);
  EXPECT_EQ(r.history, (std::vector<double>{0, 1, 0.75, 0.75}));
  EXPECT_EQ(r.fetched, (fetch_log{{0, -1}, {2, 0}, {1, -1}, {0, 1}}));
  EXPECT_EQ(r.blocks_left, 0u);
}

TEST(Gnpp, ImdmWorkedRunFetchesNextColumnsAhead) {
  // 18 is 3 for the diagonal plus five fetched columns of 3, one column more than mdm.
  auto r = gnpp(gnpp_imdm, eye3, {0, 0, 0}, {1, 1, 2}, 100, 0.001, 0.001);
  EXPECT_EQ(r.x, (std::vector<double>{0.5, 0.5, 1}));
  EXPECT_EQ(r.flag, 1);
  EXPECT_EQ(r.t, 1);
  EXPECT_EQ(r.access, 18);
  EXPECT_EQ(r.history, (std::vector<double>{0, 1, 0.75, 0.75}));
  // u of the first step with v = 0 as second index; after it the tie picks
  // class 2 and column 2 comes twice.
  EXPECT_EQ(r.fetched, (fetch_log{{0, -1}, {2, 0}, {1, 0}, {2, -1}, {2, 2}}));
  EXPECT_EQ(r.blocks_left, 0u);
}

TEST(Gnpp, StartThatMeetsToleranceAndZeroLimit) {
  // Each class has a single point, so the start is already optimal (UB = LB = 1) and the run stops
  // at t = 0 even with zero tolerances. Access 3 * 2 is the diagonal plus two columns; imdm
  // fetches one column more.
  auto done = gnpp(gnpp_mdm, eye2, {0, 0}, {1, 2}, 100, 0, 0);
  EXPECT_EQ(done.t, 0);
  EXPECT_EQ(done.flag, 1);
  EXPECT_EQ(done.access, 3 * 2);
  EXPECT_EQ(done.history, (std::vector<double>{1, 1}));
  EXPECT_EQ(gnpp(gnpp_imdm, eye2, {0, 0}, {1, 2}, 100, 0, 0).access, 4 * 2);

  // tmax = 0 still makes one iteration; its pair lands past the first capacity.
  for (auto solver : {gnpp_mdm, gnpp_imdm}) {
    // Tolerances of -1 can never be met, so only the limit ends these runs: t = 1, flag 0, and the
    // same history as the converged worked run.
    auto r = gnpp(solver, eye3, {0, 0, 0}, {1, 1, 2}, 0, -1, -1);
    EXPECT_EQ(r.t, 1);
    EXPECT_EQ(r.flag, 0);
    EXPECT_EQ(r.history, (std::vector<double>{0, 1, 0.75, 0.75}));
    EXPECT_EQ(r.blocks_left, 0u);
  }
}

TEST(Gnpp, ZeroOverZeroStepLeavesWeightsAndEndsTheRun) {
  // At the optimum both gaps are 0 and class 2's only point is both u and v.
  for (auto solver : {gnpp_mdm, gnpp_imdm}) {
    // With INT_MAX and unreachable tolerances the run goes past the optimum found at t = 1. At t =
    // 2 it ends with flag 0 and writes no NaN into x or the history.
    auto r = gnpp(solver, eye3, {0, 0, 0}, {1, 1, 2}, INT_MAX, -1, -1);
    EXPECT_EQ(r.x, (std::vector<double>{0.5, 0.5, 1}));
    EXPECT_EQ(r.flag, 0);
    EXPECT_EQ(r.t, 2);
    for (double v : r.history) EXPECT_FALSE(std::isnan(v));
  }
}

TEST(Gnpp, IdenticalColumnsMoveAllWeight) {
  // d = 0 with a positive gap: the step is cut to 1.
  std::vector<double> ones(9, 1.0);
  // All columns are equal and c is lower for point 1. After one step, point 1 holds all of class
  // 1's weight and point 0 holds none.
  auto r = gnpp(gnpp_mdm, ones, {0, -1, 0}, {1, 1, 2}, 100, 0, 0);
  EXPECT_EQ(r.x, (std::vector<double>{0, 1, 1}));
  EXPECT_EQ(r.flag, 1);
  EXPECT_EQ(r.t, 1);
}

TEST(Gnpp, ConvergesOnLargerProblemWithDocumentedCounts) {
  ptrdiff_t n = 12;
  auto H = spd(n);
  std::vector<double> c(n), y(n);
  // With n = 12, label 2 falls on i = 0, 3, 6 and 9 and label 1 on the other eight points, so both
  // classes are present.
  for (ptrdiff_t i = 0; i < n; ++i) {
    c[i] = std::cos(0.9 * i);
    y[i] = i % 3 == 0 ? 2 : 1;
  }
  // tolabs is 1e-9 and tolrel is 0, so flag 1 here comes from the absolute gap.
  auto mdm = gnpp(gnpp_mdm, H, c, y, 100000, 1e-9, 0);
  auto imdm = gnpp(gnpp_imdm, H, c, y, 100000, 1e-9, 0);
  for (const auto* r : {&mdm, &imdm}) {
    EXPECT_EQ(r->flag, 1);
    double s1 = 0, s2 = 0;
    for (ptrdiff_t i = 0; i < n; ++i) {
      // Every weight stays non-negative, and each class's weights sum to 1.
      EXPECT_GE(r->x[i], 0);
      (y[i] == 1 ? s1 : s2) += r->x[i];
    }
    EXPECT_NEAR(s1, 1, 1e-12);
    EXPECT_NEAR(s2, 1, 1e-12);
    // LB never exceeds the optimum, UB never falls below it.
    double ub_end = r->history[2 * r->t + 1];
    // The final UB stands in for the optimum: every LB must stay below it and every UB above it,
    // within 1e-9.
    for (ptrdiff_t j = 0; j <= r->t; ++j) {
      EXPECT_LE(r->history[2 * j], ub_end + 1e-9);
      EXPECT_GE(r->history[2 * j + 1], ub_end - 1e-9);
    }
  }
  // Access counts are n for the diagonal plus 2 columns per iteration, with 2 columns at the start
  // for mdm and 3 for imdm. With t = 1 and n = 3 these give the 15 and 18 of the worked runs.
  EXPECT_EQ(mdm.access, n * (3 + 2 * mdm.t));
  EXPECT_EQ(imdm.access, n * (4 + 2 * imdm.t));
  // Both solvers must reach the same final UB within 1e-8.
  EXPECT_NEAR(mdm.history[2 * mdm.t + 1], imdm.history[2 * imdm.t + 1], 1e-8);
}

TEST(Gnpp, LbStopAndRelativeGap) {
  // Tolerances of -1 are never met, so only lbstop can end this run.
  auto r = gnpp(gnpp_mdm, eye3, {0, 0, 0}, {1, 1, 2}, 100, -1, -1, -0.5);
  EXPECT_EQ(r.flag, 3);  // LB = 0 > -0.5 at the start
  EXPECT_EQ(r.t, 0);
  // With tolabs -1 only the relative test can fire. It fires after the first iteration, whose gap
  // is 0 (history 0.75, 0.75), giving flag 2.
  auto rel = gnpp(gnpp_mdm, eye3, {0, 0, 0}, {1, 1, 2}, 100, -1, 0.01);
  EXPECT_EQ(rel.flag, 2);
  EXPECT_EQ(rel.t, 1);
}

TEST(Gnpp, NanInHEndsTheRunInsteadOfIdling) {
  // A 4 x 4 column-major identity with NaN at indices 2 and 8, i.e. H(2,0) and H(0,2). These
  // couple point 0 of class 1 with point 2 of class 2.
  std::vector<double> H = {1, 0, NAN, 0, 0, 1, 0, 0, NAN, 0, 1, 0, 0, 0, 0, 1};
  for (auto solver : {gnpp_mdm, gnpp_imdm}) {
    // Even with INT_MAX the run must end with flag 0 within 100 iterations, with no NaN in x.
    auto r = gnpp(solver, H, {0, 0, 0, 0}, {1, 1, 2, 2}, INT_MAX, 1e-3, 1e-3);
    EXPECT_EQ(r.flag, 0);
    EXPECT_LT(r.t, 100);
    for (double a : r.x) EXPECT_FALSE(std::isnan(a));
  }
}

TEST(Gnpp, MissingClassFetchesNothing) {
  // Both labels are 1, so class 2 is empty. The solver raises the host error before any column is
  // fetched, and t is never read.
  auto diag = prepare(eye2, 2);
  std::vector<double> c = {0, 0}, y = {1, 1}, x(2);
  host::Scope scope;
  history_buf h;
  ptrdiff_t t;
  EXPECT_THROW(gnpp_mdm(counting_col, diag.data(), c.data(), y.data(), 2, 10, 0, 0, 0, x.data(), &t,
                        h, 0),
               host::plugin_error);
  EXPECT_TRUE(fetched.empty());
  // labels_valid accepts only labels 1 and 2, each present at least once: all 1s fail, a 3 fails,
  // and {2, 1, 2} passes.
  EXPECT_FALSE(labels_valid(y.data(), 2));
  EXPECT_FALSE(labels_valid(std::vector<double>{1, 2, 3}.data(), 3));
  EXPECT_TRUE(labels_valid(std::vector<double>{2, 1, 2}.data(), 3));
}

TEST(Gnpp, ProgressLines) {
  // With verb 2, only an Init line and an Exit line come out.
  auto r = gnpp(gnpp_mdm, eye3, {0, 0, 0}, {1, 1, 2}, 100, 0.001, 0.001, 1e300, 2);
  EXPECT_EQ(r.output,
            "Init: UB=1.000000, LB=0.000000, UB-LB=1.000000, (UB-LB)/|UB|=1.000000 \n"
            "Exit: UB=0.750000, LB=0.750000, UB-LB=0.000000, (UB-LB)/|UB|=0.000000 \n");
  // With verb -1, the Init line is followed by a compact line for iteration 1 in place of the Exit
  // line.
  auto neg = gnpp(gnpp_mdm, eye3, {0, 0, 0}, {1, 1, 2}, 100, 0.001, 0.001, 1e300, -1);
  EXPECT_EQ(neg.output,
            "Init: UB=1.000000, LB=0.000000, UB-LB=1.000000, (UB-LB)/|UB|=1.000000 \n"
            "1: UB=0.750000,LB=0.750000,UB-LB=0.000000,(UB-LB)/|UB|=0.000000\n");
}

// ---- non-negative least squares ----

TEST(Gnnls, WorkedRunBothSolvers) {
  for (auto solver : {gnnls_sca, gnnls_scas}) {
    auto r = gnnls(solver, eye2, {-1, 1}, 100, 0.001, 0, 0);
    EXPECT_EQ(r.x, (std::vector<double>{1, 0}));
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.t, 1);
    EXPECT_EQ(r.access, 4);
    EXPECT_EQ(r.history, (std::vector<double>{0, 0, -0.5, -0.5}));
    EXPECT_EQ(r.fetched, (fetch_log{{0, -1}}));
    EXPECT_EQ(r.blocks_left, 0u);
  }
}

TEST(Gnnls, NothingToDoAndLimitFirst) {
  for (auto solver : {gnnls_sca, gnnls_scas}) {
    // f > 0 makes x = 0 optimal. The run gives flag 1 at t = 1 with access 2, which is the
    // diagonal only, with no column fetched.
    auto r = gnnls(solver, eye2, {1, 2}, 100, 0, 0, 0);
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.t, 1);
    EXPECT_EQ(r.access, 2);
    // With tmax 1 the same run returns flag 0, so the limit is tested before the gap.
    EXPECT_EQ(gnnls(solver, eye2, {1, 2}, 1, 0, 0, 0).flag, 0);
    EXPECT_EQ(gnnls(solver, eye2, {-1, 1}, -5, 0, 0, 0).flag, 0);  // negative limit acts as 0
  }
}

TEST(Gnnls, LowerBoundCaveatKeptButKktFindsOptimum) {
  std::vector<double> H = {9.5, -11.25, -11.25, 23.5}, f = {-2.5, -16.25};
  // Zero tolerances, yet flag 1 at t = 2. LB -13.714 lies above UB -15.156, so UB - LB is about
  // -1.44 and passes tolabs 0, while UB is still far from the optimum -18.459.
  auto early = gnnls(gnnls_sca, H, f, 100, 0, 0, 0);
  EXPECT_EQ(early.flag, 1);
  EXPECT_EQ(early.t, 2);
  EXPECT_NEAR(early.history[4], -13.714, 1e-3);
  EXPECT_NEAR(early.history[5], -15.156, 1e-3);
  // LB may lie above UB here, so only -Inf keeps the gap tests silent.
  auto sca = gnnls(gnnls_sca, H, f, INT_MAX, -INFINITY, -INFINITY, 1e-10);
  // Flag 3 comes from the KKT test with tolKKT 1e-10, reached at the optimum value -18.459114415.
  EXPECT_EQ(sca.flag, 3);
  EXPECT_NEAR(sca.history[2 * sca.t + 1], -18.459114415, 1e-9);
  // Near the optimum the gain formula of "scas" loses its precision and picks a
  // coordinate that does not move: the run ends there without claiming success.
  auto scas = gnnls(gnnls_scas, H, f, INT_MAX, -INFINITY, -INFINITY, 1e-10);
  EXPECT_EQ(scas.flag, 0);
  EXPECT_LT(scas.t, 1000);
  EXPECT_NEAR(scas.history[2 * scas.t + 1], -18.459114415, 1e-6);
}

TEST(Gnnls, RunThatCannotChangeEnds) {
  // At the optimum with unreachable tolerances nothing moves any more.
  for (auto solver : {gnnls_sca, gnnls_scas}) {
    // x = (1, 0) is reached at t = 1. Iteration 2 changes nothing, and the run ends there with
    // flag 0.
    auto r = gnnls(solver, eye2, {-1, 1}, INT_MAX, -1, -1, -1);
    EXPECT_EQ(r.flag, 0);
    EXPECT_EQ(r.t, 2);
    EXPECT_EQ(r.x, (std::vector<double>{1, 0}));
  }
  // No positive diagonal: no coordinate may move and no column is fetched.
  std::vector<double> neg = {-1, 0, 0, 0};
  for (auto solver : {gnnls_sca, gnnls_scas}) {
    // (UB = LB = 0 here, so only a NaN tolrel keeps the gap tests from firing.)
    auto r = gnnls(solver, neg, {-1, -1}, INT_MAX, -1, NAN, 0);
    EXPECT_EQ(r.flag, 0);
    EXPECT_EQ(r.t, 1);
    // t = 1 and access 2, the diagonal alone, with x left at 0.
    EXPECT_EQ(r.access, 2);
    EXPECT_EQ(r.x, (std::vector<double>{0, 0}));
  }
}

TEST(Gnnls, NanGradientDoesNotClaimConvergence) {
  std::vector<double> H = {1, NAN, NAN, 1};
  for (auto solver : {gnnls_sca, gnnls_scas}) {
    // Tolerances of 1 would be easy to meet, yet the NaN off the diagonal ends the run at t = 1
    // with flag 0.
    auto r = gnnls(solver, H, {-1, -1}, INT_MAX, 1, 1, 1);
    EXPECT_EQ(r.flag, 0);
    EXPECT_EQ(r.t, 1);
  }
}

TEST(Gnnls, ProgressLinesAtFirstAndEveryVerbIteration) {
  std::vector<double> H = {9.5, -11.25, -11.25, 23.5}, f = {-2.5, -16.25};
  // verb 3 with tmax 4 prints lines for iterations 1 and 3 only, none for 2 or 4. verb 0 and verb
  // -2 print nothing.
  auto r = gnnls(gnnls_sca, H, f, 4, -INFINITY, -INFINITY, -1, 3);
  EXPECT_EQ(r.t, 4);
  EXPECT_EQ(r.output.substr(0, 3), "1: ");
  EXPECT_NE(r.output.find("\n3: UB="), std::string::npos);
  EXPECT_EQ(r.output.find("\n2: "), std::string::npos);
  EXPECT_EQ(r.output.find("\n4: "), std::string::npos);
  EXPECT_EQ(gnnls(gnnls_sca, H, f, 4, -1, -1, -1, 0).output, "");
  EXPECT_EQ(gnnls(gnnls_sca, H, f, 4, -1, -1, -1, -2).output, "");
}

TEST(Gnnls, AgreesWithActiveSetSolutionOnSmallProblem) {
  // min 0.5*|Ax - b|^2, x >= 0, with the known optimum x = (0, 0.5, 0).
  std::vector<double> H = {2, 1, 0, 1, 2, 1, 0, 1, 2};
  std::vector<double> f = {0.5, -1, 0.5};
  for (auto solver : {gnnls_sca, gnnls_scas}) {
    // At x = (0, 0.5, 0) the gradient Hx + f is (1, 0, 1): zero on the free coordinate and
    // positive on the two held at 0. So the KKT test (flag 3) ends both runs.
    auto r = gnnls(solver, H, f, 1000, -1, -1, 1e-12);
    EXPECT_EQ(r.flag, 3);
    EXPECT_NEAR(r.x[0], 0, 1e-12);
    EXPECT_NEAR(r.x[1], 0.5, 1e-12);
    EXPECT_NEAR(r.x[2], 0, 1e-12);
  }
}

// ---- history buffer ----

TEST(Frame, HistoryGrowsPastItsFirstCapacity) {
  host::Scope scope;
  history_buf h;
  // A limit of 2000000 starts with room for 1000000 pairs, so writing pairs 0 to 1000001 forces
  // the buffer to grow.
  history_open(h, 2000000);
  EXPECT_EQ(h.capacity, 1000000);
  // Pair t holds (t, -t), so every position can be checked after the growth.
  for (ptrdiff_t t = 0; t <= 1000001; ++t) history_put(h, t, t, -t);
  mxArray* r = history_result(h, 1000001);
  // The result has one column per pair, t + 1 = 1000002. The first entry of pair t is at 2t and
  // the second at 2t + 1.
  EXPECT_EQ(mxGetN(r), 1000002u);
  EXPECT_EQ(mxGetPr(r)[2 * 999999], 999999);
  EXPECT_EQ(mxGetPr(r)[2 * 1000001 + 1], -1000001);
  // No tracked block remains once history_result has built the result array.
  EXPECT_EQ(scope.blocks_left(), 0u);
  mxDestroyArray(r);

  history_buf small;
  history_open(small, -7);  // a negative limit still gets one pair
  EXPECT_EQ(small.capacity, 1);
  // Writing pair 1 into the one-pair buffer grows it. The test frees pairs itself because no
  // result is built.
  history_put(small, 1, 1, 2);
  EXPECT_GE(small.capacity, 2);
  mxFree(small.pairs);
}

// ---- the plug-ins through the host ----

using host::scalar;
using host::text;

// hullgap's nine inputs in order: H, c as a row, y as a column, the solver name, tmax, tolabs,
// tolrel, lbstop (Inf) and verb. They set up the 3-point worked run.
std::vector<host::Array> hull_args(const std::string& solver, double tmax = 100, double verb = 0) {
  return {host::real(3, 3, eye3), host::row({0, 0, 0}), host::column({1, 1, 2}), text(solver),
          scalar(tmax), scalar(0.001), scalar(0.001), scalar(INFINITY), scalar(verb)};
}

// posfit's eight inputs: H, f, the solver name, tmax, tolabs, tolrel, tolKKT and verb. They set up
// the 2 x 2 worked run.
std::vector<host::Array> pos_args(const std::string& solver, double tmax = 100, double verb = 0) {
  return {host::real(2, 2, eye2), host::row({-1, 1}), text(solver), scalar(tmax),
          scalar(0.001), scalar(0), scalar(0), scalar(verb)};
}

TEST(Hullgap, ResultsAndSettingsBlock) {
  // tmax Inf shows as 2147483647 in the settings. The five results are x, flag, t, the access
  // count and the history, all matching the direct mdm run.
  auto r = host::call("hullgap", 5, hull_args("mdm", INFINITY, 1));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(host::values(r.out[0]), (std::vector<double>{0.5, 0.5, 1}));
  EXPECT_EQ(host::values(r.out[1]), std::vector<double>{1});
  EXPECT_EQ(host::values(r.out[2]), std::vector<double>{1});
  EXPECT_EQ(host::values(r.out[3]), std::vector<double>{15});
  EXPECT_EQ(host::values(r.out[4]), (std::vector<double>{0, 1, 0.75, 0.75}));
  EXPECT_EQ(r.output,
            "Settings of QP solver\nsolver : mdm\ntmax   : 2147483647\ntolabs : 0.001000\n"
            "tolrel : 0.001000\ndim    : 3\n"
            "Init: UB=1.000000, LB=0.000000, UB-LB=1.000000, (UB-LB)/|UB|=1.000000 \n"
            "1: UB=0.750000,LB=0.750000,UB-LB=0.000000,(UB-LB)/|UB|=0.000000\n");
  EXPECT_EQ(r.blocks_left, 0u);
  // Only verb = 1 prints the settings.
  auto two = host::call("hullgap", 1, hull_args("imdm", 100, 2));
  EXPECT_EQ(two.output.find("Settings"), std::string::npos);
  EXPECT_EQ(two.output.substr(0, 5), "Init:");
  // verb 0 prints nothing.
  EXPECT_EQ(host::call("hullgap", 1, hull_args("imdm")).output, "");
}

TEST(Hullgap, OnlyRequestedSlotsAreWritten) {
  // For each of these nlhs values, unrequested slots must stay untouched and all scratch must be
  // freed.
  for (int nlhs : {0, 1, 3, 5}) {
    auto r = host::call("hullgap", nlhs, hull_args("imdm"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.guards_intact);
    EXPECT_EQ(r.blocks_left, 0u);
    EXPECT_EQ(r.bad_frees, 0u);
  }
  auto acc = host::call("hullgap", 4, hull_args("imdm"));
  // The fourth result is imdm's access count, the same 18 as in the direct run.
  EXPECT_EQ(host::values(acc.out[3]), std::vector<double>{18});
}

TEST(Hullgap, DocumentedMessagesInOrder) {
  auto msg = [](std::vector<host::Array> a) { return host::call("hullgap", 1, a).error; };
  // A single input instead of nine fails the argument count.
  EXPECT_EQ(msg({host::real(1, 1, {1})}), "Incorrect number of input arguments.");
  auto a = hull_args("mdm");
  a[0] = host::real(3, 2);
  EXPECT_EQ(msg(a), "Matrix H mast be squared.");
  a = hull_args("mdm");
  a[1] = host::real(3, 2);
  EXPECT_EQ(msg(a), "Vector is of wrong size.");
  a = hull_args("mdm");
  a[2] = host::row({1, 2});
  EXPECT_EQ(msg(a), "Vector is of wrong size.");
  a = hull_args("mdm");
  a[0] = host::real(0, 0);
  // An empty H is reported as a size error, not as a shape error.
  EXPECT_EQ(msg(a), "Vector is of wrong size.");
  a = hull_args("mdm");
  a[3] = scalar(1);
  EXPECT_EQ(msg(a), "Solver must be a string.");
  // Names are matched exactly: a change of case, a trailing space or an overlong name each fails.
  for (const char* bad : {"MDM", "mdm ", "imdmimdmimdmimdmimdmimdm"})
    EXPECT_EQ(msg(hull_args(bad)), "Unknown QP solver identifier!");
  // A wrong name is reported before the added type checks of c and y.
  a = hull_args("MDM");
  a[1] = host::complex_matrix(3, 1);
  a[2] = host::of_class(mxSINGLE_CLASS, 3, 1);
  EXPECT_EQ(msg(a), "Unknown QP solver identifier!");
  // With verb 1, the settings block is printed before the unknown name is reported.
  auto shown = host::call("hullgap", 1, hull_args("xx", 100, 1));
  EXPECT_EQ(shown.output.substr(0, 22), "Settings of QP solver\n");
  EXPECT_EQ(shown.error, "Unknown QP solver identifier!");
}

TEST(QpFrame, LongSolverNameShowsItsFirst19Characters) {
  // The own host, like Octave, fills nothing when a string does not fit.
  const std::string name = "abcdefghijklmnopqrstuvwxyz";
  for (auto r : {host::call("hullgap", 1, hull_args(name, 100, 1)),
                 host::call("posfit", 1, pos_args(name, 100, 1))}) {
    // The settings start after the 22 characters of the heading line. The 29 characters taken are
    // "solver : " (9), 19 letters and the newline.
    EXPECT_EQ(r.output.substr(22, 29), "solver : abcdefghijklmnopqrs\n");
    EXPECT_EQ(r.error, "Unknown QP solver identifier!");
  }
}

TEST(Hullgap, UnsafeInputRefused) {
  auto msg = [](std::vector<host::Array> a) { return host::call("hullgap", 1, a).error; };
  auto a = hull_args("mdm");
  // Each input's type is checked in turn: int32 or sparse H, complex c and char y are refused,
  // each with its own message.
  a[0] = host::of_class(mxINT32_CLASS, 3, 3);
  EXPECT_EQ(msg(a), "Matrix H must be a real full double matrix.");
  a[0] = host::sparse_matrix(3, 3);
  EXPECT_EQ(msg(a), "Matrix H must be a real full double matrix.");
  a = hull_args("mdm");
  a[1] = host::complex_matrix(3, 1);
  EXPECT_EQ(msg(a), "Vector c must be a real full double vector.");
  a = hull_args("mdm");
  a[2] = host::of_class(mxCHAR_CLASS, 1, 3);
  EXPECT_EQ(msg(a), "Vector y must be a real full double vector.");
  // All 1s, a 3, a NaN and a 0 each break the label rule.
  for (auto y : {std::vector<double>{1, 1, 1}, {1, 2, 3}, {1, NAN, 2}, {0, 1, 2}}) {
    a = hull_args("mdm");
    a[2] = host::column(y);
    EXPECT_EQ(msg(a), "Vector y must hold only labels 1 and 2, each at least once.");
  }
  a = hull_args("mdm");
  a[1] = host::column({0, INFINITY, 0});
  EXPECT_EQ(msg(a), "Vector c must not contain NaN or Inf.");
  // Failing any one of the first four allocations gives the memory error.
  for (ptrdiff_t k = 1; k <= 4; ++k) {
    host::fail_calloc_at(k);
    auto r = host::call("hullgap", 5, hull_args("mdm"));
    EXPECT_EQ(r.error, "Not enough memory.") << k;
  }
  host::fail_calloc_at(0);
  // A negative or NaN limit acts as 0: one iteration.
  for (double tmax : {-3.0, double(NAN)}) {
    auto r = host::call("hullgap", 3, {host::real(3, 3, eye3), host::row({0, 0, 0}),
                                       host::column({1, 1, 2}), text("mdm"), scalar(tmax),
                                       scalar(-1), scalar(-1), scalar(INFINITY), scalar(0)});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(host::values(r.out[2]), std::vector<double>{1});
  }
}

TEST(Posfit, ResultsSettingsAndMessages) {
  // tmax -Inf is shown as 2147483647 in the settings. posfit's settings add tolKKT and verb lines,
  // and with verb 1 the run prints its iteration line without an Init line.
  auto r = host::call("posfit", 5, pos_args("scas", -INFINITY, 1));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(host::values(r.out[0]), (std::vector<double>{1, 0}));
  EXPECT_EQ(host::values(r.out[3]), std::vector<double>{4});
  EXPECT_EQ(host::values(r.out[4]), (std::vector<double>{0, 0, -0.5, -0.5}));
  EXPECT_EQ(r.output,
            "Settings of QP solver\nsolver : scas\ntmax   : 2147483647\ntolabs : 0.001000\n"
            "tolrel : 0.000000\ntolKKT : 0.000000\ndim    : 2\nverb   : 1\n"
            "1: UB=-0.500000, LB=-0.500000, UB-LB=0.000000, (UB-LB)/|UB|=0.000000 \n");
  // verb 7 appears in the settings; verb -1 prints nothing at all.
  EXPECT_NE(host::call("posfit", 1, pos_args("sca", 100, 7)).output.find("verb   : 7\n"),
            std::string::npos);
  EXPECT_EQ(host::call("posfit", 1, pos_args("sca", 100, -1)).output, "");

  auto msg = [](std::vector<host::Array> a) { return host::call("posfit", 1, a).error; };
  EXPECT_EQ(msg({}), "Incorrect number of input arguments.");
  auto a = pos_args("sca");
  a[0] = host::real(2, 3);
  EXPECT_EQ(msg(a), "Matrix H mast be squared.");
  a = pos_args("sca");
  a[1] = host::real(2, 2);
  // f must have one entry per column of H. A 2 x 2 f fails, and with an empty H an empty f fails
  // too.
  EXPECT_EQ(msg(a), "Vector f is of wrong size.");
  a[0] = host::real(0, 0);
  a[1] = host::real(0, 0);
  EXPECT_EQ(msg(a), "Vector f is of wrong size.");
  a = pos_args("sca");
  a[2] = host::uint16s(1, 1, {3});
  // A uint16 solver argument is not accepted as a string.
  EXPECT_EQ(msg(a), "Solver must be a string.");
  EXPECT_EQ(msg(pos_args("SCA")), "Unknown QP solver identifier!");
  EXPECT_EQ(msg(pos_args("sca ")), "Unknown QP solver identifier!");
  a = pos_args("sca");
  a[0] = host::complex_matrix(2, 2);
  EXPECT_EQ(msg(a), "Matrix H must be a real full double matrix.");
  a = pos_args("sca");
  a[1] = host::of_class(mxSINGLE_CLASS, 1, 2);
  EXPECT_EQ(msg(a), "Vector f must be a real full double vector.");
  // f is still single here, yet the unknown name is reported first.
  a[2] = text("SCA");
  EXPECT_EQ(msg(a), "Unknown QP solver identifier!");
  a = pos_args("sca");
  a[1] = host::row({NAN, 1});
  EXPECT_EQ(msg(a), "Vector f must not contain NaN or Inf.");
  // Failing any of the first three allocations gives the memory error.
  for (ptrdiff_t k = 1; k <= 3; ++k) {
    host::fail_calloc_at(k);
    EXPECT_EQ(host::call("posfit", 5, pos_args("sca")).error, "Not enough memory.") << k;
  }
  host::fail_calloc_at(0);
  // nlhs 0, 2 and 5 all succeed with guards intact and no block left.
  for (int nlhs : {0, 2, 5}) {
    auto s = host::call("posfit", nlhs, pos_args("sca"));
    ASSERT_TRUE(s.ok);
    EXPECT_TRUE(s.guards_intact);
    EXPECT_EQ(s.blocks_left, 0u);
  }
}

}  // namespace
