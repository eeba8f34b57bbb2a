#include "search_models.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QJsonValue>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

int lenientInt(const QJsonValue& value) {
  if (value.isDouble()) {
    const double number = std::trunc(value.toDouble());
    if (!std::isfinite(number) || number > std::numeric_limits<int>::max() ||
        number < std::numeric_limits<int>::min()) {
      return 0;
    }
    return static_cast<int>(number);
  }
  if (value.isString()) {
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : 0;
  }
  return 0;
}

QString lenientText(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: {
      const double number = value.toDouble();
      if (std::trunc(number) == number && std::abs(number) < 1e15) {
        return QString::number(static_cast<qint64>(number));
      }
      return QString::number(number);
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined: return {};
    default: return {};
  }
}

}  // namespace

QJsonObject History::toJson() const {
  return QJsonObject{{u"index"_s, index}, {u"inputString"_s, inputString}};
}

History History::fromJson(const QJsonObject& object) {
  return History{lenientInt(object.value(u"index"_s)), lenientText(object.value(u"inputString"_s))};
}

size_t qHash(const History& history, size_t seed) { return qHash(history.inputString, seed); }
