#include <QtCore/QDirIterator>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

#include "account_auth_log.h"
#include "account_auth_log_observer.h"
#include "auto_login_log.h"
#include "await_task.h"
#include "log_logger.h"
#include "manual_time_source.h"
#include "temp_dir_test.h"
#include "vn_account_auth_observer_hub.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class RecordingSink final : public ILogger {
 public:
  void logInfo(const QString& text) override { lines << u"info:"_s + text; }
  void logDebug(const QString& text) override { lines << u"debug:"_s + text; }
  void logWarning(const QString& text) override { lines << u"warning:"_s + text; }
  void logError(const QString& text, const std::optional<QString>&) override {
    lines << u"error:"_s + text;
  }
  void logRaw(const QString& text) override { lines << u"raw:"_s + text; }
  QStringList lines;
};

constexpr qint64 kLogNowMs = 1'700'000'000'000;

QString jwtWithExp(qint64 exp) {
  const QByteArray payload = QJsonDocument(QJsonObject{{u"exp"_s, exp}, {u"isa"_s, u"u1"_s}})
                                 .toJson(QJsonDocument::Compact)
                                 .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  return u"eyJhbGciOiJIUzI1NiJ9."_s + QString::fromLatin1(payload) + u".c2lnbmF0dXJlLXRleHQ"_s;
}

AuthTokenSnapshot testToken() {
  AuthTokenSnapshot token;
  token.accessToken = jwtWithExp(kLogNowMs / 1000 + 3600);
  token.refreshToken = u"refresh-secret-0123456789"_s;
  token.refreshTtl = u"86400"_s;
  token.isa = u"u1"_s;
  token.isValid = true;
  token.isFormatValid = true;
  return token;
}

class AccountLogTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    vn::test::TempDirTest::SetUp();
    VnLogger::setImpl(&_sink);
    AccountAuthLog::endTrace();
    AutoLoginLog::setAccountStateReader({});
  }
  void TearDown() override {
    VnLogger::setImpl(nullptr);
    AutoLoginLog::setAccountStateReader({});
    VNAccountAuthObserverHub::clearObservers();
  }

  RecordingSink _sink;
  std::shared_ptr<vn::toolkit::ManualTimeSource> _clock =
      std::make_shared<vn::toolkit::ManualTimeSource>(kLogNowMs);
  vn::toolkit::ScopedTimeSource _clockGuard{_clock};
};

}  // namespace

TEST_F(AccountLogTest, EveryStepWritesItsMessageAtItsLevel) {
  AutoLoginLog::setAccountStateReader([] {
    return AutoLoginAccountState{u"logging"_s, false, u"bad password"_s, 401};
  });
  AccountAuthLog::setTraceSource(u"rpc"_s);
  AutoLoginLogData data;
  data.finalName = u"abcdxyz"_s;
  data.hasLocalAuth = true;
  const struct {
    AutoLoginStep step;
    QString line;
  } cases[] = {
      {AutoLoginStep::doAutoLoginStart, u"info:[auto_login_log] [doAutoLoginStart] start"_s},
      {AutoLoginStep::doAutoLoginSkippedAlreadyLoggedIn,
       u"info:[auto_login_log] [doAutoLoginSkippedAlreadyLoggedIn] skipped: already logged in"_s},
      {AutoLoginStep::rpcTriggerAutoLogin,
       u"info:[auto_login_log] [rpcTriggerAutoLogin] reason=rpc_sync_account_file RPC connected, sync account file exists, trigger tryAutoLogin curState=logging"_s},
      {AutoLoginStep::rpcSyncAccountFileNotFound,
       u"debug:[auto_login_log] [rpcSyncAccountFileNotFound] reason=rpc_sync_account_file RPC connected but sync account file not found"_s},
      {AutoLoginStep::checkGlobalAutoLoginDisabled,
       u"info:[auto_login_log] [checkGlobalAutoLoginDisabled] check failed: globalAutoLogin=false"_s},
      {AutoLoginStep::checkFinalLoginAccNameNull,
       u"info:[auto_login_log] [checkFinalLoginAccNameNull] check failed: finalLoginAccName=null"_s},
      {AutoLoginStep::checkClientIdEmpty,
       u"info:[auto_login_log] [checkClientIdEmpty] check failed: clientId empty finalName=ab***yz"_s},
      {AutoLoginStep::checkLocalAccountNull,
       u"info:[auto_login_log] [checkLocalAccountNull] check failed: localAccount=null finalName=ab***yz"_s},
      {AutoLoginStep::checkAccountAutoLoginDisabled,
       u"info:[auto_login_log] [checkAccountAutoLoginDisabled] check failed: account.isAutoLogin=false finalName=ab***yz"_s},
      {AutoLoginStep::checkPassed,
       u"info:[auto_login_log] [checkPassed] check passed finalName=ab***yz hasAuth=false auth=<null>"_s},
      {AutoLoginStep::tryAutoLoginStart,
       u"info:[auto_login_log] [tryAutoLoginStart] reason=rpc start curState=logging isLoginSuccess=false"_s},
      {AutoLoginStep::tryAutoLoginSkippedPrecondition,
       u"info:[auto_login_log] [tryAutoLoginSkippedPrecondition] reason=rpc skipped: precondition not met"_s},
      {AutoLoginStep::tryAutoLoginSuccess, u"info:[auto_login_log] [tryAutoLoginSuccess] reason=rpc success"_s},
      {AutoLoginStep::tryAutoLoginFailed,
       u"warning:[auto_login_log] [tryAutoLoginFailed] reason=rpc failed hasLocalAuth=true error=bad password statusCode=401"_s},
      {AutoLoginStep::tryAutoLoginDeletedTempFile,
       u"debug:[auto_login_log] [tryAutoLoginDeletedTempFile] reason=rpc deleted temp finalLoginName file"_s},
  };
  for (const auto& c : cases) {
    _sink.lines.clear();
    AutoLoginLog::log(c.step, data);
    EXPECT_EQ(_sink.lines, QStringList{c.line});
  }
  // Absent values read as null.
  AutoLoginLog::setAccountStateReader({});
  _sink.lines.clear();
  AutoLoginLog::log(AutoLoginStep::tryAutoLoginFailed);
  EXPECT_EQ(_sink.lines, QStringList{u"warning:[auto_login_log] [tryAutoLoginFailed] reason=rpc failed hasLocalAuth=null error=null statusCode=null"_s});
}

TEST_F(AccountLogTest, ATracedSignInNeverWritesATokenAndEndsItsTraceOnFailure) {
  LogLogger file([](const QString&) {});
  file.init(dirPath());
  VnLogger::setImpl(&file);
  const AuthTokenSnapshot token = testToken();

  vn::test::awaitTask(AutoLoginLog::runWithTrace(
      [token]() -> QCoro::Task<> {
        AutoLoginLog::logLoadedLocalAccount(AutoLoginLocalAccount{token, true}, u"abcdxyz"_s);
        AccountAuthLog::logSaveToLocal(u"abcdxyz"_s, token, true, u"login"_s, true);
        co_return;
      },
      u"startup"_s));
  EXPECT_THROW(vn::test::awaitTask(AutoLoginLog::runWithTrace(
                   []() -> QCoro::Task<> {
                     throw std::runtime_error("sign-in broke");
                     co_return;
                   },
                   u"startup"_s)),
               std::runtime_error);
  AccountAuthLog::logClearAuth(u"abcdxyz"_s, u"after"_s);
  file.waitForIdle();
  VnLogger::setImpl(&_sink);

  QString all;
  QDirIterator files(dirPath(), QDir::Files);
  while (files.hasNext()) {
    QFile log(files.next());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    all += QString::fromUtf8(log.readAll());
  }
  const QString expected = u"[auto_login_log] [checkPassed] traceId="_s + QString::number(kLogNowMs) +
                           u" check passed finalName=ab***yz hasAuth=true accessToken(len="_s +
                           QString::number(token.accessToken.size()) + u", valid=true, exp="_s;
  EXPECT_TRUE(all.contains(expected)) << all.toStdString();
  EXPECT_TRUE(all.contains(u"refreshToken(len=25), refresh_ttl=86400 isa=u1, isValid=true, isFormatValid=true"_s));
  EXPECT_FALSE(all.contains(token.accessToken));
  EXPECT_FALSE(all.contains(token.refreshToken));
  EXPECT_FALSE(all.contains(u"abcdxyz"_s));
  const QString clearLine = all.mid(all.indexOf(u"[account_auth_log] [logClearAuth]"_s));
  EXPECT_TRUE(clearLine.startsWith(u"[account_auth_log] [logClearAuth] reason=after account=ab***yz"_s))
      << clearLine.toStdString();
  EXPECT_FALSE(AccountAuthLog::traceId().has_value());
}

TEST_F(AccountLogTest, AMalformedTokenRefreshSignsOutOnceAndOtherErrorsOnlyWarn) {
  int failures = 0;
  int published = 0;
  auto observer = std::make_shared<AccountAuthLogObserver>(AccountAuthLogObserver::Hooks{
      [&failures] { ++failures; }, [&published] { ++published; }});
  VNAccountAuthObserverHub::clearObservers();
  VNAccountAuthObserverHub::addObserver(observer);

  AccountRefreshTokenEvent event;
  event.account = u"abcdxyz"_s;
  event.error = u"invalid_access_token_format"_s;
  VNAccountAuthObserverHub::notifyRefreshToken(event);
  ASSERT_EQ(_sink.lines.size(), 2);
  EXPECT_EQ(_sink.lines.at(0),
            u"warning:[account_auth_log] [logRefreshToken] reason=token_refresh account=ab***yz success=false error=invalid_access_token_format before={auth=<null>} after={auth=<null>}"_s);
  EXPECT_EQ(_sink.lines.at(1),
            u"info:[AccountAuthLogObserver] invalid refresh token format, publish TokenRefreshLogout"_s);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(published, 1);

  _sink.lines.clear();
  event.error = u"network_error"_s;
  VNAccountAuthObserverHub::notifyRefreshToken(event);
  ASSERT_EQ(_sink.lines.size(), 1);
  EXPECT_TRUE(_sink.lines.first().startsWith(u"warning:"_s));
  EXPECT_EQ(published, 1);

  // A thrown error with a stack is described by its type and text.
  _sink.lines.clear();
  event.error.reset();
  event.errorObject = std::make_exception_ptr(std::runtime_error("boom"));
  event.stackTrace = u"#0 somewhere"_s;
  VNAccountAuthObserverHub::notifyRefreshToken(event);
  ASSERT_EQ(_sink.lines.size(), 1);
  EXPECT_TRUE(_sink.lines.first().contains(u" error=std::runtime_error: boom "_s) ||
              _sink.lines.first().contains(u": boom before="_s))
      << _sink.lines.first().toStdString();

  // A failed save of the refreshed token is all that is told.
  _sink.lines.clear();
  event.success = true;
  event.persistError = std::make_exception_ptr(std::runtime_error("disk full"));
  VNAccountAuthObserverHub::notifyRefreshToken(event);
  ASSERT_EQ(_sink.lines.size(), 1);
  EXPECT_TRUE(_sink.lines.first().startsWith(
      u"warning:[account_auth_log] [logRefreshTokenPersistFailed] failed to save refreshed token reason=token_refresh account=ab***yz error="_s));
  EXPECT_EQ(published, 1);
}

TEST_F(AccountLogTest, SavesAndLoadsWithoutAuthWarnAfterTheirInfoLine) {
  AccountSaveToLocalEvent save{u"ab"_s, u"logout"_s, false, false, std::nullopt};
  AccountAuthLogObserver observer;
  observer.onSaveToLocal(save);
  observer.onLoadFromLocal({u"abcdxyz"_s, false, true, u"sync"_s, std::nullopt});
  observer.onLogout({u"abcdxyz"_s, u"user"_s, true});
  EXPECT_EQ(_sink.lines, (QStringList{
      u"info:[account_auth_log] [logSaveToLocal] reason=logout account=a*** willIncludeAuth=false isAutoLogin=false auth=<null>"_s,
      u"warning:[account_auth_log] [logSaveToLocal] save without auth field reason=logout account=a***"_s,
      u"info:[account_auth_log] [logLoadFromLocal] account=ab***yz jsonHasAuthKey=false isAutoLogin=true loadBranch=sync auth=<null>"_s,
      u"warning:[account_auth_log] [logLoadFromLocal] local file has no auth field account=ab***yz"_s,
      u"info:[account_auth_log] [logLogout] start clearAuth=true account=ab***yz reason=user"_s}));
}

TEST_F(AccountLogTest, BracketedTagsLoseOnePairOnly) {
  EXPECT_EQ(AccountAuthLog::_normalizeTag(u"[x]"_s), u"x"_s);
  EXPECT_EQ(AccountAuthLog::_normalizeTag(u"[]"_s), u"[]"_s);
  EXPECT_EQ(AccountAuthLog::_normalizeTag(u"[[x]]"_s), u"[x]"_s);
  EXPECT_EQ(AccountAuthLog::buildLine(u"[]"_s, u"[m]"_s, u""_s, u"t"_s), u"[[]] [m] t"_s);
}

namespace {

// Trace lines use the bare names; the enumeration's text form carries its type's name.
TEST(AutoLoginStepText, IsTheEnumerationNamePointValue) {
  EXPECT_EQ(autoLoginStepName(AutoLoginStep::tryAutoLoginSuccess), QStringLiteral("tryAutoLoginSuccess"));
  EXPECT_EQ(autoLoginStepText(AutoLoginStep::tryAutoLoginSuccess), QStringLiteral("AutoLoginStep.tryAutoLoginSuccess"));
  EXPECT_EQ(autoLoginStepText(AutoLoginStep::doAutoLoginStart), QStringLiteral("AutoLoginStep.doAutoLoginStart"));
  EXPECT_EQ(autoLoginStepText(AutoLoginStep::tryAutoLoginDeletedTempFile),
            QStringLiteral("AutoLoginStep.tryAutoLoginDeletedTempFile"));
}

}  // namespace
