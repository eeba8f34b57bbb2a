#include "timing_model.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <algorithm>
#include <stdexcept>

#include "app_localizations.h"
#include "text_join.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::function<int()>& offsetSource() {
  static std::function<int()> source;
  return source;
}

// A positive mask is cut to its seven day bits; 0 and below pass as they are.
int lowSevenBits(int mask) { return mask > 0 ? (mask & 0x7F) : mask; }

int rotateRight(int mask) { return (mask & 1) ? (mask - 1) / 2 + 64 : mask / 2; }
int rotateLeft(int mask) { return (mask & 64) ? (mask - 64) * 2 + 1 : mask * 2; }

int shiftMask(int mask, int shifted) {
  if (shifted < 0) return rotateRight(lowSevenBits(mask));
  if (shifted >= 1440) return rotateLeft(lowSevenBits(mask));
  return mask;
}

int wrapMinute(int shifted) {
  if (shifted < 0) shifted += 1440;
  if (shifted >= 1440) shifted -= 1440;
  return shifted;
}

QList<WeekType> sortedDays(const QSet<WeekType>& days) {
  QList<WeekType> list(days.cbegin(), days.cend());
  std::sort(list.begin(), list.end(), [](WeekType a, WeekType b) { return int(a) < int(b); });
  return list;
}

QString abbreviateWeekDayLabel(const QString& label) {
  if ((label.startsWith(u"周"_s) || label.startsWith(u"週"_s)) && label.size() >= 2) return label.mid(1);
  if (label.size() < 3) return label;
  QString lower = label.toLower();
  lower[0] = lower.at(0).toUpper();
  return lower.left(3);
}

}  // namespace

// ---- WeekType ----

std::function<QString(const AppLocalizations&)> WeekTypeExt::weekName(WeekType day) {
  switch (day) {
    case WeekType::Sunday:
      return [](const AppLocalizations& texts) { return texts.sunday(); };
    case WeekType::Monday:
      return [](const AppLocalizations& texts) { return texts.monday(); };
    case WeekType::Tuesday:
      return [](const AppLocalizations& texts) { return texts.tuesday(); };
    case WeekType::Wednesday:
      return [](const AppLocalizations& texts) { return texts.wednesday(); };
    case WeekType::Thursday:
      return [](const AppLocalizations& texts) { return texts.thursday(); };
    case WeekType::Friday:
      return [](const AppLocalizations& texts) { return texts.friday(); };
    case WeekType::Saturday:
      break;
  }
  return [](const AppLocalizations& texts) { return texts.saturday(); };
}

WeekType WeekTypeStaticMethods::fromBitIndex(int index) {
  if (index < 0 || index > 6) throw std::invalid_argument("Invalid bit index: " + std::to_string(index));
  return WeekType(index);
}

QList<WeekType> WeekTypeUtils::list() {
  return {WeekType::Sunday,   WeekType::Monday, WeekType::Tuesday, WeekType::Wednesday,
          WeekType::Thursday, WeekType::Friday, WeekType::Saturday};
}

// ---- TimingModel ----

TimingModel TimingModel::once() { return TimingModel(); }

TimingModel TimingModel::fromRepeatValue(int action, int hour, bool isEnabled, int minute, int repeatValue) {
  TimingModel model;
  model.action = action;
  model.hour = hour;
  model.minute = minute;
  model.isEnabled = isEnabled;
  for (int bit = 0; bit < 7; ++bit) {
    if (repeatValue & (1 << bit)) model.selectedWeeks.insert(WeekType(bit));
  }
  model.serverRepeat = repeatValue;
  return model;
}

TimingModel TimingModel::copyWith(const Changes& changes) const {
  TimingModel copy = *this;
  if (changes.action) copy.action = *changes.action;
  if (changes.hour) copy.hour = *changes.hour;
  if (changes.minute) copy.minute = *changes.minute;
  if (changes.selectedWeeks) {
    copy.selectedWeeks = *changes.selectedWeeks;
    if (changes.selectedWeeks->isEmpty()) copy.isEnabled = false;
  }
  if (changes.serverRepeat) copy.serverRepeat = *changes.serverRepeat;
  if (changes.serverTime) copy.serverTime = *changes.serverTime;
  if (changes.serverTimerId) copy.serverTimerId = *changes.serverTimerId;
  return copy;
}

int TimingModel::repeatValue() const {
  int mask = 0;
  for (WeekType day : selectedWeeks) mask |= 1 << int(day);
  return mask;
}

QString TimingModel::timeString() const {
  return u"%1:%2"_s.arg(hour, 2, 10, QChar(u'0')).arg(minute, 2, 10, QChar(u'0'));
}

QString TimingModel::toString() const {
  static const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  QStringList days;
  for (WeekType day : sortedDays(selectedWeeks)) days << QString::fromLatin1(names[int(day)]);
  return u"TimingModel(hour: %1, minute: %2, selectedWeeks: {%3}, isEnabled: %4, action: %5, repeatValue: %6)"_s
      .arg(hour)
      .arg(minute)
      .arg(days.join(u", "_s))
      .arg(isEnabled ? u"true"_s : u"false"_s)
      .arg(action)
      .arg(repeatValue());
}

QString TimingModel::getRepeatDescription(const AppLocalizations& texts) const {
  const QList<WeekType> days = sortedDays(selectedWeeks);
  if (days.isEmpty()) return texts.onlyOnce();
  if (days.size() == 1) {
    return vn::l10n::joinWords(texts.localeName(), texts.every(), WeekTypeExt::weekName(days.first())(texts));
  }
  QStringList names;
  for (qsizetype i = 0; i < days.size(); ++i) {
    const QString name = WeekTypeExt::weekName(days.at(i))(texts);
    names << (i == 0 ? name : abbreviateWeekDayLabel(name));
  }
  return names.join(u"、 "_s);
}

size_t TimingModel::hash() const {
  size_t days = 0;
  for (WeekType day : selectedWeeks) days ^= ::qHash(day);
  return qHashMulti(0, hour, minute, days, isEnabled, action);
}

bool TimingModel::operator==(const TimingModel& other) const {
  return hour == other.hour && minute == other.minute && isEnabled == other.isEnabled && action == other.action &&
         selectedWeeks == other.selectedWeeks;
}

// ---- PlugTimingTimeUtils ----

int PlugTimingTimeUtils::getRawOffsetMinutes() {
  if (offsetSource()) return offsetSource()();
  return QDateTime::currentDateTime().offsetFromUtc() / 60;
}

void PlugTimingTimeUtils::setRawOffsetSourceForTesting(std::function<int()> source) {
  offsetSource() = std::move(source);
}

int PlugTimingTimeUtils::getDisplayTime(int time) { return wrapMinute(time + getRawOffsetMinutes()); }
int PlugTimingTimeUtils::getUploadTime(int time) { return wrapMinute(time - getRawOffsetMinutes()); }
int PlugTimingTimeUtils::getDisplayRepeat(int mask, int time) { return shiftMask(mask, time + getRawOffsetMinutes()); }
int PlugTimingTimeUtils::getUploadRepeat(int mask, int time) { return shiftMask(mask, time - getRawOffsetMinutes()); }

// ---- TimingModelConverter ----

TimingModel TimingModelConverter::fromPlugTimer(const PlugTimer& record) {
  const int time = int(record.time);
  const int mask = lowSevenBits(int(record.repeat));
  const int display = PlugTimingTimeUtils::getDisplayTime(time);
  const int days = PlugTimingTimeUtils::getDisplayRepeat(mask, time);
  TimingModel model =
      TimingModel::fromRepeatValue(int(record.action), display / 60, record.enabled == 1, display % 60, days);
  model.serverTime = time;
  model.serverRepeat = int(record.repeat);
  model.serverTimerId = record.timerId;
  return model;
}

QList<TimingModel> TimingModelConverter::fromPlugTimerList(const QList<PlugTimer>& records) {
  QList<TimingModel> list;
  list.reserve(records.size());
  for (const PlugTimer& record : records) list.append(fromPlugTimer(record));
  sortTimingList(list);
  return list;
}

void TimingModelConverter::sortTimingList(QList<TimingModel>& list) {
  std::stable_sort(list.begin(), list.end(), [](const TimingModel& a, const TimingModel& b) {
    return a.hour != b.hour ? a.hour < b.hour : a.minute < b.minute;
  });
}

PlugTimer TimingModelConverter::toPlugTimer(const TimingModel& model) {
  PlugTimer record;
  // A timer that never came from the device: the local time of day in UTC at the offset now.
  record.time = model.serverTime ? *model.serverTime : PlugTimingTimeUtils::getUploadTime(model.hour * 60 + model.minute);
  record.repeat = model.serverRepeat ? *model.serverRepeat : model.repeatValue();
  record.enabled = model.isEnabled ? 1 : 0;
  record.action = model.action;
  record.timerId = model.serverTimerId;
  return record;
}

TimingModelConverter::UploadParams TimingModelConverter::buildUploadParams(const TimingModel& model) {
  const int time = model.hour * 60 + model.minute;
  return {.repeat = PlugTimingTimeUtils::getUploadRepeat(model.repeatValue(), time),
          .time = PlugTimingTimeUtils::getUploadTime(time)};
}
