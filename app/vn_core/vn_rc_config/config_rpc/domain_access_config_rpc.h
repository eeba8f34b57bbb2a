#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "vnrc_login_info.h"

class BaseRequest;

// The domain-access (share address) setting of section Common.
struct DomainAccessConfig {
  bool isopen = false;
  bool isbuy = false;
  QString domain;
  bool hasDomain() const { return !domain.isEmpty(); }
};

// Reads and writes the share-address setting and, when the feature is closed, asks the back end
// to delete the address. Stateless apart from the seams below.
class DomainAccessConfigRpc final {
 public:
  static DomainAccessConfig getDomainAccessConfig();
  static void saveDomainAccessConfig(const DomainAccessConfig& config);
  static void clearDomainAccessConfig();
  // Clears the setting, deletes the address on the back end when the service's sign-in record
  // allows it, and asks the service to apply everything again. A failed deletion is logged only.
  static QCoro::Task<> closeDomainAccess();

  // The service's sign-in record: the account manager's copy, else the service link's.
  using LoginInfoSource = std::function<std::optional<VnrcLoginInfo>()>;
  // Sends a request; throws on any failure.
  using RequestSender = std::function<QCoro::Task<>(std::shared_ptr<BaseRequest>)>;
  // The app's HTTP user-agent text; empty before it is built.
  using VersionSource = std::function<QString()>;
  // An empty function puts the default back.
  static void setLoginInfoSource(LoginInfoSource source);
  static void setRequestSender(RequestSender sender);
  static void setVersionSource(VersionSource source);
};
