#include "date_size_extensions.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

#include <array>

#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

QString ExtensionFormatDateTime::format(const QDateTime& dateTime, const QString& pattern) {
  return QLocale::c().toString(dateTime, pattern);
}

qint64 ExtensionFormatDateTime::getCurrentTimeStamp() {
  // Counted from the epoch itself, not from a local wall-clock origin, so the value does not
  // depend on the machine's time zone.
  const qint64 ms = vn::toolkit::nowMs();
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

QString ExtensionDateFormatOnInt::formatDateTime(qint64 seconds) {
  // The day of the machine's own zone: a fixed offset would shift the date for anyone not in it.
  return QLocale::c().toString(QDateTime::fromSecsSinceEpoch(seconds), u"yyyy/MM/dd"_s);
}

QString ExtensionSpaceSizeOnInt::formatSpaceSize(qint64 bytes, int decimals) {
  static const std::array<QString, 9> kUnits = {u"B"_s,  u"KB"_s, u"MB"_s, u"GB"_s, u"TB"_s,
                                                u"PB"_s, u"EB"_s, u"ZB"_s, u"YB"_s};
  double value = static_cast<double>(bytes);
  std::size_t step = 0;
  while (value >= 1024 && step < 8) {
    value /= 1024;
    ++step;
  }
  return QString::number(value, 'f', decimals) + u" "_s + kUnits[step];
}
