#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QMutex>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "await_task.h"
#include "i_logger.h"
#include "login_account_mgr.h"
#include "login_services.h"
#include "login_view_model.h"
#include "vn_account.h"
#include "vn_event_bus.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

class LoginLogCapture final : public ILogger {
 public:
  LoginLogCapture() : _previous(&VnLogger::impl()) { VnLogger::setImpl(this); }
  ~LoginLogCapture() override { VnLogger::setImpl(_previous); }
  void logInfo(const QString& t) override { add(t); }
  void logDebug(const QString& t) override { add(t); }
  void logWarning(const QString& t) override { add(t); }
  void logError(const QString& t, const std::optional<QString>&) override { add(t); }
  void logRaw(const QString& t) override { add(t); }
  bool contains(const QString& part) const {
    QMutexLocker lock(&_mutex);
    for (const QString& l : _lines)
      if (l.contains(part)) return true;
    return false;
  }
  QStringList lines() const {
    QMutexLocker lock(&_mutex);
    return _lines;
  }

 private:
  void add(const QString& t) {
    QMutexLocker lock(&_mutex);
    _lines << t;
  }
  ILogger* _previous;
  mutable QMutex _mutex;
  QStringList _lines;
};

// The account manager as the flows see it: sign-ins of the names in `accepted` succeed.
class FakeAccountMgr final : public ILoginAccountMgr {
 public:
  LoginState state() const override { return _state; }
  std::shared_ptr<VNAccount> currentAccount() const override { return _current; }
  void setFlow(Flow flow) override { flows << flow; }
  QCoro::Task<bool> login(LoginRequest request) override {
    calls << u"login "_s + request.account->name();
    saveReasons << request.saveReason;
    _current = request.account;
    const bool ok = accepted.contains(request.account->name());
    _state = ok ? LoginState::success : LoginState::failure;
    if (ok && request.completion) co_await request.completion();
    co_return ok;
  }
  QCoro::Task<> logout(bool clearAuth, bool) override {
    calls << (clearAuth ? u"logout clear"_s : u"logout keep"_s);
    _state = LoginState::logout;
    co_return;
  }
  QCoro::Task<QString> loadClientIdIfNotExistPCClient() override { co_return QString(clientId); }

  void signIn(const QString& name) {
    _current = VNAccount::fromPwd(name, u"x"_s);
    _state = LoginState::success;
  }

  QStringList calls;
  QStringList saveReasons;
  QList<Flow> flows;
  QStringList accepted;
  QString clientId = u"cid"_s;

 private:
  LoginState _state = LoginState::logout;
  std::shared_ptr<VNAccount> _current;
};

// Every hook recorded in `calls`; the values the flows read are plain members.
class LoginFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    LoginServices::reset();
    LoginViewModel::resetProcessStateForTest();
    VNEventBus::resetForTest();
    ILoginAccountMgr::install(&mgr);
    LoginServices& s = LoginServices::get();
    s.deviceName = [this]() -> QCoro::Task<QString> { co_return QString(deviceName); };
    s.clientId = [this]() -> QCoro::Task<QString> { co_return QString(clientId); };
    s.macAddr = [this]() -> QCoro::Task<QString> { co_return QString(mac); };
    s.channelName = [this]() -> QCoro::Task<QString> { co_return QString(channel); };
    s.refreshedToken = []() -> QCoro::Task<QString> { co_return u"fresh"_s; };
    s.localeName = [] { return u"zh_CN"_s; };
    s.sendToMain = [this](QString method, QCborMap payload) -> QCoro::Task<QCborValue> {
      calls << u"main "_s + method + u' ' + payload.toJsonObject().value(u"isLogin"_s).toVariant().toString();
      co_return QCborValue();
    };
    s.sendToSub = [this](QString method, QString id, QCborMap payload) -> QCoro::Task<QCborValue> {
      calls << u"sub "_s + id + u' ' + method + u' ' +
                   payload.toJsonObject().value(u"isLogin"_s).toVariant().toString();
      co_return QCborValue();
    };
    s.windowId = [](QString) -> QCoro::Task<QString> { co_return u"-1"_s; };
    s.mainWindows = [this]() -> QCoro::Task<QList<QPair<QString, QString>>> { co_return windows; };
    s.bindClient = [this]() -> QCoro::Task<std::variant<int, bool>> {
      calls << u"bind"_s;
      co_return bindResult;
    };
    s.serviceConfig = [this](QString section, QString key, QString def) -> QCoro::Task<QString> {
      co_return serviceConfig.value(section + u'/' + key, def);
    };
    s.rpcConnected = [this] { return rpcConnected; };
    s.serviceLoginInfo = [this]() -> QCoro::Task<std::optional<ServiceLoginInfo>> { co_return serviceInfo; };
    s.showUnattendedLimitDialog = [this]() -> QCoro::Task<bool> {
      calls << u"unattendedLimit"_s;
      co_return false;
    };
    s.setBindDeviceStatus = [this](bool) { calls << u"bindStatus"_s; };
    s.creditAfterLogin = [this] { calls << u"credit"_s; };
    s.readPreference = [](QString) -> QCoro::Task<QVariant> { co_return QVariant(); };
    s.globalAutoLogin = [this]() -> QCoro::Task<bool> { co_return globalAutoLogin; };
    s.finalLoginAccName = [this]() -> QCoro::Task<std::optional<QString>> { co_return finalName; };
    s.loadLocalAccount = [this](QString name) -> QCoro::Task<std::shared_ptr<VNAccount>> {
      if (!savedAccount) co_return std::shared_ptr<VNAccount>();
      auto account = VNAccount::fromPwd(name, u"x"_s);
      account->setAutoLogin(*savedAccount);
      co_return account;
    };
    s.afterNextFrame = [this](std::function<void()> callback) {
      calls << u"nextFrame"_s;
      callback();
    };
    s.appContext = [] { return nullptr; };
    s.allAccountsDir = [this] { return accountsDir.path(); };
  }
  void TearDown() override {
    ILoginAccountMgr::install(nullptr);
    LoginServices::reset();
    VNEventBus::resetForTest();
  }

  QTemporaryDir accountsDir;
  FakeAccountMgr mgr;
  LoginLogCapture log;
  QStringList calls;
  QString deviceName = u"pc-1"_s;
  QString clientId = u"c-9"_s;
  QString mac = u"AA-BB"_s;
  QString channel;
  QList<QPair<QString, QString>> windows;
  std::variant<int, bool> bindResult = true;
  QMap<QString, QString> serviceConfig;
  bool rpcConnected = true;
  std::optional<ServiceLoginInfo> serviceInfo;
  bool globalAutoLogin = true;
  std::optional<QString> finalName = u"a"_s;
  std::optional<bool> savedAccount = true;
};
