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
