#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "plugin_type.h"
#include "window_payload.h"

class IHostMgrListener;
class IVNRPCStateListener;
class VNHost;

// Where the flash-host window sits on its monitor, as the multi-window interface aligns windows.
enum class FlashWindowAlignment { topLeft, topRight, center, bottomLeft, bottomRight };

// What the main window's flash transfer reaches around it: the account's settings, the host
// manager, the session windows, the window transport, the desktop drags and the flash-transfer
// window itself. The defaults are the landed owners; tests install their own.
class FileFlashTransferServices {
 public:
  virtual ~FileFlashTransferServices() = default;

  // The signed-in account's settings.
  virtual std::optional<QString> flashRemoteId();
  virtual QCoro::Task<> setFlashRemoteId(std::optional<QString> remoteId);
  virtual bool flashEnabled();
  virtual QCoro::Task<> setFlashEnabled(bool enabled);

  // The host manager.
  virtual QList<std::shared_ptr<VNHost>> remoteHosts();
  virtual std::shared_ptr<VNHost> hostOf(const QString& remoteId);
  virtual QCoro::Task<QList<bool>> loadDetail(std::shared_ptr<VNHost> host);
  virtual bool canSetFileFlash(const VNHost& host);
  virtual void addHostListener(const std::shared_ptr<IHostMgrListener>& listener);
  virtual void addServiceStateListener(const std::shared_ptr<IVNRPCStateListener>& listener);

  // The host's file session windows.
  virtual QCoro::Task<QStringList> fileWindowIds(QString remoteId);
  virtual QCoro::Task<PluginState> fileFeatureState(QString remoteId, QString windowId);
  virtual QCoro::Task<bool> canAutoLogin(std::shared_ptr<const VNHost> host);
  virtual bool singlePointShowingDialog();
  virtual QCoro::Task<bool> singlePointCheck();
  virtual QCoro::Task<> openFileSession(std::shared_ptr<VNHost> host, bool isShowAtOnce);
  // The main window in front, on the device list.
  virtual void showDeviceList();

  // The window transport of the main engine.
  virtual QCoro::Task<QCborValue> sendToWindow(QString method, QString windowId, QCborMap payload);
  virtual void addHandler(const QString& method, WindowMethod handler);
  // The engine whose message is being handled (0 the main engine itself).
  virtual qint64 currentSender();
  virtual void track(const QString& page, const QString& action);

  // The desktop's file drags ({"event", "scaleFactor"} each); replaces an earlier listener.
  virtual void listenFileDrags(std::function<void(const QVariant& event)> onEvent);

  // The flash-transfer window.
  virtual QString currentLocale();
  // Shows the window of the key code when it exists, else creates it: `created` gets the new id.
  virtual QCoro::Task<> createOrShowWindow(QString keyCode, QString rootType, QString startData,
                                           std::function<void(QString windowId)> created);
  virtual QCoro::Task<> closeWindow(QString windowId);
  virtual QCoro::Task<> hideTitleBar(qint64 windowId);
  virtual QCoro::Task<> hideAtOnce(qint64 windowId);
  virtual QCoro::Task<> placeWindow(qint64 windowId, int width, int height, FlashWindowAlignment alignment,
                                    int verticalMargin, int horizontalMargin, bool onMouseMonitor);

  static FileFlashTransferServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<FileFlashTransferServices> services);
};
