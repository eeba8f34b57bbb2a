#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "p_http_response.h"
#include "vn_base_request.h"

// The shape every host request shares: the standard API host, a method, a path and parameters
// fixed when the request is built. A request is built, sent once and dropped.
class HostRequest : public VNBaseRequest {
 public:
  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return _method; }
  QString getPath() const override { return _path; }
  std::optional<QCborMap> getParams() const override { return _params; }

 protected:
  HostRequest(HttpMethod method, QString path, std::optional<QCborMap> params)
      : _method(method), _path(std::move(path)), _params(std::move(params)) {}

  // A path segment made of an outside value (a remote id, a tag id); one that would climb out of
  // its resource ("..", "/") becomes "_invalid_".
  static QString segment(const QString& value);
  // The value as a whole number, 0 when it is not one.
  static qint64 integerOf(const QString& value);

 private:
  HttpMethod _method;
  QString _path;
  std::optional<QCborMap> _params;
};

// Sends a request through VNHttp::share() (or the installed sender); the request lives in the
// call's frame, so no temporary of the caller's co_await expression has to outlive it.
QCoro::Task<PHttpResponse> fireHostRequest(std::shared_ptr<BaseRequest> request);
// Tests feed answers the HTTP client itself never hands over (an unsuccessful status that did not
// throw); an empty sender puts VNHttp::share() back.
using HostRequestSender = std::function<QCoro::Task<PHttpResponse>(std::shared_ptr<BaseRequest>)>;
void setHostRequestSender(HostRequestSender sender);
