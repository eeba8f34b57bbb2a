#include "pop_menu/pexa_button_pop_menu_mgr.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <exception>

#include "overlay/kit_overlay.h"
#include "overlay/tap_region.h"

namespace {

constexpr double kButtonMenuRowPitch = 36;
// Padding 8 above and below the rows and the frame's border at each end.
constexpr double kButtonMenuFrame = 16 + 2;

bool& buttonMenuShowing() {
  static bool value = false;
  return value;
}

std::function<void()>& buttonMenuCloseCallback() {
  static std::function<void()> callback;
  return callback;
}

// Whether a press at `global` lands on `target`; false when that cannot be told.
bool pressOnTarget(const QPointer<QWidget>& target, const QPoint& global) {
  try {
    if (!target || !target->isVisible()) return false;
    vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::of(target);
    if (overlay == nullptr || overlay->host() == nullptr) return false;
    const WidgetSize box = PexaPopoverBase::getWidgetPosition(target, overlay->host());
    const QPoint at = overlay->host()->mapFromGlobal(global);
    return box.contains(at.x(), at.y());
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

PexaPop& PexaButtonPopMenuMgr::popover() {
  static PexaPop pop;
  static const bool routed = [] {
    // A tap on a heading row closes the popover by itself; it must end the menu as every other
    // close does, or the menu would count as shown and its close callback would wait.
    pop.setTapClose([] { PexaButtonPopMenuMgr::removeEntry(); });
    return true;
  }();
  Q_UNUSED(routed);
  return pop;
}

bool PexaButtonPopMenuMgr::isShowing() { return buttonMenuShowing(); }

PexaButtonPopMenu* PexaButtonPopMenuMgr::menu() {
  QWidget* frame = popover().entryWidget();
  return frame != nullptr ? frame->findChild<PexaButtonPopMenu*>() : nullptr;
}

void PexaButtonPopMenuMgr::showMenu(PexaButtonPopMenu::Callback callback, QWidget* context, double offsetX,
                                    QList<PexaButtonPopMenuItem> items, QWidget* key, std::function<void()> onClose,
                                    double width) {
  // Callers close the menu before buttonMenuShowing another; should one not, the old menu closes properly
  // (its close callback runs) instead of the popover toggling it away.
  if (buttonMenuShowing()) removeEntry();
  buttonMenuCloseCallback() = std::move(onClose);
  const int rows = std::max(1, int(items.size()));
  const QPointer<QWidget> target = key;
  auto builder = [callback = std::move(callback), items = std::move(items), width, target](QWidget* parent) {
    auto* menu = new PexaButtonPopMenu(
        items,
        [callback](const PexaButtonPopMenuItem& item, bool isClose) {
          if (callback) callback(item, isClose);
          PexaButtonPopMenuMgr::removeEntry();
        },
        width, parent);
    new vn::kit::TapRegion(menu, QString(), [target](const QPoint& global) {
      if (pressOnTarget(target, global)) return;
      PexaButtonPopMenuMgr::removeEntry();
    });
    return menu;
  };
  popover().show(std::move(builder), context, 2, offsetX, key, rows * kButtonMenuRowPitch + kButtonMenuFrame, width,
                 PopMenuPosition::leftBottom);
  buttonMenuShowing() = true;
}

void PexaButtonPopMenuMgr::removeEntry() {
  popover().removeEntry();
  buttonMenuShowing() = false;
  // Taken first: the callback may show the next menu.
  std::function<void()> callback = std::move(buttonMenuCloseCallback());
  buttonMenuCloseCallback() = nullptr;
  if (callback) callback();
}
