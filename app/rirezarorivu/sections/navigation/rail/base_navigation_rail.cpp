/*
 * Stacks the account block, a column of destination items and an optional trailing widget, with a
 * drag strip laid over the right edge. Items report hover to the rail, which keeps one hovered
 * type and pushes it back to them, so the highlight has a single source. The event filter watches
 * presses and moves on the rail and its children to start window drags, while the rail's own press
 * and release handlers detect taps on empty space. Both paths share `_panStarted`, and the filter
 * sees each event before the handler does. Moves on the strip go through a throttle to the owner's
 * callback.
 */
#include "base_navigation_rail.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include "dragable_divider.h"
#include "kit/kit_theme.h"
#include "nav_horizontal_item_widget.h"
#include "nav_pure_item_widget.h"
#include "nav_vertical_item_widget.h"
#include "navigation_item_helper.h"
#include "throttle.h"
#include "window_management.h"

namespace {

// The strip's handle: a thin line of the highlight colour along the rail's edge.
class StripHandle final : public QWidget {
 public:
  StripHandle(QColor color, QWidget* parent) : QWidget(parent), _color(color) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (_color.alpha() == 0) return;
    // The line fills the last two pixel columns: at a width of 10 these are columns 8 and 9.
    QPainter(this).fillRect(QRect(width() - 2, 0, 2, height()), _color);
  }

 private:
  QColor _color;
};

}  // namespace

BaseNavigationRail::BaseNavigationRail(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _railWidthThrottle(std::make_unique<Throttle>(100)) {
  setObjectName(QStringLiteral("baseNavigationRail"));
  const int width = pexaNavigationRailWidth(_options.layout);
  setFixedWidth(width);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  _account = new NavAccountBlock(_options.account, this);
  _account->setFixedHeight(_account->sizeHint().height());
  layout->addWidget(_account);

  _destinations = new QWidget(this);
  _destinations->setObjectName(QStringLiteral("navDestinations"));
  auto* column = new QVBoxLayout(_destinations);
  column->setContentsMargins(0, 8, 0, 0);
  column->setSpacing(0);
  buildColumn(column);
  layout->addWidget(_destinations);
  if (_options.trailing != nullptr) {
    // The rail becomes the Qt parent, so the trailing widget is deleted with it. The stretch of 1
    // gives it all the height left below the items; without a trailing widget an empty stretch
    // takes that place.
    _options.trailing->setParent(this);
    layout->addWidget(_options.trailing, 1);
  } else {
    layout->addStretch(1);
  }

  // The strip is in no layout, so `resizeEvent()` has to place it and keep it on top.
  _strip = new DragableDivider({.builder = [](const QColor& color, QWidget* parent) -> QWidget* {
                                  return new StripHandle(color, parent);
                                },
                                .onMove = [this](QMouseEvent* event) { onStripMove(event); }},
                               this);
  _strip->setObjectName(QStringLiteral("navDragStrip"));
  _strip->installEventFilter(this);
  _strip->raise();
  // Must stay last: only children that exist at this point get the filter, so a pan on a widget
  // added later would not be seen.
  watchPans(this);
}

BaseNavigationRail::~BaseNavigationRail() = default;

void BaseNavigationRail::buildColumn(QVBoxLayout* column) {
  const bool drawer = _options.layout == PexaNavigationType::drawer;
  // Binds to the list inside `_options` without a copy. An item's index, later passed to
  // `onDestinationSelected`, counts within the list of the current layout.
  const QList<PexaNavigationDestination>& list =
      drawer ? _options.drawerList
             : (_options.layout == PexaNavigationType::rail ? _options.railList : _options.pureList);
  const NavItemTextStyle text{.fontSize = drawer ? 14.0 : 12.0};
  for (int i = 0; i < list.size(); ++i) {
    NavigationItemArgs args;
    args.destination = list[i];
    args.hoveredHandlerType = _hovered;
    args.index = i;
    args.selectedHandlerType = _options.selectedHandlerType;
    args.selectedTextStyle = text;
    args.unselectedTextStyle = text;
    args.onHover = [this](bool entered, DestinationHandlerType type, QPointF) {
      if (entered) {
        setHovered(type);
      } else if (_hovered == type) {
        setHovered(DestinationHandlerType::none);
      }
    };
    args.onTap = [this](int index, DestinationHandlerType type) {
      if (_options.onDestinationSelected) {
        // The copy keeps the callable alive while it runs, even if the selection makes the owner
        // delete this rail. Nothing may touch members after the call.
        const auto selected = _options.onDestinationSelected;
        selected(index, type);
      }
    };
    NavItemWidget* item = nullptr;
    switch (_options.layout) {
      case PexaNavigationType::drawer:
        item = NavigationItemHelper::buildHorizontalItem(args, _destinations);
        break;
      case PexaNavigationType::rail:
        item = NavigationItemHelper::buildVerticalItem(args, _destinations);
        break;
      case PexaNavigationType::pure:
        item = NavigationItemHelper::buildPureItem(args, _destinations);
        break;
    }
    column->addWidget(item, 0, Qt::AlignHCenter);
    _items.append(item);
  }
}

void BaseNavigationRail::setHovered(DestinationHandlerType type) {
  if (_hovered == type) return;
  _hovered = type;
  // Goes through all items, so the one that lost the hover is cleared in the same pass that lights
  // the new one.
  for (NavItemWidget* item : _items) item->setHovered(item->options().destination.handlerType == type);
}

QSize BaseNavigationRail::sizeHint() const { return {pexaNavigationRailWidth(_options.layout), 480}; }

void BaseNavigationRail::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // At a rail width of 200 the strip covers x 190 to 199 over the full height.
  _strip->setGeometry(width() - kDragStripWidth, 0, kDragStripWidth, height());
  _strip->raise();
}

void BaseNavigationRail::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), _options.background.value_or(vn::kit::theme(this).fill1));
}

void BaseNavigationRail::onStripMove(QMouseEvent* event) {
  const double x = event->globalPosition().x();
  // A move without the left button ends the drag. Forgetting the position keeps the next drag from
  // starting with a jump from the old one.
  if (!event->buttons().testFlag(Qt::LeftButton)) {
    _lastStripX.reset();
    return;
  }
  // The delta runs from the previous event, not from the start of the drag: a press at 500
  // followed by a move to 506 gives 6. With no stored position it is 0, which the callback below
  // ignores.
  const double delta = _lastStripX ? x - *_lastStripX : 0.0;
  _lastStripX = x;
  // The first move of each 100 ms window decides; the rest of the window is dropped.
  _railWidthThrottle->call([this, delta] {
    if (delta == 0.0 || !_options.onDragStrip) return;
    const auto drag = _options.onDragStrip;
    drag(delta);
  });
}

void BaseNavigationRail::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  if (!_options.onSecondaryTap) return;
  // The event's position is relative to the rail, while the owner expects window coordinates.
  const QPoint inWindow = mapTo(window(), event->pos());
  const auto tap = _options.onSecondaryTap;
  tap(inWindow);
}

void BaseNavigationRail::mousePressEvent(QMouseEvent* event) {
  // Presses that reach the rail itself fell on no item.
  _emptyPress = event->button() == Qt::LeftButton && event->position().y() >= _destinations->y();
  event->accept();
}

void BaseNavigationRail::mouseReleaseEvent(QMouseEvent* event) {
  // A tap needs a press on empty space, a release inside the rail and no pan in between.
  // `_panStarted` still holds the answer for this press, as only the next left press clears it.
  const bool tap = _emptyPress && !_panStarted && rect().contains(event->position().toPoint());
  _emptyPress = false;
  event->accept();
  if (tap && _options.onEmptyTap) {
    const auto empty = _options.onEmptyTap;
    empty();
  }
}

void BaseNavigationRail::watchPans(QWidget* widget) {
  // The strip and its children are left out, since a drag there changes the rail's width and must
  // not move the window as well.
  if (widget == _strip) return;
  widget->installEventFilter(this);
  for (QObject* child : widget->children()) {
    if (auto* w = qobject_cast<QWidget*>(child)) watchPans(w);
  }
}

bool BaseNavigationRail::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _strip) {
    if (event->type() == QEvent::MouseButtonPress) {
      // Storing the press position lets the first move already yield a real delta.
      _lastStripX = static_cast<QMouseEvent*>(event)->globalPosition().x();
    }
    // The base filter returns false, so events are only observed here and still reach their
    // widget.
    return QWidget::eventFilter(watched, event);
  }
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        _panStart = mouse->globalPosition().toPoint();
        _panStarted = false;
      }
      break;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // A move that a child ignores is passed up and comes through this filter again for its
      // parent; `_panStarted` keeps that from starting a second drag.
      if (!_panStart || _panStarted || !mouse->buttons().testFlag(Qt::LeftButton)) break;
      // The distance is the sum of both axes: with a threshold of 10, a move of 6 right and 4 down
      // is enough.
      if ((mouse->globalPosition().toPoint() - *_panStart).manhattanLength() < QApplication::startDragDistance()) break;
      // Set before the owner is asked, so a refused pan is not asked about again during this press
      // and does not end as an empty tap.
      _panStarted = true;
      if (_options.canDragWindow && !_options.canDragWindow()) break;
      ++_windowDrags;
      vn::toolkit::WindowManagement::instance().startDragging();
      break;
    }
    case QEvent::MouseButtonRelease:
      // Only the start point is dropped. `_panStarted` must survive, because `mouseReleaseEvent()`
      // runs after this filter and reads it.
      _panStart.reset();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}
