#pragma once

#include <QtCore/QVariantMap>

#include "multi_window.h"

class QWidget;

// The screen metrics the notice windows place themselves by, in logical pixels; 0 until init().
class UbwDeviceConst final {
 public:
  UbwDeviceConst() = delete;

  // From the primary screen's full-screen metrics.
  static void init();
  // From a metrics map: "deviceWidth", "deviceHeight", "bottomDockHeight", "rightDockWidth", each
  // a number (a text holding one counts too); anything else reads 0.
  static void initFrom(const QVariantMap& metrics);
  // The primary screen's metrics in that form: its size, and the space the system's docks take
  // at its bottom and right edges. Empty without a screen.
  static QVariantMap screenMetrics();
  // The full-screen metrics {"deviceWidth", "deviceHeight"} in physical pixels of the monitor that
  // `choice` names for `window` (an engine's own window): `root` the primary screen, `current` and
  // `window` the one holding the window, `mouse` the one under the pointer. Empty without a screen.
  static QVariantMap screenMetrics(vn::toolkit::MonitorPlacement choice, const QWidget* window);

  static double deviceWidth();
  static double deviceHeight();
  static double bottomDockHeight();
  static double rightDockWidth();
};
