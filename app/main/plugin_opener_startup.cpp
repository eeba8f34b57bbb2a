#include "plugin_opener_startup.h"

#include <QtCore/QCborValue>

#include <memory>
#include <optional>

#include "app_window_manager.h"
#include "local_mgr.h"
#include "login_account_mgr.h"
#include "plugin_opener_services.h"
#include "plugin_store_manager.h"
#include "remote_desktop_vm_init_window.h"
#include "remote_session_services.h"
#include "remote_window_services.h"
#include "track_log.h"
#include "vn_plugin_mgr.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_window_info.h"

namespace vn::app {

namespace {

std::optional<QString> unlessEmpty(const QString& text) {
  return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// A sub-window has no account manager: the account is the one the main window handed over at
// the window's start, and its own partner ID comes with the open request instead.
class EnginePluginOpenerServices final : public PluginOpenerServices {
 public:
  std::optional<QString> localCheckCode(const QString& fastcode) override {
    return LocalMgr::share().getCheckCode(fastcode);
  }

  std::optional<QString> signedInAccountName() override {
    if (AppWindowManager::share().isSubWindow()) return unlessEmpty(VNWindowInfo::share().name);
    ILoginAccountMgr& mgr = ILoginAccountMgr::current();
    const std::shared_ptr<VNAccount> account = mgr.currentAccount();
    if (!account || !mgr.isLoginSuccess()) return std::nullopt;
    return unlessEmpty(account->name());
  }

  std::optional<QString> signedInLocalFastcode() override {
    if (AppWindowManager::share().isSubWindow()) return std::nullopt;
    const std::optional<VnrcLoginInfo>& info = VNAccountMgr::share().rpcLoginInfo();
    return info ? unlessEmpty(info->fastcode) : std::nullopt;
  }

  // The window services belong to the feature manager once this engine has made one; before
  // that there is nothing to end.
  void uninitPluginManager() override { RemoteWindowServices::instance().uninit(); }
};

// A session window's feature events (a tab's release, its size, its close question) reach the
// callbacks the features registered with this engine's feature manager, and its usage events the
// usage-stats module.
class EngineSessionServices final : public RemoteSessionServices {
 public:
  QCoro::Task<QCborValue> emitPluginEvent(QCborValue defaultValue, QString eventId, PluginType type,
                                          QString remoteId, QCborValue data) override {
    QCoro::Task<std::optional<QVariant>> emitted =
        VNPluginMgr::share().emitRaw(std::move(eventId), type, std::move(remoteId), data.toVariant());
    const std::optional<QVariant> answer = co_await std::move(emitted);
    if (!answer) co_return defaultValue;
    QCborValue value = QCborValue::fromVariant(*answer);
    co_return value;
  }

  // A remote-desktop window opens where the host's last session left it, sized to its picture.
  QCoro::Task<QCborMap> initRdPropertyData(QString remoteId, bool isSeamless, QString platform) override {
    return RemoteDesktopInitWindow::initRdPropertyData(std::move(remoteId), isSeamless, std::move(platform));
  }
  std::optional<DefaultWindowSize> getDefaultWindowsSize(const std::optional<SessionHost>& host, double ratio,
                                                         bool isMobile, const QCborMap& properties) override {
    const auto result = RemoteDesktopInitWindow::defaultWindowsSizeFor(host, ratio, isMobile, properties);
    if (!result) return std::nullopt;
    return DefaultWindowSize{result->Size, result->Offset};
  }
  std::optional<QPointF> getDefaultWindowsOffset(const std::optional<SessionHost>& host, double ratio, bool isMobile,
                                                 const QCborMap& properties) override {
    return RemoteDesktopInitWindow::defaultWindowsOffsetFor(host, ratio, isMobile, properties);
  }
  QCoro::Task<std::optional<QSizeF>> setWindowMinSizeInDesktopForMobile(QString remoteId, QString windowId,
                                                                       double ratio, bool isMobile, bool isset,
                                                                       QCborMap properties) override {
    return RemoteDesktopInitWindow::setWindowMinSizeInDesktopForMobile(std::move(remoteId), std::move(windowId), ratio,
                                                                       isMobile, isset, std::move(properties));
  }
  bool checkIsDefaultFullScreen(const QString&, const QCborMap& properties) override {
    return RemoteDesktopInitWindow::checkIsDefaultFullScreen(properties);
  }
  QCoro::Task<> initIsDefaultFullScreen(QString remoteId, QString windowId, std::optional<QString> seamlessPath,
                                        QCborMap properties) override {
    return RemoteDesktopInitWindow::initIsDefaultFullScreen(std::move(remoteId), std::move(windowId),
                                                            std::move(seamlessPath), std::move(properties));
  }
  QCoro::Task<bool> setWindowFrame(QString windowId, std::optional<QSizeF> size, std::optional<QPointF> offset,
                                   vn::toolkit::MonitorPlacement, double ratio) override {
    return RemoteDesktopInitWindow::setWindowFrame(std::move(windowId), size, offset, ratio);
  }
  QCoro::Task<> setCenterBeforeDefaultFullscreen(QString windowId, QCborMap properties) override {
    return RemoteDesktopInitWindow::setCenterBeforeDefaultFullscreen(std::move(windowId), std::move(properties));
  }

  // A session window's clicks (maximise, a dragged tab) are usage events like the main window's.
  void sendDataAnalysisEvent(const QString& clientPage, const QString& action, const QString& value) override {
    TrackLog::Event event;
    event.clientPage = clientPage;
    event.action = action;
    event.value = value;
    TrackLog::sendDataAnalysisEvent(event);
  }

  // The tab controller's settings live in the main window.
  QCoro::Task<bool> getRemoteControlSettingCloseConfirm() override {
    return PluginStoreManager::getRemoteControlSettingCloseConfirm();
  }
  QCoro::Task<> setRemoteControlSettingCloseConfirm(bool isCloseConfirm) override {
    return PluginStoreManager::setRemoteControlSettingCloseConfirm(isCloseConfirm);
  }
  QCoro::Task<bool> hotKeyEnable() override { return PluginStoreManager::hotKeyEnable(); }
  QCoro::Task<std::map<HotKey, KeyLists>> hotKeyMap() override { return PluginStoreManager::hotKeyMap(); }
  QCoro::Task<std::map<KeyboardMapType, KeyboardMapType>> keyboardMap() override {
    return PluginStoreManager::keyboardMap();
  }
};

}  // namespace

void installPluginOpenerServices() {
  PluginOpenerServices::install(std::make_shared<EnginePluginOpenerServices>());
  RemoteSessionServices::install(std::make_shared<EngineSessionServices>());
}

}  // namespace vn::app
