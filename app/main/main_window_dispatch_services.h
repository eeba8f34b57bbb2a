#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// What the main window's message table uses of subsystems that are not in place here: the account
// manager and its token refresh, the main window's own window, the seamless-application service
// and the tray, cloud recording and its notice, the notice windows, the ad engine, the settings
// navigation and the service's stored credentials. One object per engine; each default answers as
// a main window where nobody is signed in and none of those services runs, and the program
// installs the real ones as their owners land.
class MainWindowDispatchServices {
 public:
  virtual ~MainWindowDispatchServices() = default;

  static MainWindowDispatchServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<MainWindowDispatchServices> services);

  // The signed-in account. The access token is "" while signed out; the refresh gives the new
  // token, or the current one when it gave none (both through the engine's token helpers).
  virtual QCoro::Task<QString> getAccessToken();
  virtual QCoro::Task<QString> getAndRefreshToken();
  // Each none while signed out (or unknown).
  virtual std::optional<QString> accountName();
  virtual std::optional<QString> clientId();
  virtual std::optional<QString> userId();
  virtual std::optional<QString> email();
  // This device's fast code as the service last reported it in its sign-in information.
  virtual std::optional<QString> localFastcode();

  // The main window itself.
  virtual QCoro::Task<> centerOnPointerDisplay();
  virtual QCoro::Task<> setAlwaysOnTop(bool on);
  virtual QCoro::Task<> showMainWindow();
  // The settings destination at the folder-mapping anchor of the remote-control page.
  virtual void openFolderMappingSetting();

  // Seamless applications and the tray's seamless entry.
  virtual void seamlessInit();
  virtual void recordStartedSeamless(const QString& remoteId);
  virtual void trayMenuAddSeamless();
  virtual void showSeamlessTips(const QString& title, const QString& text);
  virtual void setTraySeamlessFlag();
  // Each starts its work and returns.
  virtual void addSeamlessmark();
  virtual void clearCurrentSeamlessmark();

  // Cloud recording and its notice (the session-log notice service); each starts its work and
  // returns.
  virtual void startCloudRecordVideo(const QCborMap& payload);
  virtual void uploadCloudRecordVideo(const QCborMap& payload);
  virtual void showRecordingNotice(const QCborMap& payload);

  // The add-to-blacklist notice window: an open one shown and taken out of the dock, else a new
  // one opened with these start values.
  virtual QCoro::Task<> showExistingWindow(QString windowId);
  virtual QCoro::Task<> openBlackBadgeWindow(QString keyCode, QCborMap startValues);

  // The end-of-session ad, when one is due; returns before the ad is shown.
  virtual void showEndSessionAd();

  // The service's stored system credentials: type 0 stores, 1 reads, 2 deletes.
  virtual QCoro::Task<QString> dealCredForSystem(int type, QString accountName, QString remoteId,
                                                 QString password);

 protected:
  MainWindowDispatchServices() = default;
  friend std::shared_ptr<MainWindowDispatchServices> makeDefaultMainWindowDispatchServices();
};
