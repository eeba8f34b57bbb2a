/*
 * Replaces what the native sign-ins depend on with recording doubles: the account manager, the
 * login services and the logger, with the event bus reset around each test. The view model is real
 * and runs against them. Service callbacks and account events go to `calls`, toasts to `toasts`,
 * and account manager requests to the manager's own `calls`. A derived fixture calls this SetUp
 * before its own and this TearDown after its own.
 */
#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <memory>

#include "await_task.h"
#include "localization_scope.h"
#include "login_account_mgr.h"
#include "login_services.h"
#include "login_view_model.h"
#include "manual_time_source.h"
#include "p_http_response.h"
#include "recording_logger.h"
#include "shell_events.h"
#include "vn_account.h"
#include "vn_event_bus.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

// The account manager as the native sign-ins see it: every sign-in, addition and registration is
// recorded with its authorisation; each answers as scripted.
class ScriptedAccountMgr final : public ILoginAccountMgr {
 public:
  LoginState state() const override { return _state; }
  std::shared_ptr<VNAccount> currentAccount() const override { return _current; }
  std::optional<LoginError> error() const override { return _error; }

  // An authorisation takes precedence; without one the request must carry an account, whose name
  // is recorded. The request's account becomes current even when the scripted answer is a failure.
  QCoro::Task<bool> login(LoginRequest request) override {
    const QString what = request.authorize ? u"authorize "_s + describe(*request.authorize)
                                           : u"token "_s + request.account->name();
    calls << u"login "_s + what;
    _current = request.account;
    // Answers are used up one per call. An empty list means success, as does a nullopt entry:
    // {401} fails the first call and lets the second through.
    _error = loginErrors.isEmpty() ? std::nullopt : loginErrors.takeFirst();
    _state = _error ? LoginState::failure : LoginState::success;
    co_return !_error;
  }
  // Draws from the same answer list as login(), but leaves the state and the current account as
  // they were. A missing type is recorded as "-".
  QCoro::Task<bool> addAccount(std::shared_ptr<VNAccount> account, std::optional<QString> type,
                               std::optional<QVariantMap> authorize) override {
    calls << u"add "_s + type.value_or(u"-"_s) + u" "_s + (authorize ? describe(*authorize) : account->name());
    _error = loginErrors.isEmpty() ? std::nullopt : loginErrors.takeFirst();
    co_return !_error;
  }
  QCoro::Task<bool> autoRegisterBy3rdAuthCode(QVariantMap params, QString) override {
    calls << u"register "_s + describe(params.value(u"authorize"_s).toMap());
    // Unlike the sign-in answers this one isn't used up: every registration gets it until the test
    // changes it.
    _error = registerError;
    co_return !_error;
  }

  // "k=v,..." in key order.
  static QString describe(const QVariantMap& map) {
    // A QVariantMap iterates in key order, so {type: huawei, code: c} becomes "code=c,type=huawei"
    // however it was filled.
    QStringList parts;
    for (auto it = map.cbegin(); it != map.cend(); ++it) parts << it.key() + u'=' + it.value().toString();
    return parts.join(u',');
  }

  QStringList calls;
  QList<std::optional<LoginError>> loginErrors;
  std::optional<LoginError> registerError;

 private:
  LoginState _state = LoginState::logout;
  std::shared_ptr<VNAccount> _current;
  std::optional<LoginError> _error;
};

// Builds a server refusal: the status appears both as the HTTP status and as "code" in the body,
// next to the description under "error".
inline LoginError answered(int status, const QString& desc) {
  PHttpResponse response;
  response.statusCode = status;
  response.data = QCborMap{{u"error"_s, desc}, {u"code"_s, status}};
  return LoginError(LoginErrorType::other, response);
}

class NativeLoginFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The previous logger is kept before the recording one takes its place, because TearDown has
    // to put it back.
    previousLogger = &VnLogger::impl();
    VnLogger::setImpl(&log);
    LoginServices::reset();
    VNEventBus::resetForTest();
    ILoginAccountMgr::install(&mgr);
    LoginServices& s = LoginServices::get();
    s.showToast = [this](QString text) { toasts << text; };
    s.startLoginTimer = [this] { calls << u"timer"_s; };
    s.uploadLoginFail = [this](QString desc) { calls << u"fail "_s + desc; };
    s.setAuthLogin = [this](bool autoLogin, QString) { calls << u"authLogin "_s + (autoLogin ? u"1"_s : u"0"_s); };
    // Created after the manager and services are in place, so the model never meets the real ones.
    model = std::make_unique<LoginViewModel>();
    accountEvents = VNEventBus::registerSubscription<LoginAccountEvent>(
        u"test"_s, [this](const LoginAccountEvent& e) { calls << (e.needRedirect ? u"event redirect"_s : u"event"_s); });
  }
  // The model goes first, while the manager and the bus are still usable. The services and the
  // logger point into this fixture, so they are reset before its members are destroyed.
  void TearDown() override {
    model.reset();
    ILoginAccountMgr::install(nullptr);
    LoginServices::reset();
    VNEventBus::resetForTest();
    VnLogger::setImpl(previousLogger);
  }
  // Delivers what was published on the bus.
  static void deliver() {
    // Several passes, because handling one event may post another.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  // Fixes the language for the whole test, as expected toasts are compared with their English
  // texts.
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  ILogger* previousLogger = nullptr;
  vn::test::RecordingLogger log;
  ScriptedAccountMgr mgr;
  std::unique_ptr<LoginViewModel> model;
  std::shared_ptr<VNEventSubscription> accountEvents;
  QStringList toasts;
  QStringList calls;
};
