/*
 * Keeps the host menu's overlay entry and the options of its latest opening in one static state.
 * showMenus() closes what is open, builds a new entry and inserts it, and dismiss() takes it out
 * again. The placement is fixed from the tap when the entry is built, and becomes a rectangle once
 * the menu's size is known.
 */
#include "host_second_tap_menu_mgr.h"

#include <QtCore/QTimer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QWidget>

#include "device_list_host_secondtap_menus_widget.h"
#include "host_row_action_services.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "overlay/tap_region.h"

namespace {

// Both members outlive a dismissal, so options() still gives the last opening. Ask isShowing()
// whether a menu is up.
struct MenuState {
  std::unique_ptr<vn::kit::OverlayEntry> entry;
  std::optional<HostSecondTapMenuOptions> options;
};

MenuState& state() {
  static MenuState menu;
  return menu;
}

}  // namespace

QRect HostSecondTapMenuMgr::Placement::rectFor(QSize menu) const {
  const QPoint topLeft = upwards ? QPoint(anchor.x(), anchor.y() - menu.height()) : anchor;
  return {topLeft, menu};
}

// Both comparisons are strict. In a 1000 by 800 window a tap at (900, 600) is past 520 and past
// 860, so the menu opens upwards and leftwards from anchor (760, 600). A tap at y = 520 still
// opens downwards.
HostSecondTapMenuMgr::Placement HostSecondTapMenuMgr::place(QSize window, QPoint tap) {
  Placement placement;
  placement.upwards = tap.y() > window.height() - kUpwardsWithin;
  placement.openToLeft = tap.x() > window.width() - kLeftWithin;
  placement.anchor = QPoint(placement.openToLeft ? tap.x() - kLeftWithin : tap.x(), tap.y());
  return placement;
}

void HostSecondTapMenuMgr::showMenus(HostSecondTapMenuOptions options) {
  HostRowActionServices::instance().closeGroupPopMenu();
  dismiss();
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::rootOf(options.context.data());
  // Without an overlay nothing opens, but the previous menu has already been closed.
  if (overlay == nullptr) return;
  state().entry = _createOverlayEntry(std::move(options), overlay->size());
  overlay->insert(*state().entry);
}

std::unique_ptr<vn::kit::OverlayEntry> HostSecondTapMenuMgr::_createOverlayEntry(HostSecondTapMenuOptions options,
                                                                                 QSize window) {
  state().options = options;
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::rootOf(options.context.data());
  // The tap is global, while place() compares it with the overlay's size, so it has to be mapped
  // first.
  const QPoint tap = overlay != nullptr && overlay->host() != nullptr ? overlay->host()->mapFromGlobal(options.globalPosition) : options.globalPosition;
  const Placement placement = place(window, tap);
  auto entry = std::make_unique<vn::kit::OverlayEntry>([options, placement](QWidget* parent) {
    auto* surface = new QWidget(parent);
    auto* layout = new QVBoxLayout(surface);
    layout->setContentsMargins(0, 0, 0, 0);
    DeviceListHostSecondtapMenusWidget::Options menu;
    menu.context = options.context;
    menu.group = options.group;
    menu.host = options.host;
    menu.openToLeft = placement.openToLeft;
    menu.onFinish = options.onItemFinished;
    menu.onTap = [options](const DeviceListSecondtapMenuItemModel& item) {
      // The selection is reported before the menu goes, so menuWidget() still works inside the
      // callback.
      if (options.onItemSelected) options.onItemSelected(options.host, item);
      if (item.type != DeviceListSecondtapMenuType::moveToGroup) dismiss();
    };
    layout->addWidget(new DeviceListHostSecondtapMenusWidget(std::move(menu), surface));
    const std::function<void()> onDismiss = options.onDismiss;
    new vn::kit::TapRegion(surface, QString(), [onDismiss](const QPoint&) {
      if (onDismiss) onDismiss();
      dismiss();
    });
    return surface;
  });
  // Using the menu's own size hint keeps an upward menu's bottom edge at the tap whatever its
  // number of items.
  entry->setLayout([placement](const QSize&, QWidget* menu) { return placement.rectFor(menu->sizeHint()); });
  return entry;
}

void HostSecondTapMenuMgr::dismiss() {
  // The entry is removed but not destroyed, because the menu's own callbacks call this while they
  // are still running.
  if (state().entry) state().entry->remove();
}

bool HostSecondTapMenuMgr::isShowing() { return state().entry && state().entry->isInserted(); }

QWidget* HostSecondTapMenuMgr::menuWidget() { return isShowing() ? state().entry->widget() : nullptr; }

const std::optional<HostSecondTapMenuOptions>& HostSecondTapMenuMgr::options() { return state().options; }
