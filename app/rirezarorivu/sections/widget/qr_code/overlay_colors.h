#pragma once

#include <QtGui/QColor>

// The colours of the enlarged QR code's overlay, by the look it opened in.
struct OverlayColors {
  QColor backdrop;

  // Black at 60 % over a dark page, white at about 85 % over a light one.
  static OverlayColors fromBrightness(bool isDark) {
    return {QColor::fromRgba(isDark ? 0x99000000u : 0xD8FFFFFFu)};
  }
};
