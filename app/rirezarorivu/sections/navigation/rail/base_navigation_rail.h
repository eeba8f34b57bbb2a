#pragma once

#include <QtCore/QList>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "nav_account_block.h"
#include "pexa_navigation_destination_model.h"
#include "pexa_navigation_type.h"

class DragableDivider;
class NavItemWidget;
class Throttle;
class QVBoxLayout;

// The rail's layout: the account block, the destination column of the layout's list and view, the
// trailing area at the foot, and the 10-pixel drag strip on the right edge. It also turns a pan
// anywhere else into a window drag and a right click into the owner's context menu.
class BaseNavigationRail final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDragStripWidth = 10;

  struct Options {
    QList<PexaNavigationDestination> pureList;
    QList<PexaNavigationDestination> railList;
    QList<PexaNavigationDestination> drawerList;
    PexaNavigationType layout = PexaNavigationType::drawer;
    // The account block: its destination, and the service-icon and name callbacks.
    NavAccountBlock::Options account;
    // The foot of the rail; taken over.
    QWidget* trailing = nullptr;
    // None: the palette's first fill colour.
    std::optional<QColor> background;
    std::function<void(int index, DestinationHandlerType type)> onDestinationSelected;
    DestinationHandlerType selectedHandlerType = DestinationHandlerType::none;
    // The first move of a drag on the strip, 100 ms after it came (later moves of that window
    // are dropped), with its horizontal delta; never for a zero delta.
    std::function<void(double deltaX)> onDragStrip;
    // A right click anywhere on the rail, at this position in the window.
    std::function<void(QPoint windowPosition)> onSecondaryTap;
    // A tap on an empty part of the destination and trailing area.
    std::function<void()> onEmptyTap;
    // Whether a pan may move the window now (not while the host search list is open).
    std::function<bool()> canDragWindow;
  };

  explicit BaseNavigationRail(Options options, QWidget* parent = nullptr);
  ~BaseNavigationRail() override;

  const Options& options() const { return _options; }
  DestinationHandlerType hoveredHandlerType() const { return _hovered; }
  const QList<NavItemWidget*>& items() const { return _items; }
  NavAccountBlock* accountBlock() const { return _account; }
  DragableDivider* dragStrip() const { return _strip; }
  // How many pans started a window drag (tests on platforms without a window manager).
  int windowDragCount() const { return _windowDrags; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildColumn(QVBoxLayout* column);
  void setHovered(DestinationHandlerType type);
  void watchPans(QWidget* widget);
  void onStripMove(QMouseEvent* event);

  Options _options;
  NavAccountBlock* _account = nullptr;
  QWidget* _destinations = nullptr;
  DragableDivider* _strip = nullptr;
  QList<NavItemWidget*> _items;
  DestinationHandlerType _hovered = DestinationHandlerType::none;
  std::unique_ptr<Throttle> _railWidthThrottle;
  std::optional<double> _lastStripX;
  std::optional<QPoint> _panStart;
  bool _panStarted = false;
  bool _emptyPress = false;
  int _windowDrags = 0;

  Q_DISABLE_COPY_MOVE(BaseNavigationRail)
};
