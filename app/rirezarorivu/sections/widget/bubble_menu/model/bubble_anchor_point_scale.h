#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

// Where the floating session toolbar sits, as fractions of the window's width and height.
struct BubbleAnchorPointScale {
  double xPointScale = 0.0;
  double yPointScale = 0.0;

  // The JSON text of {"xPointScale", "yPointScale"}.
  QByteArray toJson() const;
  // Reads that text; anything else gives 0 and 0.
  static BubbleAnchorPointScale fromJson(const QString& text);
  // "BubbleAnchorPointScale{xPointScale: 0.5, yPointScale: 0.25}".
  QString toString() const;

  bool operator==(const BubbleAnchorPointScale&) const = default;
};
