// seqtrain and lintrain through the own host, and the SMO core run directly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host.h"
#include "kernel_fun.h"
#include "kernel_rows.h"
#include "machine_settings.h"
#include "smo.h"
#include "smo_steps.h"

namespace {

using host::Array;
const double inf = INFINITY;

double first(const host::Result& r, size_t k) { return host::values(r.out.at(k)).at(0); }

// Two overlapping clouds in 2-D, labels 1/2.
void clouds(unsigned seed, size_t n, std::vector<double>& X, std::vector<double>& labels) {
  std::srand(seed);
  X.assign(2 * n, 0);
  labels.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    labels[i] = i % 2 ? 2 : 1;
    const double shift = labels[i] == 1 ? 0.7 : -0.7;
    for (int l = 0; l < 2; ++l) X[2 * i + l] = shift + (std::rand() / (double)RAND_MAX - 0.5) * 3;
  }
}

TEST(Lintrain, WorkedExampleAndEqualLabels) {
  auto r = host::call("lintrain", 6, {host::row({1, -1}), host::row({1, 2}), host::scalar(10),
                                      host::scalar(0.001), host::scalar(0.001)});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(host::values(r.out[0]), (std::vector<double>{0.5, 0.5}));
  EXPECT_EQ(first(r, 1), 0.0);
  EXPECT_TRUE(std::signbit(first(r, 1)));
  EXPECT_EQ(first(r, 2), 2);
  EXPECT_EQ(first(r, 3), 3);
  EXPECT_EQ(first(r, 4), 0);
  EXPECT_EQ(first(r, 5), 1);

  for (auto labels : {std::vector<double>{1, 1, 1}, std::vector<double>{2}}) {
    auto x = host::row(std::vector<double>(labels.size(), 1.5));
    auto e = host::call("lintrain", 6, {x, host::row(labels), host::scalar(1), host::scalar(1e-3), host::scalar(1e-3)});
    ASSERT_TRUE(e.ok) << e.error;
    EXPECT_EQ(host::values(e.out[0]), std::vector<double>(labels.size(), 0));
    EXPECT_TRUE(std::signbit(first(e, 1)));
    EXPECT_EQ(first(e, 2), 0);
    EXPECT_EQ(first(e, 3), 0);
    EXPECT_EQ(first(e, 4), 0);
    EXPECT_EQ(first(e, 5), inf);
  }
}

TEST(Lintrain, MessagesAndBadInput) {
  const Array x = host::row({1, -1, 2}), I = host::row({1, 2, 1}), s = host::scalar(1);
  EXPECT_EQ(host::call("lintrain", 2, {x, I, s, s}).error, "Incorrect number of input arguments.");
  EXPECT_EQ(host::call("lintrain", 1, {x, I, s, s, s}).error, "Not enough output arguments.");
  host::fail_calloc_at(1);
  EXPECT_EQ(host::call("lintrain", 2, {x, I, s, s, s}).error, "Not enough memory.");
  EXPECT_NE(host::call("lintrain", 2, {x, host::row({1, 2}), s, s, s}).error, "");
  EXPECT_NE(host::call("lintrain", 2, {host::sparse_matrix(1, 3), I, s, s, s}).error, "");
  EXPECT_NE(host::call("lintrain", 2, {host::row({1, NAN, 2}), I, s, s, s}).error, "");
  EXPECT_NE(host::call("lintrain", 2, {x, I, host::scalar(inf), s, s}).error, "");
  EXPECT_NE(host::call("lintrain", 2, {x, I, host::real(0, 0), s, s}).error, "");
  // eps = 0 must still end.
  auto r = host::call("lintrain", 2, {x, I, s, host::scalar(0), host::scalar(0)});
  EXPECT_TRUE(r.ok) << r.error;
}

TEST(Lintrain, LabelsOtherThanOneAndTwoAreRefused) {
  // Targets other than +1 and -1 sent the multipliers far outside [0, C], after
  // ten million steps (a fuzzer's find: C = 0.001 gave a multiplier of 1e306).
  const Array x = host::row({-63, 3, 6, 4.75}), s = host::scalar(0.001);
  for (double label : {-0.5, 0.0, 1.5, 3.0}) {
    auto r = host::call("lintrain", 2, {x, host::column({1, 2, label, 1}), s, s, s});
    EXPECT_EQ(r.error, "Input I must hold only labels 1 and 2.") << label;
  }
}

TEST(Seqtrain, TwoExamplesHandChecked) {
  // Same problem as the one-dimensional worked example: one step, 3 evaluations.
  const Array X = host::real(1, 2, {1, -1}), I = host::row({1, 2}), lin = host::text("linear");
  auto r = host::call("seqtrain", 6, {X, I, lin, host::scalar(0), host::scalar(10)});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(host::values(r.out[0]), (std::vector<double>{0.5, 0.5}));
  EXPECT_TRUE(first(r, 1) == 0 && std::signbit(first(r, 1)));
  EXPECT_EQ(first(r, 2), 2);
  EXPECT_EQ(first(r, 3), 3);
  EXPECT_EQ(first(r, 4), 0);
  EXPECT_EQ(first(r, 5), 1);

  // Per-class bound (read per class even with n = 2): a2 clips at C_1 = 0.2, a1
  // lands on its bound, the threshold follows the non-bound example; a final full
  // pass evaluates the bound example's output (2 more evaluations).
  r = host::call("seqtrain", 6, {X, I, lin, host::scalar(0), host::row({0.2, 10})});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(host::values(r.out[0]), (std::vector<double>{0.2, 0.2}));
  EXPECT_DOUBLE_EQ(first(r, 1), -0.6);
  EXPECT_EQ(first(r, 3), 5);
  EXPECT_EQ(first(r, 4), 0.5);
  EXPECT_DOUBLE_EQ(first(r, 5), 2.5);
}

TEST(Seqtrain, DegenerateProblemsEndAtOnce) {
  // Equal labels: no step possible, no evaluation; label 2 with u = 0 counts as error.
  auto r = host::call("seqtrain", 6, {host::real(2, 3, {1, 2, 3, 4, 5, 6}), host::row({2, 2, 2}),
                                      host::text("rbf"), host::scalar(1), host::scalar(1)});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(host::values(r.out[0]), std::vector<double>(3, 0));
  EXPECT_TRUE(std::signbit(first(r, 1)));
  EXPECT_EQ(first(r, 3), 0);
  EXPECT_EQ(first(r, 4), 1);
  EXPECT_EQ(first(r, 5), inf);

  // One example, warm start: the multiplier comes back unchanged; the starting
  // cache costs one evaluation.  With three results a tiny multiplier becomes 0.
  const Array X = host::real(1, 1, {2}), I = host::row({1}), lin = host::text("linear");
  r = host::call("seqtrain", 4, {X, I, lin, host::scalar(0), host::scalar(1), host::scalar(1e-3),
                                 host::scalar(1e-3), host::row({0.25}), host::scalar(0.5)});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(first(r, 0), 0.25);
  EXPECT_EQ(first(r, 1), 0.5);
  EXPECT_EQ(first(r, 3), 1);
  auto tiny = [&](int nlhs) {
    return host::call("seqtrain", nlhs, {X, I, lin, host::scalar(0), host::scalar(1), host::scalar(1e-3),
                                         host::scalar(1e-3), host::row({1e-10}), host::scalar(0)});
  };
  EXPECT_EQ(first(tiny(2), 0), 1e-10);
  EXPECT_EQ(first(tiny(3), 0), 0);
  EXPECT_EQ(first(tiny(3), 2), 0);
}

// The row cache changes only the time: with it off, holding one row, a few, or
// all, and on every thread count and vector unit, training gives the same
// multipliers, bias and counts bit for bit, warm starts included.
TEST(Seqtrain, SameBitsWhateverTheCacheThreadsAndUnit) {
  std::vector<double> x, labels;
  clouds(7, 150, x, labels);
  std::vector<double> start(150, 0);
  for (size_t i = 0; i < 150; i += 7) start[i] = 0.5;
  const Array X = host::real(2, 150, x), I = host::row(labels), rbf = host::text("rbf");
  auto train = [&](bool warm) {
    std::vector<Array> args = {X, I, rbf, host::scalar(0.8), host::row({3, 5}), host::scalar(1e-4), host::scalar(1e-4)};
    if (warm) args.insert(args.end(), {host::column(start), host::scalar(0.3)});
    std::srand(3);
    auto r = host::call("seqtrain", 6, args);
    EXPECT_TRUE(r.ok) << r.error;
    std::vector<double> all;
    for (const Array& a : r.out) {
      const std::vector<double> v = host::values(a);
      all.insert(all.end(), v.begin(), v.end());
    }
    return all;
  };
  for (bool warm : {false, true}) {
    std::vector<std::vector<double>> runs;
    // Rows of 160 doubles: none, one, two, six of them.
    for (const char* megabytes : {"0", "0.0013", "0.003", "0.008"}) {
      set_environment("SEQTRAIN_CACHE_MB", megabytes);
      runs.push_back(train(warm));
    }
    set_environment("SEQTRAIN_CACHE_MB", nullptr);
    for (const auto& run : under_every_setting([&] { return train(warm); })) runs.push_back(run);
    for (size_t k = 1; k < runs.size(); ++k)
      ASSERT_TRUE(runs[k].size() == runs[0].size() &&
                  std::memcmp(runs[k].data(), runs[0].data(), runs[0].size() * sizeof(double)) == 0)
          << "warm " << warm << " run " << k;
  }
}

TEST(Seqtrain, ResultSlotsAndWarmStart) {
  std::vector<double> x, labels;
  clouds(7, 40, x, labels);
  const Array X = host::real(2, 40, x), I = host::row(labels), rbf = host::text("rbf");
  // The blocks the argument reader takes (the kernel name's buffer, C) are
  // left for the host to reclaim when the call ends, by both trainers alike;
  // everything else is freed.  What is left must not grow with the data or
  // the work, and nothing may be freed twice.
  std::vector<double> x2, labels2;
  clouds(8, 120, x2, labels2);
  const Array X2 = host::real(2, 120, x2), I2 = host::row(labels2);
  size_t left = 0;
  for (const char* trainer : {"seqtrain", "dualtrain"}) {
    SCOPED_TRACE(trainer);
    for (int nlhs : {0, 1, 2, 6, 7}) {
      if (nlhs == 7 && std::string(trainer) == "seqtrain") continue;
      auto r = host::call(trainer, nlhs, {X, I, rbf, host::scalar(1), host::scalar(1)});
      ASSERT_TRUE(r.ok) << r.error;
      EXPECT_TRUE(r.guards_intact);
      EXPECT_EQ(r.bad_frees, 0u);
      if (left == 0) left = r.blocks_left;
      EXPECT_EQ(r.blocks_left, left);
      for (int k = 0; k < std::max(nlhs, 1); ++k) EXPECT_NE(r.out[k], nullptr);
      auto larger = host::call(trainer, nlhs, {X2, I2, rbf, host::scalar(1), host::scalar(100)});
      ASSERT_TRUE(larger.ok) << larger.error;
      EXPECT_EQ(larger.blocks_left, left);
      EXPECT_EQ(larger.bad_frees, 0u);
    }
  }
  // dualtrain takes an empty Alpha and bias as no start; seqtrain, and
  // dualtrain when only one is empty, refuse them as documented.
  const Array none = host::real(0, 0), zeros = host::row(std::vector<double>(40, 0.0));
  const std::vector<Array> plain = {X, I, rbf, host::scalar(1), host::scalar(1), host::scalar(1e-3), host::scalar(1e-3)};
  auto with = [&](std::vector<Array> start) {
    std::vector<Array> args = plain;
    args.insert(args.end(), start.begin(), start.end());
    return args;
  };
  const auto unstarted = host::call("dualtrain", 2, plain);
  ASSERT_TRUE(unstarted.ok) << unstarted.error;
  for (const auto& args : {with({none, none}), with({none, none, host::scalar(0)})}) {
    const auto r = host::call("dualtrain", 2, args);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(host::values(r.out[0]), host::values(unstarted.out[0]));
  }
  EXPECT_EQ(host::call("seqtrain", 2, with({none, none})).error, "Input Alpha must be a vector.");
  EXPECT_EQ(host::call("dualtrain", 2, with({none, host::scalar(0)})).error, "Input Alpha must be a vector.");
  EXPECT_EQ(host::call("dualtrain", 2, with({zeros, none})).error, "Input bias must be a scalar.");
  auto r = host::call("seqtrain", 4, {X, I, rbf, host::scalar(1), host::scalar(1)});
  auto again = host::call("seqtrain", 4, {X, I, rbf, host::scalar(1), host::scalar(1), host::scalar(1e-3),
                                          host::scalar(1e-3), r.out[0], r.out[1]});
  ASSERT_TRUE(again.ok) << again.error;
  const auto a = host::values(r.out[0]), b = host::values(again.out[0]);
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-3);
  EXPECT_LT(first(again, 3), first(r, 3));
}

// dualtrain reads its call as seqtrain does: both give these messages.
TEST(Seqtrain, DocumentedMessagesInOrder) {
  const Array X = host::real(1, 4, {1, 2, 3, 4}), I = host::row({1, 2, 1, 2}), k = host::text("linear");
  const Array z = host::scalar(0), one = host::scalar(1), v2 = host::row({1, 2});
  struct Case {
    std::vector<Array> args;
    const char* msg;
  };
  const std::vector<Case> cases = {
      {{X, I, k, z}, "Not enough input arguments."},
      {{host::text("ab"), I, k, z, one}, "Input X must be a real matrix."},
      {{X, host::real(2, 2), k, z, one}, "Input I must be a real vector."},
      {{X, I, host::text("Linear"), z, one}, "Improper kernel identifier."},
      {{X, I, k, z, host::real(2, 2)}, "Improper input argument C."},
      {{X, I, k, z, host::row({1, 2, 3})}, "Improper argument C."},
      {{X, I, k, z, one, v2}, "Input eps must be a scalar."},
      {{X, I, k, z, one, one, v2}, "Input tol must be a scalar."},
      {{X, I, k, z, one, one, one, host::real(2, 2)}, "Input Alpha must be a vector."},
      // A short label vector with a bad bias still reports the documented message.
      {{X, host::row({1, 2}), k, z, one, one, one, host::row({0, 0, 0, 0}), v2}, "Input bias must be a scalar."},
  };
  for (const char* trainer : {"seqtrain", "dualtrain"})
    for (const auto& c : cases) EXPECT_EQ(host::call(trainer, 2, c.args).error, c.msg) << trainer;
  for (ptrdiff_t at : {2, 3}) {
    host::fail_calloc_at(at);
    EXPECT_EQ(host::call("seqtrain", 2, {X, I, k, z, one}).error, "Not enough memory.");
  }
  host::fail_calloc_at(4);
  EXPECT_EQ(host::call("seqtrain", 2, {X, I, k, z, one}).error, "Not enough memory for error cache.");
}

TEST(Seqtrain, LabelsOtherThanOneAndTwoAreRefused) {
  // Targets other than +1 and -1 left the box too (a fuzzer's find: labels 0.1
  // and 4 ran ten million steps and returned a multiplier of 7.1 for C = 1).
  const Array X = host::real(2, 4, {1, 2, 4.875, 4.875, 4.875, -0.5, 0.5, 0}), C = host::column({1, 2, 1, 2});
  for (const char* trainer : {"seqtrain", "dualtrain"})
    for (const Array& I : {host::row({0.1, 2, 2, 4}), host::row({1, 2, 0, 2}), host::row({1, 2, 1.5, 2})})
      EXPECT_EQ(host::call(trainer, 2, {X, I, host::text("linear"), host::real(0, 4), C}).error,
                "Input I must hold only labels 1 and 2.");
}

TEST(Seqtrain, BadInputIsRefusedNeverReadPastOrSpun) {
  const Array X = host::real(1, 4, {1, 2, 3, 4}), I = host::row({1, 2, 1, 2}), k = host::text("linear");
  const Array z = host::scalar(0), one = host::scalar(1), rbf = host::text("rbf");
  const std::vector<std::vector<Array>> bad = {
      {X, host::row({1, 2}), k, z, one},                                            // short labels
      {X, I, k, z, one, one, one, host::row({0, 0})},                               // short Alpha
      {host::sparse_matrix(1, 4, {1, NAN}), I, k, z, one},                          // NaN in sparse data
      {X, I, k, z, host::sparse_matrix(1, 4)},                                      // sparse C
      {X, I, rbf, host::real(0, 0), one},                                           // rbf without width
      {host::real(1, 4, {1, NAN, 3, 4}), I, k, z, one},                             // NaN data
      {X, host::row({1, 2, NAN, 2}), k, z, one},                                    // NaN label
      {X, I, k, z, host::scalar(inf)},                                              // Inf C: hard margin would spin
      {X, I, rbf, host::scalar(NAN), one},                                          // NaN width
      {X, I, k, z, one, host::scalar(NAN)},                                         // NaN eps
      {X, I, k, z, one, one, one, host::row({0, inf, 0, 0})},                       // Inf start
      {X, I, k, z, one, one, one, host::row({0, 0, 0, 0}), host::scalar(-inf)},    // Inf bias
  };
  for (const char* trainer : {"seqtrain", "dualtrain"}) {
    SCOPED_TRACE(trainer);
    for (const auto& args : bad) {
      auto r = host::call(trainer, 2, args);
      EXPECT_FALSE(r.ok);
      EXPECT_NE(r.error, "");
    }
    // A negative bound leaves an empty box: training used to push multipliers
    // below 0 and never end.
    for (const Array& c : {host::row({1, -1}), host::row({1, 1, -0.5, 1})})
      EXPECT_EQ(host::call(trainer, 2, {X, I, k, z, c}).error, "Input C must not be negative.");
    // A start outside [0, C] was never brought back: the steps ran to their
    // limit and returned multipliers far outside the box.  The bound of each
    // example counts.
    for (const Array& start : {host::row({0, -1e-17, 0, 0}), host::row({-1e150, 0, 0, 0}),
                               host::row({0, 0, 0, 1.5}), host::row({0, 1.5, 0, 0})})
      EXPECT_EQ(host::call(trainer, 2, {X, I, k, z, host::row({2, 1}), one, one, start, z}).error,
                "Input Alpha must lie between 0 and C for every example.");
    EXPECT_TRUE(
        host::call(trainer, 2, {X, I, k, z, host::row({2, 1}), one, one, host::row({1, 1, 0.5, 0.5}), z}).ok);
    // Overlapping labels with rbf width 0 (NaN kernel diagonal) still end in
    // seqtrain, as documented; dualtrain refuses the width instead.
    const Array Xo = host::real(1, 4, {1, 1.5, 1.2, 0.9});
    EXPECT_EQ(host::call(trainer, 6, {Xo, I, rbf, z, one}).ok, std::string(trainer) == "seqtrain");
    EXPECT_TRUE(host::call(trainer, 6, {Xo, I, k, z, host::scalar(1e6), z, z}).ok);
  }
}

// Checks after the documented ones: dualtrain, regtrain and novtrain refuse an
// rbf width that makes every kernel value NaN or constant, dualtrain and
// neighvote refuse more labels than examples (seqtrain reads the first n).
TEST(Dualtrain, ExtraLabelsAndUselessWidthsAreRefused) {
  const Array X = host::real(1, 4, {1, 2, 3, 4}), I = host::row({1, 2, 1, 2}), rbf = host::text("rbf");
  const Array one = host::scalar(1), long_I = host::row({1, 2, 1, 2, 1});
  const char* width = "Kernel argument of rbf must be a positive width.";
  for (double w : {0.0, -1.0}) {
    const Array arg = host::scalar(w);
    EXPECT_EQ(host::call("dualtrain", 2, {X, I, rbf, arg, one}).error, width);
    EXPECT_EQ(host::call("regtrain", 2, {X, I, rbf, arg, one}).error, width);
    EXPECT_EQ(host::call("novtrain", 2, {X, rbf, arg, host::scalar(0.5)}).error, width);
  }
  EXPECT_EQ(host::call("dualtrain", 2, {X, long_I, rbf, one, one}).error,
            "Input I must hold exactly one label per column of X.");
  EXPECT_TRUE(host::call("seqtrain", 2, {X, long_I, rbf, one, one}).ok);
  EXPECT_EQ(host::call("neighvote", 1, {X, X, long_I, one}).error,
            "Training labels must hold exactly one label per training vector.");
  // The documented messages still come first.
  EXPECT_EQ(host::call("dualtrain", 2, {X, long_I, rbf, host::scalar(0), host::scalar(-1)}).error,
            "Input C must not be negative.");
}

// The core, run directly on a random problem: the cache invariant, the box and
// equality constraints and the KKT conditions hold when training ends.
struct Core : ::testing::Test {
  std::vector<double> x, labels, y, C, a, cache;
  double threshold = 0;
  int kernel_id = 2;
  const double* kernel_arg = nullptr;
  host::Scope scope;
  bool begun = false;
  // The training scratch, taken anew after the test changed data or kernel.
  void begin(double cache_bytes = 1e9) {
    if (begun) smo_end();
    point_state();
    smo_begin(cache_bytes);
    begun = true;
  }
  void TearDown() override {
    if (begun) smo_end();
  }
  void set_up(size_t n, double c) {
    clouds(11, n, x, labels);
    y.resize(n);
    for (size_t i = 0; i < n; ++i) y[i] = 3 - 2 * labels[i];
    C.assign(n, c);
    a.assign(n, 0);
    cache.assign(n, 0);
    static const double width[1] = {1.0};
    kernel_id = 2;
    kernel_arg = width;
    point_state();
  }
  // The one place the core's and the kernel library's state is set: from the
  // members above, as they stand.
  void point_state() {
    N = static_cast<unsigned>(y.size());
    target = y.data();
    alpha = a.data();
    const_C = C.data();
    error_cache = cache.data();
    b = &threshold;
    eps = 1e-8;
    tolerance = 1e-6;
    ker = kernel_id;
    arg1 = kernel_arg;
    dataA = dataB = x.data();
    dim = 2;
    ker_cnt = 0;
  }
};

TEST_F(Core, TrainingEndsInAnOptimalState) {
  set_up(50, 2);
  begin();
  runSMO();
  double balance = 0;
  for (ptrdiff_t i = 0; i < 50; ++i) {
    balance += a[i] * y[i];
    ASSERT_GE(a[i], 0);
    ASSERT_LE(a[i], C[i]);
    const double E = learned_func(i) - y[i];
    const double r = E * y[i];
    if (a[i] == 0) {
      EXPECT_GE(r, -2 * tolerance);
    } else if (a[i] == C[i]) {
      EXPECT_LE(r, 2 * tolerance);
    } else {
      EXPECT_NEAR(cache[i], E, 1e-9);
      EXPECT_LE(std::fabs(r), 2 * tolerance);
    }
  }
  EXPECT_NEAR(balance, 0, 1e-9);
}

TEST_F(Core, PairStepTiesAndSnapping) {
  set_up(2, 1);
  // Identical examples: eta = 0, the objective comparison moves a2 to H.
  x = {1, 1, 1, 1};
  y = {1, -1};
  begin();
  ASSERT_EQ(takeStep(0, 1), 1);
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(a[1], 1);
  EXPECT_EQ(threshold, 0);
  EXPECT_EQ(ker_cnt, 3);
  EXPECT_EQ(takeStep(1, 1), 0);

  // a2 clipped to L = a2old - a1old: a1 = a1old + (L - a2old) can round to a tiny
  // positive residue; it must land exactly on 0, with a2 moved to match.
  x = {0, 0, 1, 1};
  double p = 0, q = 0;
  for (int i = 1; i < 1000 && p == 0; ++i)
    for (int j = i + 1; j < 1000; ++j) {
      const double pi = i * 0.001, qj = j * 0.001;
      const double residue = pi + ((qj - pi) - qj);
      if (residue > 0 && residue < 1e-12) {
        p = pi;
        q = qj;
        break;
      }
    }
  ASSERT_GT(p, 0) << "no rounding residue found";
  a = {p, q};
  cache = {10, -10};  // both non-bound: errors come from the cache
  threshold = 0;
  begin();
  ASSERT_EQ(takeStep(0, 1), 1);
  EXPECT_EQ(a[0], 0.0);
  EXPECT_NEAR(a[1], q - p, 1e-15);
  EXPECT_EQ(cache[1], 0);

  // A huge bound must not widen the snapping margin past the multipliers
  // themselves: the first step of the worked example gives 0.5 and 0.5.
  x = {1, 0, -1, 0};
  a = {0, 0};
  C = {1e15, 1e15};
  kernel_id = 0;
  threshold = 0;
  begin();
  ASSERT_EQ(takeStep(0, 1), 1);
  EXPECT_EQ(a, (std::vector<double>{0.5, 0.5}));
}

// The shared pieces of the pair step, on random feasible pairs of both signs
// and both kinds of eta: a2 stays in [L, H] inside [0, C2], a1 ends in [0, C1]
// (exactly on a bound when snapped), and a1 + s*a2 keeps its value.
TEST(SmoSteps, PairStepKeepsBoxesAndTheSum) {
  std::srand(11);
  const auto draw = [] { return std::rand() / static_cast<double>(RAND_MAX); };
  for (int k = 0; k < 4000; ++k) {
    const double s = k % 2 ? 1 : -1, C1 = 2 * draw(), C2 = 2 * draw();
    const double a1old = k % 7 ? C1 * draw() : 0, a2old = k % 11 ? C2 * draw() : C2;
    const pair_box box = box_of_pair(s, a1old, a2old, C1, C2);
    ASSERT_TRUE(box.L >= 0 && box.L <= box.H && box.H <= C2) << k;
    const double eta = k % 5 ? -3 * draw() : 0;
    double a2 = new_a2(eta, s, 2 * draw() - 1, 2 * draw() - 1, a2old, box, 1e-3);
    ASSERT_TRUE(a2 >= box.L && a2 <= box.H) << k;
    if (moves_nothing(a2, a2old, 1e-3)) continue;
    double a1 = a1old - s * (a2 - a2old);
    snap_to_bounds(a1, a2, s, C1, 1e-12);
    EXPECT_TRUE(a1 >= 0 && a1 <= C1) << k;
    EXPECT_NEAR(a1 + s * a2, a1old + s * a2old, 1e-12) << k;
  }
  // The threshold: b1 while a1 is free, else b2 while a2 is, else the mean.
  EXPECT_EQ(new_threshold(1, 2, 0.5, 1, 0.5, 1), 1);
  EXPECT_EQ(new_threshold(1, 2, 1, 1, 0.5, 1), 2);
  EXPECT_EQ(new_threshold(1, 2, 0, 1, 1, 1), 1.5);
  // A step that moves nothing ends whatever eps is.
  EXPECT_TRUE(moves_nothing(0.5, 0.5, -1));
  EXPECT_FALSE(moves_nothing(0.6, 0.5, 0));
  EXPECT_TRUE(moves_nothing(0.5 + 1e-6, 0.5, 1e-3));
}

// The first choice of partner is the non-bound example whose cached error is
// farthest from the examined one's; of equally far ones, the first in order.
TEST_F(Core, FirstChoicePartnerIsTheFirstFarthest) {
  const struct {
    std::vector<double> errors;
    ptrdiff_t partner;
  } cases[] = {{{1, 1, 1}, 1}, {{1, 1.2, 1}, 2}, {{1.2, 1, 1.2}, 1}, {{1, 1, 1.2}, 3}, {{1, -4, 1}, 1}};
  for (const auto& c : cases) {
    set_up(4, 1);
    kernel_id = 0;
    x = {1, 0, -1, 0, -1, 0.5, -1, -0.5};
    y = {1, -1, -1, -1};
    a = {0, 0.5, 0.5, 0.5};
    cache = {0, c.errors[0], c.errors[1], c.errors[2]};
    threshold = 2;  // example 0: E = -1.5, a KKT violation
    begin();
    ASSERT_EQ(examineExample(0), 1);
    for (ptrdiff_t i = 1; i < 4; ++i) EXPECT_EQ(a[i] != 0.5, i == c.partner) << "partner " << c.partner << ", example " << i;
  }
}

// The kernel values of the core against kernel() one pair at a time: same
// bits and the same count for every kernel, with the row cache off, holding one
// row, and holding all, and with lists that end inside a block of lanes.
TEST_F(Core, KernelValuesMatchThePlainPath) {
  set_up(23, 1);
  static const double args[4][2] = {{0, 0}, {3, 0.5}, {0.7, 0}, {0.4, -0.2}};
  auto same = [](double u, double v) { return std::memcmp(&u, &v, sizeof u) == 0; };
  for (double cache_bytes : {0.0, 64 * 8.0, 1e9}) {
    for (int k = 0; k < 4; ++k) {
      kernel_id = k;
      kernel_arg = args[k];
      for (ptrdiff_t i = 0; i < 23; ++i) a[i] = i % 3 ? 0.1 * i : 0;
      begin(cache_bytes);
      for (ptrdiff_t count : {ptrdiff_t{0}, ptrdiff_t{1}, ptrdiff_t{4}, ptrdiff_t{17}, ptrdiff_t{23}}) {
        std::vector<ptrdiff_t> cols(count);
        for (ptrdiff_t l = 0; l < count; ++l) cols[l] = (l * 5 + 3) % 23;
        std::vector<double> row6(count), row9(count);
        kernel_values(6, cols.data(), count, row6.data(), true);
        kernel_values(9, cols.data(), count, row9.data(), false);
        for (ptrdiff_t l = 0; l < count; ++l) {
          ASSERT_TRUE(same(row6[l], kernel(6, cols[l]))) << k << " " << l;
          ASSERT_TRUE(same(row9[l], kernel(9, cols[l]))) << k << " " << l;
          ASSERT_TRUE(same(kernel_entry(cols[l], 9), kernel(9, cols[l]))) << k << " " << l;
        }
      }
      // A row handed out stays valid while the next is asked for, even when it
      // is the only row of a non-support vector in a full cache.
      if (cache_bytes == 64 * 8.0) {
        a[0] = 0;
        begin(cache_bytes);
        const double* row0 = kernel_row(0, true);
        const double* row1 = kernel_row(1, true);
        ASSERT_NE(row0, nullptr);
        if (row1) {
          ASSERT_NE(row1, row0);
        }
        for (ptrdiff_t j = 0; j < 23; ++j) ASSERT_TRUE(same(row0[j], kernel(0, j))) << k << " " << j;
      }
      // learned_func sums alpha_i y_i K(i, k) in ascending i over alpha_i > 0,
      // and counts one evaluation per term.
      threshold = 0.25;
      for (ptrdiff_t j : {ptrdiff_t{0}, ptrdiff_t{11}, ptrdiff_t{22}, ptrdiff_t{12}}) {
        double sum = 0;
        ptrdiff_t evals = 0;
        for (ptrdiff_t i = 0; i < 23; ++i)
          if (a[i] > 0) {
            sum = sum + a[i] * y[i] * kernel(i, j);
            ++evals;
          }
        ker_cnt = 0;
        ASSERT_TRUE(same(learned_func(j), sum - threshold)) << k << " " << j;
        ASSERT_EQ(ker_cnt, evals);
      }
    }
  }
}

}  // namespace

// widetrain: the returned w minimizes the primal it reports.  For each loss the
// primal is recomputed here from w and bias and compared with small moves of
// every weight (a convex function is at its minimum where no move lowers it).
double linear_primal(const std::vector<double>& X, const std::vector<double>& labels, const std::vector<double>& v,
                     double C, int loss) {
  double p = 0;
  for (double x : v) p += 0.5 * x * x;
  for (size_t i = 0; i < labels.size(); ++i) {
    const double y = labels[i] == 1 ? 1 : -1;
    const double m = y * (v[0] * X[2 * i] + v[1] * X[2 * i + 1] + v[2]);
    p += C * (loss == 0 ? std::max(0.0, 1 - m) : loss == 1 ? std::pow(std::max(0.0, 1 - m), 2) : std::log1p(std::exp(-m)));
  }
  return p;
}

TEST(Widetrain, MinimizesItsPrimalAndRepeatsForASeed) {
  std::vector<double> X, labels;
  clouds(21, 40, X, labels);
  const char* losses[] = {"l1svm", "l2svm", "logistic"};
  for (int loss = 0; loss < 3; ++loss) {
    const double C = 0.7;
    auto call = [&](double seed) {
      return host::call("widetrain", 4, {host::real(2, 40, X), host::row(labels), host::text(losses[loss]),
                                         host::scalar(C), host::scalar(1e-6), host::scalar(1), host::scalar(seed)});
    };
    auto r = call(3);
    ASSERT_TRUE(r.ok) << r.error;
    const auto w = host::values(r.out[0]);
    const std::vector<double> v = {w[0], w[1], first(r, 1)};
    const double primal = linear_primal(X, labels, v, C, loss);
    EXPECT_NEAR(mxGetScalar(mxGetField(r.out[2].get(), 0, "primal")), primal, 1e-9 * primal) << losses[loss];
    EXPECT_LE(mxGetScalar(mxGetField(r.out[2].get(), 0, "dual")), primal * (1 + 1e-12)) << losses[loss];
    for (int k = 0; k < 3; ++k)
      for (double step : {-1e-3, 1e-3}) {
        auto moved = v;
        moved[k] += step;
        EXPECT_GE(linear_primal(X, labels, moved, C, loss), primal - 1e-6) << losses[loss] << " weight " << k;
      }
    // The dual variables lie in their box: [0, C] for the hinge, (0, C) for logistic.
    for (double a : host::values(r.out[3])) {
      EXPECT_GE(a, 0) << losses[loss];
      if (loss != 1) { EXPECT_LE(a, C) << losses[loss]; }
    }
    // A seed gives the same bits; another seed's order reaches the same minimum.
    auto again = call(3), other = call(4);
    EXPECT_EQ(host::values(again.out[0]), w) << losses[loss];
    const auto w2 = host::values(other.out[0]);
    EXPECT_NEAR(linear_primal(X, labels, {w2[0], w2[1], first(other, 1)}, C, loss), primal, 1e-6 * primal);
  }
}

TEST(Widetrain, RefusesBadInputInOrder) {
  const Array X = host::real(2, 3, {1, 2, 3, 4, 5, 6}), I = host::row({1, 2, 1}), loss = host::text("l2svm");
  const struct {
    std::vector<Array> args;
    const char* message;
  } cases[] = {
      {{X, I}, "Not enough input arguments."},
      {{X, I, loss, host::scalar(1), host::scalar(0.1), host::scalar(1), host::scalar(1), host::scalar(1)},
       "Too many input arguments."},
      {{host::complex_matrix(2, 3), I, loss}, "Input X must be a real double or single matrix."},
      {{X, host::row({1, 2}), loss}, "Input I must be a real full double vector with one label per column of X."},
      {{X, host::real(3, 3), loss}, "Input I must be a real full double vector with one label per column of X."},
      {{X, I, host::scalar(1)}, "Input loss must be a string."},
      {{X, I, host::text("hinge")}, "Unknown loss: use 'l1svm', 'l2svm' or 'logistic'."},
      {{X, I, host::text("l2svm_and_more_words")}, "Unknown loss: use 'l1svm', 'l2svm' or 'logistic'."},
      {{X, I, loss, host::row({1, 2, 3})}, "Input C must be a real full double scalar or two values, one per class."},
      {{X, I, loss, host::row({1, 0})}, "Input C must be finite and positive."},
      {{X, I, loss, host::scalar(NAN)}, "Input C must be finite and positive."},
      {{X, I, loss, host::scalar(1), host::scalar(0)}, "Input eps must be a finite positive scalar."},
      {{X, I, loss, host::scalar(1), host::scalar(inf)}, "Input eps must be a finite positive scalar."},
      {{X, I, loss, host::scalar(1), host::scalar(0.1), host::scalar(NAN)}, "Input B must be a finite scalar."},
      {{X, I, loss, host::scalar(1), host::scalar(0.1), host::scalar(1), host::row({1, 2})},
       "Input seed must be a finite scalar."},
      {{host::real(2, 3, {1, 2, inf, 4, 5, 6}), I, loss}, "Input X must not contain NaN or Inf."},
      {{host::sparse_matrix(2, 3, {1, 0, NAN, 0, 0, 1}), I, loss}, "Input X must not contain NaN or Inf."},
      {{X, host::row({1, NAN, 2}), loss}, "Input I must not contain NaN or Inf."},
      {{X, host::row({1, 3, 2}), loss}, "Input I must hold only labels 1 and 2, or 1 and -1."},
  };
  for (const auto& c : cases) {
    auto r = host::call("widetrain", 1, c.args);
    EXPECT_FALSE(r.ok) << c.message;
    EXPECT_EQ(r.error, c.message);
    EXPECT_TRUE(r.guards_intact);
  }
}
