// neighvote through the own host: nearest-first votes, ties, truncated labels, bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "host.h"
#include "machine_settings.h"

namespace {

using host::Array;

std::vector<double> vote(const Array& q, const Array& t, const Array& labels, double K) {
  auto r = host::call("neighvote", 1, {q, t, labels, host::scalar(K)});
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.blocks_left, 0u);
  return host::values(r.out[0]);
}

TEST(Neighvote, NearestFirstVotesAndTies) {
  const Array train = host::real(1, 5, {0, 1, 1, 3, 4});
  const Array labels = host::row({2.9, 1, 5, -0.5, 2});
  // K = 1: nearest, lowest index among equally near (1 and 1 at index 1 and 2).
  EXPECT_EQ(vote(host::real(1, 3, {0.1, 1.2, 3.4}), train, labels, 1), (std::vector<double>{2, 1, 0}));
  // K = 2 at 0.9: neighbours 1 (label 1) then 1 (label 5): tie goes to the nearer.
  EXPECT_EQ(vote(host::real(1, 1, {0.9}), train, labels, 2), (std::vector<double>{1}));
  // K = 3 at 3.6: neighbours 4 (2), 3 (0), 1 (1) -> all once, nearest wins; labels
  // 2.9 and 2 count as the same 2 at K = 5 from 0.
  EXPECT_EQ(vote(host::real(1, 1, {3.6}), train, labels, 3), (std::vector<double>{2}));
  EXPECT_EQ(vote(host::real(1, 1, {0}), train, labels, 5), (std::vector<double>{2}));
  // K fractional is truncated; no queries gives a 1 x 0 result.
  EXPECT_EQ(vote(host::real(1, 1, {3.6}), train, labels, 1.9), (std::vector<double>{2}));
  EXPECT_TRUE(vote(host::real(1, 0), train, labels, 1).empty());
}

TEST(Neighvote, NearIdenticalVectorsAreNotLost) {
  // The expanded distance form rounds below zero here; the example must still be
  // the nearest, not a NaN that is never chosen.
  const double v = 1e8 + 1;
  const Array train = host::real(1, 2, {v + 0.5, v + 3});
  EXPECT_EQ(vote(host::real(1, 1, {v}), train, host::row({7, 8}), 1), (std::vector<double>{7}));
  // Distances at or beyond the marker are never chosen: no neighbour, NaN label.
  auto far = vote(host::real(1, 1, {0}), host::real(1, 1, {1e10}), host::row({3}), 1);
  EXPECT_TRUE(std::isnan(far.at(0)));
}

// Threads, vector units and the plain loop (no memory for packed lanes) give
// the same labels, on shapes that fill no lane block evenly and with many ties.
TEST(Neighvote, SameLabelsOnEveryUnitThreadCountAndPath) {
  std::mt19937 gen(3);
  std::uniform_int_distribution<int> coordinate(-2, 2);
  for (ptrdiff_t d : {ptrdiff_t{1}, ptrdiff_t{3}, ptrdiff_t{50}}) {
    for (ptrdiff_t n : {ptrdiff_t{1}, ptrdiff_t{7}, ptrdiff_t{9}, ptrdiff_t{17}, ptrdiff_t{1000}}) {
      const ptrdiff_t m = n == 1000 ? 400 : 2 * n + 1;
      std::vector<double> T(d * n), Q(d * m), L(n);
      for (auto& v : T) v = coordinate(gen);
      for (auto& v : Q) v = coordinate(gen) + 0.5 * (d == 3);
      for (ptrdiff_t k = 0; k < n; ++k) L[k] = k % 3 + 0.5;
      const std::vector<Array> args = {host::real(d, m, Q), host::real(d, n, T), host::row(L),
                                       host::scalar(n < 5 ? n : 5)};
      auto runs = under_every_setting([&] { return host::values(host::call("neighvote", 1, args).out[0]); });
      host::fail_calloc_at(3);
      runs.push_back(host::values(host::call("neighvote", 1, args).out[0]));
      for (size_t s = 1; s < runs.size(); ++s)
        ASSERT_EQ(runs[s], runs[0]) << "d=" << d << " n=" << n << " setting " << s;
    }
  }
}

TEST(Neighvote, MessagesAndBadInput) {
  const Array q = host::real(2, 1, {0, 0}), t = host::real(2, 3, {1, 1, 2, 2, 3, 3}), l = host::row({1, 2, 1});
  const Array K = host::scalar(1);
  EXPECT_EQ(host::call("neighvote", 1, {q, host::real(3, 3), l, K}).error, "Dimension of training and testing data differs.");
  EXPECT_EQ(host::call("neighvote", 1, {q, host::real(3, 3), l, K, K}).error, "Dimension of training and testing data differs.");
  EXPECT_EQ(host::call("neighvote", 1, {q, t, l}).error, "Incorrect number of input arguments.");
  EXPECT_EQ(host::call("neighvote", 1, {q, t}).error, "Incorrect number of input arguments.");
  EXPECT_EQ(host::call("neighvote", 1, {}).error, "Incorrect number of input arguments.");
  host::fail_calloc_at(1);
  EXPECT_EQ(host::call("neighvote", 1, {q, t, l, K}).error, "Not enough memory for error cache.");
  host::fail_calloc_at(2);
  EXPECT_EQ(host::call("neighvote", 1, {q, t, l, K}).error, "Not enough memory for error cache.");
  const std::vector<std::vector<Array>> bad = {
      {q, t, l, host::scalar(0)},           {q, t, l, host::scalar(4)},
      {q, t, l, host::scalar(NAN)},         {q, t, host::row({1, 2}), K},
      {q, host::sparse_matrix(2, 3, {NAN}), l, K}, {q, t, host::row({1, NAN, 2}), K},
      {q, t, l, host::real(0, 0)},
  };
  for (const auto& args : bad) {
    auto r = host::call("neighvote", 1, args);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error, "");
  }
}

}  // namespace
