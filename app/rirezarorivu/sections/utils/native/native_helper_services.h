#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <memory>

#include "plugin_type.h"

// What the runner's channels reach of other subsystems. The defaults call the landed managers;
// the pieces not in the tree yet (the tray's exit sequence, the seamless helper, the upgrade
// dialog, the service-link reports) do nothing here until their owners install them, and tests
// install recorders.
class NativeHelperServices {
 public:
  virtual ~NativeHelperServices() = default;

  // Lifecycle.
  virtual QCoro::Task<> handleWebLoginCallback(QString text);
  // Tells the service-helper link whether the local service is still wanted.
  virtual void setServiceWanted(bool wanted);
  // The tray's exit sequence.
  virtual QCoro::Task<> exitApp(bool keepService);
  virtual QCoro::Task<> openBrowser(QUrl url);
  // The configured log folder; nothing when none is configured.
  virtual void openLogPath();
  virtual void publishHomePermission();
  // Addresses: settings ([native_channels] in the installation settings).
  virtual QString webSiteUrl();
  virtual QString usingHelpUrl();
  virtual QString feedbackBaseUrl();
  // "version.build".
  virtual QString appVersion();
  virtual QString accountName();
  virtual QString accountUserId();

  // Windows.
  virtual QCoro::Task<QStringList> sessionWindowIds();
  virtual QCoro::Task<QStringList> featureWindowIds(PluginType pluginType);
  virtual QCoro::Task<> showMainWindow() { co_return; }
  virtual QCoro::Task<> showSubWindow(qint64 windowId);
  virtual QCoro::Task<> sendToSubWindow(QString windowId, QString method, QCborMap payload);
  virtual QCoro::Task<> showAlreadyWindows();
  virtual void setMainWindowAlwaysOnTop(bool on) { Q_UNUSED(on) }

  // Seamless remote applications.
  virtual void initSeamless() {}
  virtual void clearCurrentSeamlessmark() {}
  virtual QCoro::Task<> startQuickRemoteSeamless(QString remoteId, QString key, QString accountName);
  virtual void trackEvent(const QString& page, const QString& action);

  // Screen and update.
  virtual QCoro::Task<> reportRemoteScreenSize() { co_return; }
  virtual QCoro::Task<> showUpgradeRemindDialog() { co_return; }
  virtual bool serviceConnected();
  virtual QString serviceConfig(const QString& key, const QString& section);
  // Answers the service's remote-update request; an index the service cannot have sent (none,
  // negative, wider than its 32 bits) is not answered.
  virtual void sendRemoteupdateResponse(qint64 index);

  // Whether the home view model has read the client's login information, so a fast-control
  // start may run at once.
  virtual bool shortcutLinkReady() { return false; }

  static NativeHelperServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<NativeHelperServices> services);
};
