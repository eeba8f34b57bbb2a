#include <QtCore/QCborArray>
#include <QtCore/QCborMap>

#include <gtest/gtest.h>

#include "vn_coupon_quantity.h"
#include "vn_notification_total.h"
#include "vn_order_quantity.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(InfosRecords, OrderPageReadsTolerantly) {
  struct Row {
    const char* name;
    QCborValue json;
    qint64 total;
    qint64 pagecount;
    qsizetype dataSize;
  };
  const QCborArray two{QCborMap{{u"id"_s, 1}}, u"kept as it came"_s};
  const Row rows[] = {
      {"full page", QCborMap{{u"total"_s, 7}, {u"page"_s, 1}, {u"pagesize"_s, 1}, {u"pagecount"_s, 7}, {u"data"_s, two}},
       7, 7, 2},
      {"numbers as texts", QCborMap{{u"total"_s, u"12"_s}, {u"pagecount"_s, u"x"_s}}, 12, 0, 0},
      {"data not a list", QCborMap{{u"total"_s, 3}, {u"data"_s, 5}}, 3, 0, 0},
      {"no data", QCborMap{{u"total"_s, 4}}, 4, 0, 0},
      {"a list", QCborArray{1, 2}, 0, 0, 0},
      {"a text", QCborValue(u"{"_s), 0, 0, 0},
      {"keys that are not texts", QCborMap{{1, 2}, {u"total"_s, 9}}, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const VNOrderQuantity record = VNOrderQuantity::fromJson(row.json);
    EXPECT_EQ(record.total, row.total);
    EXPECT_EQ(record.pagecount, row.pagecount);
    EXPECT_EQ(record.data.size(), row.dataSize);
    EXPECT_EQ(VNOrderQuantity::fromJson(record.toJson()), record);
  }
  EXPECT_EQ(VNOrderQuantity::fromJson(QCborMap{{u"data"_s, two}}).data, two);
}

TEST(InfosRecords, CountsAreSixtyFourBitAndRoundTrip) {
  const qint64 big = 5'000'000'000;
  const VNCouponQuantity coupons =
      VNCouponQuantity::fromJson(QCborMap{{u"expired"_s, 1}, {u"unused"_s, big}, {u"used"_s, 2}});
  EXPECT_EQ(coupons, (VNCouponQuantity{1, big, 2}));
  EXPECT_EQ(coupons.toJson(), (QCborMap{{u"expired"_s, 1}, {u"unused"_s, big}, {u"used"_s, 2}}));
  EXPECT_EQ(VNCouponQuantity::fromJson(QCborArray{}), VNCouponQuantity{});

  const VNNotificationTotal notices =
      VNNotificationTotal::fromJson(QCborMap{{u"all_counts"_s, big}, {u"readed_counts"_s, u"2"_s}});
  EXPECT_EQ(notices, (VNNotificationTotal{big, 2}));
  EXPECT_TRUE(notices.hasUnread());
  EXPECT_EQ(VNNotificationTotal::fromJson(notices.toJson()), notices);
  EXPECT_FALSE((VNNotificationTotal{5, 5}).hasUnread());
  EXPECT_EQ(VNNotificationTotal::fromJson(QCborMap{{u"all_counts"_s, true}}), VNNotificationTotal{});
}

}  // namespace
