#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

// Dates and sizes as the screens print them.
class ExtensionFormatDateTime final {
 public:
  ExtensionFormatDateTime() = delete;
  // `pattern` in the usual letters ("yyyy/MM/dd", "HH:mm").
  static QString format(const QDateTime& dateTime, const QString& pattern);
  // The Unix time in whole seconds, read through the time seam.
  static qint64 getCurrentTimeStamp();
};

class ExtensionDateFormatOnInt final {
 public:
  ExtensionDateFormatOnInt() = delete;
  // Local 1970-01-01 00:00 plus `seconds` plus 8 hours, as "yyyy/MM/dd".
  static QString formatDateTime(qint64 seconds);
};

class ExtensionSpaceSizeOnInt final {
 public:
  ExtensionSpaceSizeOnInt() = delete;
  // "1.50 KB": divided by 1024 while at least 1024 (at most 8 times), `decimals` fixed decimals.
  static QString formatSpaceSize(qint64 bytes, int decimals);
};
