/*
 * Pins the stored JSON form, the lenient reading of it and the readable text of the anchor
 * fractions.
 */
#include <gtest/gtest.h>

#include "bubble_anchor_point_scale.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(BubbleAnchorPointScaleTest, JsonTextRoundTripsAndAnythingElseGivesTheCorner) {
  const BubbleAnchorPointScale position{0.25, 0.5};
  // Compares the exact text, so key order and the lack of spaces are part of the check.
  EXPECT_EQ(position.toJson(), R"({"xPointScale":0.25,"yPointScale":0.5})");
  EXPECT_EQ(BubbleAnchorPointScale::fromJson(QString::fromUtf8(position.toJson())), position);
  // Whole numbers are fractions too.
  EXPECT_EQ(BubbleAnchorPointScale::fromJson(uR"({"xPointScale":1,"yPointScale":"0.75"})"_s),
            (BubbleAnchorPointScale{1.0, 0.75}));
  // Covers text that does not parse as well as valid JSON that is not a map, such as an array.
  for (const QString& bad : {u""_s, u"abc"_s, u"[0.5]"_s, u"null"_s}) {
    EXPECT_EQ(BubbleAnchorPointScale::fromJson(bad), BubbleAnchorPointScale{});
  }
}

TEST(BubbleAnchorPointScaleTest, TextFormNamesBothFractions) {
  EXPECT_EQ((BubbleAnchorPointScale{0.5, 0.25}).toString(), u"BubbleAnchorPointScale{xPointScale: 0.5, yPointScale: 0.25}"_s);
  // Whole numbers must keep one decimal here, unlike in the JSON.
  EXPECT_EQ((BubbleAnchorPointScale{0, 1}).toString(), u"BubbleAnchorPointScale{xPointScale: 0.0, yPointScale: 1.0}"_s);
  // The lenient read keeps what a stored text of another shape gives.
  EXPECT_EQ(BubbleAnchorPointScale::fromJson(u"[1]"_s), (BubbleAnchorPointScale{0.0, 0.0}));
  // A string is read as a number, and the absent key leaves its fraction at 0.
  EXPECT_EQ(BubbleAnchorPointScale::fromJson(uR"({"xPointScale":"0.5"})"_s), (BubbleAnchorPointScale{0.5, 0.0}));
}

}  // namespace
