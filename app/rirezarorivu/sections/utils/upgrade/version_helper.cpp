#include "version_helper.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <algorithm>

namespace {

QList<qlonglong> parts(const QString& version) {
  const QString text = version.startsWith(u'v') ? version.mid(1) : version;
  QList<qlonglong> numbers;
  for (const QString& part : text.split(u'.')) {
    bool ok = false;
    const qlonglong value = part.toLongLong(&ok);
    numbers << (ok ? value : 0);
  }
  return numbers;
}

bool anyAboveZeroFrom(const QList<qlonglong>& numbers, qsizetype from) {
  return std::any_of(numbers.begin() + from, numbers.end(), [](qlonglong n) { return n > 0; });
}

}  // namespace

bool VersionHelper::isVersionEqual(const QString& a, const QString& b) {
  const QList<qlonglong> left = parts(a);
  const QList<qlonglong> right = parts(b);
  const qsizetype common = std::min(left.size(), right.size());
  for (qsizetype i = 0; i < common; ++i) {
    if (left.at(i) != right.at(i)) return false;
  }
  const QList<qlonglong>& longer = left.size() > right.size() ? left : right;
  return std::all_of(longer.begin() + common, longer.end(), [](qlonglong n) { return n == 0; });
}

bool VersionHelper::isVersionGreaterThan(const QString& a, const QString& b) {
  const QList<qlonglong> left = parts(a);
  const QList<qlonglong> right = parts(b);
  const qsizetype common = std::min(left.size(), right.size());
  for (qsizetype i = 0; i < common; ++i) {
    if (left.at(i) != right.at(i)) return left.at(i) > right.at(i);
  }
  return left.size() > right.size() && anyAboveZeroFrom(left, common);
}
