#pragma once

#include <QtCore/QMarginsF>

#include <optional>

// The four heights of the kit's text fields. The box height and the inner insets follow from the
// size unless a field is given its own.
enum class InputSize { largest, larger, middle, small };

struct InputSizeMetrics {
  double boxHeight = 44;
  // Left and right, top and bottom.
  QMarginsF insets{12, 11, 12, 11};

  // No size behaves as `largest`.
  static constexpr InputSizeMetrics of(std::optional<InputSize> size) {
    switch (size.value_or(InputSize::largest)) {
      case InputSize::larger:
        return {36, QMarginsF(12, 7, 12, 7)};
      case InputSize::middle:
        return {32, QMarginsF(12, 5, 12, 5)};
      case InputSize::small:
        return {28, QMarginsF(12, 3, 12, 3)};
      case InputSize::largest:
        break;
    }
    return {44, QMarginsF(12, 11, 12, 11)};
  }
};
