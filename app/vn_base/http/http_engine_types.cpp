/*
 * Builds the address a call goes to, finds and replaces headers, and puts failures into words.
 * Request headers keep the spelling they were given, so their lookup scans the map ignoring case;
 * answer headers are keyed in lower case and found directly. The exception composes its text once,
 * in its constructor.
 */
#include "http_engine_types.h"

#include <QtCore/QUrlQuery>

#include "pexa_safe_convert.h"

using namespace Qt::Literals::StringLiterals;

QUrl HttpRequestOptions::fullUrl() const {
  QUrl url = uri;
  if (!queryParameters.isEmpty()) {
    QUrlQuery query(url);
    for (auto it = queryParameters.begin(); it != queryParameters.end(); ++it) {
      // Adds, never replaces: a URI ending in "?a=1" with a parameter a of 2 becomes "?a=1&a=2".
      query.addQueryItem(it.key().toString(), vn::tool::textForm(it.value().toVariant()));
    }
    url.setQuery(query);
  }
  return url;
}

QString HttpRequestOptions::header(const QString& name) const {
  for (auto it = headers.begin(); it != headers.end(); ++it) {
    if (it.key().toString().compare(name, Qt::CaseInsensitive) == 0) {
      return it.value().toString();
    }
  }
  return {};
}

void HttpRequestOptions::setHeader(const QString& name, const QString& value) {
  for (auto it = headers.begin(); it != headers.end(); ++it) {
    if (it.key().toString().compare(name, Qt::CaseInsensitive) == 0) {
      // Map keys are case-sensitive, so without this "accept" would be stored beside "Accept". The
      // loop must stop here, as the erased iterator is no longer valid.
      headers.erase(it);
      break;
    }
  }
  headers.insert(name, value);
}

QString HttpEngineResponse::header(const QString& name) const {
  const auto it = headers.constFind(name.toLower());
  return it == headers.constEnd() || it->isEmpty() ? QString() : it->first();
}

QString toString(HttpExceptionType type) {
  switch (type) {
    case HttpExceptionType::connectionTimeout: return u"connection timeout"_s;
    case HttpExceptionType::sendTimeout: return u"send timeout"_s;
    case HttpExceptionType::receiveTimeout: return u"receive timeout"_s;
    case HttpExceptionType::badCertificate: return u"bad certificate"_s;
    case HttpExceptionType::badResponse: return u"bad response"_s;
    case HttpExceptionType::cancel: return u"request cancelled"_s;
    case HttpExceptionType::connectionError: return u"connection error"_s;
    case HttpExceptionType::unknown: return u"unknown"_s;
  }
  return {};
}

// _what is declared last and so initialised last, after the fields toString() reads. Changing
// those fields later does not change what().
HttpEngineException::HttpEngineException(HttpExceptionType errorType, HttpRequestOptions options,
                                         QString causeText,
                                         std::optional<HttpEngineResponse> answer)
    : type(errorType), requestOptions(std::move(options)), cause(std::move(causeText)),
      response(std::move(answer)), _what(toString().toStdString()) {}

QString HttpEngineException::toString() const {
  // The "::" is needed because the member toString hides the free function.
  QString text = u"HttpException ["_s + ::toString(type) + u"]: "_s;
  if (type == HttpExceptionType::badResponse && response && response->statusCode) {
    text += u"status "_s + QString::number(*response->statusCode);
  } else {
    text += cause;
  }
  return text;
}
