#pragma once

#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "virtual_mouse_cursor_delegates.h"
#include "virtual_mouse_host_bridge.h"

class RemoteDesktopVM;
class VirtualMouseControlDelegate;
class VirtualMouseCursorView;

namespace vn::kit {
class KitAnimation;
}

// The layer that carries the virtual mouse over the remote desktop. It owns where the mouse is:
// the folded icon, first in the top right corner and snapped to the left or right edge when let
// go; the unfolded mouse, which follows drags; both corrected when the session area changes
// size; the glide back to the icon after the fold button; and the scale on small screens.
// Positions are top-left corners in the overlay, which lies exactly over the remote surface view.
class VirtualMouseOverlay final : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kIconMargin = 20.0;
  // How far the placed box may stand out beyond the right and bottom edges.
  static constexpr double kOverhang = 40.0;
  static constexpr qint64 kGlideMs = 200;

  VirtualMouseOverlay(std::shared_ptr<RemoteDesktopVM> viewModel,
                      std::unique_ptr<VirtualMouseControlDelegate> controlDelegate, QWidget* parent = nullptr);
  ~VirtualMouseOverlay() override;

  // Another session: a new bridge to it, the same cursor.
  void setViewModel(std::shared_ptr<RemoteDesktopVM> viewModel);

  VirtualMouseCursorView* cursorView() const { return _cursorView; }
  QPointF iconPosition() const { return _iconPosition; }
  QPointF expandedPosition() const { return _expandedPosition; }
  bool hasInitialPosition() const { return _hasInitialPosition; }
  double displayScale() const { return _displayScale; }
  VirtualMouseCursorAnimationState cursorViewState() const { return _cursorViewState; }
  bool isGliding() const { return _glideController != nullptr; }
  // The box the cursor is shown in, in the overlay's coordinates.
  QRectF cursorBox() const { return _cursorBox; }

  // Where an icon at `position` snaps to, by the rules of a drag's end or of a resize.
  QPointF _computeSnapPosition(QPointF position, std::optional<QSizeF> iconSize = std::nullopt,
                               std::optional<QSizeF> layoutBeforeResize = std::nullopt) const;
  static double _visibleExtentOnAxis(double start, double extent, double viewport);
  static bool _isHalfOrMoreOutOnEitherAxis(QPointF position, QSizeF viewport, QSizeF size);

  void _onIconPositionDelta(QPointF delta);
  void _snapToEdge();
  void _animateToIconPosition();
  // The unfolded mouse was dragged (or placed) at `position`.
  void _onExpandedPositionUpdate(QPointF position);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void _build();
  void _rebuildHostBridge();
  void _scheduleInitialCollapsedPositionIfNeeded();
  void _correctPositionIfOutOfViewport();
  QPointF _resetCollapsedAfterViewportChange(QSizeF previous) const;
  QPointF _resetExpandedAfterViewportChange() const;
  void _onCursorViewAnimationStateChanged(VirtualMouseCursorAnimationState state);
  void _applyHostReleaseNudge(QPointF position);
  void _notifyOverlayPosition();
  double _screenScale() const;

  std::shared_ptr<RemoteDesktopVM> _viewModel;
  std::unique_ptr<VirtualMouseControlDelegate> _controlDelegate;
  QPointF _iconPosition;
  QPointF _expandedPosition;
  bool _hasInitialPosition = false;
  double _viewportWidth = 0;
  double _viewportHeight = 0;
  QSizeF _lastViewportSize{0, 0};
  std::unique_ptr<VirtualMouseRemoteDesktopHostBridge> _hostBridge;
  VirtualMouseCursorAnimationState _cursorViewState = VirtualMouseCursorAnimationState::sleep;
  std::unique_ptr<vn::kit::KitAnimation> _glideController;
  QPointF _glideFrom;
  QPointF _glideTo;
  double _displayScale = 1.0;
  bool _initialPlacementPending = false;
  bool _correctionPending = false;

  // The delegates the cursor view talks to. Their callbacks are set once; each build refreshes
  // the values they carry (the hot spot, the viewport and the view's size), so a callback that
  // rebuilds the overlay never replaces the object it runs in.
  _CursorControlDelegateWrapper _controlWrapper;
  std::unique_ptr<_CursorDisplayDelegateWrapper> _displayWrapper;
  QPointF _hotSpot;
  QRectF _cursorBox;
  VirtualMouseCursorView* _cursorView = nullptr;

  Q_DISABLE_COPY_MOVE(VirtualMouseOverlay)
};
