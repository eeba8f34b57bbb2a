#pragma once

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QSize>

#include <functional>
#include <memory>
#include <optional>

#include "device_list_secondtap_menu_item_model.h"
#include "group_item_model.h"

class QWidget;
class VNHost;
namespace vn::kit {
class OverlayEntry;
}

// One opening of the host menu.
struct HostSecondTapMenuOptions {
  QPointer<QWidget> context;
  // The tap, in global coordinates.
  QPoint globalPosition;
  std::optional<GroupItemModel> group;
  std::shared_ptr<VNHost> host;
  std::function<void()> onDismiss;
  std::function<void(const std::shared_ptr<VNHost>& host, const DeviceListSecondtapMenuItemModel& item)> onItemSelected;
  std::function<void(const std::shared_ptr<VNHost>& host, const DeviceListSecondtapMenuItemModel& item)> onItemFinished;
};

// The host menu of the device page in the window's root overlay, at most one at a time. It opens
// at the tap, upwards when the tap is within 280 of the bottom and to the left of it when within
// 140 of the right edge. A tap outside runs the dismiss action and closes it; choosing an item
// runs the selected action and closes it, except "Move to Group", whose chooser opens beside it.
class HostSecondTapMenuMgr final {
 public:
  HostSecondTapMenuMgr() = delete;

  static constexpr int kUpwardsWithin = 280;
  static constexpr int kLeftWithin = 140;

  struct Placement {
    // The menu's top left for a downward menu, its bottom left for an upward one.
    QPoint anchor;
    bool upwards = false;
    bool openToLeft = false;
    QRect rectFor(QSize menu) const;
  };
  // Where the menu goes for a tap at `tap` in an overlay of `window`.
  static Placement place(QSize window, QPoint tap);

  static void showMenus(HostSecondTapMenuOptions options);
  static void dismiss();
  static bool isShowing();
  // The menu's view while shown.
  static QWidget* menuWidget();
  static const std::optional<HostSecondTapMenuOptions>& options();

  static std::unique_ptr<vn::kit::OverlayEntry> _createOverlayEntry(HostSecondTapMenuOptions options, QSize window);
};
