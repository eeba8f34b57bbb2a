#include "account_service_http_test.h"
#include "await_task.h"
#include "box_store.h"
#include "manual_time_source.h"
#include "shared_preferences_utils.h"
#include "vn_wechat_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kBindStatePath = u"/weixin-mp/has-bind-by-apptype"_s;

class VNWechatMgrTest : public AccountServiceHttpTest {
 protected:
  void SetUp() override {
    AccountServiceHttpTest::SetUp();
    VNWechatMgr::share().resetForTest();
  }
  static bool check() { return vn::test::awaitTask(VNWechatMgr::share().getWxHasBindByApptype()); }
};

TEST_F(VNWechatMgrTest, TheBindingCheckAsksForTheAppTypeAndKeepsTheAnswer) {
  EXPECT_TRUE(check());
  EXPECT_FALSE(VNWechatMgr::share().isBound());
  const QList<QJsonObject> calls = callsTo(kBindStatePath);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].value(u"method"_s).toString(), u"GET"_s);
  EXPECT_EQ(QUrlQuery(calls[0].value(u"query"_s).toString()).queryItemValue(u"app_type"_s), u"vornic"_s);

  standin().command(QJsonObject{{u"cmd"_s, u"account.wechat_bound"_s}, {u"bound"_s, true}});
  EXPECT_TRUE(check());
  EXPECT_TRUE(VNWechatMgr::share().isBound());

  // A 200 with "false" clears the flag and still counts as a successful check.
  answer(kBindStatePath, 200, u"false"_s);
  EXPECT_TRUE(check());
  EXPECT_FALSE(VNWechatMgr::share().isBound());
}

TEST_F(VNWechatMgrTest, FailedChecksLeaveTheFlag) {
  answer(kBindStatePath, 200, u"true"_s, 1);
  EXPECT_TRUE(check());
  ASSERT_TRUE(VNWechatMgr::share().isBound());
  answer(kBindStatePath, 201, u"false"_s, 1);
  EXPECT_FALSE(check());
  answer(kBindStatePath, 500, u"false"_s, 1);
  EXPECT_FALSE(check());
  pointStdApiNowhere();
  EXPECT_FALSE(check());
  EXPECT_TRUE(VNWechatMgr::share().isBound());
}

TEST_F(VNWechatMgrTest, TheSuggestionWaitsSevenDaysAfterLater) {
  const QTemporaryDir boxes;
  BoxStore::share().setBaseFolder(boxes.path());
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>(1'800'000'000'000);
  vn::toolkit::ScopedTimeSource scoped(clock);
  VNWechatMgr& mgr = VNWechatMgr::share();
  const QString key = QString::fromUtf16(VNWechatMgr::kNextTimeKey);

  EXPECT_TRUE(vn::test::awaitTask(mgr.shouldShowNotifySubscription()));
  vn::test::awaitTask(mgr.notifyMeLater());
  EXPECT_EQ(vn::test::awaitTask(SharedPreferencesUtils::getData(key)).toLongLong(), 1'800'000'000'000 + 604'800'000);

  struct Row {
    qint64 now;
    bool show;
  };
  for (const Row& row : {Row{1'800'000'000'000, false}, Row{1'800'604'800'000, false}, Row{1'800'604'800'001, true}}) {
    clock->setNowMs(row.now);
    EXPECT_EQ(vn::test::awaitTask(mgr.shouldShowNotifySubscription()), row.show) << row.now;
  }
  vn::test::awaitTask(SharedPreferencesUtils::setData(key, u"not a time"_s));
  EXPECT_TRUE(vn::test::awaitTask(mgr.shouldShowNotifySubscription()));
  vn::test::awaitTask(BoxStore::share().closeAll());
  BoxStore::share().setBaseFolder({});
}

}  // namespace
