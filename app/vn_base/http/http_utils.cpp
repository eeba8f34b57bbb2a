/*
 * Settles what one call sends and how long it may wait by combining the request with the engine's
 * option. Precedence differs by item: an option's header beats the request's, a request's connect
 * or receive time-out beats the option's, and interceptors of both are kept. The grant check
 * stands apart and reads a finished answer.
 */
#include "http_utils.h"

#include <QtCore/QCborValue>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "base_option.h"
#include "base_request.h"

QCborMap HttpUtils::getParams(const BaseRequest& request, const BaseOption&) {
  if (request.getHttpMethod() != HttpMethod::get) {
    return {};
  }
  return request.getParams().value_or(QCborMap());
}

QCborMap HttpUtils::getHeaders(const BaseRequest& request, const BaseOption& option) {
  QCborMap headers = request.getHeaders();
  for (auto def = option.defaultHeaders.begin(); def != option.defaultHeaders.end(); ++def) {
    const QString name = def.key().toString();
    for (auto it = headers.begin(); it != headers.end(); ++it) {
      if (it.key().toString().compare(name, Qt::CaseInsensitive) == 0) {
        // Insert alone would leave two entries when the case differs: a request's "accept" and a
        // default "Accept" must end up as the default's one.
        headers.erase(it);
        break;
      }
    }
    headers.insert(name, def.value());
  }
  return headers;
}

qint64 HttpUtils::getConnectTimeOutMs(const BaseRequest& request, const BaseOption& option) {
  // Only an absent value falls through to the option and then the default; a 0 that was set is
  // returned as 0.
  return request.connectTimeoutMs().value_or(
      option.connectTimeoutMs.value_or(BaseOption::kDefaultTimeoutMs));
}

qint64 HttpUtils::getReceiveTimeOutMs(const BaseRequest& request, const BaseOption& option) {
  return request.receiveTimeoutMs.value_or(
      option.receiveTimeoutMs.value_or(BaseOption::kDefaultTimeoutMs));
}

qint64 HttpUtils::getSendTimeOutMs(const BaseRequest&, const BaseOption&) {
  return BaseOption::kDefaultTimeoutMs;
}

QList<std::shared_ptr<BaseInterceptor>> HttpUtils::getWhiteInterceptors(const BaseRequest& request,
                                                                        const BaseOption& option) {
  QList<std::shared_ptr<BaseInterceptor>> result = request.whiteInterceptors();
  for (const auto& interceptor : option.interceptors) {
    result.append(interceptor);
  }
  return result;
}

bool HttpUtils::isRefusedGrant(int status, const QCborValue& body) {
  if (status == 401) return true;
  if (status != 400) return false;
  QCborMap map;
  if (body.isMap()) {
    map = body.toMap();
  } else if (body.isString()) {
    // Text that is not a JSON object gives an empty map, so the result is false.
    map = QCborMap::fromJsonObject(QJsonDocument::fromJson(body.toString().toUtf8()).object());
  }
  return map.value(QStringLiteral("error")).toString() == QStringLiteral("invalid_grant");
}
