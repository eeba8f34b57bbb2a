// The authorisation model's requests on the stand-in back end: the apply notice to the account's
// phones and the first sign-in's clean-up, with the main window's real preference store.

#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>

#include <stdexcept>

#include "account_service_http_test.h"
#include "app_localizations.h"
#include "await_task.h"
#include "box_store.h"
#include "credit_app_auth_model.h"
#include "hive_key_store_impl.h"
#include "l10n.h"
#include "p_store.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"

using namespace Qt::Literals::StringLiterals;

using vn::test::awaitTask;

namespace {

class CreditModelRemoteTest : public AccountServiceHttpTest {
 protected:
  void SetUp() override {
    AccountServiceHttpTest::SetUp();
    ASSERT_TRUE(_store.isValid());
    const QString dir = _store.path();
    StoreFolderProvider::set([dir] { return dir; });
    SharedPreferencesUtils::setStoreEnabled(true);
    // The main window opens its stores at start-up; the preferences live in them.
    PStore config(u"config"_s);
    awaitTask(config.get(u"any"_s));
    CreditAppAuthServices services;
    services.currentAccount = [] { return std::shared_ptr<VNAccount>(); };
    services.clientId = [this] { return clientId; };
    services.loadClientId = [this] {
      ++clientIdLoads;
      clientId = u"c-77"_s;
      return ready(clientId);
    };
    services.creditQrcode = [this] {
      if (qrcodeFails) throw std::runtime_error("link lost");
      return qrcode;
    };
    model().setServices(std::move(services));
    model().overlayController().attach([](const QString&) {},
                                       [this](DeviceCode code, bool ok, const QString& message) {
                                         statuses << QString::number(static_cast<int>(code)) + (ok ? u" ok "_s : u" no "_s) + message;
                                       },
                                       [] {});
  }
  void TearDown() override {
    model().overlayController().detach();
    model().overlayController().clearDeviceStatus();
    model().setServices({});
    restartStore();
    BoxStore::share().setBaseFolder({});
    StoreFolderProvider::set({});
    AccountServiceHttpTest::TearDown();
  }
  static void restartStore() {
    awaitTask(BoxStore::share().closeAll());
    HiveKeyStoreImpl::share().forget();
    StoreIoQueue::share().waitForIdle();
  }
  static CreditAppAuthModel& model() { return CreditAppAuthModel::_instance(); }
  static QCoro::Task<QString> ready(QString value) { co_return value; }

  QString clientId;
  int clientIdLoads = 0;
  QString qrcode = u"qr-params-1"_s;
  bool qrcodeFails = false;
  QStringList statuses;

 private:
  QTemporaryDir _store;
};

TEST_F(CreditModelRemoteTest, AnAccountWithoutPhonesIsToldToScanAndOneWithPhonesIsAsked) {
  awaitTask(model().sendCreditAuthRequest());
  EXPECT_TRUE(log.contains(u"info:[credit_app_auth_model] [sendCreditAuthRequest] send auth request"_s));
  EXPECT_TRUE(log.contains(
      u"error:[credit_app_auth_model] [_handleSendApplyResult] send auth request failed with error code: 150724622"_s))
      << log.lines().join(u'\n').toStdString();
  EXPECT_EQ(statuses, QStringList{u"1 no "_s + l10n().bindCreditSendError()});
  EXPECT_FALSE(l10n().bindCreditSendError().isEmpty());
  const QList<QJsonObject> first = callsTo(u"/app-credit/apply-open-notify"_s);
  ASSERT_EQ(first.size(), 1);
  EXPECT_EQ(bodyOf(first[0]), (QJsonObject{{u"action"_s, u"credit"_s}, {u"params"_s, u"qr-params-1"_s}}));

  standin().command(QJsonObject{{u"cmd"_s, u"credit.setCredits"_s},
                                {u"credits"_s, QJsonArray{QJsonObject{{u"name"_s, u"phone"_s}}}}});
  statuses.clear();
  log.clear();
  awaitTask(model().sendCreditAuthRequest());
  EXPECT_EQ(callsTo(u"/app-credit/apply-open-notify"_s).size(), 2);
  EXPECT_TRUE(statuses.isEmpty());
  EXPECT_FALSE(log.contains(u"_handleSendApplyResult"_s));

  answer(u"/app-credit/apply-open-notify"_s, 502, QJsonObject{});
  awaitTask(model().sendCreditAuthRequest());
  EXPECT_TRUE(log.contains(
      u"warning:[credit_app_auth_model] [_handleSendApplyResult] send auth request returned error code: -1"_s));
  EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(CreditModelRemoteTest, NoQrParametersSendNothing) {
  qrcode.clear();
  awaitTask(model().sendCreditAuthRequest());
  EXPECT_TRUE(log.contains(u"warning:[credit_app_auth_model] [sendCreditAuthRequest] qr code params empty, skip send"_s));
  qrcodeFails = true;
  log.clear();
  awaitTask(model().sendCreditAuthRequest());
  EXPECT_TRUE(log.contains(
      u"error:[credit_app_auth_model] [_fetchCreditQrCodeParams] get_credit_qrcode unexpected error: link lost"_s));
  EXPECT_TRUE(log.contains(u"qr code params empty, skip send"_s));
  EXPECT_TRUE(callsTo(u"/app-credit/apply-open-notify"_s).isEmpty());
  EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(CreditModelRemoteTest, OnlyTheFirstSignInAfterInstallationWithdrawsTheClientsAuthorisations) {
  answer(u"/app-credit/credit-clients"_s, 204, u""_s);
  awaitTask(model().judgeIsNeedDeleteCreditInfo());
  EXPECT_EQ(clientIdLoads, 1);
  const QList<QJsonObject> all = callsTo(u"/app-credit/credit-clients"_s);
  ASSERT_EQ(all.size(), 1);
  EXPECT_EQ(all[0].value(u"method"_s).toString(), u"DELETE"_s);
  EXPECT_EQ(bodyOf(all[0]).value(u"client_id"_s).toString(), u"c-77"_s) << QJsonDocument(all[0]).toJson().toStdString();
  EXPECT_EQ(awaitTask(SharedPreferencesUtils::getData(u"uninstallCreditInfo"_s)), QVariant(u"1"_s));

  // The flag outlives the main window; the next sign-in sends nothing and loads no client id.
  restartStore();
  awaitTask(model().judgeIsNeedDeleteCreditInfo());
  EXPECT_EQ(callsTo(u"/app-credit/credit-clients"_s).size(), 1);
  EXPECT_EQ(clientIdLoads, 1);
}

TEST_F(CreditModelRemoteTest, AFailedWithdrawalStillMarksTheInstallation) {
  clientId = u"c-5"_s;
  pointStdApiNowhere();
  awaitTask(model().judgeIsNeedDeleteCreditInfo());
  EXPECT_EQ(clientIdLoads, 0);
  EXPECT_TRUE(log.contains(u"[credit_auth_action_api] [deleteCurrentDevice] failed - statusCode: 0"_s));
  EXPECT_EQ(awaitTask(SharedPreferencesUtils::getData(u"uninstallCreditInfo"_s)), QVariant(u"1"_s));
}

}  // namespace
