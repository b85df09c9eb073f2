// Sparse data through every plug-in that takes it: the results and counts of
// the same call on the full matrix, bit for bit, under every thread count and
// vector unit; and the sparse arguments that are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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
std::vector<double> sparse_values(long d, long n, double density, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> u(0, 1);
  std::normal_distribution<double> normal;
  std::vector<double> v(d * n, 0.0);
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < d; ++i) {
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
    long d, n;
    double density;
  };
  // The last is long enough for the row index to come in blocks.
  const shape shapes[] = {{1, 9, 0.5}, {6, 23, 0.0}, {6, 23, 0.15}, {20, 40, 0.6}, {3, 5, 1.0}, {30, 2100, 0.1}};
  for (const shape& sh : shapes) {
    const auto a = sparse_values(sh.d, sh.n, sh.density, 3), b = sparse_values(sh.d, sh.n + 2, sh.density, 4);
    const Array As = host::sparse_matrix(sh.d, sh.n, a), Af = host::real(sh.d, sh.n, a);
    const Array Bs = host::sparse_matrix(sh.d, sh.n + 2, b), Bf = host::real(sh.d, sh.n + 2, b);
    std::vector<double> labels(sh.n), targets(sh.n), coefficients(2 * (sh.n + 2));
    for (long j = 0; j < sh.n; ++j) labels[j] = 1 + (j % 3 == 0), targets[j] = std::sin(j);
    for (size_t j = 0; j < coefficients.size(); ++j) coefficients[j] = j % 3 ? std::cos(j) : 0;
    const Array I = host::row(labels), z = host::row(targets), Alpha = host::real(sh.n + 2, 2, coefficients);
    const Array b2 = host::column({0.5, -1}), C = host::scalar(3), K = host::scalar(sh.n < 3 ? 1 : 3);
    for (int k = 0; k < 4; ++k) {
      const Array id = host::text(kernels[k]), arg = host::row(args[k]);
      // plug-in, results, the call on sparse arguments and on full ones
      const struct {
        const char* plugin;
        int nlhs;
        Args sparse, full;
      } calls[] = {
          {"kernel", 1, {As, id, arg}, {Af, id, arg}},
          {"kernel", 1, {As, Bf, id, arg}, {Af, Bf, id, arg}},
          {"kernel", 1, {Af, Bs, id, arg}, {Af, Bf, id, arg}},
          {"kernel", 1, {As, Bs, id, arg}, {Af, Bf, id, arg}},
          {"featmap", 1, {As, Alpha, b2, Bs, id, arg}, {Af, Alpha, b2, Bf, id, arg}},
          {"selfsim", 1, {As, id, arg}, {Af, id, arg}},
          {"neighvote", 1, {Bs, As, I, K}, {Bf, Af, I, K}},
          {"seqtrain", 6, {As, I, id, arg, C}, {Af, I, id, arg, C}},
          {"dualtrain", 6, {As, I, id, arg, C}, {Af, I, id, arg, C}},
          {"regtrain", 4, {As, z, id, arg, C, host::scalar(0.1)}, {Af, z, id, arg, C, host::scalar(0.1)}},
          {"novtrain", 4, {As, id, arg, host::scalar(0.4)}, {Af, id, arg, host::scalar(0.4)}},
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
        const auto want = results(c.plugin, c.nlhs, c.full);
        const bool thorough = sh.density == 0.15;  // every setting on one shape: threads share those calls
        if (!thorough) {
          std::srand(1);
          ASSERT_TRUE(same_bits(results(c.plugin, c.nlhs, c.sparse), want));
          continue;
        }
        for (const auto& got : under_every_setting([&] {
               std::srand(1);
               return results(c.plugin, c.nlhs, c.sparse);
             }))
          ASSERT_TRUE(same_bits(got, want));
      }
    }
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
