#include "date_utils.h"

#include <QtCore/QDateTime>

#include "time_source.h"

namespace {

QDateTime localNow() { return QDateTime::fromMSecsSinceEpoch(vn::toolkit::nowMs()); }

}  // namespace

int DateUtils::currentHour() { return localNow().time().hour(); }

int DateUtils::currentMonth() { return localNow().date().month(); }

int DateUtils::currentWeek() { return localNow().date().dayOfWeek(); }

bool DateUtils::isExpireDate(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return false;
  bool ok = false;
  qint64 seconds = text->trimmed().toLongLong(&ok);
  if (!ok) seconds = 0;
  return seconds <= vn::toolkit::nowMs() / 1000;
}
