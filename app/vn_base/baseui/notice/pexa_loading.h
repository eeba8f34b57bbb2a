#pragma once

class QWidget;

// The engine's one busy indicator over the page: a surface as large as the nearest overlay (white
// at half strength with `mask`, clear without) that takes the page's taps, with the indicator in
// its middle. Any place can dismiss it, whatever showed it.
class PexaLoading final {
 public:
  PexaLoading() = delete;

  // A second show while shown prints "warn: Loading is showing!" and changes nothing.
  static void show(QWidget* context, bool mask = true);
  static void dismiss();
  static bool isShowing();
  // The surface while shown.
  static QWidget* surface();
};
