// Sparse data through every plug-in that takes it: the results and counts of
// the same call on the full matrix, bit for bit, under every thread count and
// vector unit; squared distances between two sparse sets (rbf, neighvote) come
// from dot products instead, within their bound of the full call's and with
// the same bits under every setting; and the sparse arguments that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "host.h"
#include "machine_settings.h"

namespace {

using host::Array;
using Args = std::vector<Array>;

// d x n values, each non-zero with probability `density`; column 1 is empty
// and column 2 holds one entry, where there are such columns.
std::vector<double> sparse_values(ptrdiff_t d, ptrdiff_t n, double density, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> u(0, 1);
  std::normal_distribution<double> normal;
  std::vector<double> v(d * n, 0.0);
  for (ptrdiff_t j = 0; j < n; ++j)
    for (ptrdiff_t i = 0; i < d; ++i) {
      if (j == 1 || (j == 2 && i != d / 2)) continue;
      if (j == 2 || u(random) < density) v[i + j * d] = normal(random);
    }
  return v;
}

std::vector<std::vector<double>> results(const std::string& plugin, int nlhs, const Args& args) {
  const host::Result r = host::call(plugin, nlhs, args);
  EXPECT_TRUE(r.ok) << plugin << ": " << r.error;
  std::vector<std::vector<double>> v;
  for (int k = 0; k < nlhs && r.ok; ++k) v.push_back(host::values(r.out[k]));
  return v;
}

// Results that differ from the full call's by the rounding of sums only: each
// within 1e-9 of the largest magnitude of its result, counts equal.
bool close(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    if (a[k].size() != b[k].size()) return false;
    double scale = 1e-300;
    for (double v : b[k]) scale = std::max(scale, std::fabs(v));
    for (size_t i = 0; i < a[k].size(); ++i)
      if (!(std::fabs(a[k][i] - b[k][i]) <= 1e-9 * scale)) return false;
  }
  return true;
}

bool same_bits(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (a[k].size() != b[k].size() || std::memcmp(a[k].data(), b[k].data(), a[k].size() * sizeof(double)) != 0)
      return false;
  return true;
}

TEST(SparseData, EveryPluginGivesTheBitsOfTheFullCall) {
  const char* kernels[4] = {"linear", "poly", "rbf", "sigmoid"};
  const std::vector<double> args[4] = {{0}, {2, 1}, {1.3}, {0.05, -0.2}};
  struct shape {
    ptrdiff_t d, n;
    double density;
  };
  // The last is long enough for the row index to come in blocks.
  const shape shapes[] = {{1, 9, 0.5}, {6, 23, 0.0}, {6, 23, 0.15}, {20, 40, 0.6}, {3, 5, 1.0}, {30, 2100, 0.1}};
  for (const shape& sh : shapes) {
    const auto a = sparse_values(sh.d, sh.n, sh.density, 3), b = sparse_values(sh.d, sh.n + 2, sh.density, 4);
    const Array As = host::sparse_matrix(sh.d, sh.n, a), Af = host::real(sh.d, sh.n, a);
    const Array Bs = host::sparse_matrix(sh.d, sh.n + 2, b), Bf = host::real(sh.d, sh.n + 2, b);
    std::vector<double> labels(sh.n), targets(sh.n), coefficients(2 * (sh.n + 2));
    for (ptrdiff_t j = 0; j < sh.n; ++j) labels[j] = 1 + (j % 3 == 0), targets[j] = std::sin(j);
    for (size_t j = 0; j < coefficients.size(); ++j) coefficients[j] = j % 3 ? std::cos(j) : 0;
    const Array I = host::row(labels), z = host::row(targets), Alpha = host::real(sh.n + 2, 2, coefficients);
    const Array b2 = host::column({0.5, -1}), C = host::scalar(3), K = host::scalar(sh.n < 3 ? 1 : 3);
    for (int k = 0; k < 4; ++k) {
      const Array id = host::text(kernels[k]), arg = host::row(args[k]);
      // plug-in, results, the call on sparse arguments and on full ones
      // plug-in, results, whether all its data is sparse, the call on sparse
      // arguments and on full ones
      const struct {
        const char* plugin;
        int nlhs;
        bool all_sparse;
        Args sparse, full;
      } calls[] = {
          {"kernel", 1, true, {As, id, arg}, {Af, id, arg}},
          {"kernel", 1, false, {As, Bf, id, arg}, {Af, Bf, id, arg}},
          {"kernel", 1, false, {Af, Bs, id, arg}, {Af, Bf, id, arg}},
          {"kernel", 1, true, {As, Bs, id, arg}, {Af, Bf, id, arg}},
          {"featmap", 1, true, {As, Alpha, b2, Bs, id, arg}, {Af, Alpha, b2, Bf, id, arg}},
          {"selfsim", 1, true, {As, id, arg}, {Af, id, arg}},
          {"neighvote", 1, true, {Bs, As, I, K}, {Bf, Af, I, K}},
          {"seqtrain", 6, true, {As, I, id, arg, C}, {Af, I, id, arg, C}},
          {"dualtrain", 6, true, {As, I, id, arg, C}, {Af, I, id, arg, C}},
          {"regtrain", 4, true, {As, z, id, arg, C, host::scalar(0.1)}, {Af, z, id, arg, C, host::scalar(0.1)}},
          {"novtrain", 4, true, {As, id, arg, host::scalar(0.4)}, {Af, id, arg, host::scalar(0.4)}},
      };
      for (const auto& c : calls) {
        if (std::string(c.plugin) == "neighvote" && k > 0) continue;  // neighvote has no kernel
        // The long shape for the blocked paths only (seqtrain's sweeps would take minutes).
        if (sh.n > 100 && std::string(c.plugin) != "dualtrain" &&
            !(std::string(c.plugin) == "kernel" && c.sparse.size() == 3))
          continue;
        SCOPED_TRACE(std::string(c.plugin) + " " + kernels[k] + " d=" + std::to_string(sh.d) +
                     " n=" + std::to_string(sh.n) + " density " + std::to_string(sh.density));
        std::srand(1);  // seqtrain's sweep starts
        const auto full = results(c.plugin, c.nlhs, c.full);
        std::srand(1);
        const auto want = results(c.plugin, c.nlhs, c.sparse);
        // Sparse distances: the trainers may take another path to their
        // tolerance (their objectives are checked below).
        const bool distances = c.all_sparse && sh.d > 16 && (k == 2 || std::string(c.plugin) == "neighvote");
        const bool trainer = std::string(c.plugin).find("train") != std::string::npos;
        if (!distances) {
          ASSERT_TRUE(same_bits(want, full));
        } else if (!trainer) {
          ASSERT_TRUE(close(want, full));
        }
        if (sh.density != 0.15) continue;  // every setting on one shape: threads share those calls
        for (const auto& got : under_every_setting([&] {
               std::srand(1);
               return results(c.plugin, c.nlhs, c.sparse);
             }))
          ASSERT_TRUE(same_bits(got, want));
      }
    }
  }
}

// ||x - y||^2 between two sparse sets of more than 16 rows is ||x||^2 +
// ||y||^2 - 2 x.y over the shared rows: within (m + 2) units of rounding times ||x||^2 + ||y||^2 (m
// the larger count of non-zeros) of the exact value, read back from rbf
// kernel values, over densities, scales and rows of mixed magnitude; a column
// met again gives exactly 0.
TEST(SparseData, SquaredDistancesOfTwoSparseSetsStayWithinTheirBound) {
  const ptrdiff_t d = 60, n = 25;
  const long double u = std::ldexp(1.0L, -53);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> uniform(-3, 3);
  for (double density : {0.03, 0.3, 0.95})
    for (double scale : {1e-3, 1.0, 1e4, 0.0}) {  // 0: each row its own magnitude
      std::vector<double> row_scale(d);
      for (double& r : row_scale) r = scale > 0 ? scale : std::pow(10.0, uniform(random));
      auto a = sparse_values(d, n, density, 11), b = sparse_values(d, n + 3, density, 12);
      for (ptrdiff_t j = 0; j < n; ++j)
        for (ptrdiff_t i = 0; i < d; ++i) a[i + j * d] *= row_scale[i];
      for (ptrdiff_t j = 0; j < n + 3; ++j)
        for (ptrdiff_t i = 0; i < d; ++i) b[i + j * d] *= row_scale[i];
      for (ptrdiff_t i = 0; i < d; ++i) b[i + (n + 2) * d] = a[i + 5 * d];                    // met again
      for (ptrdiff_t i = 0; i < d; ++i) b[i + (n + 1) * d] = a[i + 6 * d] * (1 + 1e-9 * (i % 3));  // nearly
      std::vector<long double> exact(n * (n + 3)), norms(n * (n + 3));
      std::vector<ptrdiff_t> count(n * (n + 3));
      long double mean = 0;
      for (ptrdiff_t j = 0; j < n + 3; ++j)
        for (ptrdiff_t i = 0; i < n; ++i) {
          long double s = 0, nx = 0, ny = 0;
          ptrdiff_t cx = 0, cy = 0;
          for (ptrdiff_t r = 0; r < d; ++r) {
            const long double x = a[r + i * d], y = b[r + j * d];
            s += (x - y) * (x - y), nx += x * x, ny += y * y, cx += x != 0, cy += y != 0;
          }
          exact[i + j * n] = s, norms[i + j * n] = nx + ny, count[i + j * n] = std::max(cx, cy);
          mean += s / (n * (n + 3));
        }
      const double width = std::sqrt(static_cast<double>(mean) / 2);
      const auto K = host::values(
          host::call("kernel", 1, {host::sparse_matrix(d, n, a), host::sparse_matrix(d, n + 3, b), host::text("rbf"),
                                   host::scalar(width)})
              .out[0]);
      ASSERT_EQ(K.size(), exact.size());
      for (size_t p = 0; p < K.size(); ++p) {
        SCOPED_TRACE("density " + std::to_string(density) + " scale " + std::to_string(scale) + " at " +
                     std::to_string(p));
        const long double w2 = static_cast<long double>(width) * width;
        const long double got = -2 * w2 * std::log(static_cast<long double>(K[p]));
        const long double bound = (count[p] + 2) * u * norms[p] + 4 * u * exact[p] + 8 * u * w2;
        ASSERT_LE(std::fabs(got - exact[p]), bound);
      }
      ASSERT_EQ(K[5 + (n + 2) * n], 1.0);
    }
}

// The trainers on sparse distances solve the full call's problem: to a tight
// tolerance both reach the same objective, computed here from the full kernel
// matrix.
TEST(SparseData, TrainersOnSparseDistancesReachTheFullCallsObjective) {
  const ptrdiff_t d = 30, n = 300;
  const auto x = sparse_values(d, n, 0.1, 5);
  const Array Xs = host::sparse_matrix(d, n, x), Xf = host::real(d, n, x), rbf = host::text("rbf");
  const Array width = host::scalar(1.3), C = host::scalar(3), tol = host::scalar(1e-7);
  const auto K = host::values(host::call("kernel", 1, {Xf, rbf, width}).out[0]);
  std::vector<double> labels(n), y(n), z(n);
  for (ptrdiff_t j = 0; j < n; ++j) labels[j] = 1 + (j % 3 == 0), y[j] = 3 - 2 * labels[j], z[j] = std::sin(0.1 * j);
  auto quadratic = [&](const std::vector<double>& v) {
    double sum = 0;
    for (ptrdiff_t i = 0; i < n; ++i)
      for (ptrdiff_t j = 0; j < n; ++j) sum += v[i] * v[j] * K[i + j * n];
    return 0.5 * sum;
  };
  // The objective of each trainer's multipliers (first result).
  const struct {
    const char* plugin;
    std::function<Args(const Array&)> args;
    std::function<double(const std::vector<double>&)> objective;
  } trainers[] = {
      {"dualtrain", [&](const Array& X) { return Args{X, host::row(labels), rbf, width, C, host::scalar(1e-3), tol}; },
       [&](const std::vector<double>& a) {
         std::vector<double> ay(n);
         double sum = 0;
         for (ptrdiff_t i = 0; i < n; ++i) ay[i] = a[i] * y[i], sum += a[i];
         return quadratic(ay) - sum;
       }},
      {"regtrain", [&](const Array& X) { return Args{X, host::row(z), rbf, width, C, host::scalar(0.1), tol}; },
       [&](const std::vector<double>& beta) {
         double sum = 0;
         for (ptrdiff_t i = 0; i < n; ++i) sum += 0.1 * std::fabs(beta[i]) - z[i] * beta[i];
         return quadratic(beta) + sum;
       }},
      {"novtrain", [&](const Array& X) { return Args{X, rbf, width, host::scalar(0.3), tol}; }, quadratic},
  };
  for (const auto& t : trainers) {
    const auto sparse = results(t.plugin, 1, t.args(Xs)), full = results(t.plugin, 1, t.args(Xf));
    ASSERT_TRUE(!sparse.empty() && !full.empty());
    EXPECT_NEAR(t.objective(sparse[0]), t.objective(full[0]), 1e-9 * std::fabs(t.objective(full[0]))) << t.plugin;
  }
}

TEST(SparseData, RefusedWhereItCannotBeRead) {
  const Array X = host::sparse_matrix(2, 4, {1, 0, 0, 2, 3, 0, 0, 1}), I = host::row({1, 2, 1, 2});
  const Array nan = host::sparse_matrix(2, 4, {1, 0, NAN, 2}), inf = host::sparse_matrix(2, 4, {0, INFINITY});
  const Array complex = host::sparse_other(mxDOUBLE_CLASS, true, 2, 4);
  const Array logical = host::sparse_other(mxLOGICAL_CLASS, false, 2, 4);
  const Array lin = host::text("linear"), z = host::scalar(0), one = host::scalar(1);
  const struct {
    const char* plugin;
    Args args;
    const char* msg;
  } cases[] = {
      {"kernel", {nan, lin, z}, "Sparse input data must not contain NaN or Inf."},
      {"kernel", {X, inf, lin, z}, "Sparse input data must not contain NaN or Inf."},
      {"kernel", {complex, lin, z}, "Input data must be a real matrix."},
      {"kernel", {logical, lin, z}, "Input data must be a real matrix."},
      {"kernel", {X, host::sparse_matrix(3, 2), lin, z}, "Inputs dataA and dataB must have the same number of rows."},
      {"selfsim", {inf, lin, z}, "Sparse input data must not contain NaN or Inf."},
      {"featmap", {X, host::real(4, 1), z, host::sparse_matrix(3, 4), lin, z},
       "Input vectors must be a real double matrix with as many rows as data and at least as many columns as "
       "Alpha has rows."},
      {"featmap", {X, host::sparse_matrix(4, 1), z, X, lin, z}, "Sparse input Alpha is not supported."},
      {"neighvote", {X, nan, I, one}, "Sparse training data must not contain NaN or Inf."},
      {"neighvote", {inf, X, I, one}, "Sparse query data must not contain NaN or Inf."},
      {"neighvote", {X, host::sparse_matrix(3, 4), I, one}, "Dimension of training and testing data differs."},
      {"seqtrain", {nan, I, lin, z, one}, "Input X must not contain NaN or Inf."},
      {"dualtrain", {complex, I, lin, z, one}, "Input X must be a real matrix."},
      {"dualtrain", {logical, I, lin, z, one}, "Input X must be a real matrix."},
      {"regtrain", {inf, host::row({1, 2, 3, 4}), lin, z, one}, "Input X must not contain NaN or Inf."},
      {"novtrain", {nan, lin, z, host::scalar(0.5)}, "Input X must not contain NaN or Inf."},
  };
  for (const auto& c : cases) EXPECT_EQ(host::call(c.plugin, 1, c.args).error, c.msg) << c.plugin;
}

}  // namespace
