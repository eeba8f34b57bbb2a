#pragma once

#include <QtCore/QPointF>
#include <QtCore/QSizeF>

#include <optional>

#include "virtual_mouse_drag_bounds.h"

// The cursor's four looks: the folded icon, unfolding, the unfolded mouse, folding.
enum class VirtualMouseCursorAnimationState { sleep, willAwake, awake, willSleep };

// What the cursor view reports of its use; positions are in the overlay's coordinates. Button and
// wheel actions come at the point zero: the position is the implementer's.
class VirtualMouseCursorControlDelegate {
 public:
  virtual ~VirtualMouseCursorControlDelegate() = default;
  virtual void cursorMovedToPoint(QPointF point, QPointF dragDelta = {}, bool forwardEdgePanToHost = true,
                                  std::optional<QPointF> previousClampedPosition = std::nullopt) = 0;
  virtual void cursorLeftButtonDown(QPointF point) = 0;
  virtual void cursorLeftButtonUp(QPointF point) = 0;
  virtual void cursorRightButtonDown(QPointF point) = 0;
  virtual void cursorRightButtonUp(QPointF point) = 0;
  virtual void cursorMidBtnDown(QPointF point) = 0;
  virtual void cursorMidBtnUp(QPointF point) = 0;
  virtual void cursorWheelButtonWillRoll(QPointF point) = 0;
  virtual void cursorWheelButtonDidRoll(QPointF point, int steps) = 0;
  // The nearest allowed top-left position.
  virtual QPointF cursorLimitInDesktop(QPointF point) = 0;
  virtual std::optional<VirtualMouseDragBounds> virtualMouseDragBounds(QSizeF size) = 0;
  virtual void onVirtualMouseAwakeDragEnded(QPointF position, std::optional<QPointF> velocity) = 0;
};

class VirtualMouseCursorDisplayDelegate {
 public:
  virtual ~VirtualMouseCursorDisplayDelegate() = default;
  virtual void cursorViewAnimationStateChanged(VirtualMouseCursorAnimationState state) = 0;
};

// The part of a drag step from `position` by `delta` that `bounds` block: zero while the step
// stays inside, else what runs into the edge (the trigger for panning the remote view).
QPointF computeVirtualMouseDragExcess(QPointF position, QPointF delta, const VirtualMouseDragBounds& bounds);
