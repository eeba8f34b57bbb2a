#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

// The "connecting to the device" overlay: a full-window barrier of black at 40% that taps do not
// dismiss, a small rounded box near the top with the spinner and the tip, and, while it is up, a
// system back that does nothing. One overlay at a time.
class BleLoading final {
 public:
  static void show(QWidget* context);
  static void dismiss();
  static bool isShown();
  // The overlay's layer, for tests; none when not shown.
  static QWidget* layer();

 private:
  BleLoading() = delete;
};
