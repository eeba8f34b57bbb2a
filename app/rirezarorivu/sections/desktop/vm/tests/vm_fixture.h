#pragma once

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotimer.h>

#include <chrono>

#include "multiple_tab_menu_controller.h"
#include "rd_cloud_ai_manager.h"
#include "rd_reconnect_manager.h"
#include "reconnect_fixture.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "time_source.h"
#include "uikit_texture_native.h"
#include "uikit_texture_test_parts.h"

namespace vn::test {

// The view model's neighbours as a test sets them, every call recorded.
class FakeVmServices : public RemoteDesktopVMServices {
 public:
  QCoro::Task<std::optional<QVariantMap>> fullScreenMetrics(vn::toolkit::MonitorPlacement, QWidget*) override {
    // A monitor that answers later, so that requests overlap.
    if (metricsLater) co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    const std::optional<QVariantMap> answer = metrics;
    co_return answer;
  }
  QCoro::Task<std::optional<double>> windowDevicePixelRatio(QWidget*) override {
    const std::optional<double> answer = ratio;
    co_return answer;
  }
  QCoro::Task<bool> isWindowFullScreen(QWidget*) override { co_return false; }
  std::optional<QString> subWindowId() override { return windowId; }
  QCoro::Task<> setWindowTitle(qint64 id, QString title) override {
    titles.append(QString::number(id) + QStringLiteral(":") + title);
    co_return;
  }
  void sendDataAnalysisEvent(const QString& page, const QString& action, const QString& value) override {
    events.append(page + QStringLiteral("/") + action + QStringLiteral("/") + value);
  }
  void showToast(QWidget*, const QString& text) override { toasts.append(text); }
  void showSessionToast(QWidget*, const QString& text, int width) override {
    toasts.append(text);
    toastWidths.insert(text, width);
  }
  void openToastDialog(QWidget*, const QString& text, const QString& buttonText, std::function<void()> onButton) override {
    toastDialogs.append(text + QStringLiteral(" | ") + buttonText);
    toastDialogButton = std::move(onButton);
  }
  void openUrl(const QString& url) override { openedUrls.append(url); }
  void showLinkToast(QWidget* context, const QString& text, const QString& linkText, double maxWidth,
                     std::function<void()> onLink) override {
    linkToasts.append(text + QStringLiteral(" | ") + linkText);
    linkToastWidths.append(maxWidth);
    linkToastTap = onLink;
    if (realLinkToasts) RemoteDesktopVMServices::showLinkToast(context, text, linkText, maxWidth, std::move(onLink));
  }
  void openFolder(const QString& path) override {
    openedFolders.append(path);
    if (realOpenFolder) RemoteDesktopVMServices::openFolder(path);
  }
  QCoro::Task<QString> screenVideoPath() override {
    const QString answer = videoFolder;
    // A main window slow to answer, on the test's clock.
    if (videoFolderDelayMs > 0) {
      QCoro::Task<> waiting = vn::toolkit::sleepFor(videoFolderDelayMs);
      co_await std::move(waiting);
    }
    co_return answer;
  }
  QCoro::Task<> setCloudRecordRememberSwitch(QString id, bool on) override {
    rememberSaves.append(id + (on ? QStringLiteral(":on") : QStringLiteral(":off")));
    co_return;
  }
  // The link toasts (text | link), their widths and the last one's link.
  QStringList linkToasts;
  QList<double> linkToastWidths;
  std::function<void()> linkToastTap;
  bool realLinkToasts = false;
  bool realOpenFolder = false;
  QStringList openedFolders;
  QString videoFolder;
  qint64 videoFolderDelayMs = 0;
  QStringList rememberSaves;
  QCoro::Task<bool> setConfigToService(QString value) override {
    configWrites.append(value);
    const bool kept = !refuseConfig;
    co_return kept;
  }
  QCoro::Task<bool> showAudioBusyDialog(QWidget*) override {
    ++busyDialogs;
    co_return busyRetry;
  }
  void showFolderShareTips(QWidget*, std::function<void()> onGoToSettings) override {
    folderTipsLink = std::move(onGoToSettings);
    ++folderTips;
  }
  QCoro::Task<QString> accountName() override { co_return QStringLiteral("acct"); }
  QCoro::Task<bool> isPersonAccount() override { co_return true; }
  QCoro::Task<QString> currentUserProperty(QString) override {
    const QString answer = userPart;
    co_return answer;
  }
  QCoro::Task<bool> updateUserProperty(QString json, QString) override {
    userPart = json;
    savedParts.append(json);
    ++userSaves;
    co_return true;
  }
  QCoro::Task<bool> updateDesktopProperty(QString id, QString json) override {
    mainMessages.append(QStringLiteral("HostStoreUpdateRemoteDesktopProperty ") + id);
    desktopProperties.insert(id, json);
    co_return true;
  }
  QCoro::Task<QString> currentDesktopProperty(QString id) override {
    mainMessages.append(QStringLiteral("HostStoreCurrentRemoteDesktopProperty ") + id);
    const QString answer = desktopProperties.value(id);
    co_return answer;
  }
  QCoro::Task<bool> isRemoteSettingRecovery() override {
    const bool answer = recovery;
    co_return answer;
  }
  QCoro::Task<bool> isRemoteControlSettingFullScreen() override { co_return false; }
  QCoro::Task<bool> getRemoteControlSettingCloseConfirm() override {
    const bool answer = closeConfirm;
    co_return answer;
  }
  QCoro::Task<> setRemoteControlSettingCloseConfirm(bool value) override {
    mainMessages.append(QStringLiteral("methodSetRemoteControlSettingCloseConfirm ") +
                        (value ? QStringLiteral("true") : QStringLiteral("false")));
    closeConfirm = value;
    co_return;
  }
  QCoro::Task<bool> getCloudRecordRememberSwitch(QString) override { co_return cloudRecordRemembered; }
  bool cloudRecordRemembered = false;
  QCoro::Task<QString> deviceVersion() override { co_return QStringLiteral("10.0.19045"); }
  QCoro::Task<QVariant> sendMessageToMain(QString method) override {
    mainMessages.append(method);
    const QVariant answer = mainAnswers.value(method);
    co_return answer;
  }
  QCoro::Task<bool> isFirstRemoteGuideDue() override { co_return false; }
  QCoro::Task<> handleNoSleepIfNeeded() override {
    ++noSleepCalls;
    co_return;
  }
  bool hasUploadLogReporter(const QString& key) override { return reporters.contains(key); }
  void startUploadLogReporter(const QString& key, const QString& feature, RemoteDesktopVM&) override {
    reporters.insert(key, feature);
  }
  void buildRdMenuList(RemoteDesktopVM&) override { ++menuBuilds; }
  QCoro::Task<std::optional<int>> getMaxFps() override {
    const std::optional<int> answer = maxFps;
    co_return answer;
  }
  QCoro::Task<> setFullScreen(RemoteDesktopVM&, bool on) override {
    fullScreenCalls.append(on);
    co_return;
  }
  void applySwitch(RemoteDesktopVM& vm, const QString& name, const QVariant& value) override {
    switches.append(name);
    switchValues.append({name, value});
    // The real clipboard switches keep what they are given in the session's saved settings.
    if (clipboardSwitchesKeep && name == QStringLiteral("switchSendClipboardContent")) {
      vm.propertyData.currentSendClipboardContent = value.toBool();
    }
    if (clipboardSwitchesKeep && name == QStringLiteral("switchAcceptClipboardContent")) {
      vm.propertyData.currentAcceptClipboardContent = value.toBool();
    }
  }
  bool clipboardSwitchesKeep = false;
  // The value of the last switch of `name`; invalid when none.
  QVariant lastSwitch(const QString& name) const {
    for (auto it = switchValues.crbegin(); it != switchValues.crend(); ++it) {
      if (it->first == name) return it->second;
    }
    return {};
  }
  // The property record's start, its screen reads and its saving run for real (on the stand-in
  // core and this fake main window) when `realProperties` is set.
  bool realProperties = false;
  QCoro::Task<> initPropertyData(RemoteDesktopVM& vm) override {
    if (!realProperties) co_return;
    QCoro::Task<> starting = RemoteDesktopVMServices::initPropertyData(vm);
    co_await std::move(starting);
  }
  std::optional<MenuControlInfo> parseMenuControl(RemoteDesktopVM&) override { return menuControl; }
  QCoro::Task<bool> initDisplaySettingList(RemoteDesktopVM& vm) override {
    if (!realProperties) co_return false;
    QCoro::Task<bool> reading = RemoteDesktopVMServices::initDisplaySettingList(vm);
    const bool filled = co_await std::move(reading);
    co_return filled;
  }
  QCoro::Task<int> initScreenCount(RemoteDesktopVM& vm) override {
    if (!realProperties) co_return 0;
    QCoro::Task<int> reading = RemoteDesktopVMServices::initScreenCount(vm);
    const int count = co_await std::move(reading);
    co_return count;
  }
  QCoro::Task<> savePropertyData(RemoteDesktopVM& vm, bool withUserData) override {
    ++propertySaves;
    if (!realProperties) co_return;
    QCoro::Task<> saving = RemoteDesktopVMServices::savePropertyData(vm, withUserData);
    co_await std::move(saving);
  }

  QCoro::Task<QVariant> menuAction(RemoteDesktopVM&, QString name, QVariantList arguments) override {
    actions.append({name, arguments});
    const QVariant answer = actionAnswers.value(name);
    co_return answer;
  }
  QCoro::Task<bool> isWindowMaximized(QWidget*) override { co_return maximized; }
  // Window operations also reach the engine's real window host (scenes).
  bool realWindow = false;
  QCoro::Task<QVariantMap> windowFrame(qint64 id) override {
    windowCalls.append(QStringLiteral("frame:") + QString::number(id));
    if (realWindow) {
      QCoro::Task<QVariantMap> reading = RemoteDesktopVMServices::windowFrame(id);
      const QVariantMap real = co_await std::move(reading);
      co_return real;
    }
    const QVariantMap answer = frame;
    co_return answer;
  }
  QCoro::Task<> setWindowFrame(qint64 id, QRectF rect, double ratio) override {
    frames.append(rect);
    windowCalls.append(QStringLiteral("setFrame:") + QString::number(id) + QStringLiteral("@") + QString::number(ratio));
    if (realWindow) {
      QCoro::Task<> setting = RemoteDesktopVMServices::setWindowFrame(id, rect, ratio);
      co_await std::move(setting);
    }
  }
  QCoro::Task<> setWindowMinSize(qint64 id, QSizeF size) override {
    minSizes.append({id, size});
    if (realWindow) {
      QCoro::Task<> setting = RemoteDesktopVMServices::setWindowMinSize(id, size);
      co_await std::move(setting);
    }
  }
  QCoro::Task<> lockWindowAspectRatio(qint64 id, bool enable, int width, int height, int titleBar) override {
    aspectLocks.append(QVariantList{id, enable, width, height, titleBar});
    if (realWindow) {
      QCoro::Task<> locking = RemoteDesktopVMServices::lockWindowAspectRatio(id, enable, width, height, titleBar);
      co_await std::move(locking);
    }
  }
  QCoro::Task<> setWindowDraggable(qint64 id, bool on) override {
    windowCalls.append(QStringLiteral("draggable:") + QString::number(id) + (on ? QStringLiteral(":on") : QStringLiteral(":off")));
    co_return;
  }
  QCoro::Task<> showWindow(qint64 id) override {
    windowCalls.append(QStringLiteral("show:") + QString::number(id));
    co_return;
  }
  QCoro::Task<> centerWindow(qint64 id) override {
    windowCalls.append(QStringLiteral("center:") + QString::number(id));
    co_return;
  }
  QCoro::Task<QVariant> sendMessageToWindow(QString method, QString windowId, QVariantMap payload) override {
    windowMessages.append({method + QStringLiteral("@") + windowId, payload});
    const QVariant answer = windowAnswers.value(method);
    co_return answer;
  }
  QCoro::Task<> pluginDidDisconnected(QString fastCode, bool isFastCode, PluginType type, QString id) override {
    disconnectedTold.append(QVariantList{fastCode, isFastCode, int(type), id});
    leaveSteps.append(QStringLiteral("pluginDisconnectTag"));
    co_return;
  }
  void closeRemoteOtherSubWindow(const QString& id) override { otherWindowsClosed.append(id); }
  // Leaving a session: the main window's messages with payloads, the window's moves, the page's
  // close (its pop callback run when `runPopPages`) and the disconnect, which reaches the
  // stand-in core.
  QCoro::Task<QVariant> sendPayloadToMain(QString method, QVariantMap payload) override {
    mainPayloads.append({method, payload});
    leaveSteps.append(method);
    co_return QVariant();
  }
  QCoro::Task<> restoreWindow(qint64 id) override {
    windowCalls.append(QStringLiteral("restore:") + QString::number(id));
    co_return;
  }
  QCoro::Task<> moveWindowOutOfSight(qint64 id) override {
    windowCalls.append(QStringLiteral("outOfSight:") + QString::number(id));
    leaveSteps.append(QStringLiteral("outOfSight"));
    co_return;
  }
  QCoro::Task<> closeCurrentSubPluginWindowPage(QString target, std::function<void()> popPages) override {
    leaveSteps.append(QStringLiteral("closePage ") + target);
    if (runPopPages && popPages) popPages();
    co_return;
  }
  void disconnectPlugin(PluginType type, const QString& id) override {
    leaveSteps.append(QStringLiteral("disconnect"));
    RemoteDesktopVMServices::disconnectPlugin(type, id);
  }
  // The feature's state as the session reads it; the feature manager's own unless set.
  PluginState pluginState(PluginType type, const QString& id) override {
    return stateAnswer ? *stateAnswer : RemoteDesktopVMServices::pluginState(type, id);
  }
  std::optional<PluginState> stateAnswer;
  // Split screen: the windows asked for (start data, frame, screen), each created at once with
  // the id "1" + its screen index unless `splitWindowsLater`; the closes of other windows; the
  // guide preference.
  QCoro::Task<> openSplitScreenWindow(RemoteDesktopVM&, QVariantMap extraData, QRectF frame, int screenIndex,
                                      std::function<void(QString)> onCreated) override {
    splitWindows.append({extraData, frame});
    if (splitWindowsLater) co_await QCoro::sleepFor(std::chrono::milliseconds(30));
    if (onCreated) onCreated(QStringLiteral("1") + QString::number(screenIndex));
  }
  QCoro::Task<> closeSubWindow(QString id) override {
    closedWindows.append(id);
    co_return;
  }
  QCoro::Task<bool> checkNeedSplitScreenGuide() override {
    const bool due = splitGuideDue;
    co_return due;
  }
  QCoro::Task<> setNeedSplitScreenGuide() override {
    ++splitGuideMarks;
    co_return;
  }
  QCoro::Task<> createBadgeSubWindow(QString keyCode, UBRootType rootType, QCborMap arguments) override {
    badgeWindows.append({keyCode, {int(rootType), arguments}});
    co_return;
  }
  QCoro::Task<> deleteRightBottomSubWindow(QString keyCode) override {
    unstacked.append(keyCode);
    co_return;
  }
  QList<std::pair<QString, std::pair<int, QCborMap>>> badgeWindows;
  QStringList unstacked;
  QList<std::pair<QVariantMap, QRectF>> splitWindows;
  bool splitWindowsLater = false;
  QStringList closedWindows;
  bool splitGuideDue = false;
  int splitGuideMarks = 0;
  QList<std::pair<QString, QVariantMap>> mainPayloads;
  QStringList leaveSteps;
  bool runPopPages = false;
  QCoro::Task<> stopUsbipPlugin(QString id) override {
    usbipStops.append(id);
    co_return;
  }
  // USB mapping: the USB/IP server's answer (the native shell's own with `realUsbipServer`), the
  // hand-over values, answered later with `handOverLater` so that a switch can overtake them.
  QCoro::Task<bool> startUsbipServer() override {
    ++usbipServerStarts;
    if (realUsbipServer) {
      QCoro::Task<bool> starting = RemoteDesktopVMServices::startUsbipServer();
      const bool real = co_await std::move(starting);
      co_return real;
    }
    const bool answer = usbipServerAnswer;
    co_return answer;
  }
  QString localFastCode() override { return QStringLiteral("555666777"); }
  QCoro::Task<QJsonObject> usbipHandOverValues(RemoteDesktopVM&) override {
    if (handOverLater) co_await QCoro::sleepFor(std::chrono::milliseconds(30));
    const QJsonObject answer = handOver;
    co_return answer;
  }
  QCoro::Task<QString> logUploadApi() override {
    if (logUploadLater) co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    const QString answer = logUploadAddress;
    co_return answer;
  }
  bool isInternational() override { return international; }
  QCoro::Task<> uploadLogs(int days, QCborMap params) override {
    logUploads.append({days, params});
    if (realUploads) {
      QCoro::Task<> uploading = RemoteDesktopVMServices::uploadLogs(days, params);
      co_await std::move(uploading);
    }
  }
  bool realUploads = false;
  bool realUsbipServer = false;
  bool usbipServerAnswer = true;
  int usbipServerStarts = 0;
  bool handOverLater = false;
  QJsonObject handOver;
  QString logUploadAddress = QStringLiteral("https://logs.example.invalid/upload");
  bool logUploadLater = false;
  bool international = false;
  QList<std::pair<int, QCborMap>> logUploads;
  // Automatic unlock and the hand-over: the main window's password store as a map by remote id,
  // the dialogs recorded with their answers set by the test.
  QCoro::Task<QString> autoUnlockPassword(QVariantMap payload) override {
    unlockMessages.append(payload);
    const int type = payload.value(QStringLiteral("type")).toInt();
    const QString id = payload.value(QStringLiteral("remoteID")).toString();
    if (type == 0) storedUnlock.insert(id, payload.value(QStringLiteral("unlockPassword")).toString());
    if (type == 2) storedUnlock.remove(id);
    const QString answer = type == 1 ? storedUnlock.value(id) : QString();
    co_return answer;
  }
  QCoro::Task<bool> isRememberPwd(QString) override {
    const bool answer = rememberPwd;
    co_return answer;
  }
  void showAutoUnlockSavePwdAlert(QWidget*, AutoUnlockDialogRequest request) override {
    unlockDialogs.append(std::move(request));
  }
  QCoro::Task<std::optional<QString>> showKvmUnlockPhoneDialog(QWidget*, QString) override {
    const std::optional<QString> answer = phonePin;
    co_return answer;
  }
  QCoro::Task<std::optional<ChangeControlInviteResult>> showChangeControlRequestDialog(QWidget*, QString title) override {
    inviteDialogs.append(title);
    const std::optional<ChangeControlInviteResult> answer = inviteAnswer;
    co_return answer;
  }
  void showChangeControlResultDialog(QWidget*, const QString& title, const QString& content) override {
    resultDialogs.append(title + QStringLiteral(" | ") + content);
  }
  QCoro::Task<bool> showChangeControlTimeoutDialog(QWidget*) override {
    ++timeoutDialogs;
    const bool answer = timeoutRetry;
    timeoutRetry = false;
    co_return answer;
  }
  QCoro::Task<> showChangeControlWaitingBadge(int clientIdx, int index, QString keyCode, QString peerName,
                                              QString title) override {
    waitingBadges.append(QVariantList{clientIdx, index, keyCode, peerName, title});
    co_return;
  }
  QCoro::Task<> closeChangeControlWaitingBadge(QString keyCode) override {
    closedBadges.append(keyCode);
    co_return;
  }
  QList<QVariantMap> unlockMessages;
  QHash<QString, QString> storedUnlock;
  bool rememberPwd = false;
  QList<AutoUnlockDialogRequest> unlockDialogs;
  std::optional<QString> phonePin;
  QStringList inviteDialogs;
  std::optional<ChangeControlInviteResult> inviteAnswer;
  QStringList resultDialogs;
  int timeoutDialogs = 0;
  bool timeoutRetry = false;
  QList<QVariantList> waitingBadges;
  QStringList closedBadges;

  // The names of the menu actions asked for, in order.
  QStringList actionNames() const {
    QStringList names;
    for (const auto& [name, arguments] : actions) names << name;
    return names;
  }
  // The arguments of the last action of `name`; empty when none.
  QVariantList lastAction(const QString& name) const {
    for (auto it = actions.crbegin(); it != actions.crend(); ++it) {
      if (it->first == name) return it->second;
    }
    return {};
  }

  QJsonObject userJson() const { return QJsonDocument::fromJson(userPart.toUtf8()).object(); }

  std::optional<QVariantMap> metrics;
  QList<std::pair<QString, QVariantList>> actions;
  QHash<QString, QVariant> actionAnswers;
  bool maximized = false;
  QVariantMap frame;
  QList<QRectF> frames;
  QStringList windowCalls;
  QList<std::pair<qint64, QSizeF>> minSizes;
  QList<QVariantList> aspectLocks;
  QList<std::pair<QString, QVariantMap>> windowMessages;
  // What a window answers a message, by method; nothing for another.
  QHash<QString, QVariant> windowAnswers;
  QList<QVariantList> disconnectedTold;
  QStringList otherWindowsClosed;
  QStringList usbipStops;
  bool metricsLater = false;
  std::optional<double> ratio;
  std::optional<QString> windowId = QStringLiteral("3");
  std::optional<int> maxFps;
  std::optional<MenuControlInfo> menuControl;
  QString userPart;
  QHash<QString, QString> desktopProperties;
  bool recovery = true;
  bool closeConfirm = true;
  int userSaves = 0;
  QStringList savedParts;
  int noSleepCalls = 0;
  int menuBuilds = 0;
  int propertySaves = 0;
  QStringList titles;
  QStringList mainMessages;
  QHash<QString, QVariant> mainAnswers;
  int folderTips = 0;
  int busyDialogs = 0;
  bool busyRetry = false;
  std::function<void()> folderTipsLink;
  QStringList events;
  QStringList toasts;
  // The width of each session toast by its text.
  QHash<QString, int> toastWidths;
  QStringList toastDialogs;
  std::function<void()> toastDialogButton;
  QStringList openedUrls;
  QStringList configWrites;
  bool refuseConfig = false;
  QStringList switches;
  QList<std::pair<QString, QVariant>> switchValues;
  QList<bool> fullScreenCalls;
  QHash<QString, QString> reporters;
};

// A connected desktop on the stand-in core, the view plug-in's native side in this engine and a
// harness window for the view model's context.
class VmTest : public ReconnectTest {
 protected:
  void SetUp() override {
    ReconnectTest::SetUp();
    vmServices = std::make_shared<FakeVmServices>();
    RemoteDesktopVMServices::install(vmServices);
    vn::plugins::uikit_texture::install(nullptr);
    vn::plugins::uikit_texture::setCreateTextureAnswer(vn::plugins::uikit_texture::CreateTextureAnswer::two);
    vn::plugins::uikit_texture::clearCalls();
    window = std::make_unique<QWidget>();
    window->resize(640, 400);
    tabs = new MultipleTabMenuController(nullptr, QStringLiteral("tab-1"), {}, window.get());
    // The video service's answer and the main window's cloud-recording messages, kept here.
    RdCloudAiManager::share().setAllowanceCheck([this](QString remoteId) -> QCoro::Task<bool> {
      cloudAllowanceAsked.append(remoteId);
      co_return cloudRecordAllowed;
    });
    RdCloudAiManager::share().setMessageSender(
        [this](QString method, QCborMap payload) { cloudMessages.append({method, payload}); });
  }
  void TearDown() override {
    for (const auto& vm : made) {
      if (!vm->isDisposed) vm->dispose();
    }
    made.clear();
    QCoreApplication::processEvents();
    vn::plugins::uikit_texture::uninstall();
    vn::plugins::uikit_texture::setCreateTextureAnswer(vn::plugins::uikit_texture::CreateTextureAnswer::same);
    RemoteDesktopVMServices::install(nullptr);
    RdCloudAiManager::share().stopAllCloudRecordTimers();
    RdCloudAiManager::share().setAllowanceCheck(nullptr);
    RdCloudAiManager::share().setMessageSender(nullptr);
    window.reset();
    ReconnectTest::TearDown();
  }

  std::shared_ptr<VNPluginDesktopConnector> connectDesktop(const QString& id,
                                                           std::shared_ptr<VNHost> host = nullptr) {
    connectUntil(host ? host : makeHost(id), PluginType::desktop, PluginState::success);
    return VNPluginMgr::share().desktopInterface(PluginType::desktop, id);
  }

  // A view model whose start-up has run to its end.
  std::shared_ptr<RemoteDesktopVM> makeVm(const QString& id, bool waitStartup = true) {
    RemoteDesktopVM::Arguments arguments;
    arguments.context = window.get();
    arguments.remoteId = id;
    arguments.windowKeyCode = QStringLiteral("tab-1");
    arguments.multipleTabController = tabs;
    auto vm = RemoteDesktopVM::create(arguments);
    made.push_back(vm);
    if (waitStartup) {
      EXPECT_TRUE(StandinHarness::waitFor([&] { return vm->isStartupDone; }))
          << log.lines().join(QStringLiteral("\n")).toStdString();
    }
    return vm;
  }

  QVariantList pluginCalls(const QString& method) const {
    QVariantList found;
    for (const QVariant& call : vn::plugins::uikit_texture::callMaps()) {
      if (call.toMap().value(QStringLiteral("method")).toString() == method) {
        found.append(call.toMap().value(QStringLiteral("arguments")));
      }
    }
    return found;
  }

  std::shared_ptr<FakeVmServices> vmServices;
  bool cloudRecordAllowed = false;
  QStringList cloudAllowanceAsked;
  QList<std::pair<QString, QCborMap>> cloudMessages;
  std::unique_ptr<QWidget> window;
  QPointer<MultipleTabMenuController> tabs;
  std::vector<std::shared_ptr<RemoteDesktopVM>> made;
};

}  // namespace vn::test
