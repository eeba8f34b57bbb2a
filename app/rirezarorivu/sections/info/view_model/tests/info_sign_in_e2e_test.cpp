// The account centre's numbers on the real owners: the account manager signing accounts in and
// out on the stand-in back end, the account centre's view model and the top bar's view model
// following it, the count managers asking the stand-in. One account's orders, coupons and unread
// mark never show for the next.

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "account_mgr_fixture.h"
#include "account_mgr_seams.h"
#include "app_account.h"
#include "info_view_model.h"
#include "login_app_account.h"
#include "token_interceptor.h"
#include "top_bar_services.h"
#include "top_bar_view_model.h"
#include "vn_coupon_mgr.h"
#include "vn_http_config.h"
#include "vn_notification_mgr.h"
#include "vn_order_mgr.h"
#include "vn_wechat_mgr.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class InfoSignInTest : public account_test::AccountMgrTest {
 protected:
  static constexpr int kReceiveTimeoutMs = 1500;

  void SetUp() override {
    AccountMgrTest::SetUp();
    // As the main window starts: the manager behind the token helpers, and the token on the calls
    // that ask for it.
    account_mgr_seams::install();
    BaseOption option = BaseOption::defaults();
    option.connectionClientFactory = [] { return trustingClient(); };
    option.interceptors = {std::make_shared<TokenInterceptor>(trustingClient())};
    // Short enough for the slow answer below to count as no answer.
    option.receiveTimeoutMs = kReceiveTimeoutMs;
    PexaHttp::share().setBaseOption(std::move(option));
    // The count requests go to the store API and the standard API; both are the stand-in's.
    VNHttpConfig::setBaseUrl(HostType::storeApi, standin().authority(u"api"_s));
    VNOrderMgr::share().reset();
    VNCouponMgr::share().reset();
    VNNotificationMgr::share().reset();
    VNWechatMgr::share().resetForTest();
    TopBarServices::hooks().loginUsageStats = [](const QString&) {};
    // The second account: a team member, not its creator, with a badge and a guide of its own.
    standin().command(
        {{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"b"_s}, {u"password"_s, account_test::kPassword},
         {u"userid"_s, u"43"_s}, {u"nick"_s, u"Bo"_s},
         {u"service"_s,
          QJsonObject{{u"grade"_s, u"team"_s},
                      {u"product_name"_s, QJsonObject{{u"zh_cn"_s, u"团队版"_s}, {u"zh_tw"_s, u"團隊版"_s}, {u"en"_s, u"Team"_s}}},
                      {u"expiredate"_s, 1767139200},
                      {u"team_creator"_s, false},
                      {u"icon"_s, u"Team.svg"_s},
                      {u"service_guide"_s,
                       QJsonObject{{u"guide_title"_s, QJsonObject{{u"en"_s, u"Team plan benefits"_s}}},
                                   {u"highlight_features"_s, QJsonObject{{u"en"_s, QJsonArray{u"Team management"_s}},
                                                                         {u"icon"_s, QJsonArray{u"group"_s}}}}}}}}});
    counts(u"42"_s, 7, {1, 3, 2}, {5, 2});
    counts(u"43"_s, 2, {0, 1, 4}, {5, 5});
    LoginAppAccount::installForMainWindow();
  }
  void TearDown() override {
    AppAccount::install(nullptr);
    account_mgr_seams::uninstall();
    TopBarServices::hooks().loginUsageStats = {};
    AccountMgrTest::TearDown();
  }
  static void counts(const QString& userId, qint64 orders, std::array<int, 3> coupons, std::array<int, 2> notices) {
    standin().command({{u"cmd"_s, u"infos.counts"_s},
                       {u"userId"_s, userId},
                       {u"orders"_s, orders},
                       {u"coupons"_s, QJsonObject{{u"expired"_s, coupons[0]}, {u"unused"_s, coupons[1]}, {u"used"_s, coupons[2]}}},
                       {u"notices"_s, QJsonObject{{u"all_counts"_s, notices[0]}, {u"readed_counts"_s, notices[1]}}}});
  }
  // The stand-in's own lines for a count route ("orders", "old-coupons/tags", "records/newstotal").
  static QList<QJsonObject> routeLines(const QString& route) {
    QList<QJsonObject> found;
    for (const QJsonObject& call : standin().calls()) {
      if (call.value(u"route"_s).toString() == route) found << call;
    }
    return found;
  }
  static bool asked(const QString& route, const QString& userId) {
    const QList<QJsonObject> lines = routeLines(route);
    return std::any_of(lines.begin(), lines.end(),
                       [&userId](const QJsonObject& line) { return line.value(u"userId"_s).toString() == userId; });
  }
};

TEST_F(InfoSignInTest, EachAccountSeesItsOwnCountsAndUnreadMarkAcrossSignOutAndTheNextSignIn) {
  InfoViewModel info;
  TopBarViewModel topBar;
  // Everything the page could have shown, in order.
  QList<std::pair<qint64, qint64>> shown;
  QObject::connect(&info, &InfoViewModelBase::changed, [&] {
    shown << std::pair{info.orderQuantity().quantity, info.couponQuantity().quantity};
  });

  ASSERT_TRUE(signIn(u"a"_s));
  ASSERT_TRUE(vn::test::waitUntil([&] { return info.orderQuantity().quantity == 7 && info.couponQuantity().quantity == 3; }))
      << "orders " << info.orderQuantity().quantity << ", coupons " << info.couponQuantity().quantity << "; asked "
      << [] {
           QStringList paths;
           for (const QJsonObject& call : requests()) paths << call.value(u"path"_s).toString();
           return paths.join(u' ').toStdString();
         }();
  ASSERT_TRUE(vn::test::waitUntil([&] { return topBar.hasUnreadNotice(); })) << "2 of 5 read: the mark shows";
  const QList<QJsonObject> orders = routeLines(u"orders"_s);
  ASSERT_FALSE(orders.isEmpty());
  EXPECT_EQ(orders.last().value(u"userId"_s).toString(), u"42"_s) << "sent with the signed-in account's token";
  EXPECT_EQ(orders.last().value(u"page"_s).toString(), u"1"_s);
  EXPECT_EQ(orders.last().value(u"limit"_s).toString(), u"1"_s);
  EXPECT_EQ(orders.last().value(u"isdustbin"_s).toString(), u"0"_s);
  EXPECT_TRUE(asked(u"old-coupons/tags"_s, u"42"_s));

  vn::test::awaitTask(mgr().logout());
  EXPECT_EQ(info.orderQuantity().quantity, 0);
  EXPECT_EQ(info.couponQuantity().quantity, 0);
  EXPECT_FALSE(topBar.hasUnreadNotice()) << "signed out, no mark";
  EXPECT_EQ(info.accountName(), u""_s);
  const qsizetype signedOutAt = shown.size();

  // The next account: its own numbers, and all of them read.
  ASSERT_TRUE(signIn(u"b"_s));
  ASSERT_TRUE(vn::test::waitUntil([&] { return info.orderQuantity().quantity == 2 && info.couponQuantity().quantity == 1; }))
      << "orders " << info.orderQuantity().quantity << ", coupons " << info.couponQuantity().quantity;
  ASSERT_TRUE(vn::test::waitUntil([] { return asked(u"records/newstotal"_s, u"43"_s); }));
  ASSERT_TRUE(vn::test::waitUntil([] {
    const auto totals = VNNotificationMgr::share().notificationTotal();
    return totals && totals->allCounts == 5 && totals->readedCounts == 5;
  }));
  EXPECT_FALSE(topBar.hasUnreadNotice()) << "5 of 5 read: no mark";
  for (qsizetype i = signedOutAt; i < shown.size(); ++i) {
    EXPECT_NE(shown[i].first, 7) << "the first account's orders showed for the second";
    EXPECT_NE(shown[i].second, 3) << "the first account's coupons showed for the second";
  }

  // The second account's own service, as the account centre reads it.
  ASSERT_TRUE(vn::test::awaitTask(info.loadServiceInfo()));
  const std::shared_ptr<VNAccount> current = mgr().currentAccount();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->serviceName().value(u"en"_s).toString(), u"Team"_s);
  EXPECT_EQ(current->serviceGradeName(), u"team"_s);
  EXPECT_FALSE(current->isTeamCreator());
  EXPECT_EQ(current->serviceExpireDate(), 1767139200);
  EXPECT_TRUE(current->serviceIcon().endsWith(u"/service-icons/Team.svg"_s)) << current->serviceIcon().toStdString();
  EXPECT_EQ(info.accountName(), u"Bo"_s);
}

TEST_F(InfoSignInTest, AnAnswerThatComesTooLateKeepsTheCounts) {
  InfoViewModel info;
  ASSERT_TRUE(signIn(u"a"_s));
  ASSERT_TRUE(vn::test::waitUntil([&] { return info.orderQuantity().quantity == 7; }));
  const qsizetype asked = routeLines(u"orders"_s).size();
  // The next order page would say 99, but only after the client has stopped waiting.
  standin().command({{u"cmd"_s, u"infos.set"_s}, {u"route"_s, u"/orders"_s}, {u"delay_ms"_s, 3 * kReceiveTimeoutMs},
                     {u"body"_s, QJsonObject{{u"total"_s, 99}}}});
  QCoro::Task<> loading = info.getOrderQuantityData();
  vn::test::awaitTask(std::move(loading));
  ASSERT_TRUE(vn::test::waitUntil([&] { return routeLines(u"orders"_s).size() > asked; }));
  EXPECT_FALSE(vn::test::waitUntil([&] { return info.orderQuantity().quantity != 7; }, 4 * kReceiveTimeoutMs))
      << "the late answer was taken: " << info.orderQuantity().quantity;
}

}  // namespace
