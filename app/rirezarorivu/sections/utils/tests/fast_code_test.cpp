#include <gtest/gtest.h>

#include <memory>

#include "fast_code_retry_count.h"
#include "fast_code_utils.h"
#include "manual_time_source.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct TextCase {
  QString input;
  QString expected;
};

TEST(FastCodeUtilsTable, DisplayFormKeepsTenDigitsInGroupsOfThree) {
  const TextCase cases[] = {
      {u"k 123-456-789 01"_s, u"123 456 7890"_s},
      {u"12"_s, u"12"_s},
      {u"123"_s, u"123"_s},
      {u"1234"_s, u"123 4"_s},
      {u"12345"_s, u"123 45"_s},
      {u"123456"_s, u"123 456"_s},
      {u"12345678"_s, u"123 456 78"_s},
      {u"123456789"_s, u"123 456 789"_s},
      {u"k\t1 2\n3"_s, u"123"_s},
      // Full-width digits are no partner ID digits.
      {u"\uFF11\uFF12\uFF13"_s, QString()},
      {u"abc"_s, QString()},
      {QString(), QString()},
  };
  for (const TextCase& c : cases) EXPECT_EQ(FastCodeUtils::getShowFastCode(c.input), c.expected) << c.input.toStdString();
}

TEST(FastCodeUtilsTable, PrefixRulesLeaveACapitalKAndEmptyCodesAlone) {
  EXPECT_EQ(FastCodeUtils::getFastCodeRemovePrefix(u"K123"_s), u"123"_s);
  EXPECT_EQ(FastCodeUtils::getFastCodeRemovePrefix(u"k123"_s), u"123"_s);
  EXPECT_EQ(FastCodeUtils::getFastCodeRemovePrefix(u"123"_s), u"123"_s);
  EXPECT_EQ(FastCodeUtils::getFastCodeAddPrefix(u"K123"_s), u"K123"_s);
  EXPECT_EQ(FastCodeUtils::getFastCodeAddPrefix(u"123"_s), u"k123"_s);
  EXPECT_EQ(FastCodeUtils::getFastCodeAddPrefix(QString()), QString());
}

TEST(FastCodeUtilsTable, WhitespaceRules) {
  EXPECT_FALSE(FastCodeUtils::isNoSpaceEqual(u""_s, u" "_s));
  EXPECT_FALSE(FastCodeUtils::isNoSpaceEqual(u"1"_s, u""_s));
  // Both sides are non-empty texts that trim to nothing: equal, as written.
  EXPECT_TRUE(FastCodeUtils::isNoSpaceEqual(u" "_s, u"\t"_s));
  EXPECT_TRUE(FastCodeUtils::isNoSpaceEqual(u" 123\n456 "_s, u"12 3456"_s));
  EXPECT_FALSE(FastCodeUtils::isNoSpaceEqual(u"123"_s, u"124"_s));
  const TextCase spaced[] = {{QString(), QString()}, {u"12"_s, u"12"_s}, {u"123"_s, u"123"_s},
                             {u"1234"_s, u"123 4"_s}, {u"123456789"_s, u"123 456 789"_s}};
  for (const TextCase& c : spaced) EXPECT_EQ(FastCodeUtils::insertSpaces(c.input), c.expected);
}

class FastCodeRetryCountTest : public ::testing::Test {
 protected:
  void SetUp() override { FastCodeRetryCount::retryCountMap().clear(); }
  void TearDown() override { FastCodeRetryCount::retryCountMap().clear(); }
  static void fail(int times, const QString& code = u"123456789"_s) {
    for (int i = 0; i < times; ++i) FastCodeRetryCount::incrementRetryCount(code);
  }
  static qint64 left(const QString& code = u"123456789"_s) { return FastCodeRetryCount::getRetryCount(code); }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped{clock};
};

TEST_F(FastCodeRetryCountTest, FiveFailuresLockTheCodeUntilTwentyMinutesHavePassed) {
  EXPECT_EQ(left(), 5);
  qint64 expected = 4;
  for (int i = 0; i < 5; ++i) {
    fail(1);
    EXPECT_EQ(left(), expected--);
  }
  clock->advance(1200 * 1000);
  EXPECT_EQ(left(), 0) << "exactly 1200 s is still locked";
  clock->advance(1000);
  EXPECT_EQ(left(), 5);
  EXPECT_EQ(FastCodeRetryCount::retryCountMap().value(u"123456789"_s).lastFailureTime, 0);
}

TEST_F(FastCodeRetryCountTest, AResetGivesFiveBackAndCodesCountApart) {
  fail(2);
  fail(1, u"k1"_s);
  FastCodeRetryCount::resetRetryCount(u"123456789"_s);
  EXPECT_EQ(left(), 5);
  EXPECT_EQ(left(u"k1"_s), 4);
  FastCodeRetryCount::resetRetryCount(u"unknown"_s);
  EXPECT_FALSE(FastCodeRetryCount::retryCountMap().contains(u"unknown"_s));
}

TEST_F(FastCodeRetryCountTest, FailuresBeyondZeroStayAtZeroAndStillOpenAfterTheLock) {
  fail(7);
  EXPECT_EQ(left(), 0);
  EXPECT_EQ(FastCodeRetryCount::retryCountMap().value(u"123456789"_s).remaining, 0);
  clock->advance(600 * 1000);
  fail(1);  // a late failure starts the 1200 s again
  clock->advance(1199 * 1000);
  EXPECT_EQ(left(), 0);
  clock->advance(2 * 1000);
  EXPECT_EQ(left(), 5);
}

}  // namespace
