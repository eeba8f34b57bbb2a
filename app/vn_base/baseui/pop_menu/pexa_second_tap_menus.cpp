/*
 * Opens a context menu at a press point by putting a freshly built surface into the window's root
 * overlay. `showMenus` closes the previous menu, picks the opening direction and inserts a new
 * entry, while row presses and outside presses both end in `dismiss`.
 */
#include "pop_menu/pexa_second_tap_menus.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QWidget>

#include <cmath>

#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "overlay/tap_region.h"
#include "pop_menu/device_list_secondtap_menus_widget.h"

PexaSecondTapMenus::PexaSecondTapMenus() = default;
PexaSecondTapMenus::~PexaSecondTapMenus() = default;

bool PexaSecondTapMenus::isShowing() const { return _entry && _entry->isInserted(); }

QWidget* PexaSecondTapMenus::menuWidget() const { return isShowing() ? _entry->widget() : nullptr; }

void PexaSecondTapMenus::dismiss() {
  if (_entry) _entry->remove();
}

void PexaSecondTapMenus::showMenus(SecTapMenuOptions options) {
  dismiss();
  _options = options;
  // Above every page of the window: the root overlay.
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::rootOf(options.context);
  // The old menu is already closed and `lastOptions` already holds the new request when this gives
  // up.
  if (overlay == nullptr) return;
  const QSize window = overlay->size();
  double x = options.position.x();
  const double y = options.position.y();
  // In a window 600 high with `height` 150, a press at y 500 is past 450 and opens upwards. The
  // layout below then subtracts the menu's real height, not 150.
  const bool upwards = y > window.height() - options.height;
  // In a window 800 wide with `width` 140, a press at x 700 is past 660, so the left edge becomes
  // 560.
  if (x > window.width() - options.width) x -= options.width;

  const double width = options.width;
  QList<PexaSecTapMenuItemModel> items = options.items;
  _entry = std::make_unique<vn::kit::OverlayEntry>([this, width, items](QWidget* parent) {
    auto* surface = new QWidget(parent);
    auto* layout = new QVBoxLayout(surface);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DeviceListSecondtapMenusWidget(
        width, items, [this](const PexaSecTapMenuItemModel&) { dismiss(); }, surface));
    new vn::kit::TapRegion(surface, QString(), [this](const QPoint&) { dismiss(); });
    return surface;
  });
  _entry->setLayout([x, y, upwards](const QSize&, QWidget* menu) {
    const QSize size = menu->sizeHint();
    const int left = int(std::lround(x));
    const int top = upwards ? int(std::lround(y)) - size.height() : int(std::lround(y));
    return QRect(QPoint(left, top), size);
  });
  overlay->insert(*_entry);
}

AppSecondTapMenusMgr& AppSecondTapMenusMgr::share() {
  static AppSecondTapMenusMgr holder;
  return holder;
}
