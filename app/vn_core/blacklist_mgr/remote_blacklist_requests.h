#pragma once

#include "vn_base_request.h"

// The remote-access blacklist requests: each a POST to the standard API with its ids as the JSON
// body, sent with the account's token.
class RemoteBlacklistRequest : public VNBaseRequest {
 public:
  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HttpBody requestBody() const override { return QCborValue(_body); }
  std::optional<QString> getContentType() const override { return QStringLiteral("application/json"); }

 protected:
  explicit RemoteBlacklistRequest(QCborMap body) : _body(std::move(body)) {}

 private:
  QCborMap _body;
};

class RemoteBlacklistUserRequest final : public RemoteBlacklistRequest {
 public:
  explicit RemoteBlacklistUserRequest(const QString& userId)
      : RemoteBlacklistRequest({{QStringLiteral("blacklist_user_id"), userId}}) {}
  QString getPath() const override { return QStringLiteral("/remote-blacklist/user"); }
};

class RemoteBlacklistClientRequest final : public RemoteBlacklistRequest {
 public:
  explicit RemoteBlacklistClientRequest(const QString& clientId)
      : RemoteBlacklistRequest({{QStringLiteral("blacklist_client_id"), clientId}}) {}
  QString getPath() const override { return QStringLiteral("/remote-blacklist/client"); }
};

class RemoteBlacklistUserClientRequest final : public RemoteBlacklistRequest {
 public:
  RemoteBlacklistUserClientRequest(const QString& userId, const QString& clientId)
      : RemoteBlacklistRequest(
            {{QStringLiteral("blacklist_user_id"), userId}, {QStringLiteral("blacklist_client_id"), clientId}}) {}
  QString getPath() const override { return QStringLiteral("/remote-blacklist/user-client"); }
};
