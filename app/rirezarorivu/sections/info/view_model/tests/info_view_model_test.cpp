// The account centre's view model against the stand-in back end, and the account getters.
#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtTest/QSignalSpy>

#include <memory>

#include "account_service_http_test.h"
#include "await_task.h"
#include "base_interceptor.h"
#include "base_option.h"
#include "extension_service_on_vn_account.h"
#include "info_view_model.h"
#include "locale_settings_controller.h"
#include "service_guide_model.h"
#include "vn_account.h"
#include "vn_account_view_model_extension.h"
#include "vn_coupon_mgr.h"
#include "vn_notification_mgr.h"
#include "vn_order_mgr.h"
#include "vn_wechat_mgr.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds an account without signing it in, so the getters see just the maps given here and the
// login manager still has no current account.
std::shared_ptr<VNAccount> accountWith(const QString& name, const QCborMap& service, const QCborMap& user = {}) {
  std::shared_ptr<VNAccount> account = VNAccount::fromPwd(name, u"secret"_s);
  account->setServiceMap(service);
  account->setUserMap(user);
  return account;
}

void useLocale(const QString& text) {
  LocaleSettingsController::instance().setCurrentLocale(LocaleSettingsController::parseLocale(text));
}

// The paths in the order the app started their calls (the stand-in's log has them in the order
// their connections delivered them).
class StartOrder final : public BaseInterceptor {
 public:
  QCoro::Task<InterceptorStep> onRequest(HttpRequestOptions& options) override {
    paths << options.uri.path();
    co_return InterceptorStep::next();
  }
  QStringList paths;
};

class InfoViewModelTest : public AccountServiceHttpTest {
 protected:
  void SetUp() override {
    AccountServiceHttpTest::SetUp();
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    // The recorder has to be in the list before the option is moved into the HTTP layer below.
    option.interceptors.push_back(starts);
    VNHttp::share().initBaseOption(std::move(option));
    VNHttpConfig::setBaseUrl(HostType::storeApi, standin().authority(u"api"_s));
    VNOrderMgr::share().reset();
    VNCouponMgr::share().reset();
    VNNotificationMgr::share().reset();
    VNWechatMgr::share().resetForTest();
  }
  void TearDown() override {
    // The locale is shared by the whole process; a test that switched it must not pass it on to
    // the next.
    useLocale(u"zh"_s);
    AccountServiceHttpTest::TearDown();
  }
  // Scripts one answer for each count route. The expired and used numbers, 1 and 2, differ from
  // the unused counts the tests pass, so reading the wrong field would show up as a wrong count.
  static void answerCounts(qint64 orders, qint64 unusedCoupons, int status = 200, int delayMs = 0) {
    const QJsonObject coupons{{u"expired"_s, 1}, {u"unused"_s, unusedCoupons}, {u"used"_s, 2}};
    const QJsonObject page{{u"total"_s, orders}, {u"page"_s, 1}, {u"data"_s, QJsonArray()}};
    for (const auto& [path, body] : {std::pair{u"/orders"_s, page}, std::pair{u"/old-coupons/tags"_s, coupons}}) {
      standin().script(QJsonObject{{u"path"_s, path}, {u"status"_s, status}, {u"body"_s, body},
                                   {u"times"_s, 1}, {u"delayMs"_s, delayMs}});
    }
  }
  // A new fixture is made for each test, so the list of paths starts empty.
  std::shared_ptr<StartOrder> starts = std::make_shared<StartOrder>();
  // Both fetches of a sign-in have landed: two more notifications.
  static bool countsLanded(QSignalSpy& spy, int before) {
    // The caller's number must already include the notification of the state change itself. With 1
    // seen so far, this waits for 3: the state change, the coupons and the orders.
    return vn::test::waitUntil([&] { return spy.count() >= before + 2; });
  }
};

TEST_F(InfoViewModelTest, SignInLoadsCouponsThenOrdersAndSignOutForgetsThem) {
  InfoViewModel model;
  QSignalSpy changes(&model, &InfoViewModelBase::changed);
  answerCounts(7, 3);
  model.accountMgrStateModify(LoginState::success);
  EXPECT_EQ(changes.count(), 1) << "the state change itself is told at once";
  ASSERT_TRUE(countsLanded(changes, 1));
  EXPECT_EQ(model.orderQuantity().quantity, 7);
  EXPECT_EQ(model.couponQuantity().quantity, 3);
  EXPECT_EQ(starts->paths, (QStringList{u"/old-coupons/tags"_s, u"/orders"_s}));
  EXPECT_EQ(callsTo(u"/orders"_s).size(), 1);
  EXPECT_EQ(callsTo(u"/old-coupons/tags"_s).size(), 1);

  // A 201 with other numbers, then a 500: the counts stay.
  struct Kept {
    int status;
    int delayMs;
  };
  for (const Kept& row : {Kept{201, 0}, Kept{500, 0}}) {
    answerCounts(9, 9, row.status, row.delayMs);
    const int status = row.status;
    // Read before the state change, which adds one notification at once; hence the + 1 in the wait
    // below.
    const int before = int(changes.count());
    model.accountMgrStateModify(LoginState::success);
    ASSERT_TRUE(countsLanded(changes, before + 1));
    // The managers keep 7 and 3 when an answer is not accepted, and the model copies those kept
    // values again. The scripted 9 would show here if a 201 were taken as success.
    EXPECT_EQ(model.orderQuantity().quantity, 7) << status;
    EXPECT_EQ(model.couponQuantity().quantity, 3) << status;
  }

  // Sign-out: neither the page nor the kept answers show the previous account's numbers.
  answer(u"/records/newstotal"_s, 200, QJsonObject{{u"all_counts"_s, 5}, {u"readed_counts"_s, 2}}, 1);
  // Gives the notification manager something to forget: 2 of 5 read leaves unread notices, so the
  // empty total expected after sign-out proves the reset.
  vn::test::awaitTask(VNNotificationMgr::share().getNotificationTotal());
  ASSERT_TRUE(VNNotificationMgr::share().notificationTotal()->hasUnread());
  model.accountMgrStateModify(LoginState::logout);
  EXPECT_EQ(model.orderQuantity(), OrderQuantityModel{});
  EXPECT_EQ(model.couponQuantity(), CouponQuantityModel{});
  // The managers are checked besides the model, because a later failed fetch copies whatever they
  // still hold.
  EXPECT_EQ(VNOrderMgr::share().orderQuantity(), VNOrderQuantity{});
  EXPECT_EQ(VNCouponMgr::share().couponQuantity(), VNCouponQuantity{});
  EXPECT_EQ(VNNotificationMgr::share().notificationTotal(), VNNotificationTotal{});

  // A failed fetch of the next account shows zero, not the previous account's page.
  answerCounts(4, 4, 500);
  const int before = int(changes.count());
  model.accountMgrStateModify(LoginState::success);
  ASSERT_TRUE(countsLanded(changes, before + 1));
  // Zero comes from the managers that sign-out reset. Had they kept their answers, the failed
  // fetch would bring back 7 and 3.
  EXPECT_EQ(model.orderQuantity().quantity, 0);
  EXPECT_EQ(model.couponQuantity().quantity, 0);
}

TEST_F(InfoViewModelTest, OtherStatesNotifyWithoutFetching) {
  InfoViewModel model;
  QSignalSpy changes(&model, &InfoViewModelBase::changed);
  // Neither state matches a branch that fetches or resets, so each one adds just its own
  // notification, 2 in all.
  model.accountMgrStateModify(LoginState::logging);
  model.accountMgrStateModify(LoginState::failure);
  EXPECT_EQ(changes.count(), 2);
  // Gives pending events a turn before the check that no request went out.
  QCoreApplication::processEvents();
  EXPECT_TRUE(callsTo(u"/orders"_s).isEmpty());
  EXPECT_TRUE(callsTo(u"/old-coupons/tags"_s).isEmpty());
}

TEST_F(InfoViewModelTest, MessengerBindingIsTheManagersAndTheModelInstallsItself) {
  // No model exists yet, so this reads the default one, and the manager's binding was reset in
  // SetUp.
  EXPECT_FALSE(InfoViewModelBase::current().isBindWechatMp());
  {
    InfoViewModel model;
    EXPECT_EQ(&InfoViewModelBase::current(), &model);
    QSignalSpy changes(&model, &InfoViewModelBase::changed);
    // The value goes to the manager and the model only announces it, which is why both readers
    // agree below.
    model.updateisBindWechatMp(true);
    EXPECT_TRUE(VNWechatMgr::share().isBound());
    EXPECT_TRUE(model.isBindWechatMp());
    EXPECT_EQ(changes.count(), 1);

    // The server's "false" has to replace the true set above, which shows that the check refreshes
    // the manager's value and not just the page.
    answer(u"/weixin-mp/has-bind-by-apptype"_s, 200, u"false"_s, 1);
    vn::test::awaitTask(model.checkWxHasBindByApptype());
    EXPECT_FALSE(model.isBindWechatMp());
    EXPECT_EQ(changes.count(), 2);

    // Signed out there is no service to load, and the page still hears of it.
    EXPECT_FALSE(vn::test::awaitTask(model.loadServiceInfo()));
    // Third notification: one from the setter, one from the binding check and one from the service
    // load that had no account.
    EXPECT_EQ(changes.count(), 3);
    EXPECT_FALSE(model.isShowTeamCircleTip()) << "no configuration model in this engine";
  }
  // The default of an engine without the model reads the same manager.
  EXPECT_EQ(dynamic_cast<InfoViewModel*>(&InfoViewModelBase::current()), nullptr);
  // Set on the manager directly, with no model alive, to show that the default follows it too.
  VNWechatMgr::share().setBound(true);
  EXPECT_TRUE(InfoViewModelBase::current().isBindWechatMp());
}

TEST_F(InfoViewModelTest, SignedOutTheGuideIsTheBuiltInOne) {
  InfoViewModel model;
  EXPECT_EQ(ServiceGuideModel::serviceGuideMap(), ExtensionServiceOnVNAccount::defaultServiceGuideMap());
  EXPECT_EQ(model.accountName(), u""_s);
  struct Row {
    const char* locale;
    QString title;
  };
  // Simplified and traditional Chinese have titles of their own; Japanese has none and gets the
  // English one.
  for (const Row& row : {Row{"zh", u"免费版权益"_s}, Row{"zh_TW", u"免費版權益"_s}, Row{"en", u"Free plan benefits"_s},
                         Row{"ja", u"Free plan benefits"_s}}) {
    useLocale(QString::fromUtf8(row.locale));
    EXPECT_EQ(model.title(), row.title) << row.locale;
  }
}

TEST(VNAccountViewModelExtension, GettersOfAnAccount) {
  const QCborMap names{{u"zh_cn"_s, u"团队版"_s}, {u"zh_tw"_s, u"團隊版"_s}, {u"en"_s, u"Team"_s}};
  const auto team = accountWith(u"team@example.test"_s,
                                QCborMap{{u"userid"_s, u"42"_s}, {u"expiredate"_s, 1735689600},
                                         {u"extends"_s, QCborMap{{u"product_name"_s, names}}}},
                                QCborMap{{u"nick"_s, u"Ops"_s}});
  // The same second can fall on different days in different time zones, so the expected text goes
  // through local time as well and is not written out.
  EXPECT_EQ(VNAccountViewModelExtension::serviceExpireDateStr(*team),
            QDateTime::fromSecsSinceEpoch(1735689600).toLocalTime().toString(u"yyyy-MM-dd"_s));
  EXPECT_EQ(VNAccountViewModelExtension::displayName(*team), u"Ops"_s);

  struct Row {
    const char* locale;
    QString name;
  };
  // Only "zh_TW" gets the traditional name; "zh_HK" falls to English, as "ja" does.
  for (const Row& row : {Row{"zh", u"团队版"_s}, Row{"zh_TW", u"團隊版"_s}, Row{"zh_HK", u"Team"_s}, Row{"en", u"Team"_s},
                         Row{"ja", u"Team"_s}}) {
    useLocale(QString::fromUtf8(row.locale));
    EXPECT_EQ(VNAccountViewModelExtension::serviceNameStr(*team), row.name) << row.locale;
  }
  useLocale(u"zh"_s);
  // A name map without the language: "".
  const auto partial = accountWith(u"p"_s, QCborMap{{u"extends"_s, QCborMap{{u"product_name"_s, QCborMap{{u"en"_s, 1}}}}}});
  // The locale is Chinese and the map has only an "en" entry, so the result is empty and does not
  // fall back to another language.
  EXPECT_EQ(VNAccountViewModelExtension::serviceNameStr(*partial), u""_s);

  const auto plain = accountWith(u"plain@example.test"_s, QCborMap{{u"userid"_s, u""_s}}, QCborMap{{u"nick"_s, u""_s}});
  // This account has no expiry entry at all, and the getter answers with empty text instead of a
  // date made from zero.
  EXPECT_EQ(VNAccountViewModelExtension::serviceExpireDateStr(*plain), u""_s);
  // An empty nick counts as none, so the account name is shown.
  EXPECT_EQ(VNAccountViewModelExtension::displayName(*plain), u"plain@example.test"_s);
  // Nobody is signed in: only an account without a user id is "the current one".
  EXPECT_TRUE(VNAccountViewModelExtension::isCurrentAccount(*plain));
  // This account has user id "42", which cannot match while nobody is signed in.
  EXPECT_FALSE(VNAccountViewModelExtension::isCurrentAccount(*team));
}

TEST(ExtensionServiceOnVNAccount, TheAccountsGuideWinsOverTheBuiltInOne) {
  const QCborMap guide{{u"guide_title"_s, QCborMap{{u"en"_s, u"Team plan"_s}}}};
  const auto account = accountWith(u"a"_s, {});
  // Without an extension map the account gets the built-in guide.
  EXPECT_EQ(ExtensionServiceOnVNAccount::serviceGuideMap(*account), ExtensionServiceOnVNAccount::defaultServiceGuideMap());
  account->setServiceExtMap(QCborMap{{u"service_guide"_s, guide}});
  EXPECT_EQ(ExtensionServiceOnVNAccount::serviceGuideMap(*account), guide);
  // An entry of the wrong type is treated like a missing one, so callers still receive a usable
  // map.
  account->setServiceExtMap(QCborMap{{u"service_guide"_s, u"not a map"_s}});
  EXPECT_EQ(ExtensionServiceOnVNAccount::serviceGuideMap(*account), ExtensionServiceOnVNAccount::defaultServiceGuideMap());
}

}  // namespace
