#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QList>

#include <qcoro/qcorotask.h>

#include <functional>

#include "file_flash_transfer_model.h"

class FileFlashTransferNotifier;
class QWidget;

// The flash-transfer engine's handlers of the main window's messages: each turns one report of
// the main window (the flash host, progress, state changes, conflicts, the host's file
// connection) into a change of the engine's notifier. Runs on the engine's event loop.
class FileFlashTransferWindowListener final {
 public:
  // What the handlers reach; the default reads the engine's provider scope and root context and
  // sends through window messages.
  struct Reach {
    std::function<FileFlashTransferNotifier*()> notifier;
    // The answer of "sendFileFlashTransfer" (a map; {"succeed": false} when it was none).
    std::function<QCoro::Task<QCborMap>(QList<FileFlashTransferModel> files)> sendFileFlashTransfer;
    // Where the conflict dialog opens; none skips the dialog and answers false.
    std::function<const QWidget*()> dialogContext;
  };
  static Reach engineReach();

  FileFlashTransferWindowListener() = delete;

  // Once, when the flash-transfer window starts: the nine handlers, target "notConfig".
  static void initListenerFromMainWindow();
  static void initListenerFromMainWindow(Reach reach);

  static QCoro::Task<QCborValue> _runMethodSyncFileFlashTransferHost(Reach reach, QCborMap payload);
  static QCoro::Task<QCborValue> _runMethodSendFileTransferProgress(Reach reach, QCborMap payload);
  static QCoro::Task<QCborValue> _runMethodSendFileTransferConflict(Reach reach, QCborMap payload);
  static QCoro::Task<QCborValue> _runMethodRemoteFileConnectStatus(Reach reach, QCborMap payload);
  static QCoro::Task<QCborValue> _runMethodFileReadyAddTransferList(Reach reach, QCborMap payload);
  static QCoro::Task<QCborValue> _runMethodFileTransferStateChange(Reach reach, QCborMap payload);
  static QCoro::Task<QCborValue> _runMethodFileAlreadyCanceled(Reach reach, QCborMap payload);
  static QCoro::Task<QCborValue> _runMethodFileAlreadyDeleted(Reach reach, QCborMap payload);
  static QCoro::Task<QCborValue> _runMethodFileAlreadyPausedOrResumed(Reach reach, QCborMap payload);
};
