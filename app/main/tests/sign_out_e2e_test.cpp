// A sign-out as the start-up wires it, against the stand-in service with its main client loaded
// here: the account subscriptions run the shell's own steps, so an open port-forward dialog closes
// and the service's guard learns that no user is signed in (user id "0") for this client.

#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "account_feature_services.h"
#include "account_request.h"
#include "account_services.h"
#include "eventbus.h"
#include "login_app_account.h"
#include "login_fixture.h"
#include "main_client_e2e.h"
#include "set_port_forward_dialog.h"
#include "shell_events.h"
#include "vn_account.h"
#include "vn_event_bus.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;

namespace {

class SignOutE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    service = vn::service_e2e::startServiceWithMainClient();
    initAppEventBus();
  }
  static void TearDownTestSuite() { vn::service_e2e::stopServiceWithMainClient(service); }
  void SetUp() override {
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(dir.isValid());
    AccountServices::reset();
    resetAccountRequestForTest();
    vn::app::installAccountFeatureServices();
    ILoginAccountMgr::install(&mgr);
    AppAccount::install(&account);
    SetPortForwardDialog::setRulesFileSource(
        [this](const QString& remoteId) -> std::optional<QString> { return dir.filePath(remoteId + u".json"_s); });
    mgr.signIn(u"a"_s);
    mgr.currentAccount()->setClientId(u"cid-42"_s);
  }
  void TearDown() override {
    SetPortForwardDialog::setRulesFileSource({});
    AppAccount::install(nullptr);
    ILoginAccountMgr::install(nullptr);
    AccountServices::reset();
    resetAccountRequestForTest();
  }
  // The client and user ids of every report to the service's guard, in order.
  static QStringList guardReports() {
    QStringList found;
    for (const QJsonObject& line : service->requests()) {
      if (line.value("fn"_L1).toString() != u"sendto_wrong_process"_s) continue;
      const QJsonArray args = line.value("args"_L1).toArray();
      found << args.at(0).toString() + u'|' + args.at(1).toString();
    }
    return found;
  }

  static inline ServiceRun* service = nullptr;
  QTemporaryDir dir;
  FakeAccountMgr mgr;
  LoginAppAccount account;
};

TEST_F(SignOutE2eTest, ASignOutClosesTheOpenPortForwardDialogAndTellsTheGuardUserZero) {
  const qsizetype before = guardReports().size();
  SetPortForwardDialog dialog(u"123"_s);
  dialog.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

  VNEventBus::publish(ExitAccountEvent(nullptr, u"manual_exit"_s, false));

  EXPECT_TRUE(vn::test::waitUntil([&] { return !dialog.isVisible(); })) << "the port-forward dialog stayed open";
  EXPECT_FALSE(dialog.startedRules().has_value());
  EXPECT_FALSE(SetPortForwardDialog::closeIfShowing()) << "a closed dialog is still recorded as shown";
  ASSERT_TRUE(vn::test::waitUntil([&] { return guardReports().size() > before; })) << "the guard was not told";
  EXPECT_EQ(guardReports().mid(before), QStringList{u"cid-42|0"_s});
}

}  // namespace
