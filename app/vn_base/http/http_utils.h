#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QList>

#include <memory>

class BaseInterceptor;
class BaseRequest;
struct BaseOption;

// How the client core shapes one call from its request and the engine's option.
class HttpUtils final {
 public:
  HttpUtils() = delete;

  // For get requests a copy of the parameters (empty when none); empty for the other methods.
  static QCborMap getParams(const BaseRequest& request, const BaseOption& option);
  // The request's headers with the option's defaults on top (a default wins, in any case).
  static QCborMap getHeaders(const BaseRequest& request, const BaseOption& option);
  static qint64 getConnectTimeOutMs(const BaseRequest& request, const BaseOption& option);
  static qint64 getReceiveTimeOutMs(const BaseRequest& request, const BaseOption& option);
  static qint64 getSendTimeOutMs(const BaseRequest& request, const BaseOption& option);
  // The request's own interceptors, then the option's.
  static QList<std::shared_ptr<BaseInterceptor>> getWhiteInterceptors(const BaseRequest& request,
                                                                      const BaseOption& option);
  // Whether a token service's answer refuses the grant itself (401, or 400 "invalid_grant"),
  // so that asking again with the same refresh token can only be refused again. `body` is the
  // decoded answer: a map, or text holding JSON.
  static bool isRefusedGrant(int status, const QCborValue& body);
};
