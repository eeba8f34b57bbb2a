#pragma once

#include <QtGui/QColor>

// What a slider's shapes read of its look.
struct SliderThemeData {
  double trackHeight = 4;
  QColor activeTrackColor;
  QColor inactiveTrackColor;
  // The halo around a pressed thumb; 0: none.
  double overlayRadius = 0;
  // None: the active track's colour at 12 %.
  QColor overlayColor;
};
