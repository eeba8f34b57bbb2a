#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// What the service-link helpers read and call outside themselves: the local service's client,
// the signed-in account and the shell helper. One implementation per engine; tests install
// their own. UI thread only.
class ServiceLinkPorts {
 public:
  virtual ~ServiceLinkPorts();

  // The installed ports (DefaultServiceLinkPorts until another is installed).
  static ServiceLinkPorts& instance();
  // nullptr puts the default back.
  static void setInstance(std::shared_ptr<ServiceLinkPorts> ports);

  // The local service.
  virtual bool isConnect() = 0;
  virtual void sendtoWrongProcess(const QString& clientId, const QString& userId) = 0;
  virtual void uploadLocalAppsInfo(const QString& path) = 0;
  virtual void uploadWallpaper(const QString& path) = 0;
  virtual void updatePrimaryScreen(int width, int height) = 0;
  virtual void setClientapiDomain(const QString& domain) = 0;
  virtual void setConfig(const QString& section, const QString& key, const QString& value) = 0;
  // This PC's remote id from the service's sign-in record; empty when there is none.
  virtual QString serviceRemoteId() = 0;

  // The signed-in account; empty texts without one.
  virtual QString accountClientId() = 0;
  virtual QString accountUserId() = 0;
  virtual QString accountClientApi() = 0;

  // The shell helper's files for a remote id, and the primary screen's full-screen metrics.
  virtual QCoro::Task<std::optional<QString>> localAppsInfoPath(QString remoteId) = 0;
  virtual QCoro::Task<std::optional<QString>> wallpaperPath(QString remoteId) = 0;
  virtual QVariantMap primaryScreenMetrics() = 0;
};

// The engine's service client, the shell's account view and the shell helper. The account's
// client id and client API address come from the account facts the main window answers its
// sub-windows with (empty while nobody is signed in, so nothing is reported for them).
class DefaultServiceLinkPorts : public ServiceLinkPorts {
 public:
  bool isConnect() override;
  void sendtoWrongProcess(const QString& clientId, const QString& userId) override;
  void uploadLocalAppsInfo(const QString& path) override;
  void uploadWallpaper(const QString& path) override;
  void updatePrimaryScreen(int width, int height) override;
  void setClientapiDomain(const QString& domain) override;
  void setConfig(const QString& section, const QString& key, const QString& value) override;
  QString serviceRemoteId() override;
  QString accountClientId() override;
  QString accountUserId() override;
  QString accountClientApi() override;
  QCoro::Task<std::optional<QString>> localAppsInfoPath(QString remoteId) override;
  QCoro::Task<std::optional<QString>> wallpaperPath(QString remoteId) override;
  QVariantMap primaryScreenMetrics() override;
};
