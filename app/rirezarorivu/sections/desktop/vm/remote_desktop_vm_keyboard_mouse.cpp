// The keyboard-and-mouse modes of a remote-desktop view: the remote mouse with its sensitivity, the
// local cursor, the immersive mode, and the remote shortcut commands of the toolbar with the
// confirmation that shutdown, restart and log-off ask for.
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

#include "app_localizations.h"
#include "global.h"
#include "l10n.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "mouse_helper.h"
#include "rd_menu_operations.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kMinSensitivity = 0.1;
constexpr double kMaxSensitivity = 5.0;
constexpr qint64 kRemoteCentre = 16383;
constexpr double kRemoteExtent = 32767.0;

// What the core is told for a sensitivity: kept in whole tenths, so the hundredfold is exact.
qint64 sensitivityForCore(double sensitivity) { return std::lround(sensitivity * 100.0); }

}  // namespace

void RemoteDesktopVM::setIsRemoteMouse(bool on) {
  propertyData.isRemoteMouse = on;
  buildRdMenuList();
  _notifyListeners();
}

void RemoteDesktopVM::setRemoteMouse(bool on, std::function<void(bool)> cancelRemoteMouse) {
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  if (propertyData.currentGameMouse || propertyData.isImmerseMode) {
    services.showToast(context, l10n().gameMouseControlledConflict());
    return;
  }
  if (propertyData.enablePrivacyScreen) {
    services.showToast(context, l10n().remoteMousePrivacyScreenConflict());
    return;
  }
  if (cancelRemoteMouse) cancelRemoteMouseCallback = std::move(cancelRemoteMouse);
  setShowRemoteMouse(on);
  setIsRemoteMouse(on);
  setShowLocalMouse(!on);
  setMousePSIfNeed();
  if (const auto connector = _interface()) connector->_setRemoteMouse(on);
  if (cancelRemoteMouseCallback) cancelRemoteMouseCallback(false);
}

void RemoteDesktopVM::setShowRemoteMouse(bool show) {
  if (const auto connector = _interface()) connector->_setShowMouse(pluginType == PluginType::desktop, show ? 1 : 0);
}

void RemoteDesktopVM::setShowLocalMouse(bool show) { MouseHelper::setCursorVisibilitySafely(show); }

namespace {

// The remote point under the centre of the view's picture box; none while no box is laid out.
std::optional<QPoint> remotePointUnderCentre(const RemoteDesktopVM& vm) {
  const QWidget* box = vm.propertyData.currentFitMode == DesktopResolutionType::auto_ ? vm.fitViewBox.data()
                                                                                      : vm.originViewBox.data();
  if (box == nullptr || box->width() <= 0 || box->height() <= 0) return std::nullopt;
  const QRect visible = box->visibleRegion().boundingRect();
  const QPointF centre = visible.isEmpty() ? QPointF(box->width() / 2.0, box->height() / 2.0) : QRectF(visible).center();
  const auto toRemote = [](double at, double extent) {
    return int(std::clamp(std::floor(at / extent * kRemoteExtent), 0.0, kRemoteExtent));
  };
  return QPoint(toRemote(centre.x(), box->width()), toRemote(centre.y(), box->height()));
}

}  // namespace

void RemoteDesktopVM::setMousePSIfNeed() {
  if (!isRemoteMouse()) return;
  if (propertyData.currentFitMode == DesktopResolutionType::auto_) {
    _setMousePSRelative(sensitivityForCore(mouseSensitivity()), kRemoteCentre, kRemoteCentre);
    return;
  }
  const std::optional<QPoint> point = remotePointUnderCentre(*this);
  if (!point) return;
  _setMousePSRelative(sensitivityForCore(mouseSensitivity()), point->x(), point->y());
}

void RemoteDesktopVM::_setMousePSRelative(qint64 sensitivity, qint64 x, qint64 y) {
  const auto connector = _interface();
  if (!connector) return;
  VnLogger::debug(u"_setMouseSensitivity sensitivity:"_s + QString::number(sensitivity) + u", x: "_s +
                  QString::number(x) + u", y: "_s + QString::number(y));
  connector->_setMouseSensitivity(sensitivity, x, y);
}

double RemoteDesktopVM::mouseSensitivity() const { return extraStates.value(u"mouseSensitivity"_s, 1.0).toDouble(); }

void RemoteDesktopVM::setMouseSensitivity(double value) {
  extraStates.insert(u"mouseSensitivity"_s, value);
  _notifyListeners();
}

void RemoteDesktopVM::_setMouseSensitivity(bool add) {
  // Steps of 0.1 in binary arithmetic drift (ten down and eight up from 1.0 gives 0.8999...), so
  // the value is rounded to whole tenths after each step.
  const double stepped = std::round((mouseSensitivity() + (add ? 0.1 : -0.1)) * 10.0) / 10.0;
  const double sensitivity = std::clamp(stepped, kMinSensitivity, kMaxSensitivity);
  setMouseSensitivity(sensitivity);
  const std::optional<QPoint> point = remotePointUnderCentre(*this);
  if (!point) return;
  _setMousePSRelative(sensitivityForCore(sensitivity), point->x(), point->y());
}

bool RemoteDesktopVM::isShowRemoteMouseTip() const { return extraStates.value(u"kIsShowRemoteTip"_s, true).toBool(); }

void RemoteDesktopVM::setIsShowRemoteMouseTip(bool on) {
  extraStates.insert(u"kIsShowRemoteTip"_s, on);
  _notifyListeners();
}

QCoro::Task<> RemoteDesktopVM::setImmerseMode(bool on, QPointer<QWidget> toastContext) {
  const std::optional<SystemType> platform = expressPlatform();
  if (platform == SystemType::ios || platform == SystemType::android) co_return;
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  if (isRemoteMouse() || propertyData.currentGameMouse) {
    if (toastContext) services.showToast(toastContext, l10n().gameMouseControlledConflict());
    co_return;
  }
  if (toastContext) services.showToast(toastContext, on ? l10n().openImmerseModeTips() : l10n().closeImmerseModeTips());
  propertyData.isImmerseMode = on;
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  QCoro::Task<> saving = _savePropertyData();
  co_await std::move(saving);
  if (self->isDisposed) co_return;
  buildRdMenuList();
  MouseHelper::lockMouseInWindowSafely(on);
}

void RemoteDesktopVM::setLockMouseInWindowIfNeed() {
  if (propertyData.isImmerseMode) MouseHelper::lockMouseInWindowSafely(true);
}

int RemoteDesktopVM::shortcutKeysId(BubbleShortcutKeysType type) {
  switch (type) {
    case BubbleShortcutKeysType::shortcutCtrlAltDel: return 0;
    case BubbleShortcutKeysType::shortcutWinL: return 1;
    case BubbleShortcutKeysType::shortcutOpenExplorer: return 2;
    case BubbleShortcutKeysType::shortcutOpenTaskManager: return 3;
    case BubbleShortcutKeysType::shortcutShutdownRemote: return 4;
    case BubbleShortcutKeysType::shortcutRestartRemote: return 5;
    case BubbleShortcutKeysType::shortcutLogoffRemote: return 6;
    case BubbleShortcutKeysType::shortcutOpenConsole: return 7;
    case BubbleShortcutKeysType::shortcutOpenDispatchCenter: return 0;
    case BubbleShortcutKeysType::shortcutShowAPPWindows: return 1;
    case BubbleShortcutKeysType::shortcutShowDesktop: return 2;
    case BubbleShortcutKeysType::shortcutSwitchDesktopLeft: return 3;
    case BubbleShortcutKeysType::shortcutSwitchDesktopRight: return 4;
  }
  return 0;
}

std::optional<RdMenuConfirmation> RemoteDesktopVM::shortcutConfirmation(BubbleShortcutKeysType type,
                                                                        bool isMobileControl) {
  const AppLocalizations& texts = l10n();
  RdMenuConfirmation confirmation;
  confirmation.name = u"rdShortcutKeyDialog"_s;
  confirmation.cancelText = texts.cancel();
  confirmation.sureText = texts.confirm();
  switch (type) {
    case BubbleShortcutKeysType::shortcutRestartRemote:
      confirmation.title = texts.powerRestart();
      confirmation.content = isMobileControl ? texts.restartMobileTips() : texts.restartTips();
      return confirmation;
    case BubbleShortcutKeysType::shortcutShutdownRemote:
      confirmation.title = texts.powerOff();
      confirmation.content = isMobileControl ? texts.shutdownMobileTips() : texts.shutdownTips();
      return confirmation;
    case BubbleShortcutKeysType::shortcutLogoffRemote:
      confirmation.title = texts.powerLogoff();
      confirmation.content = texts.logoffTips();
      return confirmation;
    default: return std::nullopt;
  }
}

QCoro::Task<> RemoteDesktopVM::sendShortcutKeys(BubbleShortcutKeysType type) {
  if (shortcutConfirmation(type, isMobileControl())) {
    QCoro::Task<> asking = _showShortcutKeyDialog(type);
    co_await std::move(asking);
    co_return;
  }
  _sendShortcutKeys(type);
}

bool RemoteDesktopVM::_sendShortcutKeys(BubbleShortcutKeysType type) {
  const auto connector = _interface();
  return connector && connector->_sendShortcutKeys(shortcutKeysId(type));
}

QCoro::Task<> RemoteDesktopVM::_showShortcutKeyDialog(BubbleShortcutKeysType type) {
  const std::optional<RdMenuConfirmation> confirmation = shortcutConfirmation(type, isMobileControl());
  if (!confirmation) co_return;
  QWidget* root = Global::appContextOrNull();
  QPointer<QWidget> where(root != nullptr ? root : context.data());
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  QCoro::Task<bool> asking = RdMenuOperations::instance().confirm(where.data(), *confirmation);
  const bool confirmed = co_await std::move(asking);
  const auto self = weak.lock();
  if (!self || self->isDisposed || !confirmed) co_return;
  self->_sendShortcutKeys(type);
}

QCoro::Task<> RemoteDesktopVM::sendMacShortcutKeys(BubbleShortcutKeysType type) {
  if (const auto connector = _interface()) connector->_sendMacShortcutKeys(shortcutKeysId(type));
  co_return;
}

QCoro::Task<QCborMap> RemoteDesktopVM::launchTaskManager() {
  QCoro::Task<> sending = sendShortcutKeys(BubbleShortcutKeysType::shortcutOpenTaskManager);
  co_return QCborMap();
}

QCoro::Task<QCborMap> RemoteDesktopVM::getControlledDeviceInfo() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  // Built here, not through a variant map, so that the report keeps its entries in their order.
  const QCborMap report = self->getControlledDeviceInfoFromInterface();
  co_return report;
}
