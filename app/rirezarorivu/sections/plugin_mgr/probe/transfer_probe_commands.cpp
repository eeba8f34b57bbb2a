#include "transfer_probe_commands.h"

#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <algorithm>
#include <memory>

#include "file_transfer_item.h"
#include "model/file/vn_plugin_file_connector.h"
#include "ordered_json.h"
#include "remote_file_service.h"
#include "transfer_engine.h"
#include "transfer_queue.h"
#include "vn_plugin_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Print = std::function<void(const QString&)>;

struct Session {
  std::unique_ptr<TransferQueue> queue;
  std::shared_ptr<TransferEngine> engine;
};

QHash<QString, std::shared_ptr<Session>>& sessions() {
  static QHash<QString, std::shared_ptr<Session>> all;
  return all;
}

QString statusText(FileTransferState state) {
  return state == FileTransferState::transferred ? u"done"_s
         : state == FileTransferState::canceled  ? u"cancel"_s
                                                 : u"fail"_s;
}

// The host's session, made on first use; none without a file connector.
std::shared_ptr<Session> sessionOf(const QString& remoteId, const Print& print) {
  if (const auto found = sessions().value(remoteId)) return found;
  const auto connector = ExtensionFileOnMgr::fileInterface(VNPluginMgr::share(), remoteId);
  if (!connector) return nullptr;
  TransferQueueServices services;
  services.readRecord = [](QString) -> QCoro::Task<FileTransferModel> { co_return FileTransferModel(); };
  services.writeRecord = [print](const QString& id, const FileTransferModel& model) {
    print(u"record "_s + id + u" "_s + QString::fromUtf8(vn::tool::orderedJson(QCborValue(model.toJson()))));
  };
  services.report = [print](const std::optional<QString>&, qint64, FileTransferState state,
                            const FileTransferItem::Ptr& item) {
    print(u"report "_s + statusText(state) + u" "_s + item->getFileName());
  };
  auto session = std::make_shared<Session>();
  session->queue = std::make_unique<TransferQueue>(services);
  session->engine = std::make_shared<TransferEngine>(*session->queue, RemoteFileService::forRemoteId(remoteId));
  TransferEngineSideEffects effects;
  TransferQueue* queue = session->queue.get();
  // What a file session does with the engine's events, less its panes and the main window.
  effects.onTransferFinished = [queue](const QString&, qint64 size, int eventId, bool isUpload, bool isSucceed,
                                       bool) { queue->updateFileTransferringState(isSucceed, isUpload, eventId, size); };
  effects.onQueuePausedOrResumed = [queue](bool isResume) {
    if (isResume) {
      queue->resumeAllFileTransfer();
    } else {
      queue->pauseAllFileTransfer();
    }
  };
  effects.onItemCanceled = [queue](const FileTransferItem::Ptr& item) { queue->cancelFileTransfer(item); };
  session->engine->setSideEffects(effects);
  connector->setFileEventListener(session->engine);
  // Loaded once, so that the queue keeps the host's id for its record writes.
  [](TransferQueue* q, QString id) -> QCoro::Task<> { co_await q->getFileTransferModel(id); }(queue, remoteId);
  sessions().insert(remoteId, session);
  return session;
}

QString nameOf(const QString& path) {
  const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  return path.mid(cut + 1);
}

QCoro::Task<> printResult(Print print, QString line, QCoro::Task<bool> task) {
  const bool done = co_await std::move(task);
  print(line + (done ? u" true"_s : u" false"_s));
}

void printQueue(const Session& session, const Print& print) {
  for (const FileTransferItem::Ptr& item : session.queue->items()) {
    const QJsonObject line{{u"name"_s, item->getFileName()},
                           {u"state"_s, item->transferState ? static_cast<int>(*item->transferState) : -1},
                           {u"type"_s, item->transferType == FileTransferType::download ? u"down"_s : u"up"_s},
                           {u"transferred"_s, item->transferredSize},
                           {u"total"_s, item->fileTotalSize()},
                           {u"progress"_s, item->progress},
                           {u"current"_s, item == session.queue->currentTransferItem()}};
    print(QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)));
  }
  print(u"queue end"_s);
}

FileTransferItem::Ptr itemNamed(const Session& session, const QString& name) {
  const QList<FileTransferItem::Ptr>& items = session.queue->items();
  // The newest of that name: a re-sent file is a new item.
  for (auto it = items.crbegin(); it != items.crend(); ++it) {
    if ((*it)->getFileName() == name && !(*it)->isDone()) return *it;
  }
  return nullptr;
}

}  // namespace

bool runTransferProbeCommand(const QStringList& words, const Print& print) {
  const QString command = words.value(0);
  static const QStringList kCommands = {u"transfer"_s, u"queue"_s, u"pause"_s, u"resume"_s, u"cancel"_s};
  if (!kCommands.contains(command)) return false;
  const std::shared_ptr<Session> session = sessionOf(words.value(1), print);
  if (!session) {
    print(u"error: no file connector: "_s + words.value(1));
    return true;
  }
  TransferEngine& engine = *session->engine;
  if (command == u"queue"_s) {
    printQueue(*session, print);
    return true;
  }
  if (command == u"transfer"_s) {
    const bool download = words.value(2) == u"down"_s;
    if (!download && words.value(2) != u"up"_s) {
      print(u"error: transfer needs up or down"_s);
      return true;
    }
    const QString source = words.value(3);
    const QString target = words.value(4);
    auto entry = std::make_shared<RFileItem>();
    entry->fullPath = source;
    entry->fileName = nameOf(source);
    if (!download) {
      const QFileInfo info(source);
      entry->isDir = info.isDir();
      entry->dataLen = info.isDir() ? 0 : info.size();
    }
    auto item = std::make_shared<FileTransferItem>(target, entry, entry->fileName, source, entry->fileName,
                                                   download ? FileTransferType::download : FileTransferType::upload);
    printResult(print, u"transfer "_s + entry->fileName, engine.startTransfer(entry, download, target, item));
    return true;
  }
  const QString name = words.value(2);
  const bool all = name == u"all"_s;
  const FileTransferItem::Ptr item = all ? nullptr : itemNamed(*session, name);
  if (!all && !item) {
    print(u"error: no unfinished transfer named "_s + name);
    return true;
  }
  const QString line = command + u" "_s + name;
  if (command == u"pause"_s) {
    printResult(print, line, all ? engine.pauseAll() : engine.pauseOne(item));
  } else if (command == u"resume"_s) {
    printResult(print, line, all ? engine.resumeAll() : engine.resumeOne(item));
  } else {
    printResult(print, line, all ? engine.cancelAll() : engine.cancelOne(item));
  }
  return true;
}
