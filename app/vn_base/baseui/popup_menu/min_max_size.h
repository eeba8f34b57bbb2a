#pragma once

#include <QtCore/QString>

#include <optional>

// The width limits of a popup menu's box and items, resolved once from a maximum, an optional
// minimum and an optional fixed width: the minimum never exceeds the maximum (a width alone is
// also the minimum), and the width lies between the two.
struct MinMaxSize {
  explicit MinMaxSize(double max, std::optional<double> min = std::nullopt, std::optional<double> width = std::nullopt);

  std::optional<double> min;
  double max = 0;
  std::optional<double> width;

  double minWidth() const { return min.value_or(0); }
  double maxWidth() const { return max; }

  // "MinMaxSize(min: 230.0, max: 230.0, width: null, minWidth: 230.0, maxWidth: 230.0)"
  QString toString() const;

  bool operator==(const MinMaxSize&) const = default;
};
