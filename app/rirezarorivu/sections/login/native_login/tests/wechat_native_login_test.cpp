#include <QtCore/QPointer>

#include "native_helper.h"
#include "native_login_fixture.h"
#include "shell_helper_standin.h"
#include "wechat_native_login.h"

namespace shell = vn::plugins::shell_helper;

namespace {

const QString kChannel = QString::fromUtf16(shell::kVnMethodChannel);

class WechatNativeLoginTest : public NativeLoginFixture {
 protected:
  void SetUp() override {
    NativeLoginFixture::SetUp();
    NativeHelper::resetForTest();
    shell::install();
    shell::clearAnswers();
    shell::clearCalls();
    NativeHelper::handleWeChatAppCalls();
  }
  void TearDown() override {
    shell::uninstall();
    NativeHelper::resetForTest();
    NativeLoginFixture::TearDown();
  }
  // A recorded call begins with its method name, followed by a blank and its arguments; only the
  // name is kept.
  QStringList messengerCalls() const {
    QStringList methods;
    for (const QString& call : shell::calls(kChannel)) methods << call.section(u' ', 0, 0);
    return methods;
  }
  // The native side reporting the end of a messenger sign-in, as the stand-in raises it.
  void raiseResult(const QString& code) {
    shell::raiseWechatLoginResult(code);
    // Waits until the manager is called, for at most 20 passes of up to 10 ms. With entries
    // already in mgr.calls the loop ends at once, so a test raising a second result clears them
    // first. When no listener is expected, all passes run before the test concludes that nothing
    // came.
    for (int i = 0; i < 20 && mgr.calls.isEmpty(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    deliver();
  }
};

TEST_F(WechatNativeLoginTest, WithoutTheMessengerAppTheTapOnlyAsksToInstallIt) {
  struct Row {
    const char* name;
    std::optional<shell::ScriptedAnswer> answer;
  };
  // Only a boolean true counts as installed. No script, false, no answer, the text "true" and a
  // failure all end in the same request to install.
  const QList<Row> rows{{"default answer", std::nullopt},
                        {"false", shell::ScriptedAnswer::of(false)},
                        {"unanswered", shell::ScriptedAnswer::nothing()},
                        {"text true", shell::ScriptedAnswer::of(u"true"_s)},
                        {"failing", shell::ScriptedAnswer::failure(u"no_app"_s)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    shell::clearCalls();
    toasts.clear();
    log.clear();
    if (row.answer) shell::setAnswer(kChannel, u"wechatInstall"_s, *row.answer);
    WechatNativeLogin login;
    vn::test::awaitTask(login.handleWechatLoginTap());
    EXPECT_EQ(messengerCalls(), QStringList{u"wechatInstall"_s});
    EXPECT_EQ(toasts, QStringList{u"Please Install Wechat"_s});
    EXPECT_EQ(log.matching(u"[wechat_native_login] WeChat not installed"_s).size(), 1);
    // Scripted answers stay in force until cleared and would carry over into the next row.
    shell::clearAnswers();
  }
}

TEST_F(WechatNativeLoginTest, InstalledTheTapStartsTheMessengerSignInAndItsCodeSignsIn) {
  shell::setAnswer(kChannel, u"wechatInstall"_s, shell::ScriptedAnswer::of(true));
  WechatNativeLogin login;
  // The tap itself needs no registration, as the test above shows; init() is what lets this object
  // hear the code. Its true argument reappears below as "authLogin 1", recorded before the account
  // event.
  login.init(true);
  vn::test::awaitTask(login.handleWechatLoginTap());
  EXPECT_EQ(messengerCalls(), (QStringList{u"wechatInstall"_s, u"wechatLogin"_s}));
  EXPECT_TRUE(toasts.isEmpty());
  EXPECT_TRUE(log.contains(u"debug:[wechat_native_login] Calling WeChat login"_s));

  raiseResult(u"wx-code-1"_s);
  EXPECT_EQ(mgr.calls, QStringList{u"login authorize code=wx-code-1,type=wechat"_s});
  EXPECT_EQ(calls, (QStringList{u"authLogin 1"_s, u"event redirect"_s}));
  EXPECT_TRUE(toasts.isEmpty());
}

// A second init() adds no second listener; otherwise one code would sign in twice.
TEST_F(WechatNativeLoginTest, RegistersOnceAndHearsNothingAfterDispose) {
  auto login = std::make_unique<WechatNativeLogin>();
  EXPECT_FALSE(login->isRegistered());
  login->init();
  login->init();
  EXPECT_TRUE(login->isRegistered());
  EXPECT_EQ(NativeHelper::weChatAppListenerCount(), 1);
  login->dispose();
  EXPECT_FALSE(login->isRegistered());
  EXPECT_EQ(NativeHelper::weChatAppListenerCount(), 0);
  raiseResult(u"late"_s);
  EXPECT_TRUE(mgr.calls.isEmpty());

  // A registered object that is destroyed leaves nothing behind either.
  login->init();
  login.reset();
  EXPECT_EQ(NativeHelper::weChatAppListenerCount(), 0);
  raiseResult(u"late"_s);
  EXPECT_TRUE(mgr.calls.isEmpty());
}

TEST_F(WechatNativeLoginTest, ARefusedCodeShowsTheErrorAndAddModeAddsTheAccount) {
  mgr.loginErrors = {answered(400, u"authorize/external_authorize_failed"_s)};
  WechatNativeLogin signIn;
  int signedIn = 0;
  // The third argument picks the mode: false signs in with the code, true adds the account. The
  // callback runs after a success in add mode and must stay silent after the refusal here.
  signIn.init(false, nullptr, false, [&signedIn] { ++signedIn; });
  raiseResult(u"bad"_s);
  EXPECT_EQ(toasts.size(), 1);
  EXPECT_FALSE(toasts.value(0).isEmpty());
  EXPECT_EQ(signedIn, 0);
  EXPECT_FALSE(calls.contains(u"event redirect"_s));
  // Without this the first object would still be listening and would take the second result as
  // well.
  signIn.dispose();

  toasts.clear();
  // raiseResult() only waits while this list is empty.
  mgr.calls.clear();
  WechatNativeLogin adding;
  adding.init(false, nullptr, true, [&signedIn] { ++signedIn; });
  raiseResult(u"wx-2"_s);
  EXPECT_EQ(mgr.calls, QStringList{u"add external code=wx-2,type=wechat"_s});
  EXPECT_EQ(toasts, QStringList{u"Added"_s});
  EXPECT_EQ(signedIn, 1);
  EXPECT_FALSE(calls.contains(u"event redirect"_s));
}

TEST_F(WechatNativeLoginTest, AResultWithoutACodeReachesNobody) {
  WechatNativeLogin login;
  login.init();
  // Calls the helper's handler directly, since raiseResult() always supplies a code. One map has
  // no "code" and the other holds the number 7 instead of text; neither may reach the registered
  // listener.
  const QVariant answer = vn::test::awaitTask(NativeHelper::_handleWeChatAppCall(u"wechatLoginResult"_s, QVariantMap{}));
  EXPECT_FALSE(answer.isValid());
  vn::test::awaitTask(NativeHelper::_handleWeChatAppCall(u"wechatLoginResult"_s, QVariantMap{{u"code"_s, 7}}));
  deliver();
  EXPECT_TRUE(mgr.calls.isEmpty());
}

// Comparing the whole list after both calls shows that the empty text left no entry, not even a
// blank one.
TEST_F(WechatNativeLoginTest, AnEmptyToastTextShowsNothing) {
  WechatNativeLogin login;
  login.showToast(QString());
  login.showToast(u"x"_s);
  EXPECT_EQ(toasts, QStringList{u"x"_s});
}

}  // namespace
