#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>

#include <optional>

// The look of a run of text in the kit's span texts. Unset members inherit from the enclosing
// style, and at the root from the widget (its font family, 14 pixels, role text1).
struct KitSpanStyle {
  std::optional<QColor> color;
  std::optional<double> fontSize;
  std::optional<QFont::Weight> weight;
  std::optional<bool> underline;
  std::optional<bool> italic;
  // Line height as a multiple of the font size.
  std::optional<double> height;
  std::optional<QString> fontFamily;

  // This style with `over`'s set members in place of its own.
  KitSpanStyle merged(const KitSpanStyle& over) const {
    KitSpanStyle result = *this;
    if (over.color) result.color = over.color;
    if (over.fontSize) result.fontSize = over.fontSize;
    if (over.weight) result.weight = over.weight;
    if (over.underline) result.underline = over.underline;
    if (over.italic) result.italic = over.italic;
    if (over.height) result.height = over.height;
    if (over.fontFamily) result.fontFamily = over.fontFamily;
    return result;
  }

  bool operator==(const KitSpanStyle&) const = default;
};

// What a text does past its line limit.
enum class KitTextOverflow { clip, ellipsis, fade, visible };
