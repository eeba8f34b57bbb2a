#pragma once

#include <QtCore/QCborArray>
#include <QtCore/QList>

#include "host_request.h"

// Changes to the account's hosts, partner-ID entries and recent list, and the host detail and
// quick-app reads.

class AddFastCodeRequest final : public HostRequest {
 public:
  AddFastCodeRequest(const QString& fastcode, const QString& memo);
};

class DeleteFastCodeRequest final : public HostRequest {
 public:
  explicit DeleteFastCodeRequest(const QString& fastcode);
};

class UpdateFastCodeDeviceDetailRequest final : public HostRequest {
 public:
  UpdateFastCodeDeviceDetailRequest(const QString& fastcode, const std::optional<QString>& memo);
};

class AddHostRequest final : public HostRequest {
 public:
  AddHostRequest(const QString& name, const QString& description);
};

class DeleteHostRequest final : public HostRequest {
 public:
  explicit DeleteHostRequest(const QString& remoteId);
};

class DeleteHistoryHostRequest final : public HostRequest {
 public:
  DeleteHistoryHostRequest(const QString& objectType, const QString& target);
};

class HostDetailRequest final : public HostRequest {
 public:
  explicit HostDetailRequest(const QString& remoteId);
};

class UpdateDetailRequest final : public HostRequest {
 public:
  UpdateDetailRequest(const QString& remoteId, const std::optional<QString>& name,
                      const std::optional<QString>& description);
};

class HostQuickAppsRequest final : public HostRequest {
 public:
  explicit HostQuickAppsRequest(const QString& remoteId);
};

// Pinning quick apps: a form body, not JSON.
class UpdateHostQuickAppsRequest final : public HostRequest {
 public:
  struct App {
    std::optional<QString> appKey;
    std::optional<bool> isTop;
  };
  UpdateHostQuickAppsRequest(const QString& remoteId, QList<App> apps);

  HttpBody requestBody() const override;
  std::optional<QString> getContentType() const override;

 private:
  QString _remoteId;
  QList<App> _apps;
};
