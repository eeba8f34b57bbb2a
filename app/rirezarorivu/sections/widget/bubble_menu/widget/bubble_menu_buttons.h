#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "bubble_menu_anchor.h"
#include "bubble_menu_common.h"
#include "bubble_menu_data.h"

class BubbleMenuItem;

// The interaction states a submenu entry's mouse cursor is resolved for.
struct BubbleSubmenuCursorStates {
  bool hovered = false;
  bool focused = false;
  bool disabled = false;
};
// The entry's cursor for its states; none leaves the cursor the platform shows.
using BubbleSubmenuCursorResolver = std::function<std::optional<Qt::CursorShape>(const BubbleSubmenuCursorStates&)>;

// An entry of a cascading menu that opens a submenu beside it: on hover (after the item's delay),
// on a click, from the keyboard, or when the focus reaches it. It is the focus node of its row
// and owns the anchor of its submenu.
class BubbleSubmenuButton : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    BubbleMenuStyle style;
    QPointF alignmentOffset;
    Qt::LayoutDirection textDirection = Qt::LeftToRight;
    BubbleMenuAnchor::EntriesBuilder children;
    double menuHeight = 0;
    std::optional<double> width;
    std::shared_ptr<BubbleMenuItemModel> model;
    BubbleMenuData menuData;
    BubbleSubmenuCursorResolver cursor;
    // An entry of the mobile host's menus (see BubbleToMobileSubmenuButton).
    bool toMobile = false;
    bool widePanel = false;
  };

  BubbleSubmenuButton(Options options, QWidget* parent);
  ~BubbleSubmenuButton() override;

  BubbleMenuAnchor* submenuAnchor() const { return _anchor.data(); }
  BubbleMenuItem* item() const { return _item; }
  bool _enabled() const;

  void handleHover(bool hovering);
  void toggleShowMenu();
  bool checkIsHoverIng() const;
  static void deleteFocus(BubbleMenuAnchor* parent);

 protected:
  // QWidget
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void _handleFocusChange();
  void resolveCursor();
  BubbleMenuPcOpenArguments openArguments() const;

  Options _options;
  std::shared_ptr<BubbleMenuAnchorController> _controller = std::make_shared<BubbleMenuAnchorController>();
  QPointer<BubbleMenuAnchor> _anchor;
  BubbleMenuItem* _item = nullptr;
  bool _focusPending = false;
  bool _hovered = false;

  Q_DISABLE_COPY_MOVE(BubbleSubmenuButton)
};

// The submenu entry of the menus for a mobile host: its submenu is of that family and opens
// without arguments; `widePanel` gives the submenu's panel the wide padding.
class BubbleToMobileSubmenuButton final : public BubbleSubmenuButton {
  Q_OBJECT

 public:
  BubbleToMobileSubmenuButton(Options options, QWidget* parent);
  ~BubbleToMobileSubmenuButton() override;

  Q_DISABLE_COPY_MOVE(BubbleToMobileSubmenuButton)
};

// A leaf entry of a cascading menu: the pointer over it focuses it, and leaving it for another
// row closes the submenus opened from its menu.
class BubbleMenuItemButton final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool enabled = false;
    bool closeOnActivate = false;
    std::optional<double> width;
    std::shared_ptr<BubbleMenuItemModel> model;
    BubbleMenuData menuData;
    std::function<void()> closeRootMenu;
  };

  BubbleMenuItemButton(Options options, QWidget* parent);
  ~BubbleMenuItemButton() override;

  BubbleMenuItem* item() const { return _item; }
  void _handleHover(bool hovering);
  void _handleSelect();

 protected:
  // QWidget
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void _handleFocusChange();

  Options _options;
  BubbleMenuItem* _item = nullptr;

  Q_DISABLE_COPY_MOVE(BubbleMenuItemButton)
};

// The entries of a PC menu built from the shared entry list.
QList<QWidget*> bubbleMenuBuildEntries(const QList<BubbleMenuEntry>& entries, const BubbleMenuData& data,
                                       const BubbleMenuStyle& style, Qt::LayoutDirection direction,
                                       QWidget* parent);
