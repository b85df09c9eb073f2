// boxqp, simplexqp and pairstep: the solvers run directly on a counting column
// accessor, and the entries through the own host.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "environment.h"
#include "gsmo.h"
#include "host.h"
#include "qpbsvm.h"
#include "qpssvm.h"

namespace {

using Vec = std::vector<double>;

// H for the counting accessor, column-major; fetched counts columns handed out.
Vec test_H;
ptrdiff_t test_n = 0;
ptrdiff_t fetched = 0;
const double* counting_col(ptrdiff_t i, ptrdiff_t) {
  ++fetched;
  return test_H.data() + i * test_n;
}

Vec use_matrix(const Vec& H, ptrdiff_t n) {
  test_H = H;
  test_n = n;
  fetched = 0;
  Vec d(n);
  for (ptrdiff_t i = 0; i < n; ++i) d[i] = H[i + i * n];
  return d;
}

Vec gradient(const Vec& H, const Vec& x, const Vec& f) {
  ptrdiff_t n = static_cast<ptrdiff_t>(f.size());
  Vec g(f);
  for (ptrdiff_t j = 0; j < n; ++j)
    for (ptrdiff_t i = 0; i < n; ++i) g[i] += H[i + j * n] * x[j];
  return g;
}

double objective(const Vec& H, const Vec& x, const Vec& f) {
  Vec g = gradient(H, x, f);
  double q = 0;
  for (size_t i = 0; i < x.size(); ++i) q += 0.5 * x[i] * (g[i] + f[i]);
  return q;
}

// A random positive definite H = A'A + 0.1 I.
Vec random_H(ptrdiff_t n, std::mt19937& rng) {
  std::normal_distribution<double> N(0, 1);
  Vec A(n * n), H(n * n);
  for (double& v : A) v = N(rng);
  for (ptrdiff_t i = 0; i < n; ++i)
    for (ptrdiff_t j = 0; j < n; ++j) {
      double s = i == j ? 0.1 : 0;
      for (ptrdiff_t k = 0; k < n; ++k) s += A[k + i * n] * A[k + j * n];
      H[i + j * n] = s;
    }
  return H;
}

double scalar_of(const host::Result& r, size_t k) { return host::values(r.out[k])[0]; }

std::vector<host::Array> boxqp_args(const Vec& H, ptrdiff_t n, const Vec& f, double UB, const std::string& solver,
                                    double tmax, double tolabs, double tolrel, double tolKKT, double verb,
                                    const Vec& x0, const Vec& g0) {
  return {host::real(n, n, H), host::column(f),      host::scalar(UB),     host::text(solver),
          host::scalar(tmax),  host::scalar(tolabs), host::scalar(tolrel), host::scalar(tolKKT),
          host::scalar(verb),  host::column(x0),     host::column(g0)};
}

const Vec H2 = {2, 1, 1, 2};
const Vec f2 = {-2, -2};

// ---- boxqp solvers --------------------------------------------------------

TEST(Sca, FirstSweepByHand) {
  // Sweep 1 from 0: x_0 = 1, g = (0, -1); x_1 = 0.5, g = (0.5, 0).
  host::Scope scope;
  Vec d = use_matrix(H2, 2), x = {0, 0}, g = f2;
  history_buf h;
  long long t = 0;
  int flag = qpbsvm_sca(counting_col, d.data(), f2.data(), 10, 2, 100, 0.6, 0, 0, x.data(), g.data(), &t, h, 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(t, 1);
  EXPECT_EQ(x, (Vec{1, 0.5}));
  EXPECT_EQ(g, (Vec{0.5, 0}));
  EXPECT_EQ(fetched, 2);
  // (Q_P, Q_D): start (0, -10*4), after sweep 1 (-1.25, -1.75).
  EXPECT_EQ(Vec(h.pairs, h.pairs + 4), (Vec{0, -40, -1.25, -1.75}));
  mxFree(h.pairs);
  EXPECT_EQ(scope.blocks_left(), 0u);
}

TEST(Sca, LimitAndOptimalStart) {
  host::Scope scope;
  for (int tmax : {1, 0, -5}) {
    Vec d = use_matrix(H2, 2), x = {0, 0}, g = f2;
    history_buf h;
    long long t = 0;
    EXPECT_EQ(qpbsvm_sca(counting_col, d.data(), f2.data(), 10, 2, tmax, 1e9, 1, 1, x.data(), g.data(), &t, h, 0), 0);
    EXPECT_EQ(t, 1);
    EXPECT_GE(h.capacity, 2);  // grown from 1 when tmax <= 0
    mxFree(h.pairs);
  }
  // Already optimal (x = (2/3, 2/3), g = 0): nothing moves, no column.
  for (auto solver : {qpbsvm_sca, qpbsvm_scas}) {
    Vec d = use_matrix(H2, 2), x = {2.0 / 3, 2.0 / 3}, g = {0, 0};
    history_buf h;
    long long t = 0;
    EXPECT_EQ(solver(counting_col, d.data(), f2.data(), 10, 2, 100, -1, -1, 1e-12, x.data(), g.data(), &t, h, 0), 3);
    EXPECT_EQ(t, 1);
    EXPECT_EQ(fetched, 0);
    mxFree(h.pairs);
  }
}

TEST(Scas, FixedPointThatMeetsNoRuleEnds) {
  // UB = 0 and g < 0: every step is to 0 = x_i, so no iteration can change
  // anything; NaN tolerances meet no rule, and with tmax = Inf this used to
  // idle for 2^31 - 1 iterations.
  host::Scope scope;
  for (auto solver : {qpbsvm_sca, qpbsvm_scas}) {
    Vec d = use_matrix(H2, 2), x = {0, 0}, g = f2;
    history_buf h;
    long long t = 0;
    int flag = solver(counting_col, d.data(), f2.data(), 0, 2, INT_MAX, NAN, NAN, 0, x.data(), g.data(), &t, h, 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(t, 1);
    EXPECT_EQ(fetched, 0);
    mxFree(h.pairs);
  }
}

TEST(Scas, OneVariableMatchesSca) {
  host::Scope scope;
  Vec H = {4}, f = {-3};
  Vec d = use_matrix(H, 1), xa = {0}, ga = f, xb = {0}, gb = f;
  history_buf ha, hb;
  long long ta = 0, tb = 0;
  int fa = qpbsvm_sca(counting_col, d.data(), f.data(), 0.5, 1, 10, 0, 0, 0, xa.data(), ga.data(), &ta, ha, 0);
  int fb = qpbsvm_scas(counting_col, d.data(), f.data(), 0.5, 1, 10, 0, 0, 0, xb.data(), gb.data(), &tb, hb, 0);
  EXPECT_EQ(xa, (Vec{0.5}));  // raw 0.75 clipped to UB exactly
  EXPECT_EQ(xa, xb);
  EXPECT_EQ(ga, gb);
  EXPECT_EQ(fa, fb);
  EXPECT_EQ(ta, tb);
  EXPECT_EQ(Vec(ha.pairs, ha.pairs + 2 * (ta + 1)), Vec(hb.pairs, hb.pairs + 2 * (tb + 1)));
  mxFree(ha.pairs);
  mxFree(hb.pairs);
}

TEST(Scamv, LimitNegativeLimitAndStall) {
  host::Scope scope;
  {  // tmax = 0 allows one step; the limit gives -1 and t = tmax + 1.
    Vec d = use_matrix(H2, 2), x = {0, 0}, g = f2;
    history_buf h;
    long long t = 0;
    EXPECT_EQ(qpbsvm_scamv(counting_col, d.data(), f2.data(), 10, 2, 0, 0, 0, 0, x.data(), g.data(), &t, h, 0), -1);
    EXPECT_EQ(t, 1);
    EXPECT_EQ(x, (Vec{1, 0}));
    EXPECT_EQ(fetched, 1);
    // Only column t holds (Q_P, 0).
    EXPECT_EQ(Vec(h.pairs, h.pairs + 4), (Vec{0, 0, objective(H2, x, f2), 0}));
    mxFree(h.pairs);
  }
  {  // negative tmax: no iteration, one history column.
    Vec d = use_matrix(H2, 2), x = {0.5, 0}, g = gradient(H2, {0.5, 0}, f2);
    history_buf h;
    long long t = 0;
    EXPECT_EQ(qpbsvm_scamv(counting_col, d.data(), f2.data(), 10, 2, -3, 0, 0, 0, x.data(), g.data(), &t, h, 0), -1);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(Vec(h.pairs, h.pairs + 2), (Vec{objective(H2, {0.5, 0}, f2), 0}));
    mxFree(h.pairs);
  }
  {  // x_0 = 0 = UB with g_0 < 0 is the most violating forever: end after one fetch.
    Vec d = use_matrix(H2, 2), x = {0, 0}, g = f2;
    history_buf h;
    long long t = 0;
    EXPECT_EQ(qpbsvm_scamv(counting_col, d.data(), f2.data(), 0, 2, INT_MAX, 0, 0, 0, x.data(), g.data(), &t, h, 0), -1);
    EXPECT_EQ(t, 1);
    EXPECT_EQ(fetched, 1);
    mxFree(h.pairs);
  }
  {  // negative tolKKT at the optimum: no coordinate to choose.
    Vec d = use_matrix(H2, 2), x = {2.0 / 3, 2.0 / 3}, g = {0, 0};
    history_buf h;
    long long t = 0;
    EXPECT_EQ(qpbsvm_scamv(counting_col, d.data(), f2.data(), 1, 2, INT_MAX, 0, 0, -1, x.data(), g.data(), &t, h, 0), -1);
    EXPECT_EQ(t, 1);
    EXPECT_EQ(fetched, 0);
    mxFree(h.pairs);
  }
}

TEST(BoxSolvers, ReachTheOptimumOfARandomProblem) {
  std::mt19937 rng(7);
  ptrdiff_t n = 12;
  Vec H = random_H(n, rng), f(n);
  std::normal_distribution<double> N(0, 3);
  for (double& v : f) v = N(rng);
  host::Scope scope;
  double best[3];
  int k = 0;
  for (auto solver : {qpbsvm_sca, qpbsvm_scas, qpbsvm_scamv}) {
    Vec d = use_matrix(H, n), x(n, 0), g = f;
    history_buf h;
    long long t = 0;
    int flag = solver(counting_col, d.data(), f.data(), 0.7, n, 100000, 0, 0, 1e-7, x.data(), g.data(), &t, h, 0);
    EXPECT_GT(flag, 0) << k;
    Vec exact = gradient(H, x, f);
    for (ptrdiff_t i = 0; i < n; ++i) {
      EXPECT_NEAR(g[i], exact[i], 1e-9);
      EXPECT_TRUE(x[i] >= 0 && x[i] <= 0.7);
    }
    best[k++] = objective(H, x, f);
    mxFree(h.pairs);
  }
  EXPECT_NEAR(best[0], best[1], 1e-9);
  EXPECT_NEAR(best[0], best[2], 1e-9);
}

// ---- boxqp entry ----------------------------------------------------------

TEST(BoxqpEntry, ResultsCountsAndPrintedLines) {
  auto r = host::call("boxqp", 6, boxqp_args(H2, 2, f2, 10, "sca", 100, 0.6, 0, 0, 1, {0, 0}, f2));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(host::values(r.out[0]), (Vec{1, 0.5}));
  EXPECT_EQ(scalar_of(r, 1), 1);
  EXPECT_EQ(scalar_of(r, 2), 1);
  EXPECT_EQ(scalar_of(r, 3), 6);  // diagonal + 2 columns
  EXPECT_EQ(host::values(r.out[4]), (Vec{0, -40, -1.25, -1.75}));
  EXPECT_EQ(host::values(r.out[5]), (Vec{0.5, 0}));
  EXPECT_EQ(r.output,
            "Settings of QP solver\nnrhs   : 11\nsolver : sca\nUB     : 10.000000\ntmax   : 100\n"
            "tolabs : 0.600000\ntolrel : 0.000000\ndim    : 2\nverb   : 1\n"
            "0: Q_P=0.000000, Q_D=-40.000000, Q_P-Q_D=40.000000, (Q_P-Q_D)/|Q_P|=inf \n"
            "1: Q_P=-1.250000, Q_D=-1.750000, Q_P-Q_D=0.500000, (Q_P-Q_D)/|Q_P|=0.400000 \n");
  EXPECT_EQ(r.blocks_left, 0u);

  // verb = 3: lines at t = 0, 1, 3, 6; tmax = 6.9 runs with 6.
  r = host::call("boxqp", 6, boxqp_args(H2, 2, f2, 10, "scas", 6.9, -1, -1, -1, 3, {0, 0}, f2));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(scalar_of(r, 1), 0);
  EXPECT_EQ(scalar_of(r, 2), 6);
  EXPECT_EQ(host::values(r.out[4]).size(), 14u);
  std::string lines = r.output.substr(r.output.find("0: Q_P"));
  int count = 0;
  for (char c : lines) count += c == '\n';
  EXPECT_EQ(count, 4);
  EXPECT_NE(lines.find("\n3: Q_P="), std::string::npos);
  EXPECT_NE(lines.find("\n6: Q_P="), std::string::npos);

  // scamv at its limit: flag -1, t = tmax + 1; it prints only the settings.
  r = host::call("boxqp", 6, boxqp_args(H2, 2, f2, 10, "scamv", 2, 0, 0, 0, 1, {0, 0}, f2));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(scalar_of(r, 1), -1);
  EXPECT_EQ(scalar_of(r, 2), 3);
  EXPECT_EQ(scalar_of(r, 3), 2 + 3 * 2);
  EXPECT_EQ(r.output.find("Q_P"), std::string::npos);
}

TEST(BoxqpEntry, ChecksInOrderAndRobustness) {
  auto ok_args = [] { return boxqp_args(H2, 2, f2, 10, "sca", 10, 0, 0, 0, 0, {0, 0}, f2); };
  auto a = ok_args();
  a.pop_back();
  EXPECT_EQ(host::call("boxqp", 6, a).error, "Incorrect number of input arguments.");
  a = ok_args();
  a[0] = host::real(2, 3);
  EXPECT_EQ(host::call("boxqp", 6, a).error, "Matrix H mast be squared.");
  a = ok_args();
  a[0] = host::real(0, 0);
  EXPECT_EQ(host::call("boxqp", 6, a).error, "Vector f is of wrong size.");
  a = ok_args();
  a[1] = host::real(2, 2);
  EXPECT_EQ(host::call("boxqp", 6, a).error, "Vector f is of wrong size.");
  a = ok_args();
  a[3] = host::scalar(1);
  EXPECT_EQ(host::call("boxqp", 6, a).error, "Solver must be a string.");
  for (const char* name : {"SCA", "sca ", "scamvx", "a_name_longer_than_nineteen"}) {
    a = ok_args();
    a[3] = host::text(name);
    EXPECT_EQ(host::call("boxqp", 6, a).error, "Unknown QP solver identifier!") << name;
  }
  // x0 and g0 are the caller's duty: a bad name still reports the name.
  a = ok_args();
  a[3] = host::text("SCA");
  a[9] = host::real(0, 0);
  a[10] = host::text("ab");
  EXPECT_EQ(host::call("boxqp", 6, a).error, "Unknown QP solver identifier!");
  a = ok_args();
  a[9] = host::column({0});
  EXPECT_EQ(host::call("boxqp", 6, a).error, "Input x0 must be a real full double vector of n values.");
  a = ok_args();
  a[10] = host::uint16s(2, 1, {1, 1});
  EXPECT_EQ(host::call("boxqp", 6, a).error, "Input g0 must be a real full double vector of n values.");
  a = ok_args();
  a[0] = host::sparse_matrix(2, 2);
  EXPECT_EQ(host::call("boxqp", 6, a).error, "Matrix H must be a real full double matrix.");
  a = ok_args();
  a[1] = host::complex_matrix(2, 1);
  EXPECT_EQ(host::call("boxqp", 6, a).error, "Input f must be a real full double vector.");
  for (ptrdiff_t k : {1, 2}) {
    host::fail_calloc_at(k);  // diagonal, then history
    EXPECT_EQ(host::call("boxqp", 6, ok_args()).error, "Not enough memory.");
  }
  for (int nlhs = 0; nlhs <= 6; ++nlhs)
    for (const char* s : {"sca", "scas", "scamv"}) {
      a = ok_args();
      a[3] = host::text(s);
      auto r = host::call("boxqp", nlhs, a);
      EXPECT_TRUE(r.ok && r.guards_intact && r.blocks_left == 0 && r.bad_frees == 0) << s << nlhs;
    }
  // NaN in the data ends by a rule, not by idling; NaN tmax runs one iteration.
  for (const char* s : {"sca", "scas", "scamv"}) {
    Vec Hn = {NAN, 1, 1, 2};
    auto r = host::call("boxqp", 6, boxqp_args(Hn, 2, f2, 10, s, INFINITY, 0, 0, 0, 0, {0, 0}, {NAN, -2}));
    EXPECT_TRUE(r.ok) << s;
    EXPECT_LT(scalar_of(r, 2), 10) << s;
    r = host::call("boxqp", 6, boxqp_args(H2, 2, f2, 10, s, NAN, 0, 0, 0, 0, {0, 0}, f2));
    EXPECT_EQ(scalar_of(r, 2), 1) << s;
  }
}

// ---- simplexqp ------------------------------------------------------------

const Vec Hs = {2, 0, 0, 2};
const Vec fs = {-1, -3};

TEST(Imdm, SlackStepByHand) {
  // One group, x0 = 0: the whole slack moves to x_1 (E = 3 >= alpha_s = 2).
  host::Scope scope;
  Vec d = use_matrix(Hs, 2), x = {0, 0};
  std::vector<uint16_t> I = {1, 1};
  history_buf h;
  long long t = 0;
  int flag = qpssvm_imdm(counting_col, d.data(), fs.data(), 1, I.data(), x.data(), 2, 100, 1e-9, 0, &t, h, 1);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(t, 2);
  EXPECT_EQ(x, (Vec{0, 1}));
  EXPECT_EQ(fetched, 1);
  // (LB, UB) per sweep.
  EXPECT_EQ(Vec(h.pairs, h.pairs + 6), (Vec{-3, 0, -2, -2, -2, -2}));
  EXPECT_EQ(scope.output(),
            "1: UB=-2.0000000000, LB=-2.0000000000, UB-LB=0.0000000000, (UB-LB)/|UB|=0.0000000000 \n"
            "2: UB=-2.0000000000, LB=-2.0000000000, UB-LB=0.0000000000, (UB-LB)/|UB|=0.0000000000 \n");
  mxFree(h.pairs);
  EXPECT_EQ(scope.blocks_left(), 0u);
}

TEST(Imdm, ZeroLengthStepDoesNotKeepSweeping) {
  // d_0 = 0 gives the slack no score; the member's beta is 0, so its step has
  // tau = 0.  Such a "step" used to keep the sweeps going until tmax.
  host::Scope scope;
  Vec H = {0, 0, 0, 1}, f = {-1, -1.5};
  Vec d = use_matrix(H, 2), x = {0, 0.5};
  std::vector<uint16_t> I = {1, 1};
  history_buf h;
  long long t = 0;
  int flag = qpssvm_imdm(counting_col, d.data(), f.data(), 1, I.data(), x.data(), 2, INT_MAX, 0, 0, &t, h, 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(t, 1);
  EXPECT_EQ(x, (Vec{0, 0.5}));
  EXPECT_EQ(fetched, 2);  // column 1 for the gradient, column 0 for the group
  mxFree(h.pairs);
}

TEST(Imdm, AgreesWithBoxSolverPerGroupAndHandlesEdgeLabels) {
  host::Scope scope;
  std::mt19937 rng(3);
  ptrdiff_t n = 10;
  Vec H = random_H(n, rng), f(n);
  std::normal_distribution<double> N(0, 3);
  for (double& v : f) v = N(rng);
  // Each variable its own group: the constraint is 0 <= x_i <= b, as in boxqp.
  std::vector<uint16_t> I(n);
  for (ptrdiff_t i = 0; i < n; ++i) I[i] = static_cast<uint16_t>(i + 1);
  Vec d = use_matrix(H, n), x(n, 0);
  history_buf h;
  long long t = 0;
  EXPECT_EQ(qpssvm_imdm(counting_col, d.data(), f.data(), 0.7, I.data(), x.data(), n, 1000000, 1e-12, 0, &t, h, 0), 1);
  mxFree(h.pairs);
  Vec xb(n, 0), gb = f;
  history_buf hb;
  long long tb = 0;
  qpbsvm_sca(counting_col, d.data(), f.data(), 0.7, n, 100000, 0, 0, 1e-12, xb.data(), gb.data(), &tb, hb, 0);
  mxFree(hb.pairs);
  EXPECT_NEAR(objective(H, x, f), objective(H, xb, f), 1e-9);

  // tmax = 0: no sweep, one column; b <= 0 allows only case B steps (mass back to 0).
  Vec x0 = {0.3, 0.2};
  std::vector<uint16_t> I2 = {65535, 2};  // labels far beyond n, most groups empty
  d = use_matrix(Hs, 2);
  x = x0;
  EXPECT_EQ(qpssvm_imdm(counting_col, d.data(), fs.data(), 1, I2.data(), x.data(), 2, 0, 0, 0, &t, h, 0), 0);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(x, x0);
  mxFree(h.pairs);
  Vec fpos = {1, 1};
  x = x0;
  qpssvm_imdm(counting_col, d.data(), fpos.data(), 0, I2.data(), x.data(), 2, 1000, 1e-12, 0, &t, h, 0);
  EXPECT_EQ(x, (Vec{0, 0}));  // beta >= alpha: the whole mass goes back to 0
  mxFree(h.pairs);
  EXPECT_EQ(scope.blocks_left(), 0u);
}

std::vector<host::Array> simplexqp_args(const Vec& x0, double tmax, double verb) {
  return {host::real(2, 2, Hs),  host::column(fs),   host::scalar(1),     host::uint16s(2, 1, {1, 1}),
          host::column(x0),      host::scalar(tmax), host::scalar(1e-9), host::scalar(0),
          host::scalar(verb)};
}

TEST(SimplexqpEntry, ResultsChecksAndMemory) {
  auto r = host::call("simplexqp", 5, simplexqp_args({0, 0}, INFINITY, 5));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(host::values(r.out[0]), (Vec{0, 1}));
  EXPECT_EQ(scalar_of(r, 1), 1);
  EXPECT_EQ(scalar_of(r, 2), 2);
  EXPECT_EQ(scalar_of(r, 3), 4);
  EXPECT_EQ(host::values(r.out[4]), (Vec{-3, 0, -2, -2, -2, -2}));
  EXPECT_EQ(r.output,
            "Settings of QP solver:\ntmax   : 2147483647\ntolabs : 0.000000\ntolrel : 0.000000\n"
            "dim    : 2\nb      : 1.000000\nverb   : 5\n"
            "2: UB=-2.0000000000, LB=-2.0000000000, UB-LB=0.0000000000, (UB-LB)/|UB|=0.0000000000 \n");

  auto a = simplexqp_args({0, 0}, 10, 0);
  a.pop_back();
  EXPECT_EQ(host::call("simplexqp", 5, a).error, "Incorrect number of input arguments.");
  a = simplexqp_args({0, 0}, 10, 0);
  a[3] = host::uint16s(3, 1, {1, 1, 1});
  EXPECT_EQ(host::call("simplexqp", 5, a).error, "Vector I is of wrong size.");
  a = simplexqp_args({0}, 10, 0);
  EXPECT_EQ(host::call("simplexqp", 5, a).error, "Vector x0 is of wrong size.");
  a = simplexqp_args({0, 0}, 10, 0);
  a[3] = host::column({1, 1});
  EXPECT_EQ(host::call("simplexqp", 5, a).error, "Vector I must be a uint16 array.");
  a[3] = host::uint16s(1, 2, {1, 0});
  EXPECT_EQ(host::call("simplexqp", 5, a).error, "Labels in I must be at least 1.");
  a = simplexqp_args({0, 0}, 10, 0);
  a[4] = host::of_class(mxSINGLE_CLASS, 2, 1);
  EXPECT_EQ(host::call("simplexqp", 5, a).error, "Input x0 must be a real full double vector.");
  for (ptrdiff_t k = 1; k <= 6; ++k) {  // diagonal, slack, members, group starts, history, gradient
    host::fail_calloc_at(k);
    EXPECT_EQ(host::call("simplexqp", 5, simplexqp_args({0, 0}, 10, 0)).error, "Not enough memory.") << k;
  }
  for (int nlhs = 0; nlhs <= 5; ++nlhs) {
    r = host::call("simplexqp", nlhs, simplexqp_args({0, 0}, 10, 0));
    EXPECT_TRUE(r.ok && r.guards_intact && r.blocks_left == 0 && r.bad_frees == 0) << nlhs;
  }
}

// ---- pairstep -------------------------------------------------------------

const Vec I2x2 = {1, 0, 0, 1};

std::vector<host::Array> pairstep_args(const Vec& H, ptrdiff_t n, const Vec& a, const Vec& LB, const Vec& UB,
                                       const Vec& x0, const Vec& g0, double tmax, double verb) {
  Vec f(n, 0);
  return {host::real(n, n, H), host::column(f),  host::column(a),     host::scalar(0),
          host::column(LB),    host::column(UB), host::column(x0),    host::column(g0),
          host::scalar(tmax),  host::scalar(0.001), host::scalar(verb)};
}

TEST(Gsmo, WorkedRunEntryAndPrintedLines) {
  auto r = host::call("pairstep", 5, pairstep_args(I2x2, 2, {1, 1}, {0, 0}, {1, 1}, {1, 0}, {1, 0}, 100, 1));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(host::values(r.out[0]), (Vec{0.5, 0.5}));
  EXPECT_EQ(scalar_of(r, 1), 1);
  EXPECT_EQ(scalar_of(r, 2), 2);
  EXPECT_EQ(scalar_of(r, 3), 6);
  EXPECT_EQ(host::values(r.out[4]), (Vec{0.5, 0.5}));
  EXPECT_EQ(r.output,
            "Settings of QP solver\nnrhs   : 11\nnlhs   : 5\ntmax   : 100\ntolKKT : 0.001000\nn      : 2\n"
            "verb   : 1\n"
            "t=1, KKTviol=1.000000, tau=0.500000, tau_lb=0.000000, tau_ub=1.000000, Q_P=0.250000\n"
            "t=2, KKTviol=0.000000, tau=0.500000, tau_lb=0.000000, tau_ub=1.000000, Q_P=0.250000\n");

  // tmax <= 0: nothing; optimal start: t = 1, flag 1, access n.
  r = host::call("pairstep", 5, pairstep_args(I2x2, 2, {1, 1}, {0, 0}, {1, 1}, {1, 0}, {1, 0}, -1, 0));
  EXPECT_EQ(host::values(r.out[0]), (Vec{1, 0}));
  EXPECT_EQ(scalar_of(r, 1), 0);
  EXPECT_EQ(scalar_of(r, 2), 0);
  EXPECT_EQ(scalar_of(r, 3), 2);
  r = host::call("pairstep", 5, pairstep_args(I2x2, 2, {1, 1}, {0, 0}, {1, 1}, {0.5, 0.5}, {0.5, 0.5}, INFINITY, 0));
  EXPECT_EQ(scalar_of(r, 1), 1);
  EXPECT_EQ(scalar_of(r, 2), 1);
  EXPECT_EQ(scalar_of(r, 3), 2);
}

TEST(Gsmo, FixedVariableStepOfZeroEnds) {
  // x_0 fixed at LB = UB = 0 stays the minimum; its step has tau = 0 and
  // would be repeated until tmax.  One step is made, then the run ends unconverged.
  host::Scope scope;
  Vec d = use_matrix(I2x2, 2), f = {-5, 0}, a = {1, 1}, LB = {0, 0}, UB = {0, 1}, x = {0, 1}, g = {-5, 1};
  long long t = 0;
  int flag = gsmo_algo(counting_col, d.data(), f.data(), a.data(), 1, LB.data(), UB.data(), x.data(), g.data(), 2,
                       INT_MAX, 0.001, 0, &t);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(t, 1);
  EXPECT_EQ(x, (Vec{0, 1}));
  EXPECT_EQ(fetched, 2);
}

TEST(Gsmo, ClippedStepsLandExactlyOnTheBound) {
  // With a_i = 3 or -0.3, x + tau/a can miss a bound by an ulp; such a
  // variable matches no selection rule and stays outside its box.
  host::Scope scope;
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> U(0, 1);
  ptrdiff_t n = 8;
  for (int trial = 0; trial < 200; ++trial) {
    Vec H = random_H(n, rng), a(n), LB(n, 0), UB(n), x(n, 0), f(n);
    for (ptrdiff_t i = 0; i < n; ++i) {
      a[i] = i % 2 ? 3 : -0.3;
      UB[i] = 0.1 + U(rng);
      f[i] = 4 * U(rng) - 2;
    }
    Vec d = use_matrix(H, n), g = f;
    long long t = 0;
    gsmo_algo(counting_col, d.data(), f.data(), a.data(), 0, LB.data(), UB.data(), x.data(), g.data(), n, 10000,
              1e-9, 0, &t);
    double ax = 0;
    for (ptrdiff_t i = 0; i < n; ++i) {
      ASSERT_TRUE(x[i] >= LB[i] && x[i] <= UB[i]) << "trial " << trial << " i " << i << " x " << x[i];
      ax += a[i] * x[i];
    }
    EXPECT_NEAR(ax, 0, 1e-12);
  }
}

// Runs gsmo_algo with the vector unit limited by KERNELBOX_VECTOR (null: the
// processor's widest); returns x, g, t, flag and the printed text in one string.
std::string gsmo_run(const char* unit, const Vec& H, const Vec& f, const Vec& a, const Vec& LB, const Vec& UB,
                     const Vec& g0, int tmax, double tol) {
  set_environment("KERNELBOX_VECTOR", unit);
  host::Scope scope;
  ptrdiff_t n = static_cast<ptrdiff_t>(f.size());
  Vec d = use_matrix(H, n), x(n, 0), g = g0;
  long long t = 0;
  int flag = gsmo_algo(counting_col, d.data(), f.data(), a.data(), 0, LB.data(), UB.data(), x.data(), g.data(), n,
                       tmax, tol, 1, &t);
  set_environment("KERNELBOX_VECTOR", nullptr);
  std::string r = scope.output() + " t=" + std::to_string(t) + " flag=" + std::to_string(flag);
  for (ptrdiff_t i = 0; i < n; ++i) r += " " + std::to_string(x[i]) + "/" + std::to_string(g[i]);
  EXPECT_EQ(scope.blocks_left(), 0u);
  return r;
}

TEST(Gsmo, SelectionAcrossLanesKeepsTheFirstIndexAndItsSign) {
  Vec I9(81, 0), z(9, 0), one(9, 1), minus(9, -1);
  for (int i = 0; i < 9; ++i) I9[i * 10] = 1;
  // Minimum -0 at index 2 and +0 at 5, maximum 9 at 6 and 7: the pair is (2, 6),
  // so one step moves x_2 up and x_6 down to their bounds.
  Vec g0 = {5, 1, -0.0, 3, 2, 0.0, 9, 9, 1};
  // Every F zero; even indices at LB = 0 can only rise, odd ones at UB = 0 only
  // fall.  The first of each (+0 or -0 at 0, -0 at 1) give KKTviol = -0 - +0 = -0,
  // or -0 - -0 = +0.
  Vec zeros = {0.0, -0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0}, LB(9), UB(9);
  for (int i = 0; i < 9; ++i) LB[i] = i % 2 ? -1 : 0, UB[i] = i % 2 ? 0 : 1;
  for (const char* unit : {"off", "avx2", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(gsmo_run(unit, I9, z, one, minus, one, g0, 1, 0),
              "t=1, KKTviol=9.000000, tau=1.000000, tau_lb=-1.000000, tau_ub=1.000000, Q_P=-3.500000\n t=1 flag=0 "
              "0.000000/5.000000 0.000000/1.000000 1.000000/1.000000 0.000000/3.000000 0.000000/2.000000 "
              "0.000000/0.000000 -1.000000/8.000000 0.000000/9.000000 0.000000/1.000000");
    for (double first : {0.0, -0.0}) {
      zeros[0] = first;
      std::string r = gsmo_run(unit, I9, z, one, LB, UB, zeros, 10, 0);
      EXPECT_EQ(r.substr(0, r.find(" t=")), std::string("t=1, KKTviol=") + (std::signbit(first) ? "" : "-") +
                                                "0.000000, tau=0.000000, tau_lb=0.000000, tau_ub=0.000000, Q_P=0.000000\n");
    }
  }
}

TEST(Gsmo, SameBitsOnEveryVectorUnit) {
  // Sizes that fill no lane width; a = +-1 and powers of two (multiplied by
  // exact reciprocals) and general a (divided); fixed variables and ties.
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> U(-1, 1);
  for (ptrdiff_t n : {1, 7, 9, 17, 33}) {
    Vec H = random_H(n, rng);
    for (int kind = 0; kind < 3; ++kind) {
      Vec f(n), a(n), LB(n), UB(n);
      for (ptrdiff_t i = 0; i < n; ++i) {
        f[i] = std::round(4 * U(rng)) / 2;  // repeated values
        double sign = U(rng) < 0 ? -1 : 1;
        a[i] = kind == 0 ? sign : kind == 1 ? sign * std::ldexp(1, static_cast<int>(i % 5) - 2) : sign * (0.3 + U(rng) * U(rng));
        LB[i] = i % 4 == 3 ? 0 : -0.5 - U(rng) * U(rng);
        UB[i] = i % 4 == 3 ? 0 : 0.5 + U(rng) * U(rng);
      }
      std::string widest = gsmo_run(nullptr, H, f, a, LB, UB, f, 400, 1e-9);
      EXPECT_EQ(gsmo_run("off", H, f, a, LB, UB, f, 400, 1e-9), widest) << "n " << n << " kind " << kind;
      EXPECT_EQ(gsmo_run("avx2", H, f, a, LB, UB, f, 400, 1e-9), widest) << "n " << n << " kind " << kind;
    }
  }
}

TEST(PairstepEntry, ChecksAndRobustness) {
  auto ok = [] { return pairstep_args(I2x2, 2, {1, 1}, {0, 0}, {1, 1}, {1, 0}, {1, 0}, 100, 0); };
  auto a = ok();
  a.pop_back();
  EXPECT_EQ(host::call("pairstep", 5, a).error, "Incorrect number of input arguments.");
  a = ok();
  a[2] = host::column({1, 0});
  EXPECT_EQ(host::call("pairstep", 5, a).error, "Vector a must not contain zeros.");
  a = ok();
  a[0] = host::real(2, 1, {1, 0});
  EXPECT_EQ(host::call("pairstep", 5, a).error, "Matrix H must be a real full double matrix.");
  a = ok();
  a[5] = host::column({1});
  EXPECT_EQ(host::call("pairstep", 5, a).error, "Vector UB must hold n real doubles.");
  a = ok();
  a[7] = host::text("ab");
  EXPECT_EQ(host::call("pairstep", 5, a).error, "Vector g0 must hold n real doubles.");
  host::fail_calloc_at(1);
  EXPECT_EQ(host::call("pairstep", 5, ok()).error, "Not enough memory.");
  for (int nlhs = 0; nlhs <= 5; ++nlhs) {
    auto r = host::call("pairstep", nlhs, ok());
    EXPECT_TRUE(r.ok && r.guards_intact && r.blocks_left == 0 && r.bad_frees == 0) << nlhs;
  }
  // NaN gradient or tolerance: the run ends (by the limit at worst), never hangs.
  a = pairstep_args(I2x2, 2, {1, 1}, {0, 0}, {1, 1}, {1, 0}, {NAN, 0}, INFINITY, 0);
  EXPECT_TRUE(host::call("pairstep", 5, a).ok);
  a = ok();
  a[8] = host::scalar(INFINITY);
  a[9] = host::scalar(NAN);
  auto r = host::call("pairstep", 5, a);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(scalar_of(r, 1), 0);
}

TEST(PairstepEntry, EmptyProblemCopiesNothing) {
  // With n = 0 the host's data pointers may be null: nothing may reach memcpy.
  auto r = host::call("pairstep", 5, pairstep_args({}, 0, {}, {}, {}, {}, {}, 100, 0));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(host::values(r.out[0]).empty());
  EXPECT_TRUE(host::values(r.out[4]).empty());
}

}  // namespace
