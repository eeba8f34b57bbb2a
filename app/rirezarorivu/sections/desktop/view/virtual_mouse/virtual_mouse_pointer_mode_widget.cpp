#include "virtual_mouse_pointer_mode_widget.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethod>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <algorithm>

#include "remote_desktop_vm.h"
#include "virtual_mouse_cursor_wheel_view.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kReferenceShortestSide = 560.0;
constexpr double kMinScale = 0.78;
constexpr double kWheelSide = 160.0;
constexpr double kRegularMargin = 80.0;
constexpr double kCompactMargin = 12.0;
constexpr double kCompactBelowHeight = 520.0;

double compactRightGap(double width) { return std::clamp(width * 0.12, 16.0, 80.0); }

}  // namespace

double virtualMouseDisplayScaleForShortestSide(double shortestSide) {
  if (shortestSide >= kReferenceShortestSide) return 1.0;
  return std::clamp(shortestSide / kReferenceShortestSide, kMinScale, 1.0);
}

VirtualMousePointerModeWidget::VirtualMousePointerModeWidget(std::shared_ptr<RemoteDesktopVM> viewModel,
                                                             QWidget* parent)
    : QWidget(parent), _viewModel(std::move(viewModel)) {
  setObjectName(u"virtualMousePointerModeWidget"_s);
  connect(_viewModel.get(), &RemoteDesktopVM::changed, this, [this] { _rebuild(); });
  _keyboardListener = _viewModel->addKeyboardStateListener([this] { _rebuild(); });
  _rebuild();
}

VirtualMousePointerModeWidget::~VirtualMousePointerModeWidget() {
  _viewModel->removeKeyboardStateListener(_keyboardListener);
}

VirtualMousePointerModeWidget::Placement VirtualMousePointerModeWidget::placementFor(QSizeF screen,
                                                                                     double keyboardOffset,
                                                                                     double topPadding) {
  Placement placement;
  const double visibleHeight = std::max(0.0, screen.height() - keyboardOffset);
  placement.compact = visibleHeight < kCompactBelowHeight;
  const double base =
      kWheelSide * virtualMouseDisplayScaleForShortestSide(std::min(screen.width(), screen.height()));
  if (!placement.compact) {
    placement.rightMargin = kRegularMargin;
    placement.bottomMargin = std::max(kRegularMargin, keyboardOffset + 12);
    placement.side = base;
    return placement;
  }
  placement.rightMargin = compactRightGap(screen.width());
  placement.bottomMargin = std::max(kCompactMargin, keyboardOffset + 12);
  const double availableWidth = screen.width() - placement.rightMargin - 8;
  const double availableHeight = screen.height() - topPadding - placement.bottomMargin - 8;
  const double available = std::min(availableWidth, availableHeight);
  placement.side = available <= 0 ? base : std::min(base, available);
  return placement;
}

double VirtualMousePointerModeWidget::_keyboardBottomOffset() const {
  const RemoteDesktopVM& vm = *_viewModel;
  if (vm.isShowKeyboard && vm.keyboardType != KeyboardModeType::mobile) {
    return vm.customKeyboardTotalHeightWithTabbarAndShortcutBar();
  }
  // The system keyboard's share of the window, where the platform reports one.
  const QInputMethod* input = QGuiApplication::inputMethod();
  return input != nullptr && input->isVisible() ? input->keyboardRectangle().height() : 0.0;
}

VirtualMouseCursorWheelView* VirtualMousePointerModeWidget::wheel() const { return _wheel.data(); }

QRectF VirtualMousePointerModeWidget::wheelRect() const {
  if (!_viewModel->showPointerModeWheel) return {};
  const Placement at = placement();
  return QRectF(width() - at.rightMargin - at.side, height() - at.bottomMargin - at.side, at.side, at.side);
}

void VirtualMousePointerModeWidget::_rebuild() {
  const bool shown = _viewModel->showPointerModeWheel && !_viewModel->isDisposed;
  if (!shown) {
    // The layer keeps nothing of a wheel that is gone: its next showing starts fresh.
    if (_wheel) {
      delete _wheel;
      _wheelSide = 0;
    }
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    hide();
    return;
  }
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  const QRectF box = wheelRect();
  // A wheel of another side is another wheel, with a gesture of its own.
  if (!_wheel || box.width() != _wheelSide) {
    delete _wheel;
    _wheelSide = box.width();
    _wheel = new VirtualMouseCursorWheelView(this);
    _wheel->setObjectName(u"pointerModeWheel"_s);
    _wheel->setAttribute(Qt::WA_TransparentForMouseEvents);
    _wheel->setOnRoll([this](int steps) { _onPointerModeWheelRoll(steps); });
    _wheel->setOffsets(_startOffset, _touchOffset);
    _wheel->show();
  }
  _wheel->setGeometry(box.toAlignedRect());
  // The session orders its layers; the toolbar and the keyboard panel stay above this one.
  show();
  update();
}

void VirtualMousePointerModeWidget::_setOffsets(QPointF startOffset, QPointF touchOffset) {
  _startOffset = startOffset;
  _touchOffset = touchOffset;
  if (_wheel) _wheel->setOffsets(_startOffset, _touchOffset);
}

void VirtualMousePointerModeWidget::_onPointerModeWheelRoll(int steps) {
  const QSizeF surface = _viewModel->surfaceViewSize;
  _viewModel->sendVirtualMouseWheel(QPointF(surface.width() / 2, surface.height() / 2), steps);
}

void VirtualMousePointerModeWidget::_resetPointerModeWheelTouchOffset() {
  const double side = placement().side;
  _setOffsets(QPointF(0, -side / 2), QPointF(0, -side / 2));
}

void VirtualMousePointerModeWidget::_hidePointerModeWheelOverlay() {
  _resetPointerModeWheelTouchOffset();
  _pressAt.reset();
  _dragging = false;
  if (_viewModel->showPointerModeWheel) {
    _viewModel->showPointerModeWheel = false;
    _viewModel->_notifyListeners();
  }
  _rebuild();
}

void VirtualMousePointerModeWidget::paintEvent(QPaintEvent* /*event*/) {
  // Almost clear, so that every touch beside the wheel lands here and not on the remote screen.
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, 3));
}

void VirtualMousePointerModeWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (_viewModel->showPointerModeWheel) _rebuild();
}

void VirtualMousePointerModeWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  _pressAt = event->position();
  _pressOnWheel = wheelRect().contains(event->position());
  _dragging = false;
  event->accept();
}

void VirtualMousePointerModeWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!_pressAt) return;
  const QPointF centre = wheelRect().center();
  if (!_dragging) {
    if ((event->position() - *_pressAt).manhattanLength() < QApplication::startDragDistance()) return;
    _dragging = true;
    // The gesture begins where the finger first came down.
    if (_pressOnWheel) _setOffsets(*_pressAt - centre, *_pressAt - centre);
  }
  if (_pressOnWheel) _setOffsets(_startOffset, event->position() - centre);
  event->accept();
}

void VirtualMousePointerModeWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (!_pressAt || event->button() != Qt::LeftButton) return;
  const bool onWheel = _pressOnWheel;
  _pressAt.reset();
  _dragging = false;
  // A tap on the wheel and a drag that began on it leave the wheel shown.
  if (!onWheel) _hidePointerModeWheelOverlay();
  event->accept();
}

bool VirtualMousePointerModeWidget::event(QEvent* event) {
  // A drag on the wheel that the system takes away is a cancelled drag.
  if ((event->type() == QEvent::TouchCancel || event->type() == QEvent::UngrabMouse) && _pressAt && _pressOnWheel &&
      _dragging) {
    _hidePointerModeWheelOverlay();
  }
  return QWidget::event(event);
}
