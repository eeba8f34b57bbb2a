#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

// The client identity the back end issued to this installation.
struct ClientInfo {
  QString clientId;
  QString secret;
  static ClientInfo formJson(const QVariant& json);
};

// The authorisation of one login target.
struct ClientAuth {
  std::optional<QString> auth;
  std::optional<QString> clientId;
  std::optional<qint64> expireTtl;
  static ClientAuth formJson(const QVariant& json);
};

// Where and how to open the push channel.
struct WSSLoginInfo {
  std::optional<QString> endpoint;
  std::optional<ClientAuth> clientAuth;
  std::optional<qint64> expireTime;  // seconds since the epoch
  static WSSLoginInfo formJson(const QVariant& json);
};
