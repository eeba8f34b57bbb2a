#include "raw_response.h"

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QStringList>

#include "model_utils.h"
#include "ordered_json.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonValue dataOf(const QJsonValue& data) {
  if (data.isNull() || data.isUndefined()) return QJsonObject();
  return ModelUtils::tryDecode(data);
}

HttpResult answer(const QString& taskId, int status, int code, const QString& message, const QJsonValue& data) {
  QJsonObject body;
  body.insert(u"code"_s, code);
  body.insert(u"message"_s, message);
  body.insert(u"data"_s, dataOf(data));
  return ResponseBuilder(taskId, status, body).build();
}

}  // namespace

namespace RawResponse {

HttpResult success(const QString& taskId, const QString& message, const QJsonValue& data) {
  return answer(taskId, 200, 0, message, data);
}

HttpResult fail(const QString& taskId, int code, const QString& message, const QJsonValue& data) {
  return answer(taskId, 200, code, message, data);
}

HttpResult error(const QString& taskId, int status, const QString& message, int code, const QJsonValue& data) {
  return answer(taskId, status, code, message, data);
}

QByteArray encodeBody(const QJsonValue& body, bool* ok) {
  *ok = !body.isUndefined();
  if (!*ok) return {};
  if (!body.isObject()) return vn::tool::orderedJson(QCborValue::fromJsonValue(body));
  static const QStringList kFirst{u"code"_s, u"message"_s, u"data"_s};
  const QJsonObject object = body.toObject();
  QCborMap ordered;
  for (const QString& key : kFirst) {
    if (object.contains(key)) ordered.insert(key, QCborValue::fromJsonValue(object.value(key)));
  }
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!kFirst.contains(it.key())) ordered.insert(it.key(), QCborValue::fromJsonValue(it.value()));
  }
  return vn::tool::orderedJson(QCborValue(ordered));
}

}  // namespace RawResponse

HttpResult ResponseBuilder::build() const {
  HttpResult result;
  result.statusCode = statusCode;
  result.body = body;
  result.contentType = u"application/json; charset=utf-8"_s;
  return result;
}
