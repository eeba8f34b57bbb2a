#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <memory>
#include <optional>

#include "http_body.h"

class BaseInterceptor;
class HttpConnectionClient;

enum class HttpMethod { get, post, put, delete_, patch };

// "HttpMethod.get" and so on.
QString toString(HttpMethod method);
// "GET" and so on.
QString httpVerb(HttpMethod method);

// The base of every request class: what to call, with what, and which per-call flags the
// interceptors read.
class BaseRequest {
 public:
  virtual ~BaseRequest() = default;

  virtual HttpMethod getHttpMethod() const = 0;
  // Host, optionally ":port".
  virtual QString getAuthority() const = 0;
  virtual QString getPath() const = 0;
  virtual std::optional<QCborMap> getParams() const { return std::nullopt; }
  // Sent in the URI's query whatever the method, beside a body of its own (a chunk upload).
  virtual std::optional<QCborMap> getQueryParams() const { return std::nullopt; }
  virtual QCborMap getHeaders() const { return {}; }
  // An explicit body; none: getBody derives one from the parameters.
  virtual HttpBody requestBody() const { return {}; }
  // None and "" both mean "application/json".
  virtual std::optional<QString> getContentType() const { return std::nullopt; }
  virtual QCborMap extraMap() const { return {}; }
  virtual std::optional<qint64> connectTimeoutMs() const { return std::nullopt; }
  // The largest answer body of this kind and the time its whole answer may take
  // (http_limits.h).
  virtual qint64 maxAnswerBytes() const;
  virtual qint64 deadlineMs() const;
  // Interceptors for this request only, ahead of the option's.
  virtual QList<std::shared_ptr<BaseInterceptor>> whiteInterceptors() const { return {}; }

  // "https" + authority + path; for get requests the parameters are the query.
  QUrl uri() const;
  QString url() const;
  // requestBody when given; else, except for get, the parameters as JSON when there are any.
  HttpBody getBody() const;
  // A multi-line dump for logs, with secrets masked.
  QString description() const;

  std::optional<qint64> receiveTimeoutMs;
  std::shared_ptr<HttpConnectionClient> httpClient;  // filled by PexaHttp.fire
  std::optional<QString> cancelTag;
};
