#pragma once

#include <QtCore/QString>

class BoolUtils final {
 public:
  BoolUtils() = delete;

  // True only for the text "true" exactly ("True" and "1" are false).
  static bool tryParseBool(const QString& text) { return text == QStringLiteral("true"); }
};
