#pragma once

#include <QtCore/QString>

// Partner IDs as typed, stored and shown: blanks anywhere, an optional leading "k"/"K".
class FastCodeUtils final {
 public:
  FastCodeUtils() = delete;

  // Every run of whitespace removed.
  static QString trimString(const QString& text);
  // Digits only, at most 10, grouped 3, 3 and the rest, separated by blanks.
  static QString getShowFastCode(const QString& text);
  // Without one leading "k" or "K".
  static QString getFastCodeRemovePrefix(const QString& text);
  // With a leading "k" unless it is empty or already has one.
  static QString getFastCodeAddPrefix(const QString& code);
  // False when either is empty; else equal once all whitespace is gone from both.
  static bool isNoSpaceEqual(const QString& a, const QString& b);
  // A blank before every character at a positive multiple of 3: nine digits read as 3 groups.
  static QString insertSpaces(const QString& text);
};
