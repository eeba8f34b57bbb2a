/*
 * Moves a content widget into a panel in the overlay layer and back, with the focus deciding how
 * long it stays there. showOverlay inserts an entry, whose panel comes from buildPanel, and asks
 * for the focus; focus arriving in the panel reports onShow, and the entry's focusLost leads
 * through handleFocusChange to hideOverlay and onHide. _closing mutes the handlers that closing
 * itself sets off. releaseContent must run before the panel goes, or an owner-given menuWidget
 * would go with it. A list shared by all menus records the open ones.
 */
#include "pexa_popup_menu.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include "kit/kit_interaction.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "overlay/tap_region.h"
#include "popup_menu/pexa_popup_menu_box.h"

using vn::kit::OverlayEntry;

namespace {

// The menus shown now, in the order they opened.
QList<QPointer<PexaPopupMenu>>& shownPopupMenus() {
  static QList<QPointer<PexaPopupMenu>> menus;
  return menus;
}

// Also drops entries whose menu has been destroyed, so the list is tidied on each open and close.
void forgetPopupMenu(PexaPopupMenu* menu) {
  shownPopupMenus().removeIf([menu](const QPointer<PexaPopupMenu>& shown) { return shown.isNull() || shown == menu; });
}

bool popupMenuContains(const QWidget* widget, const QWidget* candidate) {
  return widget != nullptr && candidate != nullptr && (widget == candidate || widget->isAncestorOf(candidate));
}

QVBoxLayout* popupMenuColumn(QWidget* widget) {
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

}  // namespace

PexaPopupMenu::PexaPopupMenu(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  popupMenuColumn(this);
  if (_options.child != nullptr) layout()->addWidget(_options.child);
  if (_options.menuWidget != nullptr) {
    _options.menuWidget->setParent(this);
    _options.menuWidget->hide();
  }
  // A tap on the target (a press its child does not take) toggles the menu.
  _interaction = new vn::kit::KitInteraction(this, {.takesTaps = true});
  _interaction->onPress = [this](QEvent*) { _shownAtPress = isShown(); };
  _interaction->onTap = [this] {
    // The press itself closed the menu (it took the focus): the tap does not open it again.
    if (_shownAtPress && !isShown()) return;
    toggleOverlay();
  };
  // The focus arriving anywhere inside the menu is the menu gaining it.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // Only the first arrival counts: moves between widgets inside the menu find _focused already
    // true. The loss comes from the entry's focusLost instead.
    if (!_focused && _panel && popupMenuContains(_panel, now)) handleFocusChange(true);
  });
}

PexaPopupMenu::~PexaPopupMenu() {
  // Should taking the entry down emit focusLost or removed, their handlers return at once and no
  // callback reaches the owner.
  _closing = true;
  forgetPopupMenu(this);
  releaseContent();
  _entry.reset();
}

void PexaPopupMenu::setOptions(Options options) {
  if (_options.child != nullptr && _options.child != options.child) delete _options.child;
  if (_options.menuWidget != nullptr && _options.menuWidget != options.menuWidget) {
    if (_content == _options.menuWidget) _content = nullptr;
    delete _options.menuWidget;
  }
  _options = std::move(options);
  if (_options.child != nullptr && _options.child->parentWidget() != this) layout()->addWidget(_options.child);
  if (_options.menuWidget != nullptr && _content != _options.menuWidget) {
    _options.menuWidget->setParent(this);
    _options.menuWidget->hide();
  }
  // Several calls within one event share a single queued rebuild; a closed menu needs none, as the
  // next opening takes the new content.
  if (!isShown() || _rebuildPending) return;
  // After the current event: a handler inside the menu may be running.
  _rebuildPending = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        _rebuildPending = false;
        rebuildContent();
      },
      Qt::QueuedConnection);
}

QSize PexaPopupMenu::sizeHint() const { return layout()->sizeHint(); }

QSize PexaPopupMenu::minimumSizeHint() const { return layout()->minimumSize(); }

QList<PexaPopupMenu*> PexaPopupMenu::activeOverlays() {
  QList<PexaPopupMenu*> menus;
  for (const QPointer<PexaPopupMenu>& menu : shownPopupMenus()) {
    if (menu) menus.append(menu);
  }
  return menus;
}

bool PexaPopupMenu::isShown() const { return _entry && _entry->isInserted(); }

QWidget* PexaPopupMenu::menuPanel() const { return isShown() ? _panel.data() : nullptr; }

QWidget* PexaPopupMenu::takeContent() {
  // menuWidget wins over menuBuilder, and an empty widget stands in when both give nothing, so
  // callers use the result without a null check.
  QWidget* content = _options.menuWidget;
  if (content == nullptr && _options.menuBuilder) content = _options.menuBuilder();
  return content != nullptr ? content : new QWidget;
}

void PexaPopupMenu::releaseContent() {
  // A content given by the owner outlives every opening; built ones go with their panel.
  if (_content && _content == _options.menuWidget) {
    _content->hide();
    _content->setParent(this);
  }
  _content = nullptr;
}

QWidget* PexaPopupMenu::buildPanel(QWidget* host) {
  auto* panel = new QWidget(host);
  panel->setFocusPolicy(Qt::StrongFocus);
  panel->setAttribute(Qt::WA_TranslucentBackground);
  QVBoxLayout* column = popupMenuColumn(panel);
  QWidget* content = takeContent();
  column->addWidget(content);
  content->show();
  _content = content;
  _panel = panel;
  if (auto* box = qobject_cast<PexaPopupMenuBox*>(content)) {
    _entry->setShadows(box->shadows(), PexaPopupMenuBox::kRadius);
  } else {
    // The entry is reused between openings, so shadows from an earlier box content are cleared.
    _entry->setShadows({}, 0);
  }
  new vn::kit::TapRegion(panel, QString::fromLatin1(kTapRegionGroup), [this](const QPoint& at) { tapOutside(at); });
  panel->adjustSize();
  return panel;
}

void PexaPopupMenu::rebuildContent() {
  // The rebuild was queued, and the menu may have closed since.
  if (!isShown() || !_panel) return;
  // The focus stays in the menu while its content is replaced.
  if (_entry->hasFocus()) _panel->setFocus(Qt::OtherFocusReason);
  // Read before releaseContent clears _content. Only a built content is deleted below: an
  // owner-given one has gone back to this widget, and one that setOptions deleted reads as null.
  QWidget* old = _content;
  releaseContent();
  if (old != nullptr && old != _options.menuWidget) delete old;
  QWidget* content = takeContent();
  _panel->layout()->addWidget(content);
  content->show();
  _content = content;
  placeMenu();
}

void PexaPopupMenu::placeMenu() {
  if (!_entry) return;
  // _options is read at each layout, not copied here, so anchors and offsets set later take effect
  // at the next one.
  _entry->setLayout([this](const QSize& overlaySize, QWidget* widget) {
    const QPointF offset = _options.offsetBuilder ? _options.offsetBuilder(_options.offset) : _options.offset;
    return vn::kit::followerLayout(this, _options.targetAnchor, _options.followerAnchor, offset)(overlaySize, widget);
  });
  _entry->trackGeometryOf(this);
}

void PexaPopupMenu::showOverlay() {
  if (!isShown()) {
    vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::of(this);
    if (overlay == nullptr) return;
    // Made once and kept, so a second opening does not double the connections.
    if (!_entry) {
      _entry = std::make_unique<OverlayEntry>([this](QWidget* host) { return buildPanel(host); });
      connect(_entry.get(), &OverlayEntry::focusLost, this, [this] { handleFocusChange(false); });
      connect(_entry.get(), &OverlayEntry::removed, this, &PexaPopupMenu::onEntryRemoved);
    }
    placeMenu();
    overlay->insert(*_entry);
    // Removing first puts the menu at the end of the list and keeps it from appearing twice.
    forgetPopupMenu(this);
    shownPopupMenus().append(this);
  }
  _entry->requestFocus();
}

void PexaPopupMenu::hideOverlay() {
  if (!isShown() || _closing) return;
  // clearFocus and remove below can come back through focusLost and removed; handleFocusChange and
  // onEntryRemoved return while this is set.
  _closing = true;
  forgetPopupMenu(this);
  // The focus goes nowhere, not to the next widget of the window.
  if (_entry->hasFocus()) {
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  }
  releaseContent();
  _entry->remove();
  _closing = false;
  // Still true only when the close did not start with a focus loss: in that case handleFocusChange
  // has already cleared it and reports onHide itself, so the owner hears once. _closing is false
  // again by now, so the callback may open the menu anew.
  if (_focused) {
    _focused = false;
    if (_options.onHide) {
      const std::function<void()> hidden = _options.onHide;
      hidden();
    }
  }
}

void PexaPopupMenu::toggleOverlay() {
  if (isShown()) {
    hideOverlay();
  } else {
    showOverlay();
  }
}

void PexaPopupMenu::dismissAllOverlays() {
  // Each close takes its menu out of the list.
  const QList<QPointer<PexaPopupMenu>> menus = shownPopupMenus();
  for (const QPointer<PexaPopupMenu>& menu : menus) {
    // An onHide run by an earlier close may have closed or destroyed a later menu.
    if (menu && menu->isShown()) menu->hideOverlay();
  }
}

void PexaPopupMenu::handleFocusChange(bool focused) {
  if (_closing || focused == _focused) return;
  _focused = focused;
  if (!focused) hideOverlay();
  const std::function<void()> report = focused ? _options.onShow : _options.onHide;
  if (report) report();
}

void PexaPopupMenu::onEntryRemoved() {
  if (_closing) return;
  // The overlay's host went away and took the menu with it.
  forgetPopupMenu(this);
  _content = nullptr;
  _focused = false;
}

void PexaPopupMenu::tapOutside(const QPoint& globalPosition) {
  // A press on the target is the target's: its tap closes the menu.
  if (rect().contains(mapFromGlobal(globalPosition)) && isVisible()) return;
  hideOverlay();
}

