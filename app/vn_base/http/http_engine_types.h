#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "http_body.h"

class HttpCancelToken;
class HttpConnectionClient;

// One call as the HTTP engine performs it; interceptors may change any of it before it is sent.
struct HttpRequestOptions {
  QString method = QStringLiteral("GET");
  QUrl uri;                   // scheme, host, port, path and query
  QCborMap headers;           // name to text, in order
  HttpBody body;
  QCborMap queryParameters;   // added to the URI's query when sent
  QCborMap extra;             // per-call flags for the interceptors; never sent
  QString contentType;        // empty: whatever the headers say
  qint64 connectTimeoutMs = 0;  // 0: none
  qint64 receiveTimeoutMs = 0;
  qint64 sendTimeoutMs = 0;
  // The largest body taken in (decoded bytes) and the time the whole answer may take; 0: the
  // defaults of http_limits.h.
  qint64 maxAnswerBytes = 0;
  qint64 deadlineMs = 0;
  std::shared_ptr<HttpCancelToken> cancelToken;
  std::shared_ptr<HttpConnectionClient> client;  // none: the default client

  QString path() const { return uri.path(); }
  // The URI with the query parameters added: the address the call goes to.
  QUrl fullUrl() const;
  // The header's value, found without regard to case; empty when absent.
  QString header(const QString& name) const;
  // Sets a header, replacing one of the same name in any case.
  void setHeader(const QString& name, const QString& value);
};

// A completed call.
struct HttpEngineResponse {
  QCborValue data;  // a JSON body decoded, any other body as text; null for an empty body
  std::optional<int> statusCode;
  QString statusMessage;
  QMap<QString, QStringList> headers;  // names in lower case
  HttpRequestOptions requestOptions;
  QCborMap extra;

  // The first value of a header, by name in any case.
  QString header(const QString& name) const;
};

enum class HttpExceptionType {
  connectionTimeout,
  sendTimeout,
  receiveTimeout,
  badCertificate,
  badResponse,
  cancel,
  connectionError,
  unknown,
};

QString toString(HttpExceptionType type);

// A call that did not give a 2xx answer. `cause` is the text of the underlying failure (the
// cancel reason, the socket error, the failure an interceptor rejected with); empty for a plain
// bad status.
class HttpEngineException final : public std::exception {
 public:
  HttpEngineException(HttpExceptionType type, HttpRequestOptions options, QString cause = {},
                      std::optional<HttpEngineResponse> response = std::nullopt);

  HttpExceptionType type;
  HttpRequestOptions requestOptions;
  QString cause;
  std::optional<HttpEngineResponse> response;

  // "HttpException [bad response]: status 404" and the like.
  QString toString() const;
  const char* what() const noexcept override { return _what.c_str(); }

 private:
  std::string _what;
};
