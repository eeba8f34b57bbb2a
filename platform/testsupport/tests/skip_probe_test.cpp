#include <gtest/gtest.h>

namespace {

// Run by the test main's tests only (it is no ctest test): one test that skips itself, and one
// suite whose set-up fails, whose tests GoogleTest by itself reports as skipped.
TEST(SkipProbe, SkipsItself) { GTEST_SKIP() << "skipped on purpose"; }

TEST(SkipProbe, Passes) { SUCCEED(); }

class SkipProbeFailedSetUp : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { FAIL() << "the suite's set-up failed on purpose"; }
};

TEST_F(SkipProbeFailedSetUp, NeverRuns) { SUCCEED(); }

}  // namespace
