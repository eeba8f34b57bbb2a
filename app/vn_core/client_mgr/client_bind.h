#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "client_bind_environment.h"
#include "client_bind_records.h"

// The outcome of a binding step: success, or a failure code (an HTTP status, the back end's
// "code", -1 for anything else, -2 when the service was lost before it could sign in again).
struct ClientBindResult {
  bool ok = false;
  int code = -1;

  static ClientBindResult success() { return {true, 0}; }
  static ClientBindResult failure(int code) { return {false, code}; }
  bool operator==(const ClientBindResult&) const = default;
};

// Binds this PC to the signed-in account: registers it as a host, fetches the host's
// credentials and partner ID, writes them to the service's configuration and makes the service
// sign in again with them. Values of an earlier binding stay until a later one replaces them.
class ClientBind final {
 public:
  static ClientBind& share();

  // Start-up installs the account manager; until then there is no account and no client id.
  void setAccount(std::shared_ptr<IClientBindAccount> account);
  // The main service client by default.
  void setService(std::shared_ptr<IClientBindService> service);

  QCoro::Task<ClientBindResult> clientBind(QString name, QString mac, QString version);
  QCoro::Task<ClientBindResult> addHost(QString name, QString mac);
  // False for a failed request or a non-zero "code": nothing is taken from such an answer.
  QCoro::Task<bool> getLicense(QString key, QString version);
  QCoro::Task<bool> getFastCode(QString code, QString mac, QString version);
  // Writes the binding's values to section "base" (clearing this PC's security settings first
  // when the service held another host's login code).
  QCoro::Task<bool> loginAccountSuccess();
  void clearConfig();
  void resetRemoteId() { _remoteId.reset(); }

  const std::optional<QString>& remoteId() const { return _remoteId; }
  const QString& key() const { return _key; }
  const LicenseInfo& licenseInfo() const { return _licenseInfo; }
  const FastcodeInfo& fastcodeInfo() const { return _fastcodeInfo; }

  // A fresh state, for tests.
  void resetForTest();

 private:
  ClientBind();

  QCoro::Task<ClientBindResult> runBinding(QString name, QString mac, QString version);

  std::optional<QString> _remoteId;
  QString _key;
  LicenseInfo _licenseInfo;
  FastcodeInfo _fastcodeInfo;
  std::shared_ptr<IClientBindService> _service;
  std::shared_ptr<IClientBindAccount> _account;
};
