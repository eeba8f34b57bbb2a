// The single-instance check against the shell helper's native side in this process: which
// hand-over a second start sends, and what a first instance asks.
#include <QtCore/QCommandLineParser>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtNetwork/QLocalServer>

#include <gtest/gtest.h>

#include <memory>

#include "app_helper.h"
#include "await_task.h"
#include "local_service_status.h"
#include "manual_time_source.h"
#include "shell_helper_standin.h"
#include "temp_dir_test.h"
#include "time_source.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
namespace standin = vn::plugins::shell_helper;

namespace {

struct Call {
  QString method;
  QJsonObject arguments;
};

QList<Call> shellCalls() {
  QList<Call> calls;
  for (const QString& line : standin::calls()) {
    const qsizetype space = line.indexOf(u' ');
    Call call;
    call.method = space < 0 ? line : line.left(space);
    if (space >= 0) call.arguments = QJsonDocument::fromJson(line.mid(space + 1).toUtf8()).object();
    calls << call;
  }
  return calls;
}

QStringList methods() {
  QStringList names;
  for (const Call& call : shellCalls()) names << call.method;
  return names;
}

class StartupCheckTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    vn::test::TempDirTest::SetUp();
    _clock = std::make_shared<vn::toolkit::ManualTimeSource>();
    vn::toolkit::installTimeSource(_clock);
    vn::app::AppHelper::setProcessEndForTest([this](int code) { _endCodes << code; });
    standin::install();
    // The stand-in's calls and answers are the process's: a case starts with none of another's.
    standin::clearCalls();
    standin::clearAnswers();
    // The real one ends the test's event loops.
    standin::setAnswer(u"shell_helper"_s, u"quitMsgLoop"_s, standin::ScriptedAnswer::nothing());
  }
  void TearDown() override {
    standin::clearAnswers();
    standin::clearCalls();
    standin::uninstall();
    vn::app::AppHelper::setProcessEndForTest({});
    vn::toolkit::installTimeSource(nullptr);
    vn::test::TempDirTest::TearDown();
  }

  void anotherInstanceRuns() {
    standin::setAnswer(u"shell_helper"_s, u"appMutex"_s, standin::ScriptedAnswer::of(true));
  }

  // Runs a second start to its end: the hand-over, then 3 s on the clock, then the process end.
  bool runSecondStart(const QStringList& args, const QString& handOver) {
    QCoro::Task<bool> check = vn::app::AppHelper::startupCheck(args);
    EXPECT_TRUE(vn::test::waitUntil([&] { return methods().contains(handOver); })) << methods().join(u',').toStdString();
    EXPECT_TRUE(_endCodes.isEmpty()) << "ended before the 3 s";
    _clock->advance(2999);
    EXPECT_TRUE(_endCodes.isEmpty());
    _clock->advance(1);
    return vn::test::awaitTask(std::move(check));
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> _clock;
  QList<int> _endCodes;
};

struct HandOverCase {
  const char* name;
  QStringList args;
  QString method;
  QJsonObject arguments;
};

class HandOverTest : public StartupCheckTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(HandOverTest, ASecondStartHandsOverByTheFirstMatchingRuleAndEndsWithCodeZero) {
  const HandOverCase& c = GetParam();
  anotherInstanceRuns();
  EXPECT_FALSE(runSecondStart(c.args, c.method));
  EXPECT_EQ(_endCodes, QList<int>{0});
  const QList<Call> calls = shellCalls();
  ASSERT_EQ(calls.size(), 2) << methods().join(u',').toStdString();
  EXPECT_EQ(calls[0].method, u"appMutex"_s);
  EXPECT_EQ(calls[0].arguments,
            (QJsonObject{{u"mutexName"_s, u"Local\\831C3494-0399-4BC6-B9D8-9702E1F7ED07"_s}, {u"release"_s, false}}));
  EXPECT_EQ(calls[1].method, c.method);
  EXPECT_EQ(calls[1].arguments, c.arguments) << QJsonDocument(calls[1].arguments).toJson().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Rules, HandOverTest,
    ::testing::Values(
        HandOverCase{"none", {}, u"showAlreadyWindows"_s, {}},
        HandOverCase{"fastcontrol",
                     {u"--mod=fastcontrol"_s, u"--fastcode=123"_s},
                     u"startFastCodeControl"_s,
                     {{u"args"_s, u"--mod=fastcontrol,--fastcode=123"_s}}},
        HandOverCase{"quitseamless", {u"--quitseamless"_s}, u"taskbarSeamlessClick"_s, {{u"type"_s, 0}}},
        HandOverCase{"closeseamless", {u"--closeseamless"_s}, u"taskbarSeamlessClick"_s, {{u"type"_s, 1}}},
        // Only the first argument selects rules a to c.
        HandOverCase{"quitseamlessSecond", {u"x"_s, u"--quitseamless"_s}, u"showAlreadyWindows"_s, {}},
        HandOverCase{"quickSeamlessThird",
                     {u"--remoteId=r"_s, u"--key=k"_s, u"--quickSeamless"_s, u"--accountName=a"_s},
                     u"addQuickStartSeamless"_s,
                     {{u"iconPath"_s, u""_s},
                      {u"remoteId"_s, u"r"_s},
                      {u"key"_s, u"k"_s},
                      {u"name"_s, u""_s},
                      {u"accountName"_s, u"a"_s},
                      {u"isExist"_s, true}}},
        HandOverCase{"oauth",
                     {u"x-vn-tarvel-auth://oauth?code=1"_s, u"more"_s},
                     u"startLogin"_s,
                     {{u"args"_s, u"x-vn-tarvel-auth://oauth?code=1"_s}}},
        HandOverCase{"urlProtocol",
                     {u"--url_protocol_code=abc"_s, u"--url_protocol_ext=%7B%22is_new_user%22%3A1%7D"_s},
                     u"startLogin"_s,
                     {{u"args"_s, u"code=abc&is_new_user=1"_s}}},
        HandOverCase{"urlProtocolWithoutExt", {u"--url_protocol_code=abc"_s}, u"showAlreadyWindows"_s, {}},
        HandOverCase{"urlProtocolExtNotJson",
                     {u"--url_protocol_code=abc"_s, u"--url_protocol_ext=%7Bnot"_s},
                     u"showAlreadyWindows"_s,
                     {}}),
    [](const ::testing::TestParamInfo<HandOverCase>& info) { return std::string(info.param.name); });

struct LoginTextCase {
  const char* name;
  QStringList args;
  std::optional<QString> text;
};

class UrlProtocolTextTest : public ::testing::TestWithParam<LoginTextCase> {};

TEST_P(UrlProtocolTextTest, EachValueArrivesEncodedSoALinkCannotAddPairs) {
  EXPECT_EQ(vn::app::AppHelper::urlProtocolLoginText(GetParam().args), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UrlProtocolTextTest,
    ::testing::Values(
        LoginTextCase{"authServerAndNewUser",
                      {u"--url_protocol_code=c1"_s,
                       u"--url_protocol_ext=%7B%22auth_server%22%3A%22srv%22%2C%22is_new_user%22%3A0%7D"_s},
                      u"code=c1&auth_server=srv&is_new_user=0"_s},
        LoginTextCase{"craftedAuthServer",
                      {u"--url_protocol_code=c"_s, u"--url_protocol_ext=%7B%22auth_server%22%3A%22a%26code%3Dx%22%7D"_s},
                      u"code=c&auth_server=a%26code%3Dx"_s},
        LoginTextCase{"craftedCode",
                      {u"--url_protocol_code=c&admin=1"_s, u"--url_protocol_ext=%7B%22is_new_user%22%3A1%7D"_s},
                      u"code=c%26admin%3D1&is_new_user=1"_s},
        // The link is percent-encoded, not form-encoded: "+" is a plus.
        LoginTextCase{"plusStays",
                      {u"--url_protocol_code=c"_s, u"--url_protocol_ext=%7B%22auth_server%22%3A%22a+b%22%7D"_s},
                      u"code=c&auth_server=a%2Bb"_s},
        LoginTextCase{"laterArgumentWins",
                      {u"--url_protocol_code=old"_s, u"--url_protocol_code=new"_s,
                       u"--url_protocol_ext=%7B%22is_new_user%22%3Atrue%7D"_s},
                      u"code=new&is_new_user=true"_s},
        // The state of the sign-in goes along, encoded like the rest.
        LoginTextCase{"stateGoesAlong",
                      {u"--url_protocol_code=c"_s,
                       u"--url_protocol_ext=%7B%22auth_server%22%3A%22s%22%2C%22state%22%3A%22eyJ%2B%2F%3D%22%7D"_s},
                      u"code=c&auth_server=s&state=eyJ%2B%2F%3D"_s},
        LoginTextCase{"extWithoutKnownKeys", {u"--url_protocol_code=c"_s, u"--url_protocol_ext=%7B%7D"_s}, std::nullopt},
        LoginTextCase{"extNotAnObject", {u"--url_protocol_code=c"_s, u"--url_protocol_ext=%5B1%5D"_s}, std::nullopt},
        LoginTextCase{"noCode", {u"--url_protocol_ext=%7B%22is_new_user%22%3A1%7D"_s}, std::nullopt}),
    [](const ::testing::TestParamInfo<LoginTextCase>& info) { return std::string(info.param.name); });

TEST_F(StartupCheckTest, AFirstInstanceTakesTheMutexAndRecordsItsWindow) {
  EXPECT_TRUE(vn::test::awaitTask(vn::app::AppHelper::startupCheck({})));
  EXPECT_EQ(methods(), (QStringList{u"appMutex"_s, u"isPexaUIShell"_s, u"saveWindowHandle"_s}));
  EXPECT_TRUE(_endCodes.isEmpty());
}

TEST_F(StartupCheckTest, TheUsbIpHelperAsksNothing) {
  EXPECT_TRUE(vn::test::awaitTask(vn::app::AppHelper::startupCheck({u"--mod=remote_plugin"_s, u"--x=1"_s})));
  EXPECT_TRUE(methods().isEmpty()) << methods().join(u',').toStdString();
}

TEST_F(StartupCheckTest, ARunningServiceThatRefusesUacEndsTheLoopWithoutTheMutex) {
  QLocalServer service;
  ASSERT_TRUE(service.listen(vn::platform::localServiceEndpoint()));
  ASSERT_TRUE(vn::app::AppHelper::isServiceRunning());
  standin::setAnswer(u"shell_helper"_s, u"uacCheck"_s, standin::ScriptedAnswer::of(false));
  EXPECT_FALSE(vn::test::awaitTask(vn::app::AppHelper::startupCheck({})));
  EXPECT_EQ(methods(), (QStringList{u"uacCheck"_s, u"quitMsgLoop"_s}));
}

TEST_F(StartupCheckTest, AStoppedServiceIsNotAskedForUac) {
  EXPECT_FALSE(vn::app::AppHelper::isServiceRunning());
  standin::setAnswer(u"shell_helper"_s, u"uacCheck"_s, standin::ScriptedAnswer::of(false));
  EXPECT_TRUE(vn::test::awaitTask(vn::app::AppHelper::startupCheck({})));
  EXPECT_FALSE(methods().contains(u"uacCheck"_s));
}

TEST_F(StartupCheckTest, AFailingUacCheckNeverBlocksTheStart) {
  QLocalServer service;
  ASSERT_TRUE(service.listen(vn::platform::localServiceEndpoint()));
  standin::setAnswer(u"shell_helper"_s, u"uacCheck"_s, standin::ScriptedAnswer::failure(u"boom"_s));
  EXPECT_TRUE(vn::test::awaitTask(vn::app::AppHelper::_safeUacCheck()));
  standin::setAnswer(u"shell_helper"_s, u"uacCheck"_s, standin::ScriptedAnswer::nothing());
  EXPECT_TRUE(vn::test::awaitTask(vn::app::AppHelper::_safeUacCheck()));
}

TEST_F(StartupCheckTest, TheNativeUiShellTakesOverAFirstStart) {
  standin::setAnswer(u"shell_helper"_s, u"isPexaUIShell"_s, standin::ScriptedAnswer::of(true));
  standin::setAnswer(u"shell_helper"_s, u"startPexaUIShell"_s, standin::ScriptedAnswer::of(true));
  QCoro::Task<bool> check = vn::app::AppHelper::startupCheck({});
  ASSERT_TRUE(vn::test::waitUntil([] { return methods().contains(u"startPexaUIShell"_s); }));
  _clock->advance(3000);
  EXPECT_FALSE(vn::test::awaitTask(std::move(check)));
  EXPECT_EQ(_endCodes, QList<int>{0});
  EXPECT_FALSE(methods().contains(u"saveWindowHandle"_s));
}

TEST(ArgParserTest, ParsesAForwardedFastCodeStart) {
  std::unique_ptr<QCommandLineParser> parser = vn::app::AppHelper::getArgParser();
  ASSERT_TRUE(parser->parse({u"app"_s, u"--mod=fastcontrol"_s, u"--fastcode=123456"_s, u"--control=1"_s, u"-N"_s, u"x"_s}))
      << parser->errorText().toStdString();
  EXPECT_EQ(parser->value(u"mod"_s), u"fastcontrol"_s);
  EXPECT_EQ(parser->value(u"fastcode"_s), u"123456"_s);
  EXPECT_EQ(parser->value(u"control"_s), u"1"_s);
  EXPECT_EQ(parser->value(u"N"_s), u"x"_s);
  // No abbreviations.
  EXPECT_FALSE(parser->parse({u"app"_s, u"--fast=1"_s}));
}

}  // namespace
