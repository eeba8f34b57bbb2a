#pragma once

#include <QtCore/QString>

#include <optional>

// Local date parts of the time seam's clock, and the expiry test of stored time stamps.
class DateUtils final {
 public:
  DateUtils() = delete;

  static int currentHour();   // 0 to 23
  static int currentMonth();  // 1 to 12
  static int currentWeek();   // 1 Monday to 7 Sunday
  // False for none or an empty text; else true when the text, read as whole seconds since the
  // epoch (0 when it is no integer), is not later than now in whole seconds.
  static bool isExpireDate(const std::optional<QString>& text);
};
