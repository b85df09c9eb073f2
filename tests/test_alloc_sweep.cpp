// Every mxCalloc of a representative call of each plug-in, failed in turn
// (k = 1, 2, ... up to the number the call makes): the call ends with one of
// its memory messages or, where the plug-in can do without the block (a packed
// copy, a cache), with the very same results; never a slot past max(nlhs, 1), a
// foreign mxFree or a block kept beyond those of a normal end; and the next
// call is unaffected.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "host.h"

namespace {

using host::Array;
using strings = std::vector<std::string>;

struct sweep_case {
  std::string plugin;
  int nlhs;
  std::vector<Array> args;
  strings messages;  // what a failed allocation may end the call with
};

const strings memory = {"Not enough memory."};
// The kernel name buffer: without it no name matches; then the result.
const strings kernel_name = {"Improper kernel identifier.", "Not enough memory."};

Array data(size_t d, size_t n, double shift) {
  std::vector<double> v(d * n);
  for (size_t i = 0; i < v.size(); ++i) v[i] = std::sin(1.7 * i + shift) * (i % 3 + 1);
  return host::real(d, n, v);
}

const std::vector<double> H = {4, 1, 0, 1, 1, 3, 1, 0, 0, 1, 5, 2, 1, 0, 2, 4};
const std::vector<double> f = {-1, -2, 1, -1};

std::vector<sweep_case> cases() {
  const Array X = data(3, 12, 0), labels = host::row({1, 2, 1, 2, 2, 1, 1, 2, 2, 1, 2, 1});
  const Array Hm = host::real(4, 4, H), fv = host::column(f), zeros = host::column({0, 0, 0, 0});
  auto s = host::scalar;
  std::vector<sweep_case> c = {
      {"kernel", 1, {X, host::text("rbf"), s(1.3)}, kernel_name},
      {"kernel", 1, {X, data(3, 11, 1), host::text("poly"), host::row({2, 1})}, kernel_name},
      {"featmap", 1, {data(3, 9, 2), data(12, 2, 3), host::column({0.5, -1}), X, host::text("rbf"), s(1)},
       kernel_name},
      {"selfsim", 1, {X, host::text("sigmoid"), host::row({0.5, 0.1})}, kernel_name},
      {"seqtrain", 6,
       {X, labels, host::text("rbf"), s(1), host::row({1, 10}), s(1e-3), s(1e-3),
        host::column({0, 0.5, 0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0}), s(0)},
       {"Improper kernel identifier.", "Not enough memory.", "Not enough memory for error cache."}},
      // Three results: kercnt rises where the cache could not be had.
      {"dualtrain", 3,
       {X, labels, host::text("rbf"), s(1), host::row({1, 10}), s(1e-3), s(1e-3),
        host::column({0, 0.5, 0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0}), s(0)},
       kernel_name},
      {"lintrain", 6, {data(1, 12, 4), labels, s(10), s(1e-3), s(1e-3)}, memory},
      {"neighvote", 1, {data(3, 5, 5), X, labels, s(3)}, {"Not enough memory for error cache."}},
      {"simplexqp", 5, {Hm, fv, s(1), host::uint16s(1, 4, {1, 2, 1, 3}), zeros, s(50), s(0), s(1e-6), s(0)}, memory},
      {"pairstep", 5,
       {Hm, fv, host::row({1, -1, 1, -1}), s(0), zeros, host::column({1, 1, 1, 1}), zeros, fv, s(50), s(1e-6),
        s(0)},
       memory},
  };
  for (const char* solver : {"mdm", "imdm"})
    c.push_back({"hullgap", 5,
                 {Hm, fv, host::row({1, 2, 1, 2}), host::text(solver), s(50), s(0), s(1e-6), s(INFINITY), s(0)},
                 memory});
  for (const char* solver : {"sca", "scas"})
    c.push_back({"posfit", 5, {Hm, fv, host::text(solver), s(50), s(0), s(1e-6), s(1e-6), s(0)}, memory});
  for (const char* solver : {"sca", "scas", "scamv"})
    c.push_back({"boxqp", 6, {Hm, fv, s(1), host::text(solver), s(50), s(0), s(1e-6), s(1e-6), s(0), zeros, fv},
                 memory});
  return c;
}

// The trainers draw sweep starts from rand(): every call starts it alike.
host::Result run(const sweep_case& c) {
  std::srand(1);
  return host::call(c.plugin, c.nlhs, c.args);
}

std::vector<std::vector<double>> results(const host::Result& r) {
  std::vector<std::vector<double>> v;
  for (const Array& a : r.out) v.push_back(host::values(a));
  return v;
}

TEST(AllocationSweep, EveryFailureEndsCleanly) {
  for (const sweep_case& c : cases()) {
    SCOPED_TRACE(c.plugin + " " + std::to_string(c.args.size()) + " arguments");
    const host::Result clean = run(c);
    ASSERT_TRUE(clean.ok) << clean.error;
    ASSERT_GT(clean.allocations, 0);
    for (ptrdiff_t k = 1; k <= clean.allocations; ++k) {
      SCOPED_TRACE("mxCalloc " + std::to_string(k) + " fails");
      host::fail_calloc_at(k);
      const host::Result r = run(c);
      EXPECT_TRUE(r.guards_intact);
      EXPECT_EQ(r.bad_frees, 0u);
      if (r.ok) {
        EXPECT_EQ(results(r), results(clean));
        EXPECT_LE(r.blocks_left, clean.blocks_left);
      } else {
        EXPECT_NE(std::find(c.messages.begin(), c.messages.end(), r.error), c.messages.end()) << r.error;
      }
    }
    const host::Result again = run(c);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(results(again), results(clean));
    EXPECT_EQ(again.blocks_left, clean.blocks_left);
  }
}

// A trainer keeps state between its own begin and end; a call that ends by an
// error in between (here each allocation failed in turn, as Ctrl-C would end
// it) must not leave the next call freeing its blocks again, whichever storage
// (full or sparse) either call has.
TEST(AllocationSweep, NextCallOnOtherStorageIsUnaffected) {
  const std::vector<double> x = {0.3, -1.2, 2.0, 0.0, -0.7, 1.1, 0.0, 0.4, -2.2, 1.6, 0.9, -0.1};
  const Array labels = host::row({1, 2, 1, 2}), full = host::real(3, 4, x), sparse = host::sparse_matrix(3, 4, x);
  auto s = host::scalar;
  for (const Array* first : {&full, &sparse})
    for (const Array* second : {&full, &sparse})
      for (const char* ker : {"linear", "rbf"}) {
        SCOPED_TRACE(std::string(first == &sparse ? "sparse" : "full") + " then " +
                     (second == &sparse ? "sparse " : "full ") + ker);
        const sweep_case a{"seqtrain", 6, {*first, labels, host::text(ker), s(1), s(10)}, {}};
        const sweep_case b{"seqtrain", 6, {*second, labels, host::text(ker), s(1), s(10)}, {}};
        const host::Result clean = run(b);
        ASSERT_TRUE(clean.ok) << clean.error;
        const ptrdiff_t calls = run(a).allocations;
        for (ptrdiff_t k = 1; k <= calls; ++k) {
          host::fail_calloc_at(k);
          run(a);
          const host::Result next = run(b);
          ASSERT_TRUE(next.ok) << "after mxCalloc " << k << " failed: " << next.error;
          EXPECT_EQ(next.bad_frees, 0u) << "after mxCalloc " << k << " failed";
          EXPECT_EQ(results(next), results(clean));
        }
      }
}

}  // namespace
