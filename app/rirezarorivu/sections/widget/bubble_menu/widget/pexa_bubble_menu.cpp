#include "pexa_bubble_menu.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>

#include "bubble_menu_bar_p.h"
#include "change_full_screen_provider.h"
#include "overlay/overlay_entry.h"
#include "time_source.h"
#include "tooltip/tooltip_controller.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Clamps into [low, high]; a range left empty by a window smaller than the bar puts the value at
// its lower end.
double bubbleClamp(double value, double low, double high) { return std::clamp(value, low, std::max(low, high)); }

double bubbleMetricNumber(const QVariant& value) {
  bool ok = false;
  const double number = value.toString().toDouble(&ok);
  return ok && std::isfinite(number) ? number : 0;
}

}  // namespace

PexaBubbleMenu::PexaBubbleMenu(Inputs inputs, QWidget* parent)
    : QWidget(parent), _inputs(std::move(inputs)), _services(BubbleMenuServices::instance()),
      _tooltip(TooltipController::instance()) {
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  setMouseTracking(true);
  // Keyboard focus stays with the session's picture.
  setFocusPolicy(Qt::NoFocus);
  _inputs.menuData.menuState = this;
  if (!_inputs.isToMobileMenu) {
    // The drop shadow under the bar and the tab, painted outside their box.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor::fromRgba(0x33000000u));
    setGraphicsEffect(shadow);
  }
  hide();
  _startTimer = vn::toolkit::singleShot(0, [this] {
    _startTimer.reset();
    QCoro::Task<> starting = start();
  });
}

PexaBubbleMenu::~PexaBubbleMenu() {
  // An open menu goes while the toolbar is whole: its removal calls the toolbar back. The window
  // around it may already be going (its children are deleted one by one), so the toolbar is not
  // laid out or raised again then.
  _destroying = true;
  _pcController.reset();
  _mobileController.reset();
  if (_watchedWindow) _watchedWindow->removeEventFilter(this);
  _metricsTimer.reset();
  removeMobilePanel();
}

void PexaBubbleMenu::setMenuData(BubbleMenuData data) {
  _inputs.menuData = std::move(data);
  _inputs.menuData.menuState = this;
  rebuild();
  // The open menu drew the entries it was opened with; a value its owner changed since (a switch
  // put back after a failure) shows at once.
  if (_pcController) _pcController->menuDataChanged(_inputs.menuData);
}

double PexaBubbleMenu::pixelRatio() const { return devicePixelRatioF(); }

double PexaBubbleMenu::titleBarHeight() const { return _inputs.isPc && !_isFullScreen ? 32 : 0; }

QSizeF PexaBubbleMenu::getMenuExpandSize() const {
  const qsizetype n = _inputs.menuData.expandMenuIconList.size();
  const double c = double(n - 1);
  if (n < 2) return {34, 34};
  const double forced = 53 + 32 * c + 2;
  if (_isForceRow) return {forced, 34};
  if (_isForceCol) return {34, forced};
  const double length = 45 + 24 * c + 2;
  return _inputs.menuData.screenPortrait ? QSizeF(34, length) : QSizeF(length, 34);
}

QSizeF PexaBubbleMenu::getMenuExpandForceRowSize() const {
  const qsizetype n = _inputs.menuData.expandMenuIconList.size();
  return {(n < 2 ? 32 : 53 + 32 * double(n - 1)) + 2, 34};
}

void PexaBubbleMenu::readWindow() {
  const QWidget* top = window();
  _screenWidth = top->width();
  _screenHeight = top->height();
  _isPortrait = _screenWidth <= _screenHeight;
}

void PexaBubbleMenu::reportMenuData() {
  if (!_inputs.onMenuDataChanged) return;
  _inputs.onMenuDataChanged(_inputs.menuData.copyWith({.screenPortrait = _isPortrait,
                                                       .screenWidth = _screenWidth,
                                                       .screenHeight = _screenHeight,
                                                       .topPadding = _topPadding,
                                                       .bottomPadding = _bottomPadding,
                                                       .leftPadding = _leftPadding,
                                                       .rightPadding = _rightPadding,
                                                       .isForceRow = _isForceRow,
                                                       .isForceCol = _isForceCol}));
}

QCoro::Task<> PexaBubbleMenu::start() {
  QPointer<PexaBubbleMenu> self(this);
  QWidget* top = window();
  _watchedWindow = top;
  top->installEventFilter(this);

  readWindow();
  // A desktop window has no safe area of its own; the connect screen's record stands in.
  const std::pair<double, double> recorded =
      _inputs.recordedSafeArea ? _inputs.recordedSafeArea() : std::pair<double, double>{0, 0};
  if (_topPadding < 1) _topPadding = recorded.first;
  if (_bottomPadding < 1) _bottomPadding = recorded.second;
  _left = _screenWidth - 60 - 32;
  reportMenuData();

  QCoro::Task<QVariantMap> asking = _services.fullScreenMetrics(top);
  const QVariantMap metrics = co_await std::move(asking);
  if (!self) co_return;
  _deviceSize = QSizeF(bubbleMetricNumber(metrics.value(u"deviceWidth"_s)),
                       bubbleMetricNumber(metrics.value(u"deviceHeight"_s)));
  _devicePixelRatio = pixelRatio();

  if (ChangeFullScreenProvider* provider = _services.fullScreenProvider()) {
    _isFullScreen = provider->isFullScreen();
    connect(provider, &ChangeFullScreenProvider::changed, this, [this, provider] {
      _isFullScreen = provider->isFullScreen();
      rebuild();
    });
  }

  if (_inputs.isToMobileMenu) {
    rebuild();
    co_return;
  }
  if (!_inputs.menuData.expandMenuIconList.isEmpty()) {
    QCoro::Task<> placing = initMenuOffset();
    co_await std::move(placing);
  } else {
    _startTimer = vn::toolkit::singleShot(100, [this] {
      _startTimer.reset();
      QCoro::Task<> placing = initMenuOffset();
    });
  }
}

QCoro::Task<> PexaBubbleMenu::initMenuOffset() {
  if (_isShown) co_return;
  QPointer<PexaBubbleMenu> self(this);
  if (!window()->isVisible()) {
    // A window made hidden (the capture box's video window, shown full screen later) has a size
    // of no meaning yet: a corner taken from it would be scaled to the real size off centre.
    _placeOnShow = true;
    co_return;
  }
  readWindow();
  std::optional<BubbleAnchorPointScale> anchor;
  if (_inputs.loadAnchor) {
    QCoro::Task<std::optional<BubbleAnchorPointScale>> loading = _inputs.loadAnchor();
    anchor = co_await std::move(loading);
    if (!self || _isShown) co_return;
  }
  const double r = pixelRatio();
  const double w = _screenWidth;
  const double usable = _screenHeight - titleBarHeight();
  QPointF point(_left, _top);
  if (anchor && anchor->xPointScale > -4 * r && anchor->yPointScale > 0) {
    _xScale = anchor->xPointScale;
    _yScale = anchor->yPointScale;
    point = QPointF(w * _xScale, usable * _yScale);
  } else if (anchor) {
    // An anchor that reads as the corner (an unreadable stored one) puts the bar at the top.
    _centreAtTop = _inputs.isPc;
    _onPanUpdate(QPointF(_left, _top), true);
    _centreAtTop = false;
    co_return;
  } else if (_inputs.isPc) {
    _left = (w - getMenuExpandSize().width()) / 2;
    _top = 16 * r;
    point = QPointF(_left, _top);
  }
  _onPanUpdate(point, true);
}

void PexaBubbleMenu::_onPanUpdate(QPointF point, bool isInitState) {
  if (parentWidget() == nullptr) return;
  const QSizeF s = getMenuExpandSize();
  const double w = _screenWidth;
  const double usable = _screenHeight - titleBarHeight();
  const double r = pixelRatio();
  const double m = 6 * r;
  double x = point.x();
  double y = point.y();
  if (_centreAtTop) {
    x = (w - s.width()) / 2;
    y = 10 * r;
  }
  // Dropped clear of the sides (or placed by the program): a dock it causes may open on hover.
  const bool outside = isInitState || x < 0 || x > w || (x > 24 && x < w - 24);
  const double bx = bubbleClamp(x, 0, w - s.width());
  y = bubbleClamp(y, 0, usable - s.height());

  double placedX = bx;
  if (y <= m) {
    _edge = Edge::top;
    _snappedVertically = true;
    y = 0;
  } else if (y >= usable - s.height() - _bottomPadding - m) {
    _edge = Edge::bottom;
    _snappedVertically = true;
    y = usable - s.height();
  } else {
    _snappedVertically = false;
  }
  if (!_snappedVertically) {
    if (bx <= m) {
      _edge = Edge::left;
      placedX = 0;
      _unfoldedByHover = !outside;
    } else if (bx >= w - s.width() - m) {
      _edge = Edge::right;
      placedX = w - 24;
      _unfoldedByHover = !outside;
    } else {
      _edge = Edge::none;
      _dockedEdge = Edge::none;
      _unfoldedByHover = true;
    }
  }

  // Orientation: a row near the top or bottom, a column near a side that is close enough. A bar
  // is measured as it would be after turning, so that it does not flip back and forth.
  double dv = std::min(std::abs(y), std::abs(usable - y - s.height()));
  double dh = std::min(std::abs(w - s.width() - placedX), std::abs(placedX));
  if (_isForceRow && y > usable / 2 && _edge == Edge::none) {
    dv = std::min(std::abs(y), std::abs(usable - y - s.width()));
  }
  if (_isForceCol && placedX > w / 2 && _edge == Edge::none) {
    dh = std::min(std::abs(w - s.height() - placedX), std::abs(placedX));
  }
  const bool column = dv > dh && dh <= 150 * r;
  _isForceRow = !column;
  _isForceCol = column;

  const double storedY = bubbleClamp(y, m, usable - s.height() - m);
  _xScale = w > 0 ? placedX / w : 0;
  _yScale = usable > 0 ? storedY / usable : 0;
  if (_inputs.onAnchorChanged) _inputs.onAnchorChanged(BubbleAnchorPointScale{_xScale, _yScale});

  _left = placedX;
  _top = storedY;
  _isPlaced = true;
  if (isInitState) _isShown = true;

  if (_edge != _dockedEdge) {
    switch (_edge) {
      case Edge::top:
        animateEdge(_edge, placedX, -s.height(), placedX, 0);
        return;
      case Edge::bottom:
        animateEdge(_edge, placedX, usable, placedX, usable - s.height());
        return;
      case Edge::left:
        animateEdge(_edge, -s.width(), storedY, 0, storedY);
        return;
      case Edge::right:
        animateEdge(_edge, w, storedY, w - 24, storedY);
        return;
      case Edge::none:
        break;
    }
  }
  rebuild();
}

void PexaBubbleMenu::animateEdge(Edge edge, double fromX, double fromY, double toX, double toY) {
  _edge = Edge::none;
  _left = fromX;
  _top = fromY;
  rebuild();
  _edgeTimer = vn::toolkit::singleShot(100, [this, edge, toX, toY] {
    _edgeTimer.reset();
    _edge = edge;
    _dockedEdge = edge;
    _left = toX;
    _top = toY;
    rebuild();
  });
}

void PexaBubbleMenu::refreshMenuList() {
  rebuild();
  if (_isShown) _onPanUpdate(QPointF(_left, _top));
}

void PexaBubbleMenu::closeMenuList() {
  if (_pcController && _pcController->isOpen()) _pcController->close();
  if (_isMobileMenuOpen && _mobileController) _mobileController->close();
  rebuild();
}

bool PexaBubbleMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _watchedWindow) {
    switch (event->type()) {
      case QEvent::Resize:
      case QEvent::ScreenChangeInternal:
        if (_placeOnShow && _watchedWindow->isVisible()) {
          placeOnceShown();
        } else {
          didChangeMetrics();
        }
        break;
      case QEvent::Show:
        if (_placeOnShow) placeOnceShown();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PexaBubbleMenu::didChangeMetrics() {
  _metricsTimer = vn::toolkit::singleShot(100, [this] {
    _metricsTimer.reset();
    QCoro::Task<> applying = applyMetrics();
  });
}

void PexaBubbleMenu::placeOnceShown() {
  // A window is often shown and then set full screen: the placement waits until the resizes that
  // follow the show have stopped, so the toolbar is placed once, at the size the user sees.
  _metricsTimer = vn::toolkit::singleShot(100, [this] {
    _metricsTimer.reset();
    if (!_placeOnShow || _isShown || !window()->isVisible()) return;
    _placeOnShow = false;
    readWindow();
    if (ChangeFullScreenProvider* provider = _services.fullScreenProvider()) _isFullScreen = provider->isFullScreen();
    reportMenuData();
    QCoro::Task<> placing = initMenuOffset();
  });
}

QCoro::Task<> PexaBubbleMenu::applyMetrics() {
  QPointer<PexaBubbleMenu> self(this);
  const QWidget* top = window();
  const double w = top->width();
  const double h = top->height();
  const bool portrait = w <= h;
  const double ratio = pixelRatio();

  QCoro::Task<QVariantMap> asking = _services.fullScreenMetrics(window());
  const QVariantMap metrics = co_await std::move(asking);
  if (!self) co_return;
  const QSizeF device(bubbleMetricNumber(metrics.value(u"deviceWidth"_s)),
                      bubbleMetricNumber(metrics.value(u"deviceHeight"_s)));
  if (device != _deviceSize || ratio != _devicePixelRatio) {
    _deviceSize = device;
    _devicePixelRatio = ratio;
    if (_inputs.onScreenSizeChanged) _inputs.onScreenSizeChanged(device);
  }
  if (portrait == _isPortrait && w == _screenWidth && h == _screenHeight) co_return;
  _isPortrait = portrait;
  _screenWidth = w;
  _screenHeight = h;
  // The title bar as it was before this change: the anchor was taken against it.
  _left = w * _xScale;
  _top = (h - titleBarHeight()) * _yScale;
  rebuild();

  if (ChangeFullScreenProvider* provider = _services.fullScreenProvider()) _isFullScreen = provider->isFullScreen();
  reportMenuData();
  QCoro::Task<> placing = initMenuOffset();
  if (_isMobilePanelOpen) _makeMobileToMobileMenu();
}

void PexaBubbleMenu::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  _pressPointer = event->globalPosition();
  _dragging = false;
  event->accept();
}

void PexaBubbleMenu::mouseMoveEvent(QMouseEvent* event) {
  if (!_pressPointer || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
  if (!_dragging) {
    if ((event->globalPosition() - *_pressPointer).manhattanLength() < QApplication::startDragDistance()) return;
    _dragging = true;
    dragStart(*_pressPointer);
  }
  dragUpdate(event->globalPosition());
  event->accept();
}

void PexaBubbleMenu::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !_pressPointer) return QWidget::mouseReleaseEvent(event);
  _pressPointer.reset();
  event->accept();
  if (_dragging) {
    _dragging = false;
    dragEnd();
    return;
  }
  // A press that did not move is a tap on what lies under it.
  for (QWidget* hit = childAt(event->position().toPoint()); hit != nullptr && hit != this; hit = hit->parentWidget()) {
    if (qobject_cast<BubbleFoldTab*>(hit) != nullptr) {
      foldTapped();
      return;
    }
    if (auto* cell = qobject_cast<BubbleIconCell*>(hit)) {
      iconTapped(cell->item());
      return;
    }
  }
}

void PexaBubbleMenu::dragStart(QPointF globalPos) {
  _unfoldedByHover = false;
  _edge = Edge::none;
  _dragStartPointer = globalPos;
  _dragStartLeft = _left;
  _dragStartTop = _top;
  rebuild();
  _tooltip.setDragging(true);
  if (_pcController && _pcController->isOpen()) _pcController->close();
}

void PexaBubbleMenu::dragUpdate(QPointF globalPos) {
  readWindow();
  const QSizeF s = getMenuExpandSize();
  const QPointF moved = globalPos - _dragStartPointer;
  _left = bubbleClamp(_dragStartLeft + moved.x(), 0, _screenWidth - s.width());
  _top = bubbleClamp(_dragStartTop + moved.y(), 0, _screenHeight - s.height() - titleBarHeight());
  rebuild();
}

void PexaBubbleMenu::dragEnd() {
  _tooltip.setDragging(false);
  _onPanUpdate(QPointF(_left, _top));
  _services.track(u"拖拽"_s, QString());
}

// The pointer region is the toolbar as a whole: its parts come and go under a resting pointer
// (the tab opens into the bar), and only the whole keeps an exact account of enter and leave.
void PexaBubbleMenu::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (_inputs.onMouseEnter) _inputs.onMouseEnter();
  if (_edge != Edge::none) {
    _hoverForm = HoverForm::fold;
    foldEntered();
    // Opened under the pointer: it is now on the bar.
    if (_edge == Edge::none) _hoverForm = HoverForm::expand;
  } else {
    _hoverForm = HoverForm::expand;
    expandEntered();
  }
}

void PexaBubbleMenu::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (_inputs.onMouseExit) _inputs.onMouseExit();
  // The leave belongs to the form the pointer was on, which may have changed under it since (a
  // docking flash folds a bar the pointer had left).
  const HoverForm left = _hoverForm;
  _hoverForm = HoverForm::none;
  if (left == HoverForm::fold) {
    foldLeft();
  } else if (left == HoverForm::expand) {
    expandLeft();
  }
}
