#include "virtual_mouse_host_bridge.h"

#include <algorithm>

#include "remote_desktop_vm.h"
#include "virtual_mouse_control_delegate.h"

namespace {

constexpr double kAwakeSide = 160.0;

}  // namespace

QPointF computeVirtualMouseDragExcess(QPointF position, QPointF delta, const VirtualMouseDragBounds& bounds) {
  // Bounds given upside down pin the corner to their lower ends rather than failing the clamp.
  const double x = std::clamp(position.x() + delta.x(), bounds.minX, std::max(bounds.minX, bounds.maxX));
  const double y = std::clamp(position.y() + delta.y(), bounds.minY, std::max(bounds.minY, bounds.maxY));
  return {delta.x() - (x - position.x()), delta.y() - (y - position.y())};
}

std::optional<VirtualMouseDragBounds> VirtualMouseRemoteDesktopHostBridge::dragBoundsFor(QSizeF size) {
  const auto& hook = viewModel->virtualMouseDragBoundsHook;
  return hook ? hook(size) : std::nullopt;
}

QPointF VirtualMouseRemoteDesktopHostBridge::edgePanApply(QPointF previousClampedPosition, QPointF dragDelta) {
  const auto& hook = viewModel->virtualMouseEdgePanHook;
  if (!hook) return {};
  return hook(previousClampedPosition, dragDelta).value_or(QPointF());
}

void VirtualMouseRemoteDesktopHostBridge::cancelAutoEdgePan() {
  if (viewModel->virtualMouseCancelAutoEdgePanHook) viewModel->virtualMouseCancelAutoEdgePanHook();
}

QPointF VirtualMouseRemoteDesktopHostBridge::onAwakeDragEnded(QPointF position, std::optional<QPointF> velocity) {
  const auto& hook = viewModel->virtualMouseDragEndHook;
  const QPointF result = (hook ? hook(position, velocity) : std::nullopt).value_or(position);
  viewModel->virtualMouseOverlayPosition = result;
  if (result != position && onReleaseNudge) onReleaseNudge(result);
  return result;
}

void VirtualMouseRemoteDesktopHostBridge::onOverlayPositionChanged(QPointF position) {
  viewModel->virtualMouseOverlayPosition = position;
}

void VirtualMouseRemoteDesktopHostBridge::onCursorAnimationStateChanged(VirtualMouseCursorAnimationState state) {
  if (state == VirtualMouseCursorAnimationState::sleep || state == VirtualMouseCursorAnimationState::willSleep) {
    cancelAutoEdgePan();
  }
  const double side = kAwakeSide * viewModel->virtualMouseDisplayScale;
  viewModel->setVirtualMouseEdgePanCapInset(state == VirtualMouseCursorAnimationState::awake ? QSizeF(side, side)
                                                                                             : QSizeF(0, 0));
}

void _CursorControlDelegateWrapper::cursorMovedToPoint(QPointF point, QPointF dragDelta, bool forwardEdgePanToHost,
                                                       std::optional<QPointF> previousClampedPosition) {
  const bool dragged = !dragDelta.isNull();
  if (dragged) hostBridge->cancelAutoEdgePan();
  if (forwardEdgePanToHost && previousClampedPosition && dragged) {
    point += hostBridge->edgePanApply(*previousClampedPosition, dragDelta);
  }
  const QPointF limited = cursorLimitInDesktop(point);
  if (onExpandedPositionUpdate) onExpandedPositionUpdate(limited);
  controlDelegate->cursorMovedToPoint(limited);
}

void _CursorControlDelegateWrapper::cursorLeftButtonDown(QPointF /*point*/) {
  controlDelegate->cursorLeftButtonDown(hotSpot());
}

void _CursorControlDelegateWrapper::cursorLeftButtonUp(QPointF /*point*/) {
  controlDelegate->cursorLeftButtonUp(hotSpot());
}

void _CursorControlDelegateWrapper::cursorRightButtonDown(QPointF /*point*/) {
  controlDelegate->cursorRightButtonDown(hotSpot());
}

void _CursorControlDelegateWrapper::cursorRightButtonUp(QPointF /*point*/) {
  controlDelegate->cursorRightButtonUp(hotSpot());
}

void _CursorControlDelegateWrapper::cursorMidBtnDown(QPointF /*point*/) { controlDelegate->cursorMidBtnDown(hotSpot()); }

void _CursorControlDelegateWrapper::cursorMidBtnUp(QPointF /*point*/) { controlDelegate->cursorMidBtnUp(hotSpot()); }

// The wheel mode only begins here; the rolls that follow are sent at the hot spot.
void _CursorControlDelegateWrapper::cursorWheelButtonWillRoll(QPointF /*point*/) { static_cast<void>(hotSpot()); }

void _CursorControlDelegateWrapper::cursorWheelButtonDidRoll(QPointF /*point*/, int steps) {
  controlDelegate->cursorWheelButtonDidRoll(hotSpot(), steps);
}

QPointF _CursorControlDelegateWrapper::cursorLimitInDesktop(QPointF point) {
  if (const std::optional<VirtualMouseDragBounds> bounds = hostBridge->dragBoundsFor(cursorViewSize)) {
    return {std::clamp(point.x(), bounds->minX, std::max(bounds->minX, bounds->maxX)),
            std::clamp(point.y(), bounds->minY, std::max(bounds->minY, bounds->maxY))};
  }
  // The view stays wholly inside the overlay; one larger than the overlay keeps to its corner.
  const double maxX = std::max(0.0, viewportSize.width() - cursorViewSize.width());
  const double maxY = std::max(0.0, viewportSize.height() - cursorViewSize.height());
  return {std::clamp(point.x(), 0.0, maxX), std::clamp(point.y(), 0.0, maxY)};
}

std::optional<VirtualMouseDragBounds> _CursorControlDelegateWrapper::virtualMouseDragBounds(QSizeF size) {
  return hostBridge->dragBoundsFor(size);
}

void _CursorControlDelegateWrapper::onVirtualMouseAwakeDragEnded(QPointF position, std::optional<QPointF> velocity) {
  hostBridge->onAwakeDragEnded(position, velocity);
}
