#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QPointF>

#include <QtCore/QSize>

#include <functional>
#include <memory>
#include <optional>

#include "bubble_menu_common.h"
#include "bubble_menu_services.h"

class BubbleMenuAnchor;
class BubbleMenuPanel;
class QWidget;

namespace vn::kit {
class OverlayEntry;
class TapRegion;
}

// Drives one anchor: opens and closes its menu. Detached (its anchor gone) it does nothing and
// reports closed.
class BubbleMenuAnchorController final : public BubbleMenuPcController {
 public:
  bool isOpen() const override;
  void open(const BubbleMenuPcOpenArguments& arguments) override;
  void close() override;
  BubbleMenuAnchor* anchor() const { return _anchorState.data(); }

 private:
  friend class BubbleMenuAnchor;
  QPointer<BubbleMenuAnchor> _anchorState;
};

// Drives the root menu of a control button for a mobile host. Its anchor must be attached for it
// to act: detached it opens and closes nothing and reports closed.
class BubbleMenuToMobileController final : public BubbleMenuMobileController {
 public:
  bool isOpen() const override;
  void open() override;
  void close() override;
  BubbleMenuAnchor* anchor() const { return _anchorState.data(); }

 private:
  friend class BubbleMenuToMobileAnchor;
  QPointer<BubbleMenuAnchor> _anchorState;
};

// One node of a cascade of menus: it wraps the widget that opens a menu (the toolbar's bubble for
// the root, a submenu entry below it), shows the menu's panel in the window's overlay and keeps
// the tree of anchors, so that opening a menu closes its siblings, closing one closes everything
// below it and the keyboard can move between levels.
//
// The anchor whose panel holds the opener is its parent. Every menu of one cascade lies in the
// tap group of its root: a press in any of them, or in a tooltip shown from them, is no press
// outside.
//
// The cascades of the controls for a mobile host are a family of their own (`toMobile`): their
// anchors find only each other, never touch the PC menu's open root, place their panels without
// the PC menu's forced placements, title bar and padding, and close when the window changes size.
class BubbleMenuAnchor : public QObject {
  Q_OBJECT

 public:
  // Builds the menu's entries as children of the panel's column.
  using EntriesBuilder = std::function<QList<QWidget*>(QWidget* parent, BubbleMenuAnchor* anchor)>;

  struct Options {
    std::shared_ptr<BubbleMenuAnchorController> controller;
    // The focusable entry that opens this menu; none for the root.
    QPointer<QWidget> buttonFocusNode;
    BubbleMenuStyle style;
    QPointF alignmentOffset;
    std::function<void()> onOpen;
    std::function<void()> onClose;
    Qt::LayoutDirection textDirection = Qt::LeftToRight;
    EntriesBuilder children;
    // Fixed panel height above 0.
    double menuHeight = 0;
    // The family of the controls for a mobile host, and its panels' wide padding.
    bool toMobile = false;
    bool widePanel = false;
  };

  // `opener` is the component whose box the menu is placed against; the anchor lives as long as
  // it unless its owner destroys it first.
  BubbleMenuAnchor(QWidget* opener, Options options);
  ~BubbleMenuAnchor() override;

  // The anchor of the menu that holds `context`, or of the submenu entry `context` is part of:
  // of the PC family, and of the mobile host's.
  static BubbleMenuAnchor* _maybeOf(const QWidget* context);
  static BubbleMenuAnchor* _maybeOfToMobile(const QWidget* context);
  // Of the family `like` belongs to.
  static BubbleMenuAnchor* _maybeOfFamily(const QWidget* context, const BubbleMenuAnchor* like);
  // The root anchor of the cascade that is open now, none when no root is open.
  static BubbleMenuAnchor* _openedRootAnchor();

  void _open(const BubbleMenuPcOpenArguments& arguments = {});
  void _close(bool inDispose = false);
  void _closeChildren(bool inDispose = false);
  bool isOpen() const;

  BubbleMenuAnchor* _parentAnchor() const { return _parent.data(); }
  BubbleMenuAnchor* _root();
  bool _isRoot() const { return !_parent; }
  bool _isTopLevel() const { return _parent && _parent->_isRoot(); }
  BubbleMenuAnchor* _topLevel();
  BubbleMenuAnchor* _nextSibling() const;
  BubbleMenuAnchor* _previousSibling() const;
  QList<BubbleMenuAnchor*> _childAnchors() const;
  std::shared_ptr<BubbleMenuAnchorController> _menuController() const { return _controller; }
  // The open panel (the focus scope of this menu); none while closed.
  BubbleMenuPanel* _menuScopeNode() const;
  QWidget* _firstItemFocusNode() const;
  QWidget* opener() const { return _opener.data(); }
  QWidget* buttonFocusNode() const { return _options.buttonFocusNode.data(); }
  bool panelHovered() const { return _panelHovered; }
  const BubbleMenuPcOpenArguments& openArguments() const { return _arguments; }
  Qt::LayoutDirection textDirection() const { return _options.textDirection; }
  const BubbleMenuStyle& style() const { return _options.style; }
  double menuHeight() const { return _options.menuHeight; }
  bool isToMobile() const { return _options.toMobile; }
  bool widePanel() const { return _options.widePanel; }
  void _focusButton();
  // The panel's focus goes elsewhere (nothing when it holds none).
  void unfocusPanel();
  // The tap group of the cascade.
  QString tapGroup();

  // The pointer entered or left this anchor's panel.
  void _onPanelEnter();
  void _onPanelExit();

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The window size changed: a mobile host's cascade closes.
  void _didChangeViewSize(const QSize& size);
  void _addChild(BubbleMenuAnchor* child);
  void _removeChild(BubbleMenuAnchor* child);
  void _childChangedOpenState();

  QPointer<QWidget> _opener;
  Options _options;
  std::shared_ptr<BubbleMenuAnchorController> _controller;
  QPointer<BubbleMenuAnchor> _parent;
  QList<QPointer<BubbleMenuAnchor>> _children;
  std::unique_ptr<vn::kit::OverlayEntry> _overlayEntry;
  QPointer<BubbleMenuPanel> _panel;
  BubbleMenuPcOpenArguments _arguments;
  bool _panelHovered = false;
  // The window size seen last (the mobile host's family only).
  std::optional<QSize> _viewSize;
  QPointer<QWidget> _watchedWindow;

  Q_DISABLE_COPY_MOVE(BubbleMenuAnchor)
};

// The anchor of the mobile host's family, driven by a controller that opens without arguments.
class BubbleMenuToMobileAnchor final : public BubbleMenuAnchor {
  Q_OBJECT

 public:
  BubbleMenuToMobileAnchor(QWidget* opener, Options options,
                           std::shared_ptr<BubbleMenuToMobileController> controller = nullptr);
  ~BubbleMenuToMobileAnchor() override;

  const std::shared_ptr<BubbleMenuToMobileController>& toMobileController() const { return _toMobileController; }

 private:
  std::shared_ptr<BubbleMenuToMobileController> _toMobileController;

  Q_DISABLE_COPY_MOVE(BubbleMenuToMobileAnchor)
};
