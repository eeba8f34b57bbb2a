#pragma once

#include <QtCore/QPointF>
#include <QtCore/QSizeF>

#include <functional>
#include <optional>

#include "virtual_mouse_cursor_delegates.h"

class RemoteDesktopVM;
class VirtualMouseControlDelegate;

// The virtual mouse overlay's only way to its session.
class VirtualMouseHostBridge {
 public:
  virtual ~VirtualMouseHostBridge() = default;
  virtual std::optional<VirtualMouseDragBounds> dragBoundsFor(QSizeF size) = 0;
  // What to add to a dragged position so that the remote view pans at an edge.
  virtual QPointF edgePanApply(QPointF previousClampedPosition, QPointF dragDelta) = 0;
  virtual void cancelAutoEdgePan() = 0;
  // Where the cursor ends up after a drag of the awake view ended at `position`.
  virtual QPointF onAwakeDragEnded(QPointF position, std::optional<QPointF> velocity) = 0;
  virtual void onOverlayPositionChanged(QPointF position) = 0;
  virtual void onCursorAnimationStateChanged(VirtualMouseCursorAnimationState state) = 0;
};

// The bridge over a remote-desktop session: its hooks where it installed them, else the
// fallbacks (no bounds, no pan, no nudge); the overlay position and edge-pan inset recorded on it.
class VirtualMouseRemoteDesktopHostBridge final : public VirtualMouseHostBridge {
 public:
  VirtualMouseRemoteDesktopHostBridge(RemoteDesktopVM* viewModel, std::function<void(QPointF)> onReleaseNudge)
      : viewModel(viewModel), onReleaseNudge(std::move(onReleaseNudge)) {}

  std::optional<VirtualMouseDragBounds> dragBoundsFor(QSizeF size) override;
  QPointF edgePanApply(QPointF previousClampedPosition, QPointF dragDelta) override;
  void cancelAutoEdgePan() override;
  QPointF onAwakeDragEnded(QPointF position, std::optional<QPointF> velocity) override;
  void onOverlayPositionChanged(QPointF position) override;
  void onCursorAnimationStateChanged(VirtualMouseCursorAnimationState state) override;

  RemoteDesktopVM* viewModel;
  std::function<void(QPointF)> onReleaseNudge;
};

// The cursor view's actions as the session takes them: buttons and wheel at the hot spot, drags
// kept inside the allowed area and offered to the host for edge panning.
class _CursorControlDelegateWrapper final : public VirtualMouseCursorControlDelegate {
 public:
  VirtualMouseHostBridge* hostBridge = nullptr;
  VirtualMouseControlDelegate* controlDelegate = nullptr;
  std::function<QPointF()> hotSpotPosition;
  std::function<void(QPointF)> onExpandedPositionUpdate;
  QSizeF viewportSize;
  QSizeF cursorViewSize;

  void cursorMovedToPoint(QPointF point, QPointF dragDelta = {}, bool forwardEdgePanToHost = true,
                          std::optional<QPointF> previousClampedPosition = std::nullopt) override;
  void cursorLeftButtonDown(QPointF point) override;
  void cursorLeftButtonUp(QPointF point) override;
  void cursorRightButtonDown(QPointF point) override;
  void cursorRightButtonUp(QPointF point) override;
  void cursorMidBtnDown(QPointF point) override;
  void cursorMidBtnUp(QPointF point) override;
  void cursorWheelButtonWillRoll(QPointF point) override;
  void cursorWheelButtonDidRoll(QPointF point, int steps) override;
  QPointF cursorLimitInDesktop(QPointF point) override;
  std::optional<VirtualMouseDragBounds> virtualMouseDragBounds(QSizeF size) override;
  void onVirtualMouseAwakeDragEnded(QPointF position, std::optional<QPointF> velocity) override;

 private:
  // The pointer arrow's tip lies on the view's top-left corner.
  QPointF hotSpot() const { return (hotSpotPosition ? hotSpotPosition() : QPointF()) + QPointF(0, 0); }
};

class _CursorDisplayDelegateWrapper final : public VirtualMouseCursorDisplayDelegate {
 public:
  explicit _CursorDisplayDelegateWrapper(std::function<void(VirtualMouseCursorAnimationState)> onAnimationStateChanged)
      : onAnimationStateChanged(std::move(onAnimationStateChanged)) {}
  void cursorViewAnimationStateChanged(VirtualMouseCursorAnimationState state) override {
    if (onAnimationStateChanged) onAnimationStateChanged(state);
  }
  std::function<void(VirtualMouseCursorAnimationState)> onAnimationStateChanged;
};
