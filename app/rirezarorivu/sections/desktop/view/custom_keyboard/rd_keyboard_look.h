#pragma once
// Looks the keyboard's widgets share, so a key, its face and the preview never drift apart.

#include <QColor>
#include <QFont>

namespace rd_keyboard_look {

// The fill of a key without a colour of its own.
inline QColor whiteAt40() {
  QColor white(Qt::white);
  white.setAlphaF(0.4f);
  return white;
}

// The font weight a numeric CSS-style weight (400, 500, 600, 700) is drawn with.
inline QFont::Weight weightOf(int weight) {
  if (weight >= 700) return QFont::Bold;
  if (weight >= 600) return QFont::DemiBold;
  if (weight >= 500) return QFont::Medium;
  return QFont::Normal;
}

}  // namespace rd_keyboard_look
