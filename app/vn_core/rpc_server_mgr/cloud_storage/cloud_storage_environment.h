#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

// What the cloud storage process needs of the rest of the app: the service link and its
// configuration, the account, the window framework, the shell channel and the installation.
// Start-up installs the app's own; tests install doubles.
class ICloudStorageEnvironment {
 public:
  virtual ~ICloudStorageEnvironment() = default;

  // The main service client and its configuration file.
  virtual bool isConnect() = 0;
  virtual QString getConfig(const QString& key, const QString& section, const QString& defaultValue) = 0;
  virtual void setConfig(const QString& key, const QString& section, const QString& value) = 0;
  virtual void downloadBinaryFile(const QString& file, const QString& version, const QString& folder,
                                  bool flag) = 0;
  virtual bool sendOpenClientCloudDiskResponse(int clientIndex, int result) = 0;
  virtual int mainClientIndex() = 0;
  // The service's sign-in record: remote id and host name, empty without one.
  virtual QString loginRemoteId() = 0;
  virtual QString loginName() = 0;

  // This PC's client id from the account manager; empty when none.
  virtual QString clientId() = 0;
  // The same asked of the main window (SubWindowStore.getClientId).
  virtual QCoro::Task<QString> windowClientId() = 0;
  virtual QString userAgent() = 0;
  virtual QString cloudfilesLoginUrl() = 0;
  virtual QCoro::Task<bool> singleStatusConnectCheck() = 0;
  virtual QCoro::Task<bool> moveCloudCache(const QString& oldPath, const QString& newPath,
                                           const QString& title) = 0;

  // Windows: a controlled-side notice window and the driver-install sub-window.
  virtual void openNoticeWindow(const QString& name, const QString& rootType, const QVariantMap& data) = 0;
  virtual void openSubWindow(const QString& name, const QString& rootType, bool show) = 0;
  // The web-page dialog; an empty url is the guide page.
  virtual void showGuideDialog(const QString& url, int width, int height) = 0;
  virtual void closeGuideDialog() = 0;

  // The user's local application-data folder ("Local" beside APPDATA); empty when unknown.
  virtual QString localAppDataFolder() = 0;
  // The helper program, the folder it runs in, and the driver's marker file.
  virtual QString helperProgram() = 0;
  virtual QString helperWorkingDir() = 0;
  virtual QString driverFilePath() = 0;
};
