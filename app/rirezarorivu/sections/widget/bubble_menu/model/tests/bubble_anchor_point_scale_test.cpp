#include <gtest/gtest.h>

#include "bubble_anchor_point_scale.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(BubbleAnchorPointScaleTest, JsonTextRoundTripsAndAnythingElseGivesTheCorner) {
  const BubbleAnchorPointScale position{0.25, 0.5};
  EXPECT_EQ(position.toJson(), R"({"xPointScale":0.25,"yPointScale":0.5})");
  EXPECT_EQ(BubbleAnchorPointScale::fromJson(QString::fromUtf8(position.toJson())), position);
  // Whole numbers are fractions too.
  EXPECT_EQ(BubbleAnchorPointScale::fromJson(uR"({"xPointScale":1,"yPointScale":"0.75"})"_s),
            (BubbleAnchorPointScale{1.0, 0.75}));
  for (const QString& bad : {u""_s, u"abc"_s, u"[0.5]"_s, u"null"_s}) {
    EXPECT_EQ(BubbleAnchorPointScale::fromJson(bad), BubbleAnchorPointScale{});
  }
}

}  // namespace
