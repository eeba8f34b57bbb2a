#include "fastcode_history_menu.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QWidget>

#include "fastcode_tap_menus_widget.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "overlay/tap_region.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct MenuState {
  std::unique_ptr<vn::kit::OverlayEntry> entry;
  std::optional<FastcodeTapMenuOptions> options;
};

MenuState& state() {
  static MenuState menu;
  return menu;
}

}  // namespace

QRect FastcodeTapMenuMgr::Placement::rectFor(QSize menu) const {
  const QPoint topLeft = upwards ? QPoint(anchor.x(), anchor.y() - menu.height()) : anchor;
  return {topLeft, menu};
}

FastcodeTapMenuMgr::Placement FastcodeTapMenuMgr::place(QSize window, QPoint tap, bool isInDeviceList) {
  Placement placement;
  placement.upwards = tap.y() > window.height() - (isInDeviceList ? kUpwardsWithinInList : kUpwardsWithin);
  placement.anchor = QPoint(tap.x() > window.width() - kWidth ? tap.x() - kWidth : tap.x(), tap.y());
  return placement;
}

void FastcodeTapMenuMgr::showMenus(FastcodeTapMenuOptions options) {
  dismiss();
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::rootOf(options.context.data());
  if (overlay == nullptr) return;
  const QPoint tap = overlay->host() != nullptr ? overlay->host()->mapFromGlobal(options.globalPosition)
                                                : options.globalPosition;
  const Placement placement = place(overlay->size(), tap, options.isInDeviceList);
  state().options = options;
  auto entry = std::make_unique<vn::kit::OverlayEntry>([options](QWidget* parent) {
    auto* surface = new QWidget(parent);
    surface->setObjectName(u"fastcodeTapMenuSurface"_s);
    auto* layout = new QVBoxLayout(surface);
    layout->setContentsMargins(0, 0, 0, 0);
    FastcodeTapMenusWidget::Options menu;
    menu.record = FastcodeMenuRecord{options.entry.sFastCode, options.entry.sRemark,
                                     static_cast<int>(options.entry.nPluginType)};
    menu.hideAddList = options.isInDeviceList;
    menu.onTap = [options](const FastcodeTapMenuItemModel& item) {
      if (options.onTap) options.onTap(item, options.entry);
      dismiss();
    };
    auto* widget = new FastcodeTapMenusWidget(std::move(menu), surface);
    if (widget->layout() != nullptr) widget->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    widget->setFixedWidth(kWidth);
    layout->addWidget(widget);
    new vn::kit::TapRegion(surface, QString(), [](const QPoint&) { dismiss(); });
    return surface;
  });
  entry->setLayout([placement](const QSize&, QWidget* menu) { return placement.rectFor(menu->sizeHint()); });
  state().entry = std::move(entry);
  overlay->insert(*state().entry);
}

void FastcodeTapMenuMgr::dismiss() {
  if (state().entry) state().entry->remove();
}

bool FastcodeTapMenuMgr::isShowing() { return state().entry && state().entry->isInserted(); }

QWidget* FastcodeTapMenuMgr::menuWidget() { return isShowing() ? state().entry->widget() : nullptr; }

const std::optional<FastcodeTapMenuOptions>& FastcodeTapMenuMgr::options() { return state().options; }
