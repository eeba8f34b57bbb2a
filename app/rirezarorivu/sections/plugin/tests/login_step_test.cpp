// The login step through its real fields, with the main window's host store answering in this
// engine.

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include "connect_screen_fixture.h"
#include "host_connect_records.h"
#include "input/pexa_input.h"
#include "input/text_editing_controller.h"
#include "input_method_standin.h"
#include "plugin_connect_widget_failed.h"
#include "plugin_login_widget.h"
#include "plugin_text_field.h"
#include "vn_host.h"

using namespace connect_test;
using vn::test::waitUntil;

namespace {

struct Connected {
  std::optional<QString> name;
  QString password;
};

class LoginStepTest : public ConnectScreenTest {
 protected:
  static std::shared_ptr<VNHost> hostOn(const QString& target) {
    auto host = VNHost::toClassOfMap(
        std::nullopt, QCborMap{{u"remote_id"_s, u"R9"_s},
                               {u"info"_s, QCborMap{{u"name"_s, u"pc"_s}}},
                               {u"state"_s, QCborMap{{u"state"_s, 1}, {u"fastcode"_s, u"k777888999"_s}}}});
    if (!target.isEmpty()) {
      ExpressInfo info;
      info.target = target;
      host->expressInfo = info;
    }
    return host;
  }
  std::unique_ptr<PluginLoginWidget> make(HostLoginType type, std::shared_ptr<VNHost> host,
                                          std::optional<QString> error = std::nullopt) {
    PluginLoginWidget::Inputs inputs;
    inputs.onConnect = [this](const std::optional<QString>& name, const QString& password) {
      connected.push_back({name, password});
    };
    inputs.errorMessage = error;
    inputs.loginType = type;
    inputs.host = std::move(host);
    inputs.onChangeLoginType = [this] { ++switches; };
    auto step = std::make_unique<PluginLoginWidget>(std::move(inputs));
    step->resize(600, 400);
    step->show();
    settle();
    return step;
  }
  static void type(PluginTextField* field, const QString& text) {
    QTest::keyClicks(field->input()->editor(), text);
  }

  std::vector<Connected> connected;
  int switches = 0;
};

TEST_F(LoginStepTest, TheSystemHintsFollowTheHostsPlatform) {
  const struct {
    QString target;  // "" for no host
    QString nameHint;
    QString pwdHint;
  } cases[] = {
      {QString(), u"Windows system / Microsoft account"_s, u"Windows system / Microsoft password"_s},
      {u"linux"_s, u"Linux system account"_s, u"Linux system password"_s},
      {u"macos"_s, u"Mac system account"_s, u"Mac system password"_s},
      {u"android"_s, u" system account"_s, u" system password"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.toStdString());
    auto step = make(HostLoginType::sysAccPwd, c.target.isEmpty() ? nullptr : hostOn(c.target));
    EXPECT_EQ(step->userNameField()->options().hintText, c.nameHint);
    EXPECT_EQ(step->userPwdField()->options().hintText, c.pwdHint);
    EXPECT_EQ(step->visitCodeField(), nullptr);
  }
  auto none = make(HostLoginType::visitPwd, nullptr);
  EXPECT_EQ(none->remoteId(), QString());
  EXPECT_EQ(none->fastCode(), QString());
  EXPECT_EQ(none->visitCodeField()->options().hintText, u"Access password"_s);
  EXPECT_EQ(PluginLoginWidget::platformWordOf(SystemType::kvm), u"Linux"_s);
  EXPECT_EQ(PluginLoginWidget::platformWordOf(SystemType::harmony), u"Harmony"_s);
  EXPECT_EQ(PluginLoginWidget::platformWordOf(SystemType::ios), QString());
}

TEST_F(LoginStepTest, EmptyFieldsTakeTheStoredValuesOrShowTheirError) {
  // Nothing stored: only the account error, though the password is empty too.
  auto account = make(HostLoginType::sysAccPwd, hostOn(u"windows"_s));
  account->submit();
  ASSERT_TRUE(waitUntil([&] { return !account->errorMessage().isEmpty(); }, 2000));
  EXPECT_EQ(account->errorMessage(), u"Account cannot be empty"_s);
  EXPECT_EQ(account->userNameField()->errorLabel()->text(), u"Account cannot be empty"_s);
  EXPECT_TRUE(account->userNameField()->errorLabel()->styleSheet().contains(u"#DD3A5F"_s));
  EXPECT_TRUE(connected.empty());

  // A typed name with a stored password.
  main.answers.insert(u"HostStoreGetSysPassword"_s, u"stored-pw"_s);
  type(account->userNameField(), u"bob"_s);
  account->submit();
  ASSERT_TRUE(waitUntil([&] { return !connected.empty(); }, 2000));
  EXPECT_EQ(connected[0].name, u"bob"_s);
  EXPECT_EQ(connected[0].password, u"stored-pw"_s);
  EXPECT_EQ(main.named(u"HostStoreGetSysPassword"_s).first().payload.value(u"remoteid"_s).toString(), u"R9"_s);

  // The access password: the stored one under the prefixed device ID, else the error.
  auto visit = make(HostLoginType::visitPwd, hostOn(u"windows"_s));
  visit->submit();
  ASSERT_TRUE(waitUntil([&] { return !visit->errorMessage().isEmpty(); }, 2000));
  EXPECT_EQ(visit->errorMessage(), u"Access password cannot be empty"_s);
  EXPECT_EQ(connected.size(), 1u);
  main.answers.insert(u"HostStoreGetVisitCode"_s, u"kept-visit"_s);
  visit->submit();
  ASSERT_TRUE(waitUntil([&] { return connected.size() == 2; }, 2000));
  EXPECT_FALSE(connected[1].name.has_value());
  EXPECT_EQ(connected[1].password, u"kept-visit"_s);
  EXPECT_EQ(main.named(u"HostStoreGetVisitCode"_s).last().payload.value(u"remoteid"_s).toString(), u"k777888999"_s);
  // A typed password goes as typed, with Enter.
  visit->visitCodeField()->input()->setFocus();
  type(visit->visitCodeField(), u"typed!"_s);
  QTest::keyClick(visit->visitCodeField()->input()->editor(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return connected.size() == 3; }, 2000));
  EXPECT_EQ(connected[2].password, u"typed!"_s);
  EXPECT_EQ(services->tracks.last(), (QStringList{u"远控校验"_s, u"输入密码校验"_s, u"发送访问密码"_s}));
}

TEST_F(LoginStepTest, TheRememberRowStoresTheNegatedFlagAndTheSwitchClearsTheError) {
  main.answers.insert(u"HostStoreIsRememberPwd"_s, true);
  auto step = make(HostLoginType::visitPwd, hostOn(u"windows"_s), u"Incorrect access password"_s);
  ASSERT_TRUE(waitUntil([&] { return step->rememberFlag().has_value(); }, 2000));
  EXPECT_EQ(step->rememberFlag(), true);
  step->toggleRemember();
  ASSERT_TRUE(waitUntil([&] { return !main.named(u"HostStoreSetIsRememberPwd"_s).isEmpty(); }, 2000));
  EXPECT_EQ(main.named(u"HostStoreSetIsRememberPwd"_s).first().payload,
            (QCborMap{{u"remoteid"_s, u"R9"_s}, {u"flag"_s, false}, {u"isSyncLocal"_s, true}}));
  EXPECT_EQ(step->rememberFlag(), false);
  EXPECT_EQ(services->tracks.last().last(), u"记住密码"_s);

  ASSERT_TRUE(step->changeLink());
  EXPECT_EQ(step->changeLink()->text(), u"Switch"_s);
  EXPECT_EQ(step->visitCodeField()->errorLabel()->text(), u"Incorrect access password"_s);
  step->changeLink()->tap();
  EXPECT_EQ(switches, 1);
  EXPECT_EQ(step->errorMessage(), QString());
  EXPECT_EQ(step->visitCodeField()->errorLabel()->text(), QString());
  EXPECT_EQ(services->tracks.last().last(), u"切换验证"_s);

  PluginLoginWidget::Inputs fixed;
  fixed.loginType = HostLoginType::sysAccPwd;
  fixed.canChangeLoginType = false;
  PluginLoginWidget noSwitch(std::move(fixed));
  EXPECT_EQ(noSwitch.changeLink(), nullptr);
  EXPECT_TRUE(noSwitch.rememberRow());
}

TEST_F(LoginStepTest, AnOwnerUpdateKeepsWhatTheUserTyped) {
  PluginLoginWidget::Inputs inputs;
  inputs.loginType = HostLoginType::sysAccPwd;
  inputs.userName = u"alice"_s;
  PluginLoginWidget step(inputs);
  step.show();
  EXPECT_EQ(step.userNameField()->text(), u"alice"_s);
  type(step.userNameField(), u"2"_s);
  step.setInputs(inputs);
  EXPECT_EQ(step.userNameField()->text(), u"alice2"_s);
  inputs.userName = u"carol"_s;
  step.setInputs(inputs);
  EXPECT_EQ(step.userNameField()->text(), u"carol"_s);
}

TEST_F(LoginStepTest, AWrongAccessPasswordOnTheScreenShowsItsTextAndEmptiesTheField) {
  services->canAutoLoginAnswer = false;
  services->visitTypeAnswer = 2;
  open(hostListEntry(u"R1"_s, PluginType::desktop));
  auto* login = screen->findChild<PluginLoginWidget*>();
  ASSERT_TRUE(login);
  ASSERT_TRUE(login->visitCodeField());
  type(login->visitCodeField(), u"wrong-pw"_s);
  login->submit();
  ASSERT_TRUE(waitUntil([&] { return !services->connects.isEmpty(); }, 2000));
  tell(PluginState::disconnect, 134340609);
  settle();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  login = screen->stepView()->findChild<PluginLoginWidget*>();
  ASSERT_TRUE(login);
  ASSERT_TRUE(login->visitCodeField());
  EXPECT_EQ(login->errorMessage(), u"Incorrect access password"_s);
  EXPECT_EQ(login->visitCodeField()->text(), QString());
}

TEST_F(LoginStepTest, TheAccessPasswordAndCodeFieldsSwitchTheInputMethodWhileFocused) {
  vn::plugins::input_method::install();
  {
    auto step = make(HostLoginType::visitPwd, nullptr);
    step->activateWindow();
    step->visitCodeField()->input()->setFocus();
    ASSERT_TRUE(waitUntil([] { return vn::plugins::input_method::calls().size() == 1; }, 2000));
    EXPECT_EQ(vn::plugins::input_method::calls(), QStringList{u"setEnglishInputMethod"_s});
  }
  // The field went away with the focus: the previous input method is back.
  ASSERT_TRUE(waitUntil([] { return vn::plugins::input_method::calls().size() == 2; }, 2000));
  EXPECT_EQ(vn::plugins::input_method::calls().last(), u"restoreInputMethod"_s);

  PluginFailedWidget::Inputs inputs;
  inputs.error = PluginError(PluginErrorType::pluginConnectFail, -20003);
  PluginFailedWidget failed(std::move(inputs));
  failed.show();
  failed.activateWindow();
  failed.codeField()->input()->setFocus();
  ASSERT_TRUE(waitUntil([] { return vn::plugins::input_method::calls().size() == 3; }, 2000));
  EXPECT_EQ(vn::plugins::input_method::calls().last(), u"setEnglishInputMethod"_s);
  // The system-account fields leave the input method alone.
  auto account = make(HostLoginType::sysAccPwd, nullptr);
  account->userNameField()->input()->setFocus();
  settle();
  for (const QString& call : vn::plugins::input_method::calls().mid(3)) {
    EXPECT_NE(call, u"setEnglishInputMethod"_s) << "the account field switched the input method";
  }
  vn::plugins::input_method::uninstall();
}

}  // namespace
