#include "base_request.h"

#include <QtCore/QUrlQuery>

#include "http_limits.h"
#include "log_redaction.h"
#include "ordered_json.h"
#include "pexa_safe_convert.h"

using namespace Qt::Literals::StringLiterals;

QString toString(HttpMethod method) {
  switch (method) {
    case HttpMethod::get: return u"HttpMethod.get"_s;
    case HttpMethod::post: return u"HttpMethod.post"_s;
    case HttpMethod::put: return u"HttpMethod.put"_s;
    case HttpMethod::delete_: return u"HttpMethod.delete"_s;
    case HttpMethod::patch: return u"HttpMethod.patch"_s;
  }
  return {};
}

QString httpVerb(HttpMethod method) {
  switch (method) {
    case HttpMethod::get: return u"GET"_s;
    case HttpMethod::post: return u"POST"_s;
    case HttpMethod::put: return u"PUT"_s;
    case HttpMethod::delete_: return u"DELETE"_s;
    case HttpMethod::patch: return u"PATCH"_s;
  }
  return {};
}

QUrl BaseRequest::uri() const {
  QUrl result(u"https://"_s + getAuthority());
  // A few back-end paths are written without their leading "/"; beside a host they still start
  // at the root.
  const QString path = getPath();
  // Paths come encoded: a request that puts outside text into a segment percent-encodes it, and
  // that encoding must reach the server as it is ("%2F" stays inside the segment).
  result.setPath(path.isEmpty() || path.startsWith(u'/') ? path : u'/' + path, QUrl::TolerantMode);
  QUrlQuery query;
  const auto addItems = [&query](const std::optional<QCborMap>& items) {
    if (!items) return;
    for (auto it = items->begin(); it != items->end(); ++it) {
      query.addQueryItem(it.key().toString(), vn::tool::textForm(it.value().toVariant()));
    }
  };
  if (getHttpMethod() == HttpMethod::get) addItems(getParams());
  addItems(getQueryParams());
  if (!query.isEmpty()) result.setQuery(query);
  return result;
}

QString BaseRequest::url() const { return uri().toString(); }

HttpBody BaseRequest::getBody() const {
  HttpBody explicitBody = requestBody();
  if (!explicitBody.isNone()) {
    return explicitBody;
  }
  if (getHttpMethod() != HttpMethod::get) {
    const auto params = getParams();
    if (params && !params->isEmpty()) {
      return HttpBody(QCborValue(QString::fromUtf8(vn::tool::orderedJson(QCborValue(*params)))));
    }
  }
  return {};
}

QString BaseRequest::description() const {
  const auto params = getParams();
  const HttpBody body = getBody();
  QCborValue bodyValue = body.form ? QCborValue(PexaFormData::toMap(*body.form)) : body.value;
  if (bodyValue.isUndefined()) {
    bodyValue = QCborValue(QCborValue::Null);
  }
  const QCborValue paramsValue = params ? QCborValue(*params) : QCborValue(QCborValue::Null);
  return u"--- REQUEST ---: \n "_s + toString(getHttpMethod()) + u" \n url: "_s +
         redactUrlForLog(url()) + u" ;; \n params: "_s +
         QString::fromUtf8(vn::tool::orderedJson(redactSensitiveForLog(paramsValue))) +
         u";; \n headers: "_s +
         QString::fromUtf8(vn::tool::orderedJson(redactSensitiveForLog(QCborValue(getHeaders())))) +
         u";; \n body: "_s +
         QString::fromUtf8(vn::tool::orderedJson(redactSensitiveForLog(bodyValue))) + u";;"_s;
}

qint64 BaseRequest::maxAnswerBytes() const { return vn::http::kDefaultAnswerMaxBytes; }

qint64 BaseRequest::deadlineMs() const { return vn::http::kDefaultDeadlineMs; }
