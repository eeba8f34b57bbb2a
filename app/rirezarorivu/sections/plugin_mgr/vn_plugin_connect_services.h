#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "plugin_type.h"

class QWidget;
class VNHost;

// What an open request hands to the session-window opener.
struct PluginConnectOpenRequest {
  std::optional<QString> seamlessPath;
  bool isFirstSeamless = false;
  std::optional<QString> taskId;
  std::function<void(const QString& windowId, const QString& taskId)> successTaskFun;
};

// The checks and dialogs the connect entry checks lean on, owned by the home page, the host list,
// the account and the window framework. One object per engine; tests install their own.
class VnPluginConnectServices {
 public:
  virtual ~VnPluginConnectServices() = default;

  static VnPluginConnectServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<VnPluginConnectServices> services);

  // The full-disk-access permission step of the file and desktop features (always granted here).
  virtual QCoro::Task<bool> fullDiskAccess(QPointer<QWidget> context, PluginType type);
  // This device's own partner ID.
  virtual QString thisDeviceFastcode();
  virtual void showConnectSelfAlert(QPointer<QWidget> context);
  // The partner-ID or account host with this partner ID (the last match); none when none.
  virtual std::shared_ptr<VNHost> hostByFastcode(const QString& fastcode);
  // Whether the host's platform can be controlled; tells the user itself when not.
  virtual QCoro::Task<bool> checkPlatform(QPointer<QWidget> context, std::shared_ptr<VNHost> host);
  // The account's single-point login check; shows its own dialog when it refuses.
  virtual QCoro::Task<bool> singlePointCheck(QPointer<QWidget> context, bool apiRequest);
  // Whether this client supports the feature; shows its own tip when not.
  virtual QCoro::Task<bool> isFeatureSupported(QPointer<QWidget> context, PluginType type);
  // The mobile-data warning (always passes here).
  virtual QCoro::Task<bool> checkMobileNetwork(QPointer<QWidget> context);
  // The host list's mobile-grant check; `retry` runs with the host it hands back after a grant.
  virtual QCoro::Task<bool> hostListCheckMobileGrant(std::shared_ptr<VNHost> host, QPointer<QWidget> context,
                                                     std::function<void(std::shared_ptr<VNHost>)> retry,
                                                     PluginType type);
  virtual QString signedInAccountName();
  virtual QCoro::Task<QVariant> preference(QString key);
  virtual QCoro::Task<bool> setPreference(QString key, QVariant value);
  // The first-use notice of seamless mode; completes when it was closed.
  virtual QCoro::Task<> showFirstSeamlessTips();
  virtual QCoro::Task<> openConnectPage(std::shared_ptr<VNHost> host, PluginType type,
                                        PluginConnectOpenRequest request);

 protected:
  VnPluginConnectServices() = default;
  friend std::shared_ptr<VnPluginConnectServices> makeDefaultPluginConnectServices();
};
