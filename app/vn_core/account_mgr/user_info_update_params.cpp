#include "user_info_update_params.h"

#include <QtCore/QStringList>

#include <array>
#include <stdexcept>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

const std::array<std::pair<UserInfoUpdateType, const char16_t*>, 6> kWireValues{{
    {UserInfoUpdateType::bindmobile, u"bindmobile"},
    {UserInfoUpdateType::bindemail, u"bindemail"},
    {UserInfoUpdateType::mobile, u"mobile"},
    {UserInfoUpdateType::email, u"email"},
    {UserInfoUpdateType::password, u"password"},
    {UserInfoUpdateType::outhbindmobile, u"outhbindmobile"},
}};

// Text fields after "type", in the order they are written.
using TextField = std::optional<QString> UserInfoUpdateParams::*;
const std::array<std::pair<const char16_t*, TextField>, 8> kTextFields{{
    {u"bindemail", &UserInfoUpdateParams::bindemail},
    {u"bindmobile", &UserInfoUpdateParams::bindmobile},
    {u"code", &UserInfoUpdateParams::code},
    {u"email", &UserInfoUpdateParams::email},
    {u"isforcible", &UserInfoUpdateParams::isforcible},
    {u"mobile", &UserInfoUpdateParams::mobile},
    {u"outhbindmobile", &UserInfoUpdateParams::outhbindmobile},
    {u"password", &UserInfoUpdateParams::password},
}};

}  // namespace

QString toWireValue(UserInfoUpdateType type) {
  for (const auto& [value, wire] : kWireValues) {
    if (value == type) return QString::fromUtf16(wire);
  }
  return {};
}

UserInfoUpdateType userInfoUpdateTypeFromWire(const QString& value) {
  QStringList supported;
  for (const auto& [type, wire] : kWireValues) {
    if (value == QString::fromUtf16(wire)) return type;
    supported << QString::fromUtf16(wire);
  }
  const QString message =
      u"UserInfoUpdateType: \""_s + value + u"\" is not one of "_s + supported.join(u", "_s);
  throw std::invalid_argument(message.toStdString());
}

UserInfoUpdateParams UserInfoUpdateParams::fromJson(const QCborMap& json) {
  const QCborValue type = json.value(u"type"_s);
  if (!type.isString()) userInfoUpdateTypeFromWire(QString());
  UserInfoUpdateParams params;
  params.type = userInfoUpdateTypeFromWire(type.toString());
  for (const auto& [key, field] : kTextFields) {
    const QCborValue value = json.value(QString::fromUtf16(key));
    if (value.isUndefined() || value.isNull()) continue;
    if (!value.isString()) {
      const QString message =
          u"UserInfoUpdateParams: \""_s + QString::fromUtf16(key) + u"\" is not a text"_s;
      throw std::invalid_argument(message.toStdString());
    }
    params.*field = value.toString();
  }
  const QCborValue isinitpw = json.value(u"isinitpw"_s);
  if (isinitpw.isInteger()) {
    params.isinitpw = isinitpw.toInteger();
  } else if (!isinitpw.isUndefined() && !isinitpw.isNull()) {
    throw std::invalid_argument("UserInfoUpdateParams: \"isinitpw\" is not an integer");
  }
  return params;
}

QCborMap UserInfoUpdateParams::toJson() const {
  QCborMap json{{u"type"_s, toWireValue(type)}};
  for (const auto& [key, field] : kTextFields) {
    if (this->*field) json.insert(QString::fromUtf16(key), *(this->*field));
    // "isinitpw" sits between "isforcible" and "mobile" on the wire.
    if (QStringView(key) == u"isforcible" && isinitpw) json.insert(u"isinitpw"_s, *isinitpw);
  }
  return json;
}
