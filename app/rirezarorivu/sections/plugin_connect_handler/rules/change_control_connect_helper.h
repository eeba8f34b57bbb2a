#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QWidget;
class VNHost;

// What a hand-over needs of the main window and its neighbours. One object per engine; tests
// install their own.
class ChangeControlServices {
 public:
  virtual ~ChangeControlServices() = default;

  virtual bool isSubWindow();
  virtual QCoro::Task<QCborValue> sendToMain(QString method, QCborMap payload);
  virtual QCoro::Task<QCborValue> sendToWindow(QString method, QString windowId, QCborMap payload);
  // The main window's mounted root screen; null while there is none.
  virtual QPointer<QWidget> mainContext();
  virtual QCoro::Task<> showMainWindow();
  virtual QString thisDeviceFastcode();
  virtual void showConnectSelfAlert(QPointer<QWidget> context);
  // True when the connection may go on; the check shows its own dialog otherwise.
  virtual QCoro::Task<bool> singlePointCheck(QPointer<QWidget> context);
  virtual void saveInputCheckCode(const QString& code);
  // The first partner-ID host with this partner ID (no whitespace); null when none.
  virtual std::shared_ptr<VNHost> partnerHost(const QString& fastCode);
  virtual QCoro::Task<bool> checkPlatform(QPointer<QWidget> context, std::shared_ptr<VNHost> host);
  virtual QCoro::Task<bool> isDesktopSupported(QPointer<QWidget> context);
  virtual QCoro::Task<> openDesktop(std::shared_ptr<VNHost> host, std::optional<QString> visitCode,
                                    std::optional<QCborMap> args);
  virtual QCoro::Task<QStringList> desktopWindowsOf(QString remoteId);

  static ChangeControlServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<ChangeControlServices> services);
};

// Starts a swapped-roles desktop session to the controlling PC by its partner ID, always from the
// main window, and cancels a pending hand-over request.
class ChangeControlConnectHelper final {
 public:
  ChangeControlConnectHelper() = delete;

  static QCoro::Task<> _openFastcodeDesktopConnect(QString fastCode,
                                                   std::optional<QString> changeControlPwd = std::nullopt);
  static QCoro::Task<> runFastcodeDesktopConnectOnMain(std::optional<QString> changeControlPwd,
                                                      QString fastCode, bool isChangeControlConnect,
                                                      std::optional<int> permissionSetting,
                                                      std::optional<QString> visitCode);
  static QCoro::Task<> _runFastcodeDesktopConnectOnMain(QString changeControlPwd, QString fastCode,
                                                       bool isChangeControlConnect, QString visitCode,
                                                       std::optional<int> permissionSetting = std::nullopt);
  static QCoro::Task<> cancelChangeControlRequest(QString peerRemoteKey);
  static QCoro::Task<> runCancelChangeControlOnMain(QString peerRemoteKey);

  // Whitespace removed, then one leading "k"/"K".
  static QString normaliseFastCode(const QString& fastCode);
};
