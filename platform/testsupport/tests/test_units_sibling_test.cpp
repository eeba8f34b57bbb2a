/*
 * Two passing tests whose names and order test_units_test.cpp expects in a listing.
 */
#include <gtest/gtest.h>

namespace {

TEST(TestUnitsSibling, RunsInItsOwnProgram) { SUCCEED(); }

TEST(TestUnitsSibling, IsListedWithItsSuite) { SUCCEED(); }

}  // namespace
