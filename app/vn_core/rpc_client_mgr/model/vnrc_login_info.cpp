#include "vnrc_login_info.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// The text form of a JSON value; the empty text for a missing or null one.
QString jsonText(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Double: {
      const double number = value.toDouble();
      if (std::trunc(number) == number && std::abs(number) < 9.0e15) {
        return QString::number(static_cast<qint64>(number));
      }
      return QString::number(number, 'g', 17);
    }
    case QJsonValue::Bool:
      return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Array:
      return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
      return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
      break;
  }
  return QString();
}

}  // namespace

VnrcLoginInfo VnrcLoginInfo::fromJson(const QJsonValue& value) {
  const QJsonObject map = value.isObject() ? value.toObject() : QJsonObject();
  VnrcLoginInfo info;
  info.account = jsonText(map.value("account"_L1));
  info.fastcode = jsonText(map.value("fastcode"_L1));
  const QString remoteid = jsonText(map.value("remoteid"_L1));
  info.remoteid = remoteid.isEmpty() ? u"-1"_s : remoteid;
  info.hostname = jsonText(map.value("hostname"_L1));
  info.hostdesc = jsonText(map.value("hostdesc"_L1));
  info.userid = jsonText(map.value("userid"_L1));
  if (info.userid.isEmpty()) {
    info.userid = jsonText(map.value("user_id"_L1));
  }
  info.license = jsonText(map.value("license"_L1));
  info.licensepwd = jsonText(map.value("licensepwd"_L1));
  return info;
}
