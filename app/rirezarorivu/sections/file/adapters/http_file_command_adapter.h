#pragma once

#include <QtCore/QCborArray>
#include <QtCore/QCborValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "file_host_context.h"
#include "file_transfer_item.h"
#include "plugin_enums.h"
#include "remote_file_op_result.h"

class PluginFileIoAdapter;
class TransferCommands;
class TransferQueue;
class UIEventCompleter;
struct VNUIEvent;

// A tool-server file request whose payload does not have the command's shape.
class FileCommandPayloadError final : public std::invalid_argument {
 public:
  explicit FileCommandPayloadError(const QString& message) : std::invalid_argument(message.toStdString()) {}
};

// One state map per transfer item, as the tool server's transfer-state command answers them.
QCborArray transferStateMaps(const QList<FileTransferItem::Ptr>& items, const QString& sessionId,
                             const std::optional<QString>& transferId);

// Runs the local tool server's file commands (UI event types 12 to 18) on one file session's
// parts and completes each event with its answer. A failed file operation is an answer; only a
// malformed payload or an unexpected error fails the event. Keeps no state; lives as long as its
// session.
class HttpFileCommandAdapter final {
 public:
  HttpFileCommandAdapter(PluginFileIoAdapter& fileIo, TransferCommands& transferCommands, TransferQueue& queue,
                         FileHostContext hostContext);

  // Completes `completer` (when there is one) with the answer or the error.
  QCoro::Task<> handle(VNUIEvent event, std::shared_ptr<UIEventCompleter> completer);
  // The answer of one request; throws FileCommandPayloadError for a malformed payload.
  QCoro::Task<QCborValue> run(VNUIEventType type, QCborValue payload);

 private:
  QCoro::Task<QCborArray> _list(std::optional<QString> keyword, std::optional<qint64> limit, QString path);
  QCoro::Task<RemoteFileOpResult> _mkdir(QString path, QString name);
  QCoro::Task<RemoteFileOpResult> _rename(QString path, QString newName);
  QCoro::Task<RemoteFileOpResult> _delete(QString path, bool recursive);
  QCoro::Task<RemoteFileOpResult> _transferFile(QString localPath, QString remotePath, QString transferType,
                                                bool override);
  QCoro::Task<RemoteFileOpResult> _transferCancel(QString transferId);
  QCoro::Task<bool> _remoteExists(QString path);

  bool isRemoteWindows() const { return _hostContext.isRemoteWindows(); }

  PluginFileIoAdapter& _fileIo;
  TransferCommands& _transferCommands;
  TransferQueue& _queue;
  FileHostContext _hostContext;
};
