#include "remote_session_services.h"

#include "toast/pexa_toast.h"
#include "remote_desktop_quit_dialog.h"
#include "sub_window_quit_utils.h"

#include "vn_logger.h"
#include "wake_lock.h"
#include "window_management.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The window's close question is the session's own quit dialog, with its never-ask box.
QCoro::Task<std::optional<int>> showSessionQuitDialog(QWidget* context, SubWindowQuitUtils::QuitDialogContent content) {
  RemoteDesktopQuitDialog::Options options;
  options.title = std::move(content.title);
  options.content = std::move(content.content);
  options.onNeverAskChanged = std::move(content.onNeverAskChanged);
  options.onConfirm = std::move(content.onConfirm);
  QCoro::Task<std::optional<int>> showing = RemoteDesktopQuitDialog::show(context, std::move(options));
  co_return co_await std::move(showing);
}

std::shared_ptr<RemoteSessionServices>& installed() {
  static std::shared_ptr<RemoteSessionServices> services = [] {
    SubWindowQuitUtils::setSessionDialog(&showSessionQuitDialog);
    return std::make_shared<RemoteSessionServices>();
  }();
  return services;
}

}  // namespace

RemoteSessionServices& RemoteSessionServices::instance() { return *installed(); }

void RemoteSessionServices::install(std::shared_ptr<RemoteSessionServices> services) {
  installed() = services ? std::move(services) : std::make_shared<RemoteSessionServices>();
}

bool RemoteSessionServices::isStartingSeamless(const QString&) { return false; }
bool RemoteSessionServices::currentSeamlessMark() { return false; }
bool RemoteSessionServices::isExistStartSeamless() { return false; }

void RemoteSessionServices::showToast(const QString& text) {
  VnLogger::info(u"[remote_session_services] [showToast] "_s + text);
  QWidget* window = vn::toolkit::WindowManagement::instance().window();
  if (window == nullptr) return;
  PexaToast::showToast(window, text);
}

void RemoteSessionServices::showSeamlessTips(const QString& title, const QString& text) {
  VnLogger::info(u"[remote_session_services] [showTips] "_s + title + u": "_s + text);
}

QCoro::Task<QCborMap> RemoteSessionServices::initRdPropertyData(QString, bool, QString) { co_return QCborMap(); }

std::optional<RemoteSessionServices::DefaultWindowSize> RemoteSessionServices::getDefaultWindowsSize(
    const std::optional<SessionHost>&, double, bool, const QCborMap&) {
  return std::nullopt;
}

std::optional<QPointF> RemoteSessionServices::getDefaultWindowsOffset(
    const std::optional<SessionHost>&, double, bool, const QCborMap&) {
  return std::nullopt;
}

QCoro::Task<std::optional<QSizeF>> RemoteSessionServices::setWindowMinSizeInDesktopForMobile(
    QString, QString, double, bool, bool, QCborMap) {
  co_return std::nullopt;
}

bool RemoteSessionServices::checkIsDefaultFullScreen(const QString&, const QCborMap&) {
  return false;
}

QCoro::Task<> RemoteSessionServices::initIsDefaultFullScreen(QString, QString,
                                                            std::optional<QString>, QCborMap) {
  co_return;
}

QCoro::Task<bool> RemoteSessionServices::setWindowFrame(QString windowId, std::optional<QSizeF> size,
                                                        std::optional<QPointF> offset,
                                                        vn::toolkit::MonitorPlacement placement,
                                                        double ratio) {
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr || !size) co_return false;
  vn::toolkit::WindowController controller(*host, windowId.toLongLong());
  if (offset) {
    co_await controller.setFrame(QRectF(*offset, *size), vn::toolkit::MonitorPlacement::root, ratio);
    co_return true;
  }
  co_await controller.setFrame(QRectF(QPointF(100, 100), *size), placement, ratio);
  co_await controller.center(vn::toolkit::MonitorPlacement::mouse);
  co_return false;
}

QCoro::Task<> RemoteSessionServices::setCenterBeforeDefaultFullscreen(QString, QCborMap) {
  co_return;
}

std::optional<int> RemoteSessionServices::rpcClientIdx() { return std::nullopt; }

double RemoteSessionServices::devicePixelRatio() { return 1.0; }

QCoro::Task<QCborValue> RemoteSessionServices::emitPluginEvent(QCborValue defaultValue, QString,
                                                               PluginType, QString, QCborValue) {
  co_return defaultValue;
}

void RemoteSessionServices::sendDataAnalysisEvent(const QString& clientPage, const QString& action,
                                                  const QString& value) {
  VnLogger::debug(u"[remote_session_services] [sendDataAnalysisEvent] "_s + clientPage + u" " +
                  action + u" "_s + value);
}

QCoro::Task<> RemoteSessionServices::setWakeLock(bool on) {
  if (on) {
    co_await WakeLock::enable();
  } else {
    co_await WakeLock::disable();
  }
}

QCoro::Task<std::optional<int>> RemoteSessionServices::showQuitDialog(QuitDialogRequest request) {
  // Without a feature the window has nothing to ask about.
  if (!request.pluginType) co_return SubWindowQuitUtils::kNoDialog;
  QCoro::Task<std::optional<int>> asking = SubWindowQuitUtils::showQuitDialog(
      request.context, request.noDialog, request.isCloseAll, request.hostName.value_or(QString()),
      request.beforeShow, request.neverAsk, request.neverAskToggled, *request.pluginType, request.subWindowIsMore);
  co_return co_await std::move(asking);
}

QCoro::Task<bool> RemoteSessionServices::isRemoteControlSettingMoveUpShowTitle() {
  co_return false;
}

QCoro::Task<bool> RemoteSessionServices::getRemoteControlSettingCloseConfirm() { co_return true; }

QCoro::Task<> RemoteSessionServices::setRemoteControlSettingCloseConfirm(bool isCloseConfirm) {
  VnLogger::info(u"[remote_session_services] [setRemoteControlSettingCloseConfirm] no main window: "_s +
                 (isCloseConfirm ? u"true"_s : u"false"_s));
  co_return;
}

QCoro::Task<bool> RemoteSessionServices::hotKeyEnable() { co_return false; }

QCoro::Task<std::map<HotKey, KeyLists>> RemoteSessionServices::hotKeyMap() { co_return {}; }

QCoro::Task<std::map<KeyboardMapType, KeyboardMapType>> RemoteSessionServices::keyboardMap() { co_return {}; }
