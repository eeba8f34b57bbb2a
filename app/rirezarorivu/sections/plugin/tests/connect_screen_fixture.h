#pragma once

// The connect screen on recorded neighbours: a connector whose state and error a test sets, the
// main window's host store as handlers of this (main) engine, and a registry entry for the tab.

#include <QtCore/QCborMap>
#include <QtCore/QHash>
#include <QtCore/QList>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <stdexcept>

#include "app_main_windows_listener_manager.h"
#include "app_sub_window_manger.h"
#include "app_window_remote_model.h"
#include "await_task.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "plugin_connect_services.h"
#include "plugin_connect_widget.h"
#include "recording_logger.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "vn_plugin_mgr.h"
#include "wait_until.h"
#include "window_payload.h"

namespace connect_test {

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

struct Call {
  QString name;
  QCborMap payload;
};

class FakeConnectServices final : public PluginConnectServices {
 public:
  PluginState stateNow = PluginState::init;
  std::optional<PluginError> errorNow;
  qint64 visitTypeAnswer = 1;
  bool canAutoLoginAnswer = true;
  bool supportsCredit = false;
  int connectResult = 0;
  bool powerAnswer = true;
  // The KVM wake-up support answer; none throws, as a failed request would.
  std::optional<bool> kvmWakeUpAnswer = true;
  // The wake-up question goes to the back end through the host manager, as the product asks it.
  bool kvmFromBackend = false;
  std::shared_ptr<AppWindowRemoteModel> entry;
  QList<PluginConnectOptions> connects;
  QList<Call> calls;  // everything else, in order
  QStringList toasts;
  bool remindMobile = true;
  QList<QStringList> tracks;
  std::weak_ptr<IPluginMgrStateListener> listener;

  PluginState state(std::optional<PluginType>, const QString&) override { return stateNow; }
  std::optional<PluginError> error(std::optional<PluginType>, const QString&) override { return errorNow; }
  void clearError(PluginType, const QString&) override { errorNow.reset(); }
  QCoro::Task<int> connect(std::shared_ptr<VNHost>, PluginType type, PluginConnectOptions options) override {
    calls.append({u"connect"_s, QCborMap{{u"type"_s, qint64(type)}}});
    connects.append(std::move(options));
    const int result = connectResult;
    co_return result;
  }
  void cancelRequest(PluginType type, const QString& id) override {
    calls.append({u"cancelRequest"_s, QCborMap{{u"type"_s, qint64(type)}, {u"remoteId"_s, id}}});
  }
  void disconnect(PluginType type, const QString& id, bool closeTab) override {
    calls.append({u"disconnect"_s, QCborMap{{u"type"_s, qint64(type)}, {u"remoteId"_s, id}, {u"closeTab"_s, closeTab}}});
  }
  void setVirtualState(PluginType, const QString& id, PluginState state) override {
    calls.append({u"setVirtualState"_s, QCborMap{{u"remoteId"_s, id}, {u"state"_s, toString(state)}}});
  }
  void addStateListener(const std::shared_ptr<IPluginMgrStateListener>& l, PluginType, const QString&) override {
    listener = l;
  }
  void removeStateListener(const std::shared_ptr<IPluginMgrStateListener>&, PluginType, const QString&) override {}
  void addCreditListener(const std::shared_ptr<IPluginMgrCreditListener>&) override {
    calls.append({u"addCreditListener"_s, {}});
  }
  void removeCreditListener(const std::shared_ptr<IPluginMgrCreditListener>&) override {}
  void setAuxiliaryChannelMode(const QString& id, bool on) override {
    calls.append({u"setAuxiliaryChannelMode"_s, QCborMap{{u"remoteId"_s, id}, {u"on"_s, on}}});
  }
  void startSplitScreen(std::shared_ptr<VNHost>, qint64 pluginId, PluginType) override {
    calls.append({u"startSplitScreen"_s, QCborMap{{u"pluginId"_s, pluginId}}});
  }
  QString sessionId(PluginType, const QString&) override { return u"sid-1"_s; }
  QCoro::Task<qint64> visitType(std::shared_ptr<const VNHost>) override {
    const qint64 type = visitTypeAnswer;
    co_return type;
  }
  QCoro::Task<bool> canAutoLogin(std::shared_ptr<const VNHost>) override {
    const bool can = canAutoLoginAnswer;
    co_return can;
  }
  bool isSupportLoginType(const VNHost&, HostLoginType type) override {
    return type == HostLoginType::creditPwd ? supportsCredit : true;
  }
  std::shared_ptr<AppWindowRemoteModel> registryEntry(const QString&) override { return entry; }
  bool isSubWindow() override { return true; }
  bool isUsbIpHelperMode() override { return false; }
  void closeOwnTab(QCborMap payload) override { calls.append({u"InnerClosePlugin"_s, payload}); }
  void popRoute(QWidget*) override { calls.append({u"popRoute"_s, {}}); }
  void setWindowTitle(const QString& title) override { calls.append({u"setWindowTitle"_s, QCborMap{{u"title"_s, title}}}); }
  void hideWindow() override { calls.append({u"hideWindow"_s, {}}); }
  void keepAwake() override { calls.append({u"keepAwake"_s, {}}); }
  void toast(QWidget*, const QString& text) override { toasts.append(text); }
  void track(const QString& page, const QString& action, const QString& value) override {
    tracks.append({page, action, value});
  }
  bool isInternational() override { return false; }
  bool mobileNetworkRemind() override { return remindMobile; }
  void prepareDesktop(bool, bool, PluginType, const QString& id) override {
    calls.append({u"prepareDesktop"_s, QCborMap{{u"remoteId"_s, id}}});
  }
  QCoro::Task<bool> powerAction(std::shared_ptr<VNHost>, QString wireName) override {
    calls.append({u"powerAction"_s, QCborMap{{u"action"_s, wireName}}});
    const bool done = powerAnswer;
    co_return done;
  }
  QCoro::Task<> applySocketCountDownAfterShutdown(std::shared_ptr<VNHost>) override {
    calls.append({u"socketCountDown"_s, {}});
    co_return;
  }
  QCoro::Task<bool> kvmSupportWakeUp(QString remoteId) override {
    calls.append({u"kvmSupportWakeUp"_s, QCborMap{{u"remoteId"_s, remoteId}}});
    if (kvmFromBackend) {
      QCoro::Task<bool> asking = PluginConnectServices::kvmSupportWakeUp(remoteId);
      const bool answered = co_await std::move(asking);
      co_return answered;
    }
    if (!kvmWakeUpAnswer) throw std::runtime_error("no answer");
    const bool supported = *kvmWakeUpAnswer;
    co_return supported;
  }
  QCoro::Task<bool> kvmMacAddress(std::shared_ptr<VNHost> host, QString mac, OperateMethod method) override {
    calls.append({u"kvmMacAddress"_s, QCborMap{{u"remoteId"_s, host ? host->remoteId() : QString()},
                                               {u"mac"_s, mac}, {u"method"_s, qint64(method)}}});
    co_return true;
  }
  void disconnectAndClosePluginConnect(const QString& id, PluginType type) override {
    calls.append({u"disconnectAndClosePluginConnect"_s, QCborMap{{u"remoteId"_s, id}, {u"pluginType"_s, qint64(type)}}});
  }
  void uploadLog(int days, QCborMap params) override {
    calls.append({u"uploadLog"_s, QCborMap{{u"days"_s, days}, {u"uploadParams"_s, params}}});
  }
  void addRecent(bool, const QString&) override {}
  void firstLogStartRemote(const QString& eventId, const QString& wireName, int result) override {
    calls.append({u"firstLog"_s, QCborMap{{u"eventId"_s, eventId}, {u"wireName"_s, wireName}, {u"result"_s, result}}});
  }

  QList<Call> named(const QString& name) const {
    QList<Call> found;
    for (const Call& call : calls) {
      if (call.name == name) found.append(call);
    }
    return found;
  }
  // Moves the connector to a state and tells the listening screen, as the connector does.
  void report(PluginState state, std::optional<qint64> code = std::nullopt) {
    stateNow = state;
    if (code) {
      errorNow = PluginError(PluginErrorType::pluginConnectFail, *code);
    } else if (state != PluginState::disconnect) {
      errorNow.reset();
    }
    if (auto l = listener.lock()) l->pluginMgrStateModify(state, errorNow);
  }
};

// The main window's side of the session window's messages: every call recorded, answers from a
// table.
class MainWindowRecorder {
 public:
  QHash<QString, QCborValue> answers;
  QList<Call> calls;

  void install() {
    static const QStringList names = {
        u"HostStoreGetSysName"_s, u"HostStoreGetSysPassword"_s, u"HostStoreGetVisitPwd"_s,
        u"HostStoreGetCreditPwd"_s, u"HostStoreGetVisitCode"_s, u"HostStoreCurrentServerLineByRemoteId"_s,
        u"HostStoreCurrentServerLineByFastCode"_s, u"HostStoreUpdateServerLineByRemoteId"_s,
        u"HostStoreUpdateServerLineByFastCode"_s, u"HostStoreClearLoginInfo"_s, u"HostStoreSetNameAndPwd"_s,
        u"HostStoreSetVisitPwd"_s, u"HostStoreSetVisitType"_s, u"HostStoreUpdateHostInfo"_s,
        u"HostStoreSetVisitCode"_s, u"HostStoreSetCreditPwd"_s, u"fastcodeCtrlHistory"_s,
        u"methodChannelControlClose"_s, u"clearFastcode"_s, u"sendPluginConnect"_s, u"getRetryCount"_s,
        u"incrementRetryCount"_s, u"resetRetryCount"_s, u"getClientId"_s, u"getClientSecret"_s,
        u"getLogUploadApi"_s, u"remoteFileConnectSuccess"_s, u"closeFileFlashTransferWindow"_s,
        u"pluginDisconnectTag"_s, u"syncFileFlashTransferPath"_s, u"updateTabInputInfo"_s,
        u"updateKeyCodeNamePwd"_s, u"HostStoreIsRememberPwd"_s, u"HostStoreSetIsRememberPwd"_s,
        u"HostStoreCancelCreditApply"_s, u"HostStoreOpenCreditControlAuthPage"_s};
    AppMainWindowsListenerManager& table = AppMainWindowsListenerManager::share();
    for (const QString& name : names) {
      table.addMethodListener(name, syncWindowMethod([this, name](const QCborMap& payload) {
                                calls.append({name, payload});
                                return answers.value(name, QCborValue(QCborValue::Null));
                              }));
    }
  }
  QList<Call> named(const QString& name) const {
    QList<Call> found;
    for (const Call& call : calls) {
      if (call.name == name) found.append(call);
    }
    return found;
  }
  QStringList names() const {
    QStringList list;
    for (const Call& call : calls) list.append(call.name);
    return list;
  }
};

class ConnectScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    AppMainWindowsListenerManager::share().clear();
    AppSubWindowManger::share().clear();
    services = std::make_shared<FakeConnectServices>();
    PluginConnectServices::install(services);
    main.answers.insert(u"getRetryCount"_s, 5);  // the main window's count of a fresh device ID
    main.install();
  }
  void TearDown() override {
    if (HasFailure()) {
      for (const QString& line : log.lines()) std::cerr << "log| " << line.left(300).toStdString() << "\n";
      for (const Call& call : main.calls) std::cerr << "main| " << call.name.toStdString() << "\n";
    }
    screen.reset();
    PluginConnectServices::install(nullptr);
    AppMainWindowsListenerManager::share().clear();
    VnLogger::setImpl(nullptr);
  }
  // A host of the account's list, or one reached by device ID.
  static std::shared_ptr<AppWindowRemoteModel> hostListEntry(const QString& remoteId, PluginType type) {
    auto entry = std::make_shared<AppWindowRemoteModel>();
    entry->keyCode = u"tab-1"_s;
    entry->host = SessionHost::toClassOfMap(
        std::nullopt, QCborMap{{u"remote_id"_s, remoteId},
                               {u"info"_s, QCborMap{{u"name"_s, u"pc"_s}}},
                               {u"state"_s, QCborMap{{u"state"_s, 1}, {u"fastcode"_s, u"111222333"_s}}}});
    entry->pluginType = type;
    return entry;
  }
  static std::shared_ptr<AppWindowRemoteModel> fastCodeEntry(const QString& fastCode, PluginType type,
                                                             const QString& visitCode = {}) {
    auto entry = std::make_shared<AppWindowRemoteModel>();
    entry->keyCode = u"tab-1"_s;
    entry->host = SessionHost::toClassOfMap(fastCode, std::nullopt);
    entry->fastCode = fastCode;
    if (!visitCode.isEmpty()) entry->visitCode = visitCode;
    entry->pluginType = type;
    return entry;
  }
  void open(std::shared_ptr<AppWindowRemoteModel> entry) {
    services->entry = std::move(entry);
    PluginConnectWidget::Params params;
    params.keyCode = u"tab-1"_s;
    screen = std::make_unique<PluginConnectWidget>(std::move(params));
    screen->resize(1000, 640);
    settle();
  }
  // Moves the connector to a state; a screen that started no request (and so does not listen)
  // hears it as its next build would read it.
  void tell(PluginState state, std::optional<qint64> code = std::nullopt) {
    services->report(state, code);
    if (!services->listener.lock()) screen->pluginMgrStateModify(state, services->errorNow);
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  vn::test::RecordingLogger log;
  std::shared_ptr<FakeConnectServices> services;
  MainWindowRecorder main;
  std::unique_ptr<PluginConnectWidget> screen;
};

}  // namespace connect_test
