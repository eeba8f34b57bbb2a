#pragma once

#include <QtCore/QString>

#include <optional>

#include <qcoro/qcorotask.h>

#include "ws_models.h"

// Where the push identity and login target are kept: the local service in local-service mode
// (the main window), the app store otherwise. Secrets in the app store are kept protected.
class WSStore final {
 public:
  WSStore() = delete;

  static void setLocalServiceMode(bool on);
  static bool localServiceMode();

  static QCoro::Task<std::optional<QString>> getClientId();
  static QCoro::Task<> setClientId(std::optional<QString> clientId);
  static QCoro::Task<std::optional<QString>> getSecret();
  static QCoro::Task<> setSecret(std::optional<QString> secret);

  static QCoro::Task<std::optional<WSSLoginInfo>> getWssLoginInfoWithAccount(QString account);
  static std::optional<WSSLoginInfo> getWssLoginInfoWithConfig();
  static QCoro::Task<> setWssLoginInfoWithAccount(QString account, std::optional<WSSLoginInfo> info);
  static void setWssLoginInfoWithConfig(const std::optional<WSSLoginInfo>& info);
  static void removeWssLoginInfoWithAccount();
  static QCoro::Task<std::optional<QString>> getWssLoginInfo();
  static QCoro::Task<> setWssLoginInfo(QString text);

  // A stored secret, unprotected; a plain one is written back protected.
  static QCoro::Task<std::optional<QString>> readSecret(QString key);
  static QCoro::Task<> writeSecret(QString key, std::optional<QString> value);
};
