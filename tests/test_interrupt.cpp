// Ctrl-C through the own host: every long-running plug-in asks at least once per
// iteration, stops at the check where Ctrl-C became pending with the host's
// interrupt, leaves nothing behind, and the next call gives the results of an
// uninterrupted one bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "host.h"

namespace {

using Vec = std::vector<double>;
using host::Array;

// One plug-in call: its name, how many results to request, and its inputs.
struct Case {
  std::string plugin;
  int nlhs;
  std::vector<Array> args;
  int t_slot;  // result holding the iteration count, -1 for none
};

// The order of H and the length of every vector in the solver cases.
const ptrdiff_t n = 40;

// H = A'A / n + 0.01 I: positive definite, poorly enough conditioned that the
// solvers take many iterations.
Vec random_H(std::mt19937& rng) {
  std::normal_distribution<double> N(0, 1);
  Vec A(n * n), H(n * n);
  for (double& v : A) v = N(rng);
  for (ptrdiff_t i = 0; i < n; ++i)
    for (ptrdiff_t j = 0; j < n; ++j) {
      double s = i == j ? 0.01 : 0;
      for (ptrdiff_t k = 0; k < n; ++k) s += A[k + i * n] * A[k + j * n] / n;
      H[i + j * n] = s;
    }
  return H;
}

std::vector<Case> cases() {
  // Fixed seed 5, so every call to cases builds the same inputs.
  std::mt19937 rng(5);
  std::normal_distribution<double> N(0, 1);
  Vec H = random_H(rng), f(n), y(n), labels(n), zeros(n, 0.0), ones(n, 1.0);
  std::vector<uint16_t> groups(n);
  for (ptrdiff_t i = 0; i < n; ++i) {
    f[i] = N(rng);
    y[i] = i % 2 ? 1 : -1;
    // y alternates -1 and 1, labels alternate 2 and 1, and groups cycle through 1, 2, 3 as uint16.
    labels[i] = i % 2 ? 1 : 2;
    groups[i] = static_cast<uint16_t>(1 + i % 3);
  }
  Vec x1(300), l1(300);
  for (size_t i = 0; i < x1.size(); ++i) {
    l1[i] = i % 2 ? 1 : 2;
    // 300 scalar samples with labels alternating 2 and 1. The shift 0.3 * (3 - 2 * l) moves label
    // 1 by +0.3 and label 2 by -0.3.
    x1[i] = N(rng) + 0.3 * (3 - 2 * l1[i]);
  }
  auto s = host::scalar;
  auto M = [&] { return host::real(n, n, H); };
  std::vector<Case> list;
  for (const char* solver : {"sca", "scas", "scamv"})
    list.push_back({"boxqp", 6,
                    {M(), host::column(f), s(5), host::text(solver), s(1e6), s(1e-12), s(1e-12), s(1e-9), s(1),
                     host::column(zeros), host::column(f)},
                    2});
  list.push_back({"pairstep", 5,
                  {M(), host::column(f), host::column(y), s(0), host::column(zeros), host::column(ones),
                   host::column(zeros), host::column(f), s(1e6), s(1e-9), s(7)},
                  2});
  list.push_back({"simplexqp", 5,
                  {M(), host::column(f), s(1), host::uint16s(n, 1, groups), host::column(zeros), s(1e6), s(1e-12),
                   s(1e-12), s(5)},
                  2});
  for (const char* solver : {"mdm", "imdm"})
    list.push_back({"hullgap", 5,
                    {M(), host::column(f), host::column(labels), host::text(solver), s(1e6), s(1e-12), s(1e-12),
                     s(1e300), s(9)},
                    2});
  for (const char* solver : {"sca", "scas"})
    list.push_back({"posfit", 5,
                    {M(), host::column(f), host::text(solver), s(1e6), s(1e-12), s(1e-12), s(1e-12), s(3)}, 2});
  // The three trainers report no iteration count, so t_slot is -1.
  list.push_back({"lintrain", 6, {host::row(x1), host::row(l1), s(10), s(1e-6), s(1e-6)}, -1});
  list.push_back({"seqtrain", 6, {host::row(x1), host::row(l1), host::text("rbf"), s(1), s(10), s(1e-6), s(1e-6)}, -1});
  list.push_back({"dualtrain", 6, {host::row(x1), host::row(l1), host::text("rbf"), s(1), s(10), s(1e-6), s(1e-9)}, -1});
  return list;
}

// Reseeds the C random generator before every call, so each run of a case starts its sweeps the
// same way and results can match bit for bit.
host::Result run(const Case& c) {
  std::srand(11);  // the trainers' sweep starts
  return host::call(c.plugin, c.nlhs, c.args);
}

TEST(Interrupt, EveryLongRunningPluginStopsAtTheCheckAndTheNextCallIsUnchanged) {
  std::vector<Case> list = cases();
  for (size_t i = 0; i < list.size(); ++i) {
    const Case& c = list[i];
    SCOPED_TRACE("case " + std::to_string(i) + ": " + c.plugin);
    host::Result full = run(c);
    ASSERT_TRUE(full.ok) << full.error;
    // More than 10 checks per run, and for cases with a t result, at least one check per
    // iteration.
    EXPECT_GT(full.interrupt_checks, 10);
    if (c.t_slot >= 0) {
      EXPECT_GE(full.interrupt_checks, host::values(full.out[c.t_slot])[0]);
    }
    // Interrupt at the first check, the middle one and the last one: with 100 checks, that is 1,
    // 50 and 100.
    for (ptrdiff_t k : {ptrdiff_t{1}, full.interrupt_checks / 2, full.interrupt_checks}) {
      host::interrupt_at_check(k);
      host::Result r = run(c);
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.error, "Operation terminated by user.");
      // The run stops exactly at the chosen check, with no bad free and no result slot filled.
      EXPECT_EQ(r.interrupt_checks, k);
      EXPECT_EQ(r.bad_frees, 0u);
      for (const Array& a : r.out) EXPECT_EQ(a, nullptr);
    }
    // A clean call after the interrupted ones must match the full run in output, check count and
    // every result.
    host::Result again = run(c);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(again.output, full.output);
    EXPECT_EQ(again.interrupt_checks, full.interrupt_checks);
    for (size_t k = 0; k < full.out.size(); ++k) EXPECT_EQ(host::values(again.out[k]), host::values(full.out[k]));
  }
}

}  // namespace
