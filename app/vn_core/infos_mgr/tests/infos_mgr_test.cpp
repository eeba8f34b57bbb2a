// The count managers against the stand-in back end: which answers replace the kept one.
#include <QtCore/QJsonArray>

#include "account_service_http_test.h"
#include "await_task.h"
#include "vn_coupon_mgr.h"
#include "vn_notification_mgr.h"
#include "vn_order_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class InfosMgrTest : public AccountServiceHttpTest {
 protected:
  void SetUp() override {
    AccountServiceHttpTest::SetUp();
    VNHttpConfig::setBaseUrl(HostType::storeApi, standin().authority(u"api"_s));
    VNOrderMgr::share().reset();
    VNCouponMgr::share().reset();
    VNNotificationMgr::share().reset();
  }
  static qint64 orders() {
    vn::test::awaitTask(VNOrderMgr::share().getOrderQuantity());
    return VNOrderMgr::share().orderQuantity().total;
  }
};

TEST_F(InfosMgrTest, OnlyAStatus200MapReplacesTheOrderPage) {
  const QJsonObject seven{{u"total"_s, 7}, {u"page"_s, 1}, {u"pagesize"_s, 1}, {u"pagecount"_s, 7}, {u"data"_s, 5}};
  answer(u"/orders"_s, 200, seven, 1);
  EXPECT_EQ(orders(), 7);
  EXPECT_TRUE(VNOrderMgr::share().orderQuantity().data.isEmpty());
  const QList<QJsonObject> calls = callsTo(u"/orders"_s);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].value(u"method"_s).toString(), u"GET"_s);
  const QUrlQuery query(calls[0].value(u"query"_s).toString());
  EXPECT_EQ(query.queryItemValue(u"page"_s), u"1"_s);
  EXPECT_EQ(query.queryItemValue(u"limit"_s), u"1"_s);
  EXPECT_EQ(query.queryItemValue(u"isdustbin"_s), u"0"_s);

  struct Row {
    const char* name;
    int status;
    QJsonValue body;
  };
  const QJsonObject nine{{u"total"_s, 9}};
  const Row kept[] = {{"201", 201, nine}, {"a list", 200, QJsonArray{nine}}, {"half a JSON text", 200, u"{"_s},
                      {"500", 500, nine}, {"an empty body", 200, u""_s}};
  for (const Row& row : kept) {
    SCOPED_TRACE(row.name);
    answer(u"/orders"_s, row.status, row.body, 1);
    EXPECT_EQ(orders(), 7);
  }
  // Transport failure: the store host leads nowhere.
  VNHttpConfig::setBaseUrl(HostType::storeApi, u"127.0.0.1:"_s + QString::number(closedPort()));
  EXPECT_EQ(orders(), 7);
}

TEST_F(InfosMgrTest, CouponsAndNoticeTotalsKeepTheirLastGoodAnswer) {
  answer(u"/old-coupons/tags"_s, 200, QJsonObject{{u"expired"_s, 1}, {u"unused"_s, 3}, {u"used"_s, 2}}, 1);
  vn::test::awaitTask(VNCouponMgr::share().getCoupons());
  EXPECT_EQ(VNCouponMgr::share().couponQuantity(), (VNCouponQuantity{1, 3, 2}));
  answer(u"/old-coupons/tags"_s, 500, QJsonObject{{u"unused"_s, 8}}, 1);
  vn::test::awaitTask(VNCouponMgr::share().getCoupons());
  EXPECT_EQ(VNCouponMgr::share().couponQuantity().unused, 3);

  VNNotificationMgr& notices = VNNotificationMgr::share();
  EXPECT_EQ(notices.notificationTotal(), VNNotificationTotal{});
  answer(u"/records/newstotal"_s, 200, QJsonObject{{u"all_counts"_s, 5}, {u"readed_counts"_s, 2}}, 1);
  vn::test::awaitTask(notices.getNotificationTotal());
  EXPECT_EQ(notices.notificationTotal(), (VNNotificationTotal{5, 2}));
  answer(u"/records/newstotal"_s, 200, QJsonArray{}, 1);
  vn::test::awaitTask(notices.getNotificationTotal());
  EXPECT_EQ(notices.notificationTotal(), (VNNotificationTotal{5, 2}));
  notices.reset();
  EXPECT_EQ(notices.notificationTotal(), VNNotificationTotal{});
}

}  // namespace
