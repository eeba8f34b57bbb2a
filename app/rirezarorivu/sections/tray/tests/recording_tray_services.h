#pragma once

#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

#include "manual_time_source.h"
#include "recording_logger.h"
#include "time_source.h"
#include "tray/system_tray_recorder.h"
#include "tray_manager_service.h"
#include "tray_services.h"
#include "vn_logger.h"

// Every step the tray takes outside itself, as one ordered log; the answers are set per test.
class RecordingTrayServices final : public TrayServices {
 public:
  QStringList calls;
  bool lock = false;
  bool remotePlugin = false;
  bool serviceConnected = true;
  bool upgradeLocked = false;
  QList<SubWindowEntry> registry;
  QString failingStep;
  std::function<void(bool)> pendingExitDialog;
  bool exitDialogLoggedIn = false;
  std::function<void(bool)> pendingSignOut;
  std::function<void()> closeHandler;

  void add(const QString& call) {
    calls << call;
    if (call == failingStep) throw std::runtime_error("step refused");
  }
  QCoro::Task<> addAsync(QString call) {
    add(call);
    co_return;
  }

  QWidget* rootContext() override { return nullptr; }
  void showMainWindow() override { add(QStringLiteral("showMainWindow")); }
  void hideMainWindow() override { add(QStringLiteral("hideMainWindow")); }
  void minimizeMainWindow() override { add(QStringLiteral("minimizeMainWindow")); }
  QCoro::Task<> setPreventClose(bool on, std::function<void()> onClose) override {
    closeHandler = onClose;
    return addAsync(on ? QStringLiteral("preventClose on") : QStringLiteral("preventClose off"));
  }
  void closeMainWindow() override { add(QStringLiteral("closeMainWindow")); }
  void destroyMainWindow() override { add(QStringLiteral("destroyMainWindow")); }
  bool rcConfigLock() override { return lock; }
  bool isRemotePlugin() override { return remotePlugin; }
  void track(const QString& page, const QString& action) override {
    add(QStringLiteral("track %1/%2").arg(page, action));
  }
  void addListeners(std::shared_ptr<IVNRPCMsgListener> message, std::shared_ptr<IVNRPCStateListener> state,
                    std::shared_ptr<IVNRcConfigListener> config) override {
    messageListener = message;
    stateListener = state;
    configListener = config;
    add(QStringLiteral("addListeners"));
  }
  void removeListeners(const IVNRPCMsgListener*, const IVNRPCStateListener*, const IVNRcConfigListener*) override {
    add(QStringLiteral("removeListeners"));
  }
  void openSetup(const QString& page) override { add(QStringLiteral("openSetup ") + page); }
  void openLogPath() override { add(QStringLiteral("openLogPath")); }
  void openAccountRcRules() override { add(QStringLiteral("openAccountRcRules")); }
  void openHistoryRules() override { add(QStringLiteral("openHistoryRules")); }
  void lockAppHandler() override { add(QStringLiteral("lockAppHandler")); }
  bool upgradeEntryLocked() override { return upgradeLocked; }
  void checkAppUpgrade() override { add(QStringLiteral("checkAppUpgrade")); }
  QCoro::Task<> popToFirstPages() override { return addAsync(QStringLiteral("popToFirstPages")); }
  void clearDialogGuards() override { add(QStringLiteral("clearDialogGuards")); }
  void exitAccount(std::function<void(bool)> confirmed) override {
    pendingSignOut = confirmed;
    add(QStringLiteral("exitAccount"));
  }
  QCoro::Task<> clearAccountControlInfo() override { return addAsync(QStringLiteral("clearAccountControlInfo")); }
  void clearQuickDesktop() override { add(QStringLiteral("clearQuickDesktop")); }
  void publishSignOutRequests() override { add(QStringLiteral("publishSignOutRequests")); }
  QCoro::Task<> quitSeamlessSessions() override { return addAsync(QStringLiteral("quitSeamlessSessions")); }
  void checkAppLockNow() override { add(QStringLiteral("checkAppLockNow")); }
  void saveAdInfoDisplayed() override { add(QStringLiteral("saveAdInfoDisplayed")); }
  void restoreSavedAdInfo() override { add(QStringLiteral("restoreSavedAdInfo")); }
  bool usbipConnected() override { return false; }
  void notifyUsbipWindowCloseFromTray() override { add(QStringLiteral("notifyUsbipWindowCloseFromTray")); }
  void showExitDialog(bool isLoggedIn, std::function<void(bool)> confirmed) override {
    exitDialogLoggedIn = isLoggedIn;
    pendingExitDialog = confirmed;
    add(QStringLiteral("showExitDialog"));
  }
  void setServiceOff() override { add(QStringLiteral("setServiceOff")); }
  QCoro::Task<> setAutoLoginOff() override { return addAsync(QStringLiteral("setAutoLoginOff")); }
  QCoro::Task<> clearLockPassword() override { return addAsync(QStringLiteral("clearLockPassword")); }
  QCoro::Task<> exitAppLogoutAccount() override { return addAsync(QStringLiteral("exitAppLogoutAccount")); }
  QCoro::Task<> deleteInitialNavigationType() override {
    return addAsync(QStringLiteral("deleteInitialNavigationType"));
  }
  QCoro::Task<> stopNabbit() override { return addAsync(QStringLiteral("stopNabbit")); }
  QCoro::Task<> closePreCreateDesktopSubWindow() override {
    return addAsync(QStringLiteral("closePreCreateDesktopSubWindow"));
  }
  QList<SubWindowEntry> subWindowRegistry() override { return registry; }
  QCoro::Task<> closeWindow(QString windowId) override { return addAsync(QStringLiteral("closeWindow ") + windowId); }
  QCoro::Task<> disconnectAndClosePluginConnect() override {
    return addAsync(QStringLiteral("disconnectAndClosePluginConnect"));
  }
  bool isServiceConnected() override { return serviceConnected; }
  void stopService() override { add(QStringLiteral("stopService")); }
  void clearSeamlessMark() override { add(QStringLiteral("clearSeamlessMark")); }
  void uninitMainRpcClient() override { add(QStringLiteral("uninitMainRpcClient")); }
  void uninitHelperRpcClient() override { add(QStringLiteral("uninitHelperRpcClient")); }
  void unInitRpcClientLibrary() override { add(QStringLiteral("unInitRpcClientLibrary")); }
  QCoro::Task<> releaseAppMutex() override { return addAsync(QStringLiteral("releaseAppMutex")); }
  void setFileDragEnabled(bool enabled) override {
    add(enabled ? QStringLiteral("fileDrag on") : QStringLiteral("fileDrag off"));
  }
  QCoro::Task<> sendAppWindowExit() override { return addAsync(QStringLiteral("app_window_exit")); }
  void removeMainWindowFromMap() override { add(QStringLiteral("removeMainWindowFromMap")); }
  void closeStoresAndLog() override { add(QStringLiteral("closeStoresAndLog")); }
  void quitApplication() override { add(QStringLiteral("quitApplication")); }

  std::shared_ptr<IVNRPCMsgListener> messageListener;
  std::shared_ptr<IVNRPCStateListener> stateListener;
  std::shared_ptr<IVNRcConfigListener> configListener;
};

// A tray manager over the recorder, the tray recorder, a manual clock and a recording log.
class TrayFixture {
 public:
  TrayFixture(bool trayAvailable = true) {
    clock = std::make_shared<vn::toolkit::ManualTimeSource>();
    scopedTime = std::make_unique<vn::toolkit::ScopedTimeSource>(clock);
    services = std::make_shared<RecordingTrayServices>();
    TrayServices::install(services);
    auto ownTray = std::make_unique<vn::platform::SystemTrayRecorder>(trayAvailable);
    tray = ownTray.get();
    vn::platform::SystemTray::install(std::move(ownTray));
    TrayWindowManager::resetForTest();
    VnLogger::setImpl(&log);
  }
  ~TrayFixture() {
    TrayWindowManager::resetForTest();
    VnLogger::setImpl(nullptr);
    vn::platform::SystemTray::install(nullptr);
    TrayServices::install(nullptr);
  }

  TrayWindowManager& manager() { return TrayWindowManager::instance(); }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock;
  std::unique_ptr<vn::toolkit::ScopedTimeSource> scopedTime;
  std::shared_ptr<RecordingTrayServices> services;
  vn::platform::SystemTrayRecorder* tray = nullptr;
  vn::test::RecordingLogger log;
};
