#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include "http_result.h"

// The one answer form of the tool server: {"code", "message", "data"}. `data` null gives an empty
// object; otherwise an object stays, the JSON text of an object becomes that object, anything else
// stays as it is.
namespace RawResponse {

// HTTP 200, code 0.
HttpResult success(const QString& taskId, const QString& message, const QJsonValue& data = QJsonValue());
// HTTP 200 with an application code.
HttpResult fail(const QString& taskId, int code, const QString& message, const QJsonValue& data = QJsonValue());
// HTTP `status` with `code`.
HttpResult error(const QString& taskId, int status, const QString& message, int code,
                 const QJsonValue& data = QJsonValue());

// The compact JSON text of an answer body as it goes out. An object writes "code", "message" and
// "data" first, in that order, then any other key (a JSON object value sorts its keys, so the order
// is made here); `ok` turns false, and nothing is written, for an undefined value.
QByteArray encodeBody(const QJsonValue& body, bool* ok);

}  // namespace RawResponse

class ResponseBuilder final {
 public:
  ResponseBuilder(QString taskId, int statusCode, QJsonObject body)
      : taskId(std::move(taskId)), statusCode(statusCode), body(std::move(body)) {}

  // The task id is carried for logs only; it is never written into the answer.
  QString taskId;
  int statusCode;
  QString contentType = QStringLiteral("application/json; charset=utf-8");
  QJsonObject body;

  HttpResult build() const;
};
