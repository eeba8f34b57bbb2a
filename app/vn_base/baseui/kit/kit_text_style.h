#pragma once

#include <QtGui/QColor>
#include <QtGui/QFont>

#include <optional>

// A text style as components take it; unset members fall back to what the component names.
struct KitTextStyle {
  std::optional<QColor> color;
  std::optional<double> fontSize;
  std::optional<QFont::Weight> weight;
};
