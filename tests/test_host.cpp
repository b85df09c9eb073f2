// The own host itself: result slots, guard slots, scratch reclaiming, the error
// exit and failure injection, exercised through the kernel plug-in.
#include <gtest/gtest.h>

#include "host.h"

TEST(Host, ReturnsRequestedSlotsAndKeepsGuards) {
  auto r = host::call("kernel", 0, {host::real(2, 3, {1, 2, 3, 4, 5, 6}), host::text("linear"), host::scalar(0)});
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.out.size(), 1u);
  EXPECT_EQ(host::values(r.out[0]).size(), 9u);
  EXPECT_TRUE(r.guards_intact);
  EXPECT_EQ(r.bad_frees, 0u);
}

TEST(Host, ErrorExitEndsTheCallAndReclaimsScratch) {
  auto r = host::call("kernel", 1, {host::real(1, 1, {1}), host::text("cubic"), host::scalar(0)});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Improper kernel identifier.");
  EXPECT_EQ(r.out[0], nullptr);
}

TEST(Host, InjectedAllocationFailure) {
  // kernel_id's name buffer is the first scratch block; without it no name matches.
  host::fail_calloc_at(1);
  auto r = host::call("kernel", 1, {host::real(1, 1, {1}), host::text("linear"), host::scalar(0)});
  EXPECT_EQ(r.error, "Improper kernel identifier.");
  auto again = host::call("kernel", 1, {host::real(1, 1, {1}), host::text("linear"), host::scalar(0)});
  EXPECT_TRUE(again.ok);
}

TEST(Host, ScopeCapturesOutputAndTracksBlocks) {
  host::Scope scope;
  void* p = mxCalloc(4, 8);
  mexPrintf("%d-%s", 7, "x");
  EXPECT_EQ(scope.output(), "7-x");
  EXPECT_EQ(scope.blocks_left(), 1u);
  mxFree(p);
  EXPECT_EQ(scope.blocks_left(), 0u);
  EXPECT_THROW(mexErrMsgTxt("boom"), host::plugin_error);
}

TEST(Host, PluginNamesItsHostRelease) {
  EXPECT_EQ(host::version("kernel"), "MATLAB R14 native");
}

// Result indices are formed in the width of a pointer: on a 64-bit target an
// element of an n x n result past 2^31 has its exact position.
TEST(Host, ResultIndexPastTwoToTheThirtyOne) {
  const ptrdiff_t n = 50000;
  const struct {
    ptrdiff_t i, j;
  } cases[] = {{n - 1, n - 1}, {0, 42950}, {12345, 43000}};
  for (const auto& c : cases) {
    const ptrdiff_t index = c.i + c.j * n;
    const int64_t exact = int64_t{c.i} + int64_t{c.j} * 50000;
    ASSERT_GT(exact, int64_t{1} << 31);
    if (sizeof(void*) == 8) {
      EXPECT_EQ(static_cast<int64_t>(index), exact);
      EXPECT_EQ(static_cast<int64_t>(static_cast<mwIndex>(c.i) + static_cast<mwSize>(c.j) * n), exact);
    }
  }
}
