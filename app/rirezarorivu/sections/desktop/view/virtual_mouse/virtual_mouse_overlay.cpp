#include "virtual_mouse_overlay.h"

#include <QtCore/QTimer>
#include <QtGui/QResizeEvent>

#include <algorithm>
#include <cmath>

#include "kit/kit_animation.h"
#include "remote_desktop_vm.h"
#include "virtual_mouse_control_delegate.h"
#include "virtual_mouse_cursor_view.h"
#include "virtual_mouse_pointer_mode_widget.h"

using namespace Qt::Literals::StringLiterals;
using State = VirtualMouseCursorAnimationState;

namespace {

constexpr double kCollapsedSide = 50.0;
constexpr double kExpandedSide = 160.0;

bool isCollapsed(State state) { return state == State::sleep || state == State::willAwake; }

// Never fails on a lower end above the upper one: the lower end wins, as a drag bound should.
double clampTo(double value, double low, double high) { return std::max(low, std::min(value, high)); }

QEasingCurve easeOut() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
  return curve;
}

}  // namespace

VirtualMouseOverlay::VirtualMouseOverlay(std::shared_ptr<RemoteDesktopVM> viewModel,
                                         std::unique_ptr<VirtualMouseControlDelegate> controlDelegate, QWidget* parent)
    : QWidget(parent), _viewModel(std::move(viewModel)), _controlDelegate(std::move(controlDelegate)) {
  setObjectName(u"virtualMouseOverlay"_s);
  // Only the cursor takes touches; the rest of the session stays usable through the layer.
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  _rebuildHostBridge();
  _controlWrapper.controlDelegate = _controlDelegate.get();
  _controlWrapper.hotSpotPosition = [this] { return _hotSpot; };
  _controlWrapper.onExpandedPositionUpdate = [this](QPointF position) { _onExpandedPositionUpdate(position); };
  _displayWrapper = std::make_unique<_CursorDisplayDelegateWrapper>(
      [this](State state) { _onCursorViewAnimationStateChanged(state); });
  _cursorView = new VirtualMouseCursorView(&_controlWrapper, _displayWrapper.get(), this);
  _cursorView->onIconPositionDelta = [this](QPointF delta) { _onIconPositionDelta(delta); };
  _cursorView->onSnapToEdge = [this] { _snapToEdge(); };
  _cursorView->onAnimateToIconPosition = [this] { _animateToIconPosition(); };
  _build();
}

VirtualMouseOverlay::~VirtualMouseOverlay() {
  _glideController.reset();
  // The cursor goes first: its timers may not fire into a delegate that is gone.
  delete _cursorView;
  _cursorView = nullptr;
  if (_controlDelegate) _controlDelegate->dispose();
}

void VirtualMouseOverlay::setViewModel(std::shared_ptr<RemoteDesktopVM> viewModel) {
  if (viewModel == _viewModel) return;
  _viewModel = std::move(viewModel);
  _rebuildHostBridge();
  _build();
}

void VirtualMouseOverlay::_rebuildHostBridge() {
  _hostBridge = std::make_unique<VirtualMouseRemoteDesktopHostBridge>(
      _viewModel.get(), [this](QPointF position) { _applyHostReleaseNudge(position); });
  _controlWrapper.hostBridge = _hostBridge.get();
}

double VirtualMouseOverlay::_screenScale() const {
  // The screen the session sees is its window, as the pointer-mode wheel reads it.
  const QSize screen = window() != nullptr ? window()->size() : size();
  return virtualMouseDisplayScaleForShortestSide(std::min(screen.width(), screen.height()));
}

void VirtualMouseOverlay::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _build();
}

void VirtualMouseOverlay::_build() {
  if (_cursorView == nullptr) return;
  const double scale = _screenScale();
  const double awakeSide = kExpandedSide * scale;
  _viewModel->setVirtualMouseEdgePanCapInset(_cursorViewState == State::awake ? QSizeF(awakeSide, awakeSide)
                                                                               : QSizeF(0, 0));
  const double w = width();
  const double h = height();
  _viewportWidth = w;
  _viewportHeight = h;
  _displayScale = scale;
  _viewModel->virtualMouseDisplayScale = scale;
  _correctPositionIfOutOfViewport();
  _scheduleInitialCollapsedPositionIfNeeded();

  const bool collapsed = isCollapsed(_cursorViewState);
  const QPointF position = collapsed ? _iconPosition : _expandedPosition;
  const double side = (collapsed ? kCollapsedSide : kExpandedSide) * scale;
  const std::optional<VirtualMouseDragBounds> bounds = _hostBridge->dragBoundsFor(QSizeF(side, side));
  const double left = clampTo(position.x(), bounds ? bounds->minX : 0.0, std::max(0.0, w - (side - kOverhang)));
  const double top = clampTo(position.y(), bounds ? bounds->minY : 0.0, std::max(0.0, h - (side - kOverhang)));

  _hotSpot = position;
  _controlWrapper.viewportSize = QSizeF(w, h);
  _controlWrapper.cursorViewSize = QSizeF(side, side);
  _cursorBox = QRectF(left, top, side, side);
  _cursorView->setPosition(position);
  _cursorView->placeInBox(QPointF(left, top), side);
  _cursorView->show();
  _cursorView->raise();
}

void VirtualMouseOverlay::_scheduleInitialCollapsedPositionIfNeeded() {
  if (_hasInitialPosition || _viewportWidth <= 0 || _initialPlacementPending) return;
  _initialPlacementPending = true;
  QTimer::singleShot(0, this, [this] {
    _initialPlacementPending = false;
    if (_hasInitialPosition || _viewportWidth <= 0) return;
    const double scale = _screenScale();
    _displayScale = scale;
    _viewModel->virtualMouseDisplayScale = scale;
    _iconPosition = _expandedPosition = QPointF(_viewportWidth - kCollapsedSide * scale - kIconMargin, kIconMargin);
    _hasInitialPosition = true;
    _build();
  });
}

QPointF VirtualMouseOverlay::_computeSnapPosition(QPointF position, std::optional<QSizeF> iconSize,
                                                  std::optional<QSizeF> layoutBeforeResize) const {
  if (_viewportWidth <= 0 || _viewportHeight <= 0) return position;
  const double c = kCollapsedSide * _displayScale;
  const double rightX = std::max(0.0, _viewportWidth - c - kIconMargin);
  const double leftX = kIconMargin;
  const double y = std::clamp(position.y(), kIconMargin, std::max(kIconMargin, _viewportHeight - c - kIconMargin));
  bool right = false;
  if (layoutBeforeResize && layoutBeforeResize->width() > 0 && iconSize && iconSize->width() > 0) {
    right = position.x() + iconSize->width() / 2 >= layoutBeforeResize->width() / 2;
  } else {
    // A tie goes left.
    right = std::abs(position.x() - rightX) < std::abs(position.x() - leftX);
  }
  return {right ? rightX : leftX, y};
}

void VirtualMouseOverlay::_snapToEdge() {
  _iconPosition = _computeSnapPosition(_iconPosition);
  _build();
}

void VirtualMouseOverlay::_onIconPositionDelta(QPointF delta) {
  _iconPosition += delta;
  _build();
}

double VirtualMouseOverlay::_visibleExtentOnAxis(double start, double extent, double viewport) {
  if (extent <= 0 || viewport <= 0) return 0;
  return std::max(0.0, std::min(start + extent, viewport) - std::max(start, 0.0));
}

bool VirtualMouseOverlay::_isHalfOrMoreOutOnEitherAxis(QPointF position, QSizeF viewport, QSizeF size) {
  const bool xMostlyIn = _visibleExtentOnAxis(position.x(), size.width(), viewport.width()) > size.width() / 2;
  const bool yMostlyIn = _visibleExtentOnAxis(position.y(), size.height(), viewport.height()) > size.height() / 2;
  return !(xMostlyIn && yMostlyIn);
}

QPointF VirtualMouseOverlay::_resetCollapsedAfterViewportChange(QSizeF previous) const {
  const double icon = kCollapsedSide * _displayScale;
  const QSizeF iconSize(icon, icon);
  if (!_isHalfOrMoreOutOnEitherAxis(_iconPosition, QSizeF(_viewportWidth, _viewportHeight), iconSize)) {
    return _iconPosition;
  }
  return _computeSnapPosition(_iconPosition, iconSize, previous);
}

QPointF VirtualMouseOverlay::_resetExpandedAfterViewportChange() const {
  const double side = kExpandedSide * _displayScale;
  QPointF result = _expandedPosition;
  if (_visibleExtentOnAxis(result.x(), side, _viewportWidth) <= side / 2) result.setX(_viewportWidth / 2);
  if (_visibleExtentOnAxis(result.y(), side, _viewportHeight) <= side / 2) result.setY(_viewportHeight / 2);
  return result;
}

void VirtualMouseOverlay::_correctPositionIfOutOfViewport() {
  if (_viewportWidth <= 0 || _viewportHeight <= 0) return;
  const QSizeF now(_viewportWidth, _viewportHeight);
  if (now == _lastViewportSize) return;
  const QSizeF previous = _lastViewportSize;
  _lastViewportSize = now;
  const QPointF icon = _resetCollapsedAfterViewportChange(previous);
  const QPointF expanded = _resetExpandedAfterViewportChange();
  if (icon == _iconPosition && expanded == _expandedPosition) return;
  QTimer::singleShot(0, this, [this, icon, expanded] {
    _iconPosition = icon;
    _expandedPosition = expanded;
    _build();
    _notifyOverlayPosition();
  });
}

void VirtualMouseOverlay::_onCursorViewAnimationStateChanged(State state) {
  _hostBridge->onCursorAnimationStateChanged(state);
  _cursorViewState = state;
  // The mouse unfolds where the icon is.
  if (state == State::willAwake || state == State::awake) {
    _expandedPosition = _iconPosition;
    _notifyOverlayPosition();
  }
  _build();
}

void VirtualMouseOverlay::_onExpandedPositionUpdate(QPointF position) {
  _expandedPosition = position;
  _build();
  _notifyOverlayPosition();
}

void VirtualMouseOverlay::_applyHostReleaseNudge(QPointF position) {
  _expandedPosition = position;
  _build();
}

void VirtualMouseOverlay::_notifyOverlayPosition() { _hostBridge->onOverlayPositionChanged(_expandedPosition); }

void VirtualMouseOverlay::_animateToIconPosition() {
  const QPointF gap = _iconPosition - _expandedPosition;
  if (std::hypot(gap.x(), gap.y()) < 1) return;
  _glideController.reset();
  _glideFrom = _expandedPosition;
  _glideTo = _iconPosition;
  const QEasingCurve curve = easeOut();
  _glideController = std::make_unique<vn::kit::KitAnimation>(kGlideMs, QEasingCurve(QEasingCurve::Linear), [this, curve] {
    if (!_glideController) return;
    const double t = curve.valueForProgress(_glideController->value());
    _expandedPosition = _glideFrom + (_glideTo - _glideFrom) * t;
    _build();
    if (_glideController->value() >= 1) {
      // Done: the controller goes once its own tick has returned.
      vn::kit::KitAnimation* finished = _glideController.get();
      QTimer::singleShot(0, this, [this, finished] {
        if (_glideController.get() == finished) _glideController.reset();
      });
    }
  });
  _glideController->forward();
}
