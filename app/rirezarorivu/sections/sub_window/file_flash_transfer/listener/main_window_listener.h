#pragma once

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <deque>
#include <memory>
#include <optional>

#include "file_flash_transfer_enums.h"
#include "file_flash_transfer_model.h"
#include "host_data_source.h"

class VNHost;

// A desktop drag as the drag facility reports it: files under way, or the drag's end.
struct FileDragData {
  enum class State { dragWithFle, release };
  State state = State::release;
  double scaleFactor = 1.0;

  // "event" 1 is a drag with files; any other value (or none) its end.
  static FileDragData fromEvent(const QVariant& event);
};

// The main window's side of the flash transfer: the handlers of the messages of the
// flash-transfer window (F) and of the flash host's file session window (S), which never talk to
// each other, the senders the other engines call, the desktop drags that show and hide F, and
// the host manager's changes that F is told of. Runs on the main engine's event loop.
class MainWindowListener final : public IHostMgrListener {
 public:
  static MainWindowListener& instance();
  static std::shared_ptr<MainWindowListener> sharedInstance();

  // Once, from the main window's message table: the drag events and every handler.
  static void addListenerFromFileTransferWindow();

  // M → F: the flash host (none included) and what can be done with it now.
  static QCoro::Task<> syncFileFlashTransferHost(std::shared_ptr<VNHost> host);
  // M → M: the detector type number, storing the empty flash host id when none resolves.
  static QCoro::Task<int> queryFileFlashTransferDetectorType(bool needConnectRemoteFile);
  static QCoro::Task<bool> isFileFlashHost(const QString& remoteId);

  // The senders other engines call.
  static QCoro::Task<QCborMap> sendFileFlashTransfer(QList<FileFlashTransferModel> entries);
  static QCoro::Task<> sendCloseFileFlashTransferWindow(
      std::optional<QString> remoteId = std::nullopt,
      FileFlashCloseWindowType type = FileFlashCloseWindowType::closeCurrent);
  static QCoro::Task<> sendTryCloseRemoteFileWindow();
  // F → M: the window's new style (its `windowType` text) and the display scale.
  static QCoro::Task<> sendSetFileFlashTransferType(QString windowType, double dpi);
  static QCoro::Task<> sendWindowLaunchSuccess();
  static QCoro::Task<> sendRemoteFileConnectStatus(QString remoteId, bool isSuccess = false);
  static QCoro::Task<> sendSyncFileFlashTransferPath(QString path, QString remoteId);
  static QCoro::Task<> sendOpenRemoteFileWindow();
  static QCoro::Task<> openDeviceListWindow();
  static QCoro::Task<> sendCancelFileTransfer(QString fullPath, QString remoteId, QString targetPath);
  // `files`: one map per transfer item ({"remoteId", "file_name", "sourcePath", "targetPath",
  // "initDateTime"}), as the flash host's session builds them.
  static QCoro::Task<> sendFileReadyAddTransferList(QString remoteId, QCborArray files);
  static QCoro::Task<> sendFileTransferProgress(double currentSize, QString fileName, QString initDateTime,
                                                QString remoteId, QString sourcePath, QString targetPath,
                                                double totalSize);
  static QCoro::Task<> sendFileTransferStateChange(bool succeed, int eventId, QString fullPath, QString remoteId,
                                                   QString targetPath);
  // True only when the flash-transfer window answered "true".
  static QCoro::Task<bool> sendFileTransferConflict(QString cancelText, QString content, QString fullPath,
                                                    QString remoteId, QString sureText, QString title);
  static QCoro::Task<> sendFileAlreadyCanceled(QString fullPath, QString initDateTime, QString remoteId,
                                               QString targetPath);
  static QCoro::Task<> sendFileAlreadyPausedOrResumed(bool isResumed, QString remoteId);

  // The handlers, as the table calls them.
  QCoro::Task<QCborValue> _runMethodQueryDetectorType(QCborMap payload);
  QCoro::Task<QCborValue> _runMethodSendFileFlashTransfer(QCborMap payload);
  QCoro::Task<QCborValue> _runMethodSetWindowType(QCborMap payload);
  QCoro::Task<QCborValue> _runMethodCloseWindow(QCborMap payload);
  QCoro::Task<QCborValue> _runMethodTryCloseRemoteFileWindow(QCborMap payload);
  QCoro::Task<QCborValue> _runMethodOpenRemoteFileWindow(QCborMap payload);
  QCoro::Task<QCborValue> _runMethodOpenDeviceList(QCborMap payload);
  QCoro::Task<QCborValue> _runMethodCancelFileTransfer(QCborMap payload);
  QCoro::Task<QCborValue> _runMethodWindowLaunchSuccess(QCborMap payload);
  QCoro::Task<QCborValue> _runMethodSyncFileFlashTransferPath(QCborMap payload);
  // The reports of S that go on to F only for the flash host; `withPayload` false sends none.
  QCoro::Task<QCborValue> _forwardForFlashHost(QString method, QCborMap payload, bool withPayload = true);
  QCoro::Task<QCborValue> _runMethodFileTransferConflict(QCborMap payload);

  // One drag event, queued behind the events before it.
  void _listenFileDragEvent(const QVariant& event);
  QCoro::Task<> _onWindowLaunched();
  QCoro::Task<> _hideWindow();

  // The host manager's changes.
  void hostMgrRemotesDidChanged() override;
  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host) override;

  bool isShownForDrag() const { return _shownForDrag; }
  bool hasPendingRelease() const { return _pendingRelease.has_value(); }
  bool isWindowRequested() const { return _windowRequested; }
  bool isHandlingDrags() const { return _draining; }
  void resetForTest();

  MainWindowListener() = default;

 private:
  QCoro::Task<> _handleDrag(FileDragData drag);
  QCoro::Task<> _runDragQueue();
  static QCoro::Task<QCborValue> _toFlashWindow(QString method, QCborMap payload);
  static QCoro::Task<QCborValue> _toSessionWindow(QString method, QCborMap payload);

  bool _listening = false;
  bool _shownForDrag = false;
  bool _windowRequested = false;
  std::optional<FileDragData> _pendingRelease;
  // The serial lock: drag events wait here and one loop handles them in order.
  std::deque<FileDragData> _dragQueue;
  bool _draining = false;
};
