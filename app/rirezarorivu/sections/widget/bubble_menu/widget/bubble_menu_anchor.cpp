/*
 * Keeps a tree of menu anchors and shows each anchor's panel as an entry in the window's overlay.
 * An anchor finds its parent once, at construction, by walking up the widgets to one whose marker
 * property names an anchor. Opening goes through the parent, which first closes its other
 * children; closing works downwards through the children before the anchor removes its own panel.
 * An anchor counts as open exactly while it owns an overlay entry. The cascades for a mobile host
 * use their own marker, so the two families never link to each other, and their root closes when
 * the window changes size.
 */
#include "bubble_menu_anchor.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

#include "bubble_menu_anchor_state_manager.h"
#include "bubble_menu_layout.h"
#include "bubble_menu_panel_p.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "overlay/tap_region.h"
#include "tooltip/tooltip_tap_group.h"

namespace {

// The property by which a widget names the anchor of the menu it belongs to, one per family.
constexpr char kBubbleAnchorMarker[] = "vnBubbleMenuAnchor";
constexpr char kBubbleToMobileAnchorMarker[] = "vnBubbleMenuToMobileAnchor";

// The search starts at `context` itself, so an opener finds its own anchor. A caller that wants
// the anchor above has to start from the parent widget, as the constructor does.
BubbleMenuAnchor* bubbleAnchorByMarker(const QWidget* context, const char* marker) {
  for (const QWidget* w = context; w; w = w->parentWidget()) {
    const QVariant value = w->property(marker);
    if (value.isValid()) {
      if (auto* anchor = qobject_cast<BubbleMenuAnchor*>(value.value<QObject*>())) return anchor;
    }
  }
  return nullptr;
}

// The pointer clears itself when the anchor is destroyed, so it can't be left pointing at a
// deleted root.
QPointer<BubbleMenuAnchor>& openedBubbleRootAnchor() {
  static QPointer<BubbleMenuAnchor> anchor;
  return anchor;
}

}  // namespace

bool BubbleMenuAnchorController::isOpen() const { return _anchorState && _anchorState->isOpen(); }

void BubbleMenuAnchorController::open(const BubbleMenuPcOpenArguments& arguments) {
  if (_anchorState) _anchorState->_open(arguments);
}

void BubbleMenuAnchorController::close() {
  if (_anchorState) _anchorState->_close();
}

BubbleMenuAnchor::BubbleMenuAnchor(QWidget* opener, Options options)
    : QObject(opener), _opener(opener), _options(std::move(options)) {
  // A controller passed in is redirected to this anchor, even if it was driving another one.
  _controller = _options.controller ? _options.controller : std::make_shared<BubbleMenuAnchorController>();
  _controller->_anchorState = this;
  if (_opener) {
    const char* marker = _options.toMobile ? kBubbleToMobileAnchorMarker : kBubbleAnchorMarker;
    // The link has to exist before tapGroup() is called below: the group is asked of the root, and
    // without its parent a submenu would take itself for the root. The opener must therefore
    // already sit in its parent widget when the anchor is made.
    _parent = bubbleAnchorByMarker(_opener->parentWidget(), marker);
    if (_parent) _parent->_addChild(this);
    _opener->setProperty(marker, QVariant::fromValue<QObject*>(this));
    if (_options.toMobile) {
      // A resize or a turn of the device closes the cascade.
      _watchedWindow = _opener->window();
      // Gives the first resize event a size to compare with.
      _viewSize = _watchedWindow->size();
      _watchedWindow->installEventFilter(this);
    }
    // A press outside the whole cascade closes what this menu opened.
    new vn::kit::TapRegion(_opener, tapGroup(), [this](const QPoint&) { _closeChildren(); });
  }
}

BubbleMenuAnchor::~BubbleMenuAnchor() {
  // Closes while the parent link still stands, because _close() uses it to tell a root from a
  // submenu. Passing true keeps the parent from being notified, but onClose still runs.
  if (isOpen()) _close(true);
  if (_parent) _parent->_removeChild(this);
  // Children that outlive this anchor become roots.
  for (const QPointer<BubbleMenuAnchor>& child : std::as_const(_children)) {
    if (child) child->_parent = nullptr;
  }
  _children.clear();
  // Another anchor may have taken over the controller since; its link must stay.
  if (_controller && _controller->_anchorState == this) _controller->_anchorState = nullptr;
}

BubbleMenuAnchor* BubbleMenuAnchor::_maybeOf(const QWidget* context) {
  return bubbleAnchorByMarker(context, kBubbleAnchorMarker);
}

BubbleMenuAnchor* BubbleMenuAnchor::_maybeOfToMobile(const QWidget* context) {
  return bubbleAnchorByMarker(context, kBubbleToMobileAnchorMarker);
}

BubbleMenuAnchor* BubbleMenuAnchor::_maybeOfFamily(const QWidget* context, const BubbleMenuAnchor* like) {
  return like && like->isToMobile() ? _maybeOfToMobile(context) : _maybeOf(context);
}

bool BubbleMenuAnchor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _watchedWindow && event->type() == QEvent::Resize) {
    _didChangeViewSize(static_cast<QWidget*>(watched)->size());
  }
  return QObject::eventFilter(watched, event);
}

// Compares sizes, so a resize event that repeats the same size closes nothing, while 400x800
// turning to 800x400 closes the cascade. Each mobile anchor filters the window's events, and once
// one of them has closed the root, the others find it closed and do nothing.
void BubbleMenuAnchor::_didChangeViewSize(const QSize& size) {
  const std::optional<QSize> before = _viewSize;
  _viewSize = size;
  if (before && *before != size) {
    BubbleMenuAnchor* root = _root();
    if (root->isOpen()) root->_close();
  }
}

bool BubbleMenuToMobileController::isOpen() const { return _anchorState && _anchorState->isOpen(); }

void BubbleMenuToMobileController::open() {
  if (_anchorState) _anchorState->_open();
}

void BubbleMenuToMobileController::close() {
  if (_anchorState) _anchorState->_close();
}

// The family flag is set before the base constructor runs, because that constructor picks the
// marker and decides from the flag whether to watch the window.
BubbleMenuToMobileAnchor::BubbleMenuToMobileAnchor(QWidget* opener, Options options,
                                                   std::shared_ptr<BubbleMenuToMobileController> controller)
    : BubbleMenuAnchor(opener, [&options] {
        options.toMobile = true;
        return std::move(options);
      }()),
      _toMobileController(controller ? std::move(controller) : std::make_shared<BubbleMenuToMobileController>()) {
  _toMobileController->_anchorState = this;
}

// Runs before the base destructor, so during the onClose call made there this controller already
// reports closed.
BubbleMenuToMobileAnchor::~BubbleMenuToMobileAnchor() {
  if (_toMobileController && _toMobileController->_anchorState == this) _toMobileController->_anchorState = nullptr;
}

BubbleMenuAnchor* BubbleMenuAnchor::_openedRootAnchor() { return openedBubbleRootAnchor().data(); }

bool BubbleMenuAnchor::isOpen() const { return _overlayEntry != nullptr; }

BubbleMenuAnchor* BubbleMenuAnchor::_root() {
  BubbleMenuAnchor* anchor = this;
  while (anchor->_parent) anchor = anchor->_parent;
  return anchor;
}

BubbleMenuAnchor* BubbleMenuAnchor::_topLevel() {
  BubbleMenuAnchor* anchor = this;
  while (anchor->_parent && anchor->_parent->_isTopLevel()) anchor = anchor->_parent;
  return anchor;
}

// Returns the live children in the order they registered, which is the order the sibling lookups
// step through. The result is a copy, so the list of children may change while a caller loops over
// it.
QList<BubbleMenuAnchor*> BubbleMenuAnchor::_childAnchors() const {
  QList<BubbleMenuAnchor*> out;
  for (const QPointer<BubbleMenuAnchor>& child : _children) {
    if (child) out.append(child.data());
  }
  return out;
}

// Doesn't wrap around: with siblings A, B and C, the next after C is null, as is the one before A.
// A root has no siblings.
BubbleMenuAnchor* BubbleMenuAnchor::_nextSibling() const {
  if (!_parent) return nullptr;
  const QList<BubbleMenuAnchor*> siblings = _parent->_childAnchors();
  const qsizetype i = siblings.indexOf(const_cast<BubbleMenuAnchor*>(this));
  return i >= 0 && i + 1 < siblings.size() ? siblings[i + 1] : nullptr;
}

BubbleMenuAnchor* BubbleMenuAnchor::_previousSibling() const {
  if (!_parent) return nullptr;
  const QList<BubbleMenuAnchor*> siblings = _parent->_childAnchors();
  const qsizetype i = siblings.indexOf(const_cast<BubbleMenuAnchor*>(this));
  return i > 0 ? siblings[i - 1] : nullptr;
}

BubbleMenuPanel* BubbleMenuAnchor::_menuScopeNode() const { return _panel.data(); }

// Null while the menu is closed and also when an open panel has no focusable entry.
QWidget* BubbleMenuAnchor::_firstItemFocusNode() const {
  if (!_panel) return nullptr;
  const QList<QWidget*> entries = _panel->focusableEntries();
  return entries.isEmpty() ? nullptr : entries.first();
}

void BubbleMenuAnchor::_focusButton() {
  if (_options.buttonFocusNode) _options.buttonFocusNode->setFocus(Qt::OtherFocusReason);
}

// Focus that lies outside this panel is left alone.
void BubbleMenuAnchor::unfocusPanel() {
  if (!_panel || !_panel->holdsFocus()) return;
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
}

QString BubbleMenuAnchor::tapGroup() { return vn::kit::TapRegion::groupOf(_root()); }

void BubbleMenuAnchor::_addChild(BubbleMenuAnchor* child) {
  if (!_children.contains(child)) _children.append(child);
}

void BubbleMenuAnchor::_removeChild(BubbleMenuAnchor* child) { _children.removeAll(child); }

// Climbs to the root and asks the opener at each level to repaint. update() only queues the paint,
// which is why _open() can call this before its overlay entry exists.
void BubbleMenuAnchor::_childChangedOpenState() {
  if (_parent) _parent->_childChangedOpenState();
  // The entry that opened this menu shows whether its submenu is open.
  if (_opener) _opener->update();
}

// Opening an open menu changes nothing, so its earlier arguments stay in force. Only a root
// records itself and its tap group as open; a submenu has its siblings closed instead.
void BubbleMenuAnchor::_open(const BubbleMenuPcOpenArguments& arguments) {
  if (isOpen() || !_opener) return;
  if (_parent) {
    _parent->_closeChildren();
  } else {
    // The mobile host's cascades leave the PC menu's open root alone.
    if (!_options.toMobile) openedBubbleRootAnchor() = this;
    vn::kit::setOpenBubbleMenuGroup(tapGroup());
  }
  if (_parent) _parent->_childChangedOpenState();
  // The mobile host's panels open without arguments: no forced placement, title bar or full screen.
  _arguments = _options.toMobile ? BubbleMenuPcOpenArguments{} : arguments;
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::rootOf(_opener);
  if (!overlay) return;
  // The panel is stored before the entries are built, so the entries' builder can already reach it
  // through the anchor it is given.
  _overlayEntry = std::make_unique<vn::kit::OverlayEntry>([this](QWidget* parent) -> QWidget* {
    auto* panel = new BubbleMenuPanel(this, parent);
    _panel = panel;
    if (_options.children) panel->setEntries(_options.children(panel->column(), this));
    return panel;
  });
  _overlayEntry->setLayout([this, overlay](const QSize& overlaySize, QWidget* widget) -> QRect {
    auto* panel = qobject_cast<BubbleMenuPanel*>(widget);
    if (!panel || !_opener) return {};
    const double t = _arguments.bodyTitleBarHeight;
    const std::optional<QRect> anchorRect = vn::kit::rectInOverlay(_opener, overlay);
    // The mobile host's panels may take the whole overlay.
    const int inset = _options.toMobile ? 0 : 16;
    // The room the panel may take. In an overlay of 1280x800 with a title bar of 28, a PC menu
    // gets 1264x756. The lower bound of 0 keeps a tiny overlay from giving a negative size.
    const QSize limit(std::max(0, overlaySize.width() - inset), std::max(0, int(overlaySize.height() - inset - t)));
    const QSize size = panel->sizeFor(limit);
    BubbleMenuLayout layout;
    layout.anchorRect = anchorRect ? QRectF(*anchorRect) : QRectF();
    layout.textDirection = _options.textDirection;
    if (_options.style.alignment) {
      // Turns Qt flags into a point where -1 is left or top, 1 is right or bottom, and 0 means
      // neither was given: left with bottom becomes (-1, 1).
      const Qt::Alignment a = *_options.style.alignment;
      layout.alignment = QPointF(a & Qt::AlignLeft ? -1 : a & Qt::AlignRight ? 1 : 0,
                                 a & Qt::AlignTop ? -1 : a & Qt::AlignBottom ? 1 : 0);
    } else {
      // The root set opens below the start corner, the menu set beside the end corner.
      layout.alignment = _parent ? QPointF(1, -1) : QPointF(-1, 1);
    }
    layout.alignmentOffset = _options.alignmentOffset;
    layout.avoidBounds = BubbleDisplayFeatures::bounds();
    layout.parentIsVertical = _parent != nullptr;
    // Only a size with both sides above 0 is handed on; otherwise the layout keeps its own
    // default.
    if (_arguments.menuExpandSize.isValid() && !_arguments.menuExpandSize.isEmpty()) {
      layout.menuExpandSize = _arguments.menuExpandSize;
    }
    layout.isForceCol = _arguments.isForceCol;
    layout.isForceRow = _arguments.isForceRow;
    layout.menuOutType = _arguments.menuOutType;
    layout.topOffset = t;
    layout.rootPCMenu = _arguments.rootPCMenu;
    layout.toMobile = _options.toMobile;
    if (_options.toMobile) layout.verticalPadding = 0;
    const QPointF p = layout.getPositionForChild(QSizeF(limit), QSizeF(size));
    // The layout box starts the title bar's height below the overlay's top.
    return {QPoint(int(std::lround(p.x())), int(std::lround(p.y() + t))), size};
  });
  _overlayEntry->trackGeometryOf(_opener);
  overlay->insert(*_overlayEntry);
  // Called last, so the callback already sees the menu as open.
  if (_options.onOpen) _options.onOpen();
}

// The order matters: children close while this menu still stands, focus is dropped while the panel
// is still known, and onClose runs once everything has been taken down.
void BubbleMenuAnchor::_close(bool inDispose) {
  if (!isOpen()) return;
  if (!_parent) {
    if (!_options.toMobile && openedBubbleRootAnchor() == this) openedBubbleRootAnchor() = nullptr;
    // The comparison protects a cascade opened later: if its group is the recorded one by now,
    // closing this root leaves the record alone.
    if (vn::kit::openBubbleMenuGroup() == tapGroup()) vn::kit::setOpenBubbleMenuGroup(QString());
  }
  _closeChildren(inDispose);
  unfocusPanel();
  // Moving the entry out makes isOpen() false before the panel is removed, so a nested call to
  // _close() during the removal returns at once.
  std::unique_ptr<vn::kit::OverlayEntry> entry = std::move(_overlayEntry);
  entry->remove();
  _panel = nullptr;
  _panelHovered = false;
  // The entry's widget goes after the current event; the entry object may go now.
  entry.reset();
  // Skipped during destruction, when the parent shouldn't be called back.
  if (!inDispose && _parent) _parent->_childChangedOpenState();
  if (_options.onClose) _options.onClose();
}

// Each child closes its own children in turn, so the whole subtree goes while this anchor's panel
// stays open.
void BubbleMenuAnchor::_closeChildren(bool inDispose) {
  const QList<BubbleMenuAnchor*> children = _childAnchors();
  for (BubbleMenuAnchor* child : children) {
    // Clearing the focus sends events whose handlers may delete the child, so it is checked again
    // before it is closed.
    QPointer<BubbleMenuAnchor> alive = child;
    child->unfocusPanel();
    if (alive) child->_close(inDispose);
  }
}

// Takes the focus only if the panel doesn't hold it yet, so an entry that is already focused keeps
// it.
void BubbleMenuAnchor::_onPanelEnter() {
  BubbleMenuAnchorStateManager::_instance().setIsOpen(true);
  _panelHovered = true;
  if (_panel && !_panel->holdsFocus()) _panel->requestFocus();
}

void BubbleMenuAnchor::_onPanelExit() {
  // The callback holds a guarded pointer, so it does nothing if the anchor has been destroyed by
  // the time it runs.
  QPointer<BubbleMenuAnchor> self = this;
  BubbleMenuAnchorStateManager::_instance().setIsOpen(false, [self](bool isOpen) {
    // If the state is reported as open again, for example because the pointer has entered another
    // panel, the submenus stay. Otherwise only the menus below this panel close, not the panel
    // itself.
    if (!self || isOpen) return;
    self->unfocusPanel();
    self->_closeChildren();
  });
  _panelHovered = false;
}
