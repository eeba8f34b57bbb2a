/*
 * Builds the rows of a cascading menu as focusable widgets, each wrapping a BubbleMenuItem that
 * gets the row's press and hover callbacks. A submenu row owns an anchor and opens or closes it
 * through a shared controller; a leaf row looks up the anchor of the menu it sits in. Keyboard
 * focus ties the two together: hovering moves it, gaining it opens a submenu and losing it can
 * close one. Entry lists become rows through a function that a submenu's builder calls again for
 * its own column.
 */
#include "bubble_menu_buttons.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include "bubble_menu_panel_p.h"
#include "bubble_menu_services.h"
#include "item/bubble_menu_item.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The walk starts at `widget` itself, so a widget counts as inside itself; a null `widget` is
// inside nothing.
bool bubbleButtonIsInside(const QWidget* widget, const QWidget* ancestor) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (w == ancestor) return true;
  }
  return false;
}

QVBoxLayout* bubbleButtonLayout(QWidget* button) {
  auto* layout = new QVBoxLayout(button);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

bool bubbleIsActivationKey(const QKeyEvent* event) {
  return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
}

}  // namespace

// The press and hover callbacks are chosen once, here: an entry whose subList is empty gets none,
// though it still has an anchor and can take the focus.
BubbleSubmenuButton::BubbleSubmenuButton(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"bubbleSubmenuButton"_s);
  setFocusPolicy(Qt::StrongFocus);
  auto* layout = bubbleButtonLayout(this);
  const bool enabled = _enabled();
  BubbleMenuItem::Options item{.model = _options.model,
                               .width = _options.width,
                               .onPressed = enabled ? std::function<void()>([this] { toggleShowMenu(); }) : nullptr,
                               .onHover = enabled ? std::function<void(bool)>([this](bool h) { handleHover(h); }) : nullptr,
                               .closeMenu = {},
                               .menuData = _options.menuData,
                               .isPcMenu = true,
                               .isHovering = [this] { return checkIsHoverIng(); }};
  _item = new BubbleMenuItem(std::move(item), this);
  layout->addWidget(_item);
  if (_item->isHidden()) hide();
  BubbleMenuAnchor::Options anchor{.controller = _controller,
                                   .buttonFocusNode = this,
                                   .style = _options.style,
                                   .alignmentOffset = _options.alignmentOffset,
                                   .onOpen = {},
                                   .onClose = {},
                                   .textDirection = _options.textDirection,
                                   .children = _options.children,
                                   .menuHeight = _options.menuHeight,
                                   .toMobile = _options.toMobile,
                                   .widePanel = _options.widePanel};
  _anchor = _options.toMobile ? new BubbleMenuToMobileAnchor(this, std::move(anchor))
                              : new BubbleMenuAnchor(this, std::move(anchor));
}

BubbleToMobileSubmenuButton::BubbleToMobileSubmenuButton(Options options, QWidget* parent)
    : BubbleSubmenuButton(
          [&options] {
            // Set before the base constructor runs, because that constructor picks the anchor's
            // class from this flag; setting it in the body below would be too late.
            options.toMobile = true;
            return std::move(options);
          }(),
          parent) {
  setObjectName(u"bubbleToMobileSubmenuButton"_s);
}

BubbleToMobileSubmenuButton::~BubbleToMobileSubmenuButton() = default;

BubbleSubmenuButton::~BubbleSubmenuButton() {
  // The anchor goes first, while this widget is still whole.
  delete _anchor.data();
}

// Looks at the submenu's items alone; the model's own `disabled` flag counts only for the cursor.
bool BubbleSubmenuButton::_enabled() const { return _options.model && !_options.model->subList.isEmpty(); }

BubbleMenuPcOpenArguments BubbleSubmenuButton::openArguments() const {
  BubbleMenuPcOpenArguments arguments;
  // The mobile host's submenus open without arguments.
  if (_options.toMobile) return arguments;
  arguments.bodyTitleBarHeight = _options.menuData.bodyTitleBarHeight;
  arguments.isFullScreen = _options.menuData.isFullScreen;
  arguments.rootPCMenu = false;
  return arguments;
}

// Entering opens the submenu, takes the focus from the panels under the same parent and then
// focuses the button. Leaving closes the submenu unless the pointer is already over its panel.
void BubbleSubmenuButton::handleHover(bool hovering) {
  if (!_anchor) return;
  if (hovering) {
    _controller->open(openArguments());
    deleteFocus(_anchor->_parentAnchor());
    _anchor->_focusButton();
    return;
  }
  // The pointer went on into the submenu: it stays.
  if (_anchor->panelHovered()) return;
  _anchor->unfocusPanel();
  _anchor->_close();
}

// While one focus request is queued no second is added: open, close and open again before the
// event loop runs still gives a single one. The timer is bound to this widget, so it does not fire
// once the row is destroyed.
void BubbleSubmenuButton::toggleShowMenu() {
  if (!_controller->anchor()) return;
  if (_controller->isOpen()) {
    _controller->close();
    return;
  }
  _controller->open(openArguments());
  if (_focusPending) return;
  _focusPending = true;
  // After the next frame the submenu's entry takes the focus.
  QTimer::singleShot(0, this, [this] {
    _focusPending = false;
    // The anchor is checked again because it may have gone between the click and this tick.
    if (_anchor) _anchor->_focusButton();
  });
}

// A null parent is accepted and does nothing. Each opener is repainted because its
// checkIsHoverIng() answer depends on where the focus is and may just have changed.
void BubbleSubmenuButton::deleteFocus(BubbleMenuAnchor* parent) {
  if (!parent) return;
  for (BubbleMenuAnchor* child : parent->_childAnchors()) {
    child->unfocusPanel();
    if (child->opener()) child->opener()->update();
  }
}

// Keeps the row marked while the user works further down the cascade: the focus may be in its own
// panel or in one opened from there. With rows A > B > C, A still answers true while the focus is
// in the panel B opened.
bool BubbleSubmenuButton::checkIsHoverIng() const {
  if (!_anchor) return false;
  QWidget* focus = QApplication::focusWidget();
  if (BubbleMenuPanel* panel = _anchor->_menuScopeNode(); panel && panel->holdsFocus()) return true;
  for (BubbleMenuAnchor* child : _anchor->_childAnchors()) {
    BubbleMenuPanel* panel = child->_menuScopeNode();
    if (panel && bubbleButtonIsInside(focus, panel)) return true;
  }
  return false;
}

void BubbleSubmenuButton::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
  resolveCursor();
  _handleFocusChange();
}

// Qt switches the focus widget before it sends this event, so hasFocus() is already false and the
// handler can tell whether the focus went into the submenu's panel.
void BubbleSubmenuButton::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
  resolveCursor();
  _handleFocusChange();
}

void BubbleSubmenuButton::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  // Feeds the cursor only; opening on hover goes through the item's onHover callback.
  _hovered = true;
  resolveCursor();
}

void BubbleSubmenuButton::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  _hovered = false;
  resolveCursor();
}

// Runs on focus and hover changes. Without a resolver, or when it returns no shape, a cursor set
// earlier is removed, so the row shows its parent's again. An entry with two subitems but
// `disabled` set is reported as disabled here, although _enabled() is true.
void BubbleSubmenuButton::resolveCursor() {
  const std::optional<Qt::CursorShape> shape =
      _options.cursor ? _options.cursor({.hovered = _hovered,
                                         .focused = hasFocus(),
                                         .disabled = !_enabled() || (_options.model && _options.model->disabled)})
                      : std::nullopt;
  if (shape) {
    setCursor(*shape);
  } else if (testAttribute(Qt::WA_SetCursor)) {
    unsetCursor();
  }
}

void BubbleSubmenuButton::keyPressEvent(QKeyEvent* event) {
  // Auto-repeat is left to the base class, so holding the key activates the row once instead of
  // toggling the submenu over and over.
  if (bubbleIsActivationKey(event) && !event->isAutoRepeat()) {
    if (_item) _item->activate();
    return;
  }
  QWidget::keyPressEvent(event);
}

void BubbleSubmenuButton::_handleFocusChange() {
  const BubbleMenuItemModel* m = _options.model.get();
  VnLogger::debug(u"[bubble_menu_buttons] [_handleFocusChange] MENUModel2: %1,title: %2"_s.arg(
      m && m->id ? QString::number(*m->id) : u"null"_s, m && m->title ? *m->title : QString()));
  if (m && m->id == 100) {
    BubbleMenuServices::instance().trackPage(u"远程电脑桌面"_s, u"远程电脑桌面_桌面"_s);
  }
  if (!_anchor || !_enabled()) return;
  const bool focused = hasFocus();
  // The isOpen() checks keep a focus change from repeating what a hover or click has already done.
  if (focused && !_controller->isOpen()) {
    _controller->open(openArguments());
  } else if (!focused && _controller->isOpen()) {
    BubbleMenuPanel* panel = _anchor->_menuScopeNode();
    // Focus that moved into the submenu's own panel must not close it, or the keyboard could never
    // enter the submenu.
    if (!panel || !panel->holdsFocus()) _controller->close();
  }
}

// A row that is not enabled gets no press or hover callback, but the focus policy is set
// regardless, so Tab or a click can still focus it.
BubbleMenuItemButton::BubbleMenuItemButton(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"bubbleMenuItemButton"_s);
  const bool enabled = _options.enabled;
  setFocusPolicy(Qt::StrongFocus);
  auto* layout = bubbleButtonLayout(this);
  BubbleMenuItem::Options item{.model = _options.model,
                               .width = _options.width,
                               .onPressed = enabled ? std::function<void()>([this] { _handleSelect(); }) : nullptr,
                               .onHover = enabled ? std::function<void(bool)>([this](bool h) { _handleHover(h); }) : nullptr,
                               .closeMenu = _options.closeRootMenu,
                               .menuData = _options.menuData,
                               .isPcMenu = true,
                               .isHovering = {}};
  _item = new BubbleMenuItem(std::move(item), this);
  layout->addWidget(_item);
  if (_item->isHidden()) hide();
}

BubbleMenuItemButton::~BubbleMenuItemButton() = default;

// Leaving needs no action: the focus stays until another widget takes it, and the loss then closes
// the open submenus.
void BubbleMenuItemButton::_handleHover(bool hovering) {
  if (hovering) setFocus(Qt::MouseFocusReason);
}

void BubbleMenuItemButton::_handleSelect() {
  if (!_options.closeOnActivate) return;
  // Closes from the root anchor, so the whole cascade goes and not just the panel holding this
  // row.
  if (BubbleMenuAnchor* anchor = BubbleMenuAnchor::_maybeOf(this)) anchor->_root()->_close();
}

void BubbleMenuItemButton::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
  _handleFocusChange();
}

void BubbleMenuItemButton::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
  _handleFocusChange();
}

void BubbleMenuItemButton::keyPressEvent(QKeyEvent* event) {
  if (bubbleIsActivationKey(event) && !event->isAutoRepeat()) {
    if (_item) _item->activate();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Only a loss of focus acts. Qt sends it before the next row's focus-in, so the old submenus are
// closed before a neighbouring submenu row handles its own focus.
void BubbleMenuItemButton::_handleFocusChange() {
  const BubbleMenuItemModel* m = _options.model.get();
  VnLogger::debug(u"[bubble_menu_buttons] [_handleFocusChange] MENUModel1: %1,title: %2"_s.arg(
      m && m->id ? QString::number(*m->id) : u"null"_s, m && m->title ? *m->title : QString()));
  if (hasFocus()) return;
  if (BubbleMenuAnchor* anchor = BubbleMenuAnchor::_maybeOf(this)) anchor->_closeChildren();
}

// Makes one row per entry, in order, as children of `parent`; placing them in a layout is left to
// the caller.
QList<QWidget*> bubbleMenuBuildEntries(const QList<BubbleMenuEntry>& entries, const BubbleMenuData& data,
                                       const BubbleMenuStyle& style, Qt::LayoutDirection direction,
                                       QWidget* parent) {
  QList<QWidget*> out;
  for (const BubbleMenuEntry& entry : entries) {
    if (entry.kind == BubbleMenuEntry::Kind::submenu) {
      const QList<BubbleMenuEntry> children = entry.children;
      BubbleSubmenuButton::Options o;
      o.style = style;
      o.alignmentOffset = entry.submenuOffset;
      o.textDirection = direction;
      // Everything is captured by value because the builder can run after this call has returned,
      // when the references passed in may be dead. Nested rows are made only when it runs: a
      // button and a submenu of two entries give two widgets now, and the other two later in the
      // submenu's column.
      o.children = [children, data, style, direction](QWidget* column, BubbleMenuAnchor*) {
        return bubbleMenuBuildEntries(children, data, style, direction, column);
      };
      o.menuHeight = entry.menuHeight;
      o.width = entry.width;
      o.model = entry.item;
      o.menuData = data;
      out.append(new BubbleSubmenuButton(std::move(o), parent));
    } else {
      out.append(new BubbleMenuItemButton({.enabled = entry.enabled,
                                           .closeOnActivate = entry.closeOnActivation,
                                           .width = entry.width,
                                           .model = entry.item,
                                           .menuData = data,
                                           .closeRootMenu = entry.closeRootMenu},
                                          parent));
    }
  }
  return out;
}
