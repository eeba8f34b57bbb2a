#include "smart_plug_bind_requests.h"

#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <cmath>
#include <utility>

#include "install_settings.h"
#include "pexa_form_data.h"
#include "pexa_map.h"
#include "pexa_safe_convert.h"

using namespace Qt::Literals::StringLiterals;

QString smartPlugBindSign(const QString& sn) {
  const QString salt = vn::platform::installSetting(u"add_device"_s, u"bind_sign_salt"_s);
  const QByteArray text = (salt + sn + salt).toUtf8();
  return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

HttpBody SmartPlugIsBindRequest::requestBody() const {
  PexaFormData form;
  form.addField(u"sn"_s, _sn);
  form.addField(u"_format"_s, u"json"_s);
  return HttpBody(std::move(form));
}

BindDeviceRequest::BindDeviceRequest(std::optional<QString> iccid, QString name, QString sign, QString sn,
                                     bool isScanCode)
    : _iccid(std::move(iccid)), _name(std::move(name)), _sign(std::move(sign)), _sn(std::move(sn)),
      _isScanCode(isScanCode) {}

std::optional<QCborMap> BindDeviceRequest::getQueryParams() const {
  QCborMap query;
  query.insert(u"_format"_s, u"json"_s);
  query.insert(u"sn"_s, _sn);
  if (_iccid) query.insert(u"iccid"_s, *_iccid);
  query.insert(u"sign"_s, _sign);
  query.insert(u"name"_s, _name);
  query.insert(u"is_scan_code"_s, _isScanCode ? u"1"_s : u"0"_s);
  return query;
}

std::optional<QCborMap> RenameDeviceRequest::getQueryParams() const {
  QCborMap query;
  query.insert(u"_format"_s, u"json"_s);
  query.insert(u"name"_s, _name);
  query.insert(u"sn"_s, _sn);
  return query;
}

namespace {

// A reply arrives as a map (with text keys or not) or as a JSON text of one.
std::optional<QCborMap> replyMap(const QCborValue& raw) {
  if (raw.isMap()) {
    const QCborMap map = raw.toMap();
    QCborMap texted;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
      texted.insert(it.key().isString() ? it.key().toString() : vn::tool::textForm(it.key().toVariant()), it.value());
    }
    return texted;
  }
  if (raw.isString()) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(raw.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return QCborMap::fromJsonObject(document.object());
  }
  return std::nullopt;
}

std::optional<QCborMap> nestedMap(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (!value.isMap()) return std::nullopt;
  return replyMap(value);
}

bool present(const QCborValue& value) { return !value.isUndefined() && !value.isNull() && !value.isInvalid(); }

const QStringList& userIdKeys() {
  static const QStringList keys{u"userid"_s, u"user_id"_s, u"userId"_s};
  return keys;
}

qint64 userIdOf(const QCborMap& map) {
  for (const QString& key : userIdKeys()) {
    const QCborValue value = map.value(key);
    if (!present(value)) continue;
    if (value.isInteger()) return value.toInteger();
    if (value.isDouble()) {
      const double number = value.toDouble();
      if (std::isfinite(number) && std::abs(number) < 9.2e18) return static_cast<qint64>(std::trunc(number));
      continue;
    }
    bool ok = false;
    const qint64 parsed = vn::tool::textForm(value.toVariant()).trimmed().toLongLong(&ok);
    if (ok) return parsed;
  }
  return 0;
}

QString userIdTextOf(const QCborMap& map, qint64 userid) {
  if (userid >= 1) return QString::number(userid);
  for (const QString& key : userIdKeys()) {
    const QCborValue value = map.value(key);
    if (!present(value)) continue;
    const QString text = vn::tool::textForm(value.toVariant());
    if (!text.isEmpty()) return text;
  }
  return {};
}

}  // namespace

SmartPlugIsBindData SmartPlugIsBindData::fromJson(const QCborMap& map) {
  const PexaMap reader(map);
  SmartPlugIsBindData data;
  data.sn = reader.safeStringValue(u"sn"_s);
  data.userid = userIdOf(map);
  data.useridText = userIdTextOf(map, data.userid);
  data.isBind = reader.safeBoolValue(u"is_bind"_s);
  data.entId = reader.safeIntValue(u"ent_id"_s);
  data.entUserid = reader.safeIntValue(u"ent_userid"_s);
  data.iccid = reader.safeStringValue(u"iccid"_s);
  data.imei = reader.safeStringValue(u"imei"_s);
  data.model = reader.safeStringValue(u"model"_s);
  return data;
}

QCborMap SmartPlugIsBindData::toJson() const {
  return QCborMap{{u"sn"_s, sn},         {u"userid"_s, userid}, {u"is_bind"_s, isBind},
                  {u"ent_id"_s, entId},  {u"ent_userid"_s, entUserid}, {u"iccid"_s, iccid},
                  {u"imei"_s, imei},     {u"model"_s, model}};
}

std::optional<SmartPlugIsBindResponse> SmartPlugIsBindResponse::tryParse(const QCborValue& raw) {
  const auto map = replyMap(raw);
  if (!map) return std::nullopt;
  return fromJson(*map);
}

SmartPlugIsBindResponse SmartPlugIsBindResponse::fromJson(const QCborMap& map) {
  const PexaMap reader(map);
  SmartPlugIsBindResponse response;
  response.code = reader.safeIntValue(u"code"_s);
  response.message = reader.safeStringValue(u"message"_s);
  response.stdcode = reader.safeIntValue(u"stdcode"_s);
  if (const auto data = nestedMap(map, u"data"_s)) response.data = SmartPlugIsBindData::fromJson(*data);
  response.category = reader.safeStringValue(u"category"_s);
  response.action = reader.safeStringValue(u"action"_s);
  return response;
}

QCborMap SmartPlugIsBindResponse::toJson() const {
  QCborMap map{{u"code"_s, code}, {u"message"_s, message}, {u"stdcode"_s, stdcode},
               {u"category"_s, category}, {u"action"_s, action}};
  if (data) map.insert(u"data"_s, data->toJson());
  return map;
}

bool SmartPlugIsBindResponse::isTooManyRequests() const {
  return code != 0 && message.trimmed().toUpper() == u"TOO_MANY_REQUESTS"_s;
}

SmartPlugAddData SmartPlugAddData::fromJson(const QCborMap& map) {
  const PexaMap reader(map);
  return SmartPlugAddData{reader.safeStringValue(u"server"_s), reader.safeStringValue(u"port"_s),
                          reader.safeStringValue(u"model"_s), reader.safeStringValue(u"password"_s)};
}

QCborMap SmartPlugAddData::toJson() const {
  return QCborMap{{u"server"_s, server}, {u"port"_s, port}, {u"model"_s, model}, {u"password"_s, password}};
}

std::optional<SmartPlugAddResponse> SmartPlugAddResponse::tryParse(const QCborValue& raw) {
  const auto map = replyMap(raw);
  if (!map) return std::nullopt;
  return fromJson(*map);
}

SmartPlugAddResponse SmartPlugAddResponse::fromJson(const QCborMap& map) {
  const PexaMap reader(map);
  SmartPlugAddResponse response;
  response.code = reader.safeIntValue(u"code"_s);
  response.message = reader.safeStringValue(u"message"_s);
  response.stdcode = reader.safeIntValue(u"stdcode"_s);
  if (const auto datas = nestedMap(map, u"datas"_s)) response.datas = SmartPlugAddData::fromJson(*datas);
  response.category = reader.safeStringValue(u"category"_s);
  response.action = reader.safeStringValue(u"action"_s);
  return response;
}

QCborMap SmartPlugAddResponse::toJson() const {
  QCborMap map{{u"code"_s, code}, {u"message"_s, message}, {u"stdcode"_s, stdcode},
               {u"category"_s, category}, {u"action"_s, action}};
  if (datas) map.insert(u"datas"_s, datas->toJson());
  return map;
}
