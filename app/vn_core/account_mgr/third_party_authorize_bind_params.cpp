#include "third_party_authorize_bind_params.h"

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

[[noreturn]] void unreadable(const QString& record, const QString& key) {
  const QString message = record + u": \""_s + key + u"\" is missing or not of its kind"_s;
  throw std::invalid_argument(message.toStdString());
}

QString requiredText(const QCborMap& json, const QString& record, const QString& key) {
  const QCborValue value = json.value(key);
  if (!value.isString()) unreadable(record, key);
  return value.toString();
}

std::optional<QString> optionalText(const QCborMap& json, const QString& record,
                                    const QString& key) {
  const QCborValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isString()) unreadable(record, key);
  return value.toString();
}

std::optional<QCborMap> optionalObject(const QCborMap& json, const QString& record,
                                       const QString& key) {
  const QCborValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isMap()) unreadable(record, key);
  return value.toMap();
}

void insertPresent(QCborMap& json, const QString& key, const std::optional<QString>& value) {
  if (value) json.insert(key, *value);
}

}  // namespace

FullName FullName::fromJson(const QCborMap& json) {
  const QString record = u"FullName"_s;
  return {requiredText(json, record, u"familyName"_s), requiredText(json, record, u"givenName"_s)};
}

QCborMap FullName::toJson() const {
  return {{u"familyName"_s, familyName}, {u"givenName"_s, givenName}};
}

MpUserinfo MpUserinfo::fromJson(const QCborMap& json) {
  const QString record = u"MpUserinfo"_s;
  const QCborValue gender = json.value(u"gender"_s);
  if (!gender.isInteger()) unreadable(record, u"gender"_s);
  MpUserinfo info;
  info.avatarurl = requiredText(json, record, u"avatarurl"_s);
  info.city = requiredText(json, record, u"city"_s);
  info.country = requiredText(json, record, u"country"_s);
  info.gender = gender.toInteger();
  info.language = requiredText(json, record, u"language"_s);
  info.nickname = requiredText(json, record, u"nickname"_s);
  info.province = requiredText(json, record, u"province"_s);
  return info;
}

QCborMap MpUserinfo::toJson() const {
  return {{u"avatarurl"_s, avatarurl}, {u"city"_s, city},         {u"country"_s, country},
          {u"gender"_s, gender},       {u"language"_s, language}, {u"nickname"_s, nickname},
          {u"province"_s, province}};
}

Authorize Authorize::fromJson(const QCborMap& json) {
  const QString record = u"Authorize"_s;
  const QCborValue exclusive = json.value(u"exclusive"_s);
  if (!exclusive.isBool()) unreadable(record, u"exclusive"_s);
  Authorize authorize;
  authorize.authorizationCode = optionalText(json, record, u"authorizationCode"_s);
  authorize.code = optionalText(json, record, u"code"_s);
  authorize.email = optionalText(json, record, u"email"_s);
  authorize.exclusive = exclusive.toBool();
  if (const auto fullName = optionalObject(json, record, u"fullName"_s)) {
    authorize.fullName = FullName::fromJson(*fullName);
  }
  authorize.identityToken = optionalText(json, record, u"identityToken"_s);
  if (const auto info = optionalObject(json, record, u"mp_userinfo"_s)) {
    authorize.mpUserinfo = MpUserinfo::fromJson(*info);
  }
  authorize.type = requiredText(json, record, u"type"_s);
  authorize.userID = optionalText(json, record, u"userID"_s);
  return authorize;
}

QCborMap Authorize::toJson() const {
  QCborMap json{{u"exclusive"_s, exclusive}};
  if (mpUserinfo) json.insert(u"mp_userinfo"_s, mpUserinfo->toJson());
  json.insert(u"type"_s, type);
  insertPresent(json, u"identityToken"_s, identityToken);
  insertPresent(json, u"code"_s, code);
  insertPresent(json, u"email"_s, email);
  insertPresent(json, u"userID"_s, userID);
  insertPresent(json, u"authorizationCode"_s, authorizationCode);
  if (fullName) json.insert(u"fullName"_s, fullName->toJson());
  return json;
}

ThirdPartyAuthorizeBindParams ThirdPartyAuthorizeBindParams::fromJson(const QCborMap& json) {
  const QString record = u"ThirdPartyAuthorizeBindParams"_s;
  const auto authorize = optionalObject(json, record, u"authorize"_s);
  if (!authorize) unreadable(record, u"authorize"_s);
  ThirdPartyAuthorizeBindParams params;
  params.account = optionalText(json, record, u"account"_s);
  params.authorize = Authorize::fromJson(*authorize);
  params.code = optionalText(json, record, u"code"_s);
  params.mobile = optionalText(json, record, u"mobile"_s);
  params.verifytype = requiredText(json, record, u"verifytype"_s);
  params.accounttype = optionalText(json, record, u"accounttype"_s);
  return params;
}

QCborMap ThirdPartyAuthorizeBindParams::toJson() const {
  QCborMap json;
  insertPresent(json, u"account"_s, account);
  json.insert(u"authorize"_s, authorize.toJson());
  if (mobile) {
    json.insert(u"code"_s, code ? QCborValue(*code) : QCborValue(QCborValue::Null));
    json.insert(u"mobile"_s, *mobile);
  }
  json.insert(u"verifytype"_s, verifytype);
  if (accounttype && !accounttype->isEmpty()) json.insert(u"accounttype"_s, *accounttype);
  return json;
}
