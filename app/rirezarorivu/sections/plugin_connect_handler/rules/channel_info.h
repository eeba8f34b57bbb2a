#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include "vn_base_request.h"

// The terminal holding one of the account's open remote-control channels.
struct TerminalInfo {
  std::optional<QString> clientId;
  std::optional<QString> pcName;
};

// One open channel of the account; only the terminal is kept.
struct ChannelInfoChannel {
  std::optional<TerminalInfo> terminalInfo;
};

// The answer of the account's channel list.
struct ChannelInfo {
  std::optional<QList<ChannelInfoChannel>> channels;

  // A body that is not an object has no channel list. Throws std::invalid_argument when
  // "channels", or a channel's "remote_controls", is not an array.
  static ChannelInfo fromJson(const QCborValue& body);
};

class ChannelInfoRequest final : public VNBaseRequest {
 public:
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::vnApi; }
  QString getPath() const override;
};

class KillChannelInfoRequest final : public VNBaseRequest {
 public:
  KillChannelInfoRequest(QString clientId, QString targetClientId)
      : _clientId(std::move(clientId)), _targetClientId(std::move(targetClientId)) {}

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::vnApi; }
  QString getPath() const override;
  std::optional<QCborMap> getParams() const override;
  QCborMap getHeaders() const override;

 private:
  QString _clientId;
  QString _targetClientId;
};
