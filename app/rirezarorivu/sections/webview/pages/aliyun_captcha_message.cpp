#include "aliyun_captcha_message.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace AliyunCaptchaMessage {

namespace {

// A verdict of one field: true failed, false passed, none undecided.
std::optional<bool> failedBy(const QJsonValue& value) {
  if (value.isBool()) return !value.toBool();
  if (value.isString()) {
    const QString text = value.toString().trimmed().toLower();
    if (text == u"false"_s || text == u"0"_s) return true;
  }
  return std::nullopt;
}

QString firstValid(std::initializer_list<QString> values) {
  for (const QString& value : values) {
    if (isValid(value)) return value;
  }
  return {};
}

}  // namespace

std::optional<QJsonObject> parse(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return document.object();
}

QString normalise(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
      return {};
    case QJsonValue::String:
      return value.toString().trimmed();
    case QJsonValue::Bool:
      return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: {
      // A number's JSON text: whole numbers without a fraction.
      const QJsonDocument document(QJsonArray{value});
      const QString text = QString::fromUtf8(document.toJson(QJsonDocument::Compact));
      return text.mid(1, text.size() - 2).trimmed();
    }
    case QJsonValue::Array:
      return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)).trimmed();
    case QJsonValue::Object:
      return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)).trimmed();
  }
  return {};
}

bool isValid(const QString& value) { return !value.isEmpty() && value != u"null"_s; }

std::optional<QJsonObject> decodeObject(const QJsonValue& value) {
  if (value.isObject()) return value.toObject();
  if (value.isString()) return parse(value.toString());
  return std::nullopt;
}

QJsonObject resultObject(const QJsonObject& message) {
  const std::optional<QJsonObject> data = decodeObject(message.value(u"data"_s));
  if (!data) return message;
  if (const std::optional<QJsonObject> val = decodeObject(data->value(u"val"_s))) return *val;
  return *data;
}

bool isFailed(const QJsonObject& message) {
  const QJsonObject result = resultObject(message);
  if (const std::optional<bool> verdict = failedBy(result.value(u"verifyResult"_s))) return *verdict;
  if (const std::optional<bool> verdict = failedBy(result.value(u"success"_s))) return *verdict;
  return false;
}

QString verifyParam(const QJsonObject& message) {
  const QJsonValue named = message.contains(u"captchaVerifyParam"_s) ? message.value(u"captchaVerifyParam"_s)
                                                                     : message.value(u"verifyParam"_s);
  const std::optional<QJsonObject> data = decodeObject(message.value(u"data"_s));
  return firstValid({normalise(message.value(u"val"_s)), normalise(named),
                     data ? normalise(data->value(u"val"_s)) : QString(), normalise(message.value(u"data"_s))});
}

QString sceneId(const QJsonObject& message) {
  const std::optional<QJsonObject> data = decodeObject(message.value(u"data"_s));
  return firstValid({normalise(message.value(u"sceneId"_s)), data ? normalise(data->value(u"sceneId"_s)) : QString(),
                     normalise(resultObject(message).value(u"sceneId"_s))});
}

}  // namespace AliyunCaptchaMessage

std::optional<std::pair<QString, QString>> AliyunCaptchaDelivery::take(const QString& text) {
  using namespace AliyunCaptchaMessage;
  const std::optional<QJsonObject> message = parse(text);
  if (!message) return std::nullopt;
  const QString event = message->value(u"event"_s).toString();
  if (event == u"close"_s) return std::nullopt;
  if (event == u"AliyunCaptchaFail"_s || isFailed(*message)) {
    reset();
    return std::nullopt;
  }
  if (event != u"aliyunCaptchaVerify"_s && event != u"AliyunCaptchaSuccess"_s) return std::nullopt;
  const QString parameter = verifyParam(*message);
  if (!isValid(parameter)) return std::nullopt;
  if (_delivered && parameter == _lastParameter) return std::nullopt;
  _delivered = true;
  _lastParameter = parameter;
  return std::pair{parameter, sceneId(*message)};
}

void AliyunCaptchaDelivery::reset() {
  _delivered = false;
  _lastParameter.clear();
}
