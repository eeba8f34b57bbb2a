#include "bubble_menu_pc.h"

#include <QtWidgets/QWidget>

#include <functional>

#include "app_localizations.h"
#include "bubble_menu_panel_p.h"
#include "item/bubble_menu_item.h"
#include "l10n.h"

#include "bubble_menu_anchor.h"
#include "bubble_menu_buttons.h"
#include "bubble_menu_common.h"
#include "pexa_bubble_menu.h"

BubbleMenuPc::BubbleMenuPc(QWidget* bubble, BubbleMenuData menuData, BubbleMenuServices::MenuHandlers handlers)
    : _bubble(bubble), _menuData(std::move(menuData)), _handlers(std::move(handlers)) {}

BubbleMenuPc::~BubbleMenuPc() { delete _anchor.data(); }

Qt::LayoutDirection BubbleMenuPc::directionFor(double bubbleX, double windowWidth) {
  return bubbleX > windowWidth / 2 ? Qt::RightToLeft : Qt::LeftToRight;
}

BubbleMenuAnchor* BubbleMenuPc::rootAnchor() const { return _anchor.data(); }

BubbleMenuData BubbleMenuPc::currentData() const {
  // The toolbar's data is replaced by copies: read the one it shows now.
  if (auto* toolbar = qobject_cast<PexaBubbleMenu*>(_bubble.data())) return toolbar->menuData();
  return _menuData;
}

bool BubbleMenuPc::isOpen() const { return _anchor && _anchor->isOpen(); }

void BubbleMenuPc::build() {
  if (!_bubble) return;
  const QWidget* window = _bubble->window();
  const double x = _bubble->parentWidget() ? _bubble->mapTo(window, QPoint(0, 0)).x() : _bubble->x();
  const Qt::LayoutDirection direction = directionFor(x, window->width());
  if (_anchor && _anchor->textDirection() == direction) return;
  delete _anchor.data();
  const BubbleMenuStyle style = BubbleMenuCommon::getMenuStyle(_bubble);
  QPointer<BubbleMenuAnchor>* self = &_anchor;
  auto closeRootMenu = [self] {
    if (*self) (*self)->_close();
  };
  BubbleMenuAnchor::Options options;
  options.style = style;
  options.alignmentOffset = rootOffset();
  options.onOpen = _handlers.onOpen;
  options.onClose = _handlers.onClose;
  options.textDirection = direction;
  options.children = [this, style, direction, closeRootMenu](QWidget* column, BubbleMenuAnchor*) {
    const BubbleMenuData now = currentData();
    return bubbleMenuBuildEntries(BubbleMenuCommon::menuList(now.menuList, now.menuWidth, closeRootMenu), now, style,
                                  direction, column);
  };
  _anchor = new BubbleMenuAnchor(_bubble, std::move(options));
}

void BubbleMenuPc::open(const BubbleMenuPcOpenArguments& arguments) {
  if (isOpen()) return;
  build();
  if (_anchor) _anchor->_open(arguments);
}

void BubbleMenuPc::close() {
  if (_anchor) _anchor->_close();
}

namespace {

void collectPcMenuEntries(const BubbleMenuItemList& list, QList<std::shared_ptr<BubbleMenuItemModel>>& into) {
  for (const std::shared_ptr<BubbleMenuItemModel>& entry : list) {
    if (!entry) continue;
    into.append(entry);
    collectPcMenuEntries(entry->subList, into);
    collectPcMenuEntries(entry->collapsedList, into);
    collectPcMenuEntries(entry->labelList, into);
  }
}

// The one entry of `entries` that stands for the row's `shown` entry; none when none or several do.
std::shared_ptr<BubbleMenuItemModel> pcMenuEntryStandingFor(const BubbleMenuItemModel& shown,
                                                 const QList<std::shared_ptr<BubbleMenuItemModel>>& entries,
                                                 const AppLocalizations& l10n) {
  const std::optional<QString> title = shown.titleDisplay(l10n);
  std::shared_ptr<BubbleMenuItemModel> found;
  for (const std::shared_ptr<BubbleMenuItemModel>& entry : entries) {
    const bool same = shown.id ? entry->id == shown.id
                               : !entry->id && entry->type == shown.type && title && entry->titleDisplay(l10n) == title;
    if (!same) continue;
    if (found) return nullptr;
    found = entry;
  }
  return found;
}

}  // namespace

void BubbleMenuPc::menuDataChanged(const BubbleMenuData& data) {
  _menuData = data;
  if (!isOpen()) return;
  QList<std::shared_ptr<BubbleMenuItemModel>> entries;
  collectPcMenuEntries(data.menuList, entries);
  std::function<void(BubbleMenuAnchor*)> refresh = [&](BubbleMenuAnchor* anchor) {
    if (!anchor) return;
    if (BubbleMenuPanel* panel = anchor->_menuScopeNode()) {
      const AppLocalizations& l10n = getLocalizations(panel);
      for (BubbleMenuItem* row : panel->findChildren<BubbleMenuItem*>()) {
        const std::shared_ptr<BubbleMenuItemModel>& shown = row->options().model;
        // A row that opens a submenu keeps its entry: its open submenu hangs on it.
        if (!shown || row->_hasSubMenu()) continue;
        if (std::shared_ptr<BubbleMenuItemModel> now = pcMenuEntryStandingFor(*shown, entries, l10n)) row->showModel(now);
      }
    }
    for (BubbleMenuAnchor* child : anchor->_childAnchors()) refresh(child);
  };
  refresh(_anchor.data());
}
