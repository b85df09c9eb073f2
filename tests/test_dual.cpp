// The kernel column cache of the dual solver, run directly: whatever the swaps,
// reshapes and budget, every column it serves has the bits of pair_kernel.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "column_cache.h"
#include "host.h"

namespace {

TEST(ColumnCache, ServedColumnsHaveThePairKernelsBitsThroughSwapsAndReshapes) {
  const long d = 3, n = 70;
  std::mt19937 random(4);
  std::normal_distribution<double> normal;
  std::vector<double> X(d * n);
  for (double& v : X) v = normal(random);
  const double width = 0.8;
  const kernel_spec k{kernel_type::rbf, &width, X.data(), X.data(), d};
  // Budgets: no cache, room for a few shortened columns, room for all.
  for (double budget : {0.0, 5 * 32 * 8.0, 1e7}) {
    SCOPED_TRACE(budget);
    host::Scope scope;
    std::vector<long> example_at(n);
    for (long t = 0; t < n; ++t) example_at[t] = (t * 7) % n;
    column_cache c;
    column_cache_open(c, k, n, n, example_at.data(), budget);
    long active = n;
    for (int round = 0; round < 40; ++round) {
      for (int r = 0; r < 6; ++r) {
        const long e = random() % n;
        const double* col = cached_column(c, e, active, r % 2);
        for (long t = 0; t < active; ++t) {
          const double want = pair_kernel(k, e, example_at[t]);
          ASSERT_EQ(std::memcmp(&col[t], &want, sizeof want), 0) << "round " << round << " position " << t;
        }
      }
      // Shrinking swaps positions out of the active set; now and then all return.
      if (round % 10 == 9) {
        active = n;
      } else {
        for (int s = 0; s < 5 && active > 2; ++s) {
          const long p = random() % (active - 1);
          column_swap(c, p, --active);
        }
      }
      column_cache_reshape(c, active);
    }
    column_cache_close(c);
    EXPECT_EQ(scope.blocks_left(), 0u);
  }
}

}  // namespace
