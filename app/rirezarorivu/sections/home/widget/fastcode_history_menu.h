#pragma once

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QSize>

#include <functional>
#include <memory>
#include <optional>

#include "device_list_secondtap_menu_item_model.h"
#include "fastcode_record.h"

class QWidget;

namespace vn::kit {
class OverlayEntry;
}

// What a press on a history card hands to the menu manager.
struct FastcodeTapMenuOptions {
  QPointer<QWidget> context;
  // The press, in global coordinates.
  QPoint globalPosition;
  HistoryRecordInfo entry;
  bool isInDeviceList = false;
  std::function<void(const FastcodeTapMenuItemModel& item, const HistoryRecordInfo& entry)> onTap;
};

// The tap menu of a history card in the root overlay, at most one in the app. It opens at the
// press, upwards when the press is within 200 of the bottom (165 for a partner in the device
// list, whose menu is shorter), to the left of it when within 158 of the right edge. A tap
// outside closes it; choosing an entry runs its own action, then the handler, then closes it.
class FastcodeTapMenuMgr final {
 public:
  FastcodeTapMenuMgr() = delete;
  static constexpr int kWidth = 158;
  static constexpr int kUpwardsWithin = 200;
  static constexpr int kUpwardsWithinInList = 165;

  struct Placement {
    QPoint anchor;
    bool upwards = false;
    QRect rectFor(QSize menu) const;
  };
  static Placement place(QSize window, QPoint tap, bool isInDeviceList);

  static void showMenus(FastcodeTapMenuOptions options);
  static void dismiss();
  static bool isShowing();
  static QWidget* menuWidget();
  static const std::optional<FastcodeTapMenuOptions>& options();
};
