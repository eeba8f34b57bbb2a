#pragma once

#include <QtCore/QString>

// Dotted version texts ("16.8.0.34767", "v1.2"): one leading "v" is dropped, a part that is not
// an integer counts as 0, and missing trailing parts count as 0.
class VersionHelper final {
 public:
  VersionHelper() = delete;

  static bool isVersionEqual(const QString& a, const QString& b);
  // Whether `a` is newer than `b`.
  static bool isVersionGreaterThan(const QString& a, const QString& b);
};
