#include "upload_log_record_text.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <algorithm>
#include <array>
#include <cmath>

#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::upload_log {

QString recordTime() {
  return QDateTime::fromMSecsSinceEpoch(vn::toolkit::nowMs()).toLocalTime().toString(
      u"yyyy/MM/dd:HH:mm:ss"_s);
}

QString replaceFieldValue(const QString& text, const QString& key, const QString& value) {
  const QString prefix = key + u':';
  QStringList fields = text.split(u'|');
  for (QString& field : fields) {
    if (field.startsWith(prefix)) field = prefix + value;
  }
  return fields.join(u'|');
}

QString removeField(const QString& text, const QString& key) {
  const QString prefix = key + u':';
  QStringList fields = text.split(u'|');
  fields.removeIf([&prefix](const QString& field) { return field.startsWith(prefix); });
  return fields.join(u'|');
}

bool hasField(const QString& text, const QString& key) {
  return text.contains(u'|' + key + u':') || text.startsWith(key + u':');
}

QString restamp(const QString& text) {
  QStringList fields = text.split(u'|');
  fields.removeFirst();
  fields.prepend(recordTime());
  return fields.join(u'|');
}

CompletedRecord completeRecord(const QString& storedText, const QString& newFields,
                               const QString& connectionKind) {
  CompletedRecord record;
  record.stored = replaceFieldValue(storedText + newFields, u"mode"_s, connectionKind);
  record.line = restamp(record.stored);
  return record;
}

qint64 jsonInt(const QJsonObject& object, const QString& key) {
  const QJsonValue value = object.value(key);
  if (!value.isDouble()) return 0;
  const double number = value.toDouble();
  if (!std::isfinite(number)) return 0;
  constexpr double kLimit = 9.0e18;
  return static_cast<qint64>(std::trunc(std::clamp(number, -kLimit, kLimit)));
}

FlowStep flowStep(qint64 counter, qint64 last, double elapsedSeconds) {
  FlowStep step;
  if (counter < last) {
    step.last = last;
    return step;
  }
  step.trafficKiB = double(counter - last) / 1024.0;
  step.last = counter;
  step.rate = elapsedSeconds < 1.0 ? 0 : qint64(std::trunc(step.trafficKiB / elapsedSeconds));
  return step;
}

QString peakText(const QList<qint64>& samples) {
  if (samples.isEmpty()) return {};
  QList<qint64> distinct = samples;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  QList<qint64> top = distinct.mid(std::max<qsizetype>(0, distinct.size() - 3));
  while (top.size() < 3) top.append(0);
  std::sort(top.begin(), top.end());
  QStringList parts;
  for (const qint64 value : top) parts << QString::number(value);
  return u'[' + parts.join(u',') + u']';
}

QString codecName(qint64 index) {
  static constexpr std::array<const char16_t*, 7> kNames{u"",     u"vp8",  u"vp9", u"h264",
                                                         u"saddc", u"h265", u"av1"};
  if (index < 0 || index >= qint64(kNames.size())) return {};
  return QString::fromUtf16(kNames[std::size_t(index)]);
}

QString desktopModeText(const QString& memberName) {
  if (memberName == u"intellect"_s) return u"work"_s;
  if (memberName == u"game"_s) return u"game"_s;
  if (memberName == u"realColor"_s) return u"truecolor"_s;
  if (memberName == u"speed"_s) return u"speed"_s;
  if (memberName == u"quality"_s) return u"hd"_s;
  return {};
}

}  // namespace vn::upload_log
