// The sending end of the virtual mouse: button presses, wheel rolls and pointer moves of the
// on-screen mouse become the session's own mouse sends, once the session takes input and the
// position has been taken back through the surface view's zoom and pan. Pointer moves come much
// faster than the host needs them, so at most one goes straight out every 50 ms and the newest
// of a burst follows when the 50 ms have passed.

#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <memory>

#include "subview/coordinate_transform_helper.h"
#include "remote_desktop_vm.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kHoverIntervalMs = 50;

QString throttleTimerKey() { return u"vm_hoverThrottleTimer"_s; }
QString pendingHoverKey() { return u"vm_pendingHoverPosition"_s; }
QString lastHoverSendKey() { return u"vm_lastHoverSendTime"_s; }

using SharedTimer = std::shared_ptr<vn::toolkit::Timer>;

// Cancels the pending trailing send and drops it from the map. The timer object itself may be
// the one whose callback is running; it is released last, after the map no longer names it.
void cancelThrottleTimer(QVariantMap& states) {
  const QVariant stored = states.take(throttleTimerKey());
  if (!stored.canConvert<SharedTimer>()) return;
  if (const SharedTimer timer = stored.value<SharedTimer>()) timer->cancel();
}

}  // namespace

QPointF RemoteDesktopVM::_virtualMouseToImagePosition(QPointF point) const {
  return CoordinateTransformHelper::getOriginalOffset(point, viewTransform);
}

bool RemoteDesktopVM::_virtualMouseSendIfReady(QPointF point, const std::function<void(QPointF, QSizeF)>& action) {
  if (pluginType != PluginType::desktop || !enableControl || isDeskViewOnly) return false;
  const QWidget* surface = propertyData.currentFitMode == DesktopResolutionType::auto_ ? fitViewBox.data()
                                                                                      : originViewBox.data();
  if (surface == nullptr) surface = fitViewBox ? fitViewBox.data() : originViewBox.data();
  if (surface == nullptr) return false;
  action(_virtualMouseToImagePosition(point), QSizeF(surface->size()));
  return true;
}

void RemoteDesktopVM::sendVirtualMouseLeftDown(QPointF point) {
  _virtualMouseSendIfReady(point, [this](QPointF at, QSizeF box) { sendMouseDown(at, box, 1); });
}

void RemoteDesktopVM::sendVirtualMouseLeftUp(QPointF point) {
  _virtualMouseSendIfReady(point, [this](QPointF at, QSizeF box) { sendMouseUp(at, box, 1); });
}

void RemoteDesktopVM::sendVirtualMouseRightDown(QPointF point) {
  _virtualMouseSendIfReady(point, [this](QPointF at, QSizeF box) { sendMouseDown(at, box, 2); });
}

void RemoteDesktopVM::sendVirtualMouseRightUp(QPointF point) {
  _virtualMouseSendIfReady(point, [this](QPointF at, QSizeF box) { sendMouseUp(at, box, 2); });
}

void RemoteDesktopVM::sendVirtualMouseMidDown(QPointF point) {
  _virtualMouseSendIfReady(point, [this](QPointF at, QSizeF box) { sendMouseDown(at, box, 4); });
}

void RemoteDesktopVM::sendVirtualMouseMidUp(QPointF point) {
  _virtualMouseSendIfReady(point, [this](QPointF at, QSizeF box) { sendMouseUp(at, box, 4); });
}

void RemoteDesktopVM::sendVirtualMouseWheel(QPointF point, double delta) {
  _virtualMouseSendIfReady(point, [this, delta](QPointF at, QSizeF box) { sendMouseWheel(delta, at, box); });
}

void RemoteDesktopVM::sendVirtualMouseHover(QPointF point) {
  const qint64 now = vn::toolkit::nowMs();
  const QVariant last = extraStates.value(lastHoverSendKey());
  // The first hover of a session goes at once. A clock set back gives a negative elapsed time,
  // so the hover waits for the trailing send, which is then due later than usual.
  const qint64 elapsed = last.isValid() ? now - last.toLongLong() : kHoverIntervalMs + 1;
  if (elapsed < kHoverIntervalMs) {
    extraStates.insert(pendingHoverKey(), point);
    if (!extraStates.contains(throttleTimerKey())) {
      const SharedTimer timer =
          vn::toolkit::singleShot(kHoverIntervalMs - elapsed, [this] { _virtualMouseFlushPendingHover(); });
      extraStates.insert(throttleTimerKey(), QVariant::fromValue(timer));
    }
    return;
  }
  extraStates.insert(lastHoverSendKey(), now);
  extraStates.remove(pendingHoverKey());
  cancelThrottleTimer(extraStates);
  _virtualMouseSendIfReady(point, [this](QPointF at, QSizeF box) { sendMouseHover(at, box); });
}

void RemoteDesktopVM::_virtualMouseFlushPendingHover() {
  cancelThrottleTimer(extraStates);
  const QVariant pending = extraStates.take(pendingHoverKey());
  if (!pending.isValid()) return;
  _virtualMouseSendIfReady(pending.toPointF(), [this](QPointF at, QSizeF box) { sendMouseHover(at, box); });
}

void RemoteDesktopVM::cancelVirtualMouseThrottle() {
  cancelThrottleTimer(extraStates);
  extraStates.remove(pendingHoverKey());
}

void RemoteDesktopVM::setVirtualMouseEdgePanCapInset(QSizeF size) {
  if (size == virtualMouseEdgePanCapInset) return;
  virtualMouseEdgePanCapInset = size;
  _notifyListeners();
}
