#pragma once

#include <QtCore/QString>

#include <optional>

#include "vn_base_request.h"

// Asks the back end to power on a host through the power-on hardware bound to it. The host's key
// and the power-on password travel in the query, so both are among the names every request log
// line masks.
class WakdeupHostRequest final : public VNBaseRequest {
 public:
  WakdeupHostRequest(const QString& key, const QString& remoteId,
                     const std::optional<QString>& wakeupPwd);

  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  QString getPath() const override { return QStringLiteral("/wakeup/remote-wakeup"); }
  std::optional<QCborMap> getParams() const override { return _params; }

 private:
  QCborMap _params;
};
