/*
 * Runs the sign-in view model against a fake account manager and services that only record, then
 * tries the controller that talks to the native sign-in view. Each test changes the fake account
 * or calls a model method directly and compares the recorded steps, preference keys or manager
 * calls. What the model remembers about the remote id map belongs to the process, not to one
 * model, so it needs an explicit reset to be read again.
 */
#include <QtCore/QDateTime>

#include "login_fixture.h"
#include "login_view_controller.h"

namespace {

class LoginViewModelTest : public LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    LoginServices& s = LoginServices::get();
    // Gives each teardown service a recorder that adds its own name, so the `teardown` list shows
    // the order in which the model called them.
    for (const char* step : {"disconnectPlugins", "closeFlashTransferWindow", "closeAiConversationWindow",
                             "closeProjectionWindow", "sdkSendLogout"}) {
      const QString name = QString::fromLatin1(step);
      // Copies `name`, because the loop's variable is gone by the time the model calls the
      // recorder.
      std::function<void()> record = [this, name] { teardown << name; };
      if (name == u"disconnectPlugins"_s) s.disconnectPlugins = record;
      if (name == u"closeFlashTransferWindow"_s) s.closeFlashTransferWindow = record;
      if (name == u"closeAiConversationWindow"_s) s.closeAiConversationWindow = record;
      if (name == u"closeProjectionWindow"_s) s.closeProjectionWindow = record;
      if (name == u"sdkSendLogout"_s) s.sdkSendLogout = record;
    }
    // Looks at `storedMap` when called, so a test can set it after the model exists. The key is
    // recorded to count the reads.
    s.readPreference = [this](QString key) -> QCoro::Task<QVariant> {
      reads << key;
      co_return QVariant(storedMap);
    };
    // Records "key=value" as one string, which lets a test check both at once.
    s.writePreference = [this](QString key, QVariant value) -> QCoro::Task<> {
      writes << key + u'=' + value.toString();
      co_return;
    };
    model = std::make_unique<LoginViewModel>();
  }

  std::unique_ptr<LoginViewModel> model;
  QStringList teardown, reads, writes;
  QVariant storedMap;
};

TEST_F(LoginViewModelTest, SignedOutGettersGiveTheirEmptyValues) {
  // Nobody is signed in yet, so these getters must cope with a null account.
  EXPECT_EQ(model->accountName(), QString());
  EXPECT_EQ(model->productid(), -1);
  EXPECT_EQ(model->serviceExpireDate(), QString());
  EXPECT_EQ(model->serviceNameLocale(), QString());
  EXPECT_EQ(model->curAccount(), nullptr);
  mgr.signIn(u"alice"_s);
  EXPECT_EQ(model->accountName(), u"alice"_s);  // no nick: the name
  EXPECT_EQ(model->productid(), -1);            // no product in the service map
}

// A product id the back end sent is shown as sent, 0 included; only a missing one (or a value
// that is no number) reads as -1.
TEST_F(LoginViewModelTest, ProductIdIsTheServiceMapsValueAndMinusOneOnlyWhenItIsMissing) {
  mgr.signIn(u"alice"_s);
  const struct {
    const char* name;
    std::optional<QCborMap> service;
    int expected;
  } cases[] = {
      {"no service map", std::nullopt, -1},
      {"service without product", QCborMap{{u"serviceid"_s, 3}}, -1},
      {"product 0", QCborMap{{u"productid"_s, 0}}, 0},
      {"product 7", QCborMap{{u"productid"_s, 7}}, 7},
      {"product as text", QCborMap{{u"productid"_s, u"12"_s}}, 12},
  };
  // Replaces the service map of the same account on each pass; the model must follow it without
  // being built again. The text "12" is read as the number 12, and 0 is not taken for a missing
  // id.
  for (const auto& c : cases) {
    mgr.currentAccount()->setServiceMap(c.service);
    EXPECT_EQ(model->productid(), c.expected) << c.name;
  }
}

TEST_F(LoginViewModelTest, SignOutTearsTheAccountsWindowsDownInOrderOtherStatesDoNot) {
  // Calls the state handler directly. `logging` must leave the list empty, so that the steps seen
  // afterwards come from `logout` alone.
  model->accountMgrStateModify(LoginState::logging);
  EXPECT_TRUE(teardown.isEmpty());
  model->accountMgrStateModify(LoginState::logout);
  EXPECT_EQ(teardown, (QStringList{u"disconnectPlugins"_s, u"closeFlashTransferWindow"_s,
                                   u"closeAiConversationWindow"_s, u"closeProjectionWindow"_s, u"sdkSendLogout"_s}));
}

TEST_F(LoginViewModelTest, RemoteIdMapIsReadOnceAndABadStoredValueChangesNothing) {
  // Text that is not JSON is logged as a failure and nothing is written back.
  storedMap = u"{not json"_s;
  awaitTask(model->initAccountLocalRemoteidMap());
  EXPECT_TRUE(writes.isEmpty());
  EXPECT_TRUE(log.contains(u"result: failed, error: "_s));
  awaitTask(model->initAccountLocalRemoteidMap());
  // Two calls but one read: even a failed attempt counts as done.
  EXPECT_EQ(reads.size(), 1);

  // Clears the remembered attempt; without this the good value set next would never be read.
  LoginViewModel::resetProcessStateForTest();
  storedMap = u"{\"a\":\"12\"}"_s;
  awaitTask(model->initAccountLocalRemoteidMap());
  EXPECT_EQ(writes, QStringList{u"accountLocalRemoteIdMap={\"a\":\"12\"}"_s});
}

TEST_F(LoginViewModelTest, RegistrationWithoutACodeFailsAtOnce) {
  // The second map holds a valid QVariant whose content is a null pointer, which must count as no
  // code just like a missing key.
  for (const QVariantMap& authorize : {QVariantMap{}, QVariantMap{{u"code"_s, QVariant::fromValue(nullptr)}}}) {
    const std::optional<LoginError> error = awaitTask(model->autoRegisterBy3rdAuthCode(authorize));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), -1);
    EXPECT_EQ(error->body().value(u"message"_s).toString(), u"无效授权码"_s);
  }
  // The refusal happens before the account manager is asked for anything.
  EXPECT_TRUE(mgr.calls.isEmpty());
}

TEST_F(LoginViewModelTest, NativeRegFlagNotifiesOnlyOnChange) {
  int notified = 0;
  QObject::connect(model.get(), &LoginViewModel::changed, [&] { ++notified; });
  // The flag starts as false, so this changes nothing. The first true notifies and the repeated
  // one does not, which makes 1 in all.
  model->setNativeRegFlowInProgress(false);
  model->setNativeRegFlowInProgress(true);
  model->setNativeRegFlowInProgress(true);
  EXPECT_EQ(notified, 1);
}

TEST(LoginViewControllerTest, CallsTheViewsChannelAndSurvivesAMissingView) {
  QStringList received;
  // Uses the same channel name as the controller below; that name is what connects the two.
  const vn::toolkit::MethodChannel native(u"login_view_test"_s);
  native.setMethodCallHandler([&](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
    received << call.method + u' ' + call.arguments.toString();
    result.success();
  });
  LoginViewController controller(u"login_view_test"_s);
  awaitTask(controller.agreementAndLogin());
  awaitTask(controller.setAgreementStatus(false));
  awaitTask(controller.getQuickLoginAnonymousPhone());
  // Two of the methods send true by themselves, while setAgreementStatus passes on the false it
  // was given.
  EXPECT_EQ(received, (QStringList{u"agreementAndLogin true"_s, u"setAgreementStatus false"_s,
                                   u"getQuickLoginAnonymousPhone true"_s}));
  // The handler refers to the local `received`, so it is taken off the channel before that list
  // goes away.
  native.setMethodCallHandler({});

  LoginViewController missing(u"login_view_absent"_s);
  awaitTask(missing.agreementAndLogin());  // logged, not thrown
}

}  // namespace
