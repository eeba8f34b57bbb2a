#pragma once

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>
#include <optional>

#include "plug_status.h"

class AppLocalizations;

// The days of the week in the bit order of a repeat mask: bit 0 Sunday .. bit 6 Saturday.
enum class WeekType { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

inline size_t qHash(WeekType day, size_t seed = 0) noexcept { return ::qHash(int(day), seed); }

namespace WeekTypeExt {
// The day's name through its getter of the given texts.
std::function<QString(const AppLocalizations&)> weekName(WeekType day);
}  // namespace WeekTypeExt

namespace WeekTypeStaticMethods {
// Throws std::invalid_argument "Invalid bit index: <index>" outside 0..6.
WeekType fromBitIndex(int index);
}  // namespace WeekTypeStaticMethods

namespace WeekTypeUtils {
// Sunday first.
QList<WeekType> list();
}  // namespace WeekTypeUtils

// One outlet timer as the user sees it: local time of day and local days. The device's own time and
// repeat ride along so that a timer read from the device goes back to it exactly as it came.
class TimingModel final {
 public:
  int hour = 12;
  int minute = 0;
  QSet<WeekType> selectedWeeks;
  std::optional<int> serverTime;
  std::optional<int> serverRepeat;
  std::optional<qint64> serverTimerId;
  // The one field changed in place (the list flips it while a switch request runs).
  bool isEnabled = true;
  int action = 1;

  static TimingModel once();
  static TimingModel fromRepeatValue(int action, int hour, bool isEnabled, int minute, int repeatValue);

  struct Changes {
    std::optional<int> action = std::nullopt;
    std::optional<int> hour = std::nullopt;
    std::optional<int> minute = std::nullopt;
    std::optional<QSet<WeekType>> selectedWeeks = std::nullopt;
    std::optional<int> serverRepeat = std::nullopt;
    std::optional<int> serverTime = std::nullopt;
    std::optional<qint64> serverTimerId = std::nullopt;
  };
  // An empty new day set turns the copy off; isEnabled cannot be set here.
  TimingModel copyWith(const Changes& changes) const;
  TimingModel copyWith() const { return *this; }

  int repeatValue() const;
  QString timeString() const;
  QString toString() const;
  QString getRepeatDescription(const AppLocalizations& texts) const;
  size_t hash() const;

  // The server fields take no part.
  bool operator==(const TimingModel& other) const;
};

// Minute-of-day and day-mask conversions between the device's UTC and the PC's local time.
class PlugTimingTimeUtils final {
 public:
  PlugTimingTimeUtils() = delete;

  // The PC's offset from UTC now, in minutes east; read anew at every conversion.
  static int getRawOffsetMinutes();
  // Tests fix the offset; an empty function goes back to the PC's own.
  static void setRawOffsetSourceForTesting(std::function<int()> source);

  static int getDisplayTime(int time);
  static int getUploadTime(int time);
  static int getDisplayRepeat(int mask, int time);
  static int getUploadRepeat(int mask, int time);
};

class TimingModelConverter final {
 public:
  TimingModelConverter() = delete;

  struct UploadParams {
    int repeat = 0;
    int time = 0;
  };

  static TimingModel fromPlugTimer(const PlugTimer& record);
  static QList<TimingModel> fromPlugTimerList(const QList<PlugTimer>& records);
  // By local hour and minute; equal times keep their order.
  static void sortTimingList(QList<TimingModel>& list);
  static PlugTimer toPlugTimer(const TimingModel& model);
  static UploadParams buildUploadParams(const TimingModel& model);
};
