#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "await_task.h"
#include "console_print.h"
#include "manual_time_source.h"
#include "plugin_manager.h"
#include "recording_logger.h"
#include "standin_harness.h"
#include "time_source.h"
#include "upload_log_event_manager.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "vn_plugin_connector_mgr.h"
#include "vn_plugin_mgr.h"
#include "vn_plugin_mgr_services.h"

namespace vn::test {

// The engine around the feature manager: answers of the main window, identity, preferences and
// scripted handshakes, each call recorded.
class FakePluginMgrServices final : public VnPluginMgrServices {
 public:
  QCoro::Task<QCborValue> sendMessageToMain(QString method, QCborMap payload) override {
    messages.append({method, payload});
    co_return answers.value(method);
  }
  bool isHelperMode() override { return helper; }
  QString helperLoginValue(const QString& key) override { return helperValues.value(key); }
  QCoro::Task<std::optional<QString>> installConfigValue(QString key) override {
    if (!installConfig.contains(key)) co_return std::nullopt;
    co_return installConfig.value(key);
  }
  std::optional<QString> windowIdText() override { return windowId; }
  std::optional<qint64> splitDataFirst() override { return std::nullopt; }
  std::optional<qint64> splitDataSecond() override { return std::nullopt; }
  QString localFastcode() override { return fastcode; }
  // The main window's side as the default reaches it: a "refreshChangeControlCode" message.
  QCoro::Task<QString> refreshChangeControlCode(QString code) override {
    QCborMap payload;
    payload.insert(QString::fromLatin1("fastcode"), code);
    const QCborValue answer = co_await sendMessageToMain(QString::fromLatin1("refreshChangeControlCode"), payload);
    co_return answer.isString() ? answer.toString() : QString();
  }
  QString signedInAccountName() override { return account; }
  QString signedInUserId() override { return userId; }
  QString appVersion() override { return QStringLiteral("9.1.77"); }
  QCoro::Task<QVariant> preference(QString key, QVariant defaultValue) override {
    co_return prefs.value(key, defaultValue);
  }
  QCoro::Task<bool> setPreference(QString key, QVariant value) override {
    prefs.insert(key, value);
    co_return true;
  }
  QCoro::Task<std::optional<ExpressError>> expressLogin(std::shared_ptr<VNHost> host,
                                                        ExpressLoginInputs inputs) override {
    expressCalls.push_back(inputs);
    expressTimes.push_back(vn::toolkit::nowMs());
    co_return next(expressResults, *host);
  }
  QCoro::Task<std::optional<ExpressError>> sessionLogin(std::shared_ptr<VNHost> host,
                                                        ExpressSessionLoginInputs inputs) override {
    sessionCalls.push_back(inputs);
    co_return next(sessionResults, *host);
  }
  QCoro::Task<std::optional<ExpressError>> refreshSession(std::shared_ptr<VNHost> host,
                                                          ExpressSessionLoginInputs inputs, bool isForward) override {
    refreshCalls.push_back({inputs, isForward});
    std::optional<ExpressError> result;
    if (!refreshResults.empty()) {
      result = refreshResults.front();
      refreshResults.pop_front();
    }
    if (!result && refreshAnswer) host->expressInfo = refreshAnswer;
    co_return result;
  }
  QCoro::Task<std::optional<ExpressError>> powerLogin(std::shared_ptr<VNHost> host,
                                                      PowerLoginInputs inputs) override {
    powerCalls.push_back(inputs);
    co_return next(powerResults, *host);
  }
  void cancelRequest(const VNHost&) override { ++cancels; }
  void saveStartRemoteTime(const QString& remoteId, qint64, PluginType type) override {
    starts.append(remoteId + QStringLiteral("/") + toString(type));
  }
  void saveFinishRemoteTime(const QString& remoteId, qint64, PluginType type) override {
    finishes.append(remoteId + QStringLiteral("/") + toString(type));
  }
  void markTabClosing() override { ++tabsClosing; }
  bool withOutTab() override { return noTabLeft; }

  // The method names sent to the main window, in order.
  QStringList methods() const {
    QStringList names;
    for (const auto& [method, payload] : messages) names << method;
    return names;
  }

  QList<std::pair<QString, QCborMap>> messages;
  QHash<QString, QCborValue> answers;
  bool helper = false;
  QHash<QString, QString> helperValues;
  QHash<QString, QString> installConfig;
  std::optional<QString> windowId = QStringLiteral("5");
  QString fastcode = QStringLiteral("900111222");
  QString account = QStringLiteral("fallback-account");
  QString userId = QStringLiteral("fallback-user");
  QHash<QString, QVariant> prefs;
  std::vector<ExpressLoginInputs> expressCalls;
  std::vector<ExpressSessionLoginInputs> sessionCalls;
  std::vector<PowerLoginInputs> powerCalls;
  std::vector<qint64> expressTimes;
  std::vector<std::pair<ExpressSessionLoginInputs, bool>> refreshCalls;
  std::deque<std::optional<ExpressError>> refreshResults;
  // What a successful refresh leaves on the host; none keeps the host's answer.
  std::optional<ExpressInfo> refreshAnswer;
  std::deque<std::optional<ExpressError>> expressResults;
  std::deque<std::optional<ExpressError>> sessionResults;
  std::deque<std::optional<ExpressError>> powerResults;
  // What a successful handshake leaves on the host.
  std::optional<ExpressInfo> answerOnSuccess;
  int cancels = 0;
  QStringList starts;
  QStringList finishes;
  int tabsClosing = 0;
  bool noTabLeft = false;

 private:
  std::optional<ExpressError> next(std::deque<std::optional<ExpressError>>& results, VNHost& host) {
    std::optional<ExpressError> result;
    if (!results.empty()) {
      result = results.front();
      results.pop_front();
    }
    if (!result && answerOnSuccess) host.expressInfo = answerOnSuccess;
    return result;
  }
};

// A state listener that records what it hears into a shared list, tagged with its name.
class RecordingStateListener final : public IPluginMgrStateListener {
 public:
  RecordingStateListener(QString name, std::shared_ptr<QStringList> heard)
      : _name(std::move(name)), _heard(std::move(heard)) {}
  void pluginMgrStateModify(PluginState state, const std::optional<PluginError>& error) override {
    _heard->append(_name + QStringLiteral(":") + toString(state) +
                   (error ? QStringLiteral(":") + QString::number(error->errCode()) : QString()));
  }

 private:
  QString _name;
  std::shared_ptr<QStringList> _heard;
};

inline ExpressError expressFailure(int code, ExpressErrorType type = ExpressErrorType::expressFail) {
  ExpressError error(type);
  error.messageTypeCode = code;
  error.message = QStringLiteral("failure ") + QString::number(code);
  return error;
}

inline ExpressInfo desktopAnswer() {
  ExpressInfo answer;
  answer.httpsAddress = QStringLiteral("a:443");
  answer.udpAddress = QStringLiteral("u:8");
  answer.session = QStringLiteral("session-secret-77");
  answer.useAesKey = true;
  answer.aeskey = QStringLiteral("aes-secret-88");
  answer.refreshP2pSession = QStringLiteral("refresh-session-1");
  return answer;
}

inline std::shared_ptr<VNHost> makeHost(const QString& remoteId) {
  return VNHost::fromRemotesJson(QCborMap{{QStringLiteral("remote_id"), remoteId}});
}

// A fresh feature manager over the stand-in core, with fake services, a manual clock, the
// console and the app log recorded.
class PluginMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness();
    // The plug-in manager's screen check runs on the clock it was made under: the system one.
    PluginManager::instance();
    _mark = harness().mark();
    services = std::make_shared<FakePluginMgrServices>();
    services->answerOnSuccess = desktopAnswer();
    services->answers.insert(QStringLiteral("getMainInfo"),
                             QCborMap{{QStringLiteral("name"), QStringLiteral("main-account")},
                                      {QStringLiteral("userId"), QStringLiteral("main-user")}});
    services->answers.insert(QStringLiteral("getMacAddr"), QStringLiteral("00:11:22:33:44:55"));
    VnPluginMgrServices::install(services);
    VnPluginConnectorMgr::removeAllConnector();
    VNPluginMgr::_resetShareForTest();
    UploadLogEventManager::instance().clear();
    vn::c_adapter::setConsolePrinter([this](const QString& line) { console.append(line); });
    VnLogger::setImpl(&log);
    clock = std::make_shared<vn::toolkit::ManualTimeSource>();
    _clockGuard = std::make_unique<vn::toolkit::ScopedTimeSource>(clock);
  }
  void TearDown() override {
    VnPluginConnectorMgr::removeAllConnector();
    VNPluginMgr::_resetShareForTest();
    VnPluginMgrServices::install(nullptr);
    vn::c_adapter::setConsolePrinter({});
    VnLogger::setImpl(nullptr);
    _clockGuard.reset();
  }

  static StandinHarness& harness() { return StandinHarness::instance(); }
  QList<QJsonArray> coreArgs(const QString& fn) const { return harness().argsOf(_mark, fn); }
  QStringList coreFunctions() const {
    QStringList names;
    for (const QJsonObject& call : harness().callsSince(_mark)) names << call.value(QStringLiteral("fn")).toString();
    return names;
  }
  QStringList consoleMatching(const QString& part) const { return console.filter(part); }

  int connect(const std::shared_ptr<VNHost>& host, PluginType type, PluginConnectOptions options = {}) {
    return awaitTask(VNPluginMgr::share().connect(host, type, std::move(options)));
  }

  std::shared_ptr<FakePluginMgrServices> services;
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock;
  QStringList console;
  RecordingLogger log;

 private:
  qint64 _mark = 0;
  std::unique_ptr<vn::toolkit::ScopedTimeSource> _clockGuard;
};

}  // namespace vn::test
