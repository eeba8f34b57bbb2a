#pragma once

#include <QtCore/QHash>
#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "bubble_anchor_point_scale.h"
#include "bubble_menu_data.h"
#include "bubble_menu_services.h"
#include "kit/edge.h"

class BubbleExpandBar;
class BubbleFoldTab;
class TooltipController;

namespace vn::kit {
class OverlayEntry;
}
namespace vn::toolkit {
class Timer;
}

// The floating toolbar of a session window: a blurred bar of icons over the remote picture that
// the user drags anywhere; dropped within a few pixels of an edge it folds into a tab on that edge,
// which opens again under the pointer or on a tap. Near the top or bottom it is a row, near a side
// a column. It reports every placement, the window's geometry and the monitor's size to the
// session and never stores anything itself.
//
// A child of the session's body (the area below a PC window's 32-high title bar); the window's
// width and height W and H are its top-level window's.
class PexaBubbleMenu final : public QWidget {
  Q_OBJECT

 public:
  struct Inputs {
    // PC layout: a 32-high title bar outside full screen, the cascading PC menus.
    bool isPc = true;
    BubbleMenuData menuData;
    std::function<void(const BubbleMenuData&)> onMenuDataChanged;
    // The whole component is the panel of controls for a mobile host instead of the bubble.
    bool isToMobileMenu = false;
    // The menu tool opens the mobile-host panel as an overlay.
    bool isMobileToMobile = false;
    std::function<QCoro::Task<std::optional<BubbleAnchorPointScale>>()> loadAnchor;
    std::function<void(const BubbleAnchorPointScale&)> onAnchorChanged;
    std::function<void(const QSizeF&)> onScreenSizeChanged;
    bool isHidden = false;
    std::function<void()> onMenuOpen;
    std::function<void()> onMenuClose;
    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;
    // Fill of the expanded bar; 0x3D000000 when none.
    std::optional<QColor> backgroundColor;
    // The white glaze over the bar's border.
    bool showGradient = false;
    // The top and bottom safe-area insets the connect screen recorded, which stand in for insets
    // below 1; none reads as 0 and 0.
    std::function<std::pair<double, double>()> recordedSafeArea;
  };

  PexaBubbleMenu(Inputs inputs, QWidget* parent);
  ~PexaBubbleMenu() override;

  // The session's new data (a copy it made); the toolbar registers itself on it and rebuilds.
  void setMenuData(BubbleMenuData data);
  const BubbleMenuData& menuData() const { return _inputs.menuData; }
  const Inputs& inputs() const { return _inputs; }

  // Called through BubbleMenuData::refreshMenu and closeMenu.
  Q_INVOKABLE void refreshMenuList();
  Q_INVOKABLE void closeMenuList();

  // The size of the expanded bar for the current icon count and orientation.
  QSizeF getMenuExpandSize() const;
  QSizeF getMenuExpandForceRowSize() const;

  // Places the toolbar from `point` (its would-be corner): snaps, docks, picks its orientation
  // and reports the anchor.
  void _onPanUpdate(QPointF point, bool isInitState = false);
  // The first placement, from the saved anchor; nothing once shown.
  QCoro::Task<> initMenuOffset();

  // State, for the session window's tests and scenes.
  QPointF corner() const { return {_left, _top}; }
  Edge edge() const { return _edge; }
  Edge dockedEdge() const { return _dockedEdge; }
  bool unfoldedByHover() const { return _unfoldedByHover; }
  bool isForceRow() const { return _isForceRow; }
  bool isForceCol() const { return _isForceCol; }
  bool isShownYet() const { return _isShown; }
  bool isPlaced() const { return _isPlaced; }
  bool isHovering() const { return _isHovering; }
  bool isMobilePanelOpen() const { return _isMobilePanelOpen; }
  // The cell of icon `index` of the expanded bar; none while folded.
  QWidget* iconCell(int index) const;
  QWidget* foldTab() const;
  QWidget* expandBar() const;
  // The title bar height T and the margin m.
  double titleBarHeight() const;
  double margin() const { return 6 * pixelRatio(); }

 protected:
  // QWidget
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class BubbleExpandBar;
  friend class BubbleFoldTab;
  friend class BubbleIconCell;

  // Start-up after the first frame.
  QCoro::Task<> start();
  // Window metrics: debounced, then read again.
  void didChangeMetrics();
  // The first placement of a toolbar whose window was hidden at start: once the window has been
  // shown and its size has settled.
  void placeOnceShown();
  QCoro::Task<> applyMetrics();
  void readWindow();
  void reportMenuData();
  void animateEdge(Edge edge, double fromX, double fromY, double toX, double toY);
  // Lays the bubble out from the state (the Qt side of a rebuild).
  void rebuild();
  double pixelRatio() const;
  double windowWidth() const { return _screenWidth; }
  double windowHeight() const { return _screenHeight; }

  // Drags, by mouse or touch, from any part of the bubble.
  void dragStart(QPointF globalPos);
  void dragUpdate(QPointF globalPos);
  void dragEnd();

  // The bar and its icons (the bar's half of the toolbar).
  void foldEntered();
  void foldLeft();
  void foldTapped();
  void expandEntered();
  void expandLeft();
  void iconHovered(int index, bool hovered);
  void iconEntered(int index, const std::shared_ptr<BubbleMenuItemModel>& item, QWidget* cell);
  void iconTapped(const std::shared_ptr<BubbleMenuItemModel>& item);
  void _menuTap(const std::shared_ptr<BubbleMenuItemModel>& item);
  void _toggleMenu(const std::shared_ptr<BubbleMenuItemModel>& item);
  void moveIntoWindowFor(Edge dockedEdge, bool fromTap);
  BubbleMenuItemList shownIcons() const;
  // The menu anchors' handlers.
  void _openHandler();
  void _closeHandler();
  void _openPcHandler();
  void _closePcHandler();
  // The mobile-host overlay panel.
  void _makeMobileToMobileMenu();
  void removeMobilePanel();
  void _closeRootMenuMobileToMobile();
  void ensureAnchors();

  Inputs _inputs;
  BubbleMenuServices& _services;

  double _left = 60;
  double _top = 60;
  Edge _edge = Edge::none;
  Edge _dockedEdge = Edge::none;
  bool _snappedVertically = false;
  bool _unfoldedByHover = false;
  bool _isHovering = false;
  bool _isMobileMenuOpen = false;
  bool _isMobilePanelOpen = false;
  bool _isShown = false;
  // The window was hidden when the toolbar was to be placed first: its size then was not the one
  // the user sees, so the placement waits for the window to show.
  bool _placeOnShow = false;
  bool _destroying = false;
  bool _isPlaced = false;
  bool _isFullScreen = false;
  bool _centreAtTop = false;
  bool _isForceRow = false;
  bool _isForceCol = false;
  bool _isPortrait = true;
  double _screenWidth = 0;
  double _screenHeight = 0;
  double _topPadding = 0;
  double _bottomPadding = 0;
  double _leftPadding = 0;
  double _rightPadding = 0;
  double _xScale = 1.0;
  double _yScale = 1.0;
  QHash<int, bool> _hoveredIcons;
  std::shared_ptr<BubbleMenuItemModel> _hoveredIngModel;
  std::shared_ptr<BubbleMenuPcController> _pcController;
  std::shared_ptr<BubbleMenuMobileController> _mobileController;
  TooltipController& _tooltip;
  QSizeF _deviceSize;
  double _devicePixelRatio = 1;
  std::unique_ptr<vn::toolkit::Timer> _metricsTimer;
  std::unique_ptr<vn::toolkit::Timer> _edgeTimer;
  std::unique_ptr<vn::toolkit::Timer> _startTimer;
  std::unique_ptr<vn::kit::OverlayEntry> _panelEntry;
  QPointF _dragStartPointer;
  double _dragStartLeft = 0;
  double _dragStartTop = 0;
  // A press that has not moved yet is a tap; one that has is a drag.
  std::optional<QPointF> _pressPointer;
  bool _dragging = false;
  // The size the folded tab's moves take (that of the bar when the tab was built).
  QSizeF _foldExpandSize;
  // The window the toolbar watches for metric changes.
  QPointer<QWidget> _watchedWindow;
  QPointer<BubbleFoldTab> _fold;
  QPointer<BubbleExpandBar> _expand;
  QPointer<QWidget> _mobileHostContent;
  // What the shown form was built from; a rebuild that changes none of it only repaints.
  QString _builtShape;
  // The form the pointer came onto.
  enum class HoverForm { none, fold, expand };
  HoverForm _hoverForm = HoverForm::none;
  QString _expandShape;

  Q_DISABLE_COPY_MOVE(PexaBubbleMenu)
};
