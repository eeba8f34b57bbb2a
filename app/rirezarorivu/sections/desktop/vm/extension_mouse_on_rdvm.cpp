// Mouse forwarding of a remote-desktop view: a pointer position inside the remote picture's box
// becomes the remote's normalised coordinates (0..32767 across the picture, whatever its
// resolution), with the shown rotation, the letterbox of the fitted picture and, on KVM hosts, the
// mouse rotation taken into account; the button kind goes with it to the desktop connector.

#include <QtCore/QVariant>

#include <algorithm>
#include <cmath>

#include "model/desktop/vn_plugin_desktop_connector.h"
#include "multi_window.h"
#include "mouse_helper.h"
#include "rd_mouse_helper_hooks.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_init_window.h"
#include "remote_desktop_vm_services.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto kDownMouse = "downMouse";

int quarterTurnsOf(BoxRotation rotation) { return static_cast<int>(rotation) & 3; }

// Truncation toward zero of a finite value kept inside int; the caller clamps afterwards.
int truncated(double value) {
  if (!std::isfinite(value)) return value > 0 ? DPoint::kMax : 0;
  return static_cast<int>(std::clamp(std::trunc(value), -1e9, 1e9));
}

}  // namespace

RdMouseHelperHooks& RdMouseHelperHooks::instance() {
  static RdMouseHelperHooks hooks;
  return hooks;
}

std::optional<DPoint> RemoteDesktopVM::_transformPointerPosition(QPointF position, QSizeF box) {
  const double boxW = box.width();
  const double boxH = box.height();
  // A box that is not laid out (or a minimised window) has no picture to point into.
  if (!(boxW > 0) || !(boxH > 0)) {
    _debugLog(u"[remote_desktop_vm_mouse] [_transformPointerPosition] empty box, event dropped"_s);
    return std::nullopt;
  }
  const double x = position.x();
  const double y = position.y();
  const double imgW = imgWidth();
  const double imgH = imgHeight();
  double u = x;
  double v = y;
  double w = boxW;
  double h = boxH;
  switch (quarterTurnsOf(propertyData.currentRotation)) {
    case 1:
      u = y;
      v = boxW - x;
      w = boxH;
      h = boxW;
      break;
    case 2:
      u = boxW - x;
      v = boxH - y;
      break;
    case 3:
      u = boxH - y;
      v = x;
      w = boxH;
      h = boxW;
      break;
    default:
      break;
  }
  const double s = std::min(w / imgW, h / imgH);
  if (!(s > 0)) return std::nullopt;
  // The first image pixel maps to 0 and the last to 32767; an image side of 1 has one pixel.
  const double spanW = std::max(imgW - 1, 1.0);
  const double spanH = std::max(imgH - 1, 1.0);
  int X = truncated((u - (w - imgW * s) / 2) / s * DPoint::kMax / spanW);
  int Y = truncated((v - (h - imgH * s) / 2) / s * DPoint::kMax / spanH);
  if (isKvm()) {
    const int m = quarterTurnsOf(propertyData.currentMouseRotation);
    const int oldX = X;
    const int oldY = Y;
    if (m == 1) {
      X = DPoint::kMax - oldY;
      Y = oldX;
    } else if (m == 2) {
      X = DPoint::kMax - oldX;
      Y = DPoint::kMax - oldY;
    } else if (m == 3) {
      X = oldY;
      Y = DPoint::kMax - oldX;
    }
  }
  moveMouseToCenterIfNeed();
  return DPoint{std::clamp(X, 0, DPoint::kMax), std::clamp(Y, 0, DPoint::kMax)};
}

std::optional<VNMouseType> RemoteDesktopVM::_mouseTypeWithEvent(int buttons) {
  switch (buttons) {
    case 1:
      return VNMouseType::left;
    case 2:
      return VNMouseType::right;
    case 4:
      return VNMouseType::middle;
    case 8:
      return VNMouseType::x1;
    case 16:
      return VNMouseType::x2;
    default:
      return std::nullopt;
  }
}

std::optional<VNMouseType> RemoteDesktopVM::_finalDownButtonType() const {
  const QVariant stored = extraStates.value(QString::fromLatin1(kDownMouse));
  if (!stored.isValid()) return std::nullopt;
  return static_cast<VNMouseType>(stored.toInt());
}

void RemoteDesktopVM::_setFinalDownButtonType(std::optional<VNMouseType> type) {
  if (type) {
    extraStates.insert(QString::fromLatin1(kDownMouse), static_cast<int>(*type));
  } else {
    extraStates.remove(QString::fromLatin1(kDownMouse));
  }
}

bool RemoteDesktopVM::sendMouseMove(int buttons, QPointF position, QSizeF box) {
  _rememberPointerPosition(position, box);
  // The game mouse holds the pointer: the window's raw movement goes instead.
  if (checkIs3dMouseEnvironment()) return true;
  const std::optional<DPoint> point = _transformPointerPosition(position, box);
  if (!point) return true;
  // A plain move carries no button name; hover names none.
  const VNMouseType kind = _mouseTypeWithEvent(buttons).value_or(VNMouseType::hover);
  if (const auto connector = _interface()) connector->sendMouseMove(point->x, point->y, kind, channelId);
  return true;
}

bool RemoteDesktopVM::sendMouseDown(QPointF position, QSizeF box, int buttons, std::optional<VNMouseType> mouseType) {
  const std::optional<DPoint> point = _transformPointerPosition(position, box);
  const std::optional<VNMouseType> kind = mouseType ? mouseType : _mouseTypeWithEvent(buttons);
  if (!kind || !point) return false;
  _setFinalDownButtonType(kind);
  if (const auto connector = _interface()) connector->sendMouseDown(point->x, point->y, *kind, channelId);
  return true;
}

bool RemoteDesktopVM::sendMouseUp(QPointF position, QSizeF box, int buttons, std::optional<VNMouseType> mouseType) {
  const std::optional<DPoint> point = _transformPointerPosition(position, box);
  std::optional<VNMouseType> kind = mouseType ? mouseType : _mouseTypeWithEvent(buttons);
  if (!kind) kind = _finalDownButtonType();
  if (!kind) kind = VNMouseType::left;
  _setFinalDownButtonType(std::nullopt);
  if (!point) return true;
  if (const auto connector = _interface()) connector->sendMouseUp(point->x, point->y, *kind, channelId);
  return true;
}

void RemoteDesktopVM::sendMouseWheel(double value, QPointF position, QSizeF box, bool isHwheel) {
  const std::optional<DPoint> point = _transformPointerPosition(position, box);
  if (!point || !std::isfinite(value)) return;
  const auto delta = static_cast<qint64>(std::trunc(std::clamp(value, -32768.0, 32767.0)));
  if (const auto connector = _interface()) {
    connector->sendMouseWheel(delta, point->x, point->y, isHwheel ? VNMouseType::hwheel : VNMouseType::wheel,
                              channelId);
  }
}

bool RemoteDesktopVM::sendMouseHover(QPointF position, QSizeF box) {
  _rememberPointerPosition(position, box);
  if (checkIs3dMouseEnvironment()) return true;
  const std::optional<DPoint> point = _transformPointerPosition(position, box);
  if (!point) return true;
  if (const auto connector = _interface()) {
    connector->sendMouseHover(channelId, point->x, point->y, VNMouseType::hover, false, false);
  }
  return true;
}

bool RemoteDesktopVM::isOriginal() const { return propertyData.isRemoteMouse && !isKvm(); }

void RemoteDesktopVM::moveMouseToCenterIfNeed() {
  if (!propertyData.isRemoteMouse) return;
  const double dy = _getBodyTitleBarHeight() / 2;
  if (const auto& move = RdMouseHelperHooks::instance().moveMouseToCenter) {
    move(0, dy);
  } else {
    MouseHelper::moveMouseToCenterSafely(QPointF(0, dy));
  }
}

bool RemoteDesktopVM::updatePluginEnableControl(bool enable) {
  const auto connector = _interface();
  return connector ? connector->setEnableControl(enable) : false;
}

void RemoteDesktopVM::switchMouseRotate(BoxRotation rotation) {
  propertyData.currentMouseRotation = rotation;
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}

QCoro::Task<> RemoteDesktopVM::switchPcRotateScreen(BoxRotation rotation) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  propertyData.currentRotation = rotation;
  if (nativeViewId > 0 && textureId < 1) co_await updateNativeViewSize();
  if (isDisposed) co_return;
  const std::optional<QString> windowText = RemoteDesktopVMServices::instance().subWindowId();
  QCoro::Task<std::optional<QSizeF>> sizing = RemoteDesktopInitWindow::updateWindowMinSizeInDesktop(
      imgWidth(), imgHeight(), windowText.value_or(u"-1"_s), _contextRatio(), isRemoteMobile());
  co_await std::move(sizing);
  co_await rotationLock();
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
  _notifyListeners();
}

QCoro::Task<> RemoteDesktopVM::mouseEnter() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  VnLogger::info(u"[remote_desktop_vm] [mouseEnter] mouse enter remote desktop window"_s);
  if (!propertyData.isRemoteMouse) {
    if (const auto& show = RdMouseHelperHooks::instance().setShowLocalMouse) {
      show(true);
    } else {
      setShowLocalMouse(true);
    }
  }
  isMouseInside = true;
  checkIs3dMouseEnvironment();
  vn::toolkit::MultiWindow* windows = vn::toolkit::MultiWindow::instance();
  const qint64 windowId = _windowIdNumber();
  if (windows == nullptr) co_return;
  try {
    QCoro::Task<QCborValue> entering =
        windows->windowOperation(windowId, u"pointerEnter"_s, QCborMap{{u"windowId"_s, windowId}});
    co_await std::move(entering);
    const QPointer<TabVisibilityNotifier> tab = _tabVisibilityNotifier;
    if (tab && tab->isVisible() && tab->enableHookKeybord()) {
      vn::toolkit::WindowController window(*windows, windowId);
      QCoro::Task<> hooking = window.setCanHook(true);
      co_await std::move(hooking);
    }
  } catch (const std::exception& error) {
    VnLogger::warning(u"[remote_desktop_vm] [mouseEnter] window interface: "_s + QString::fromUtf8(error.what()));
  }
}

QCoro::Task<> RemoteDesktopVM::mouseExited() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  VnLogger::info(u"[remote_desktop_vm] [mouseExited] mouse exited remote desktop window"_s);
  isMouseInside = false;
  releaseGameMouseLockIfNeeded();
  vn::toolkit::MultiWindow* windows = vn::toolkit::MultiWindow::instance();
  if (windows == nullptr) co_return;
  const qint64 windowId = _windowIdNumber();
  try {
    QCoro::Task<QCborValue> leaving =
        windows->windowOperation(windowId, u"pointerLeave"_s, QCborMap{{u"windowId"_s, windowId}});
    co_await std::move(leaving);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[remote_desktop_vm] [mouseExited] window interface: "_s + QString::fromUtf8(error.what()));
  }
}

bool RemoteDesktopVM::_runMethodMouseRawInputEvents(const QVariantMap& payload) {
  if (pluginType != PluginType::desktop || !enableControl || !isCursorLocked || !propertyData.currentGameMouse) {
    return true;
  }
  const auto number = [&payload](const QString& key) -> qint64 {
    const QVariant value = payload.value(key);
    bool ok = false;
    if (value.typeId() == QMetaType::QString) {
      const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
      return ok ? parsed : 0;
    }
    const double real = value.toDouble(&ok);
    return ok && std::isfinite(real) ? static_cast<qint64>(std::trunc(real)) : 0;
  };
  if (const auto connector = _interface()) {
    connector->sendMouseHover(channelId, number(u"dx"_s), number(u"dy"_s), VNMouseType::hover, isOriginal(), true);
  }
  return true;
}
