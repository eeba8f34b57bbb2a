#pragma once

#include <QtGui/QColor>

// What a slider's shapes read of its look.
struct SliderThemeData {
  double trackHeight = 4;
  QColor activeTrackColor;
  QColor inactiveTrackColor;
};
