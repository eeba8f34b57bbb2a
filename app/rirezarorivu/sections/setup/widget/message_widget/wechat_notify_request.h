#pragma once

#include <QtCore/QString>

#include "vn_base_request.h"

// Tells the back end whether to send messenger notices when this account's devices go online or
// offline.
class WechatNotifyRequest final : public VNBaseRequest {
 public:
  explicit WechatNotifyRequest(bool enable) : _enable(enable) {}

  HttpMethod getHttpMethod() const override { return HttpMethod::put; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override { return QStringLiteral("/rc-notification/remote-state"); }
  std::optional<QCborMap> getParams() const override { return QCborMap{{QStringLiteral("enable"), _enable}}; }

  bool enable() const { return _enable; }
  // Carried, never sent.
  const QString& text() const { return _text; }

 private:
  bool _enable;
  QString _text;
};
