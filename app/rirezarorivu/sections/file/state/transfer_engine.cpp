/*
 * Sends transfer commands to the service as awaited tasks and takes the core's events back through
 * the listener methods; both paths meet in the queue and the side-effect callbacks. The queue is
 * held weakly and is checked again after a wait, since it may be gone by then. A status timer
 * polls the running transfer and is stopped by the poll that finds nothing running. File ends that
 * arrive during a resume are parked until its answer is applied. The engine must already be owned
 * by a shared pointer when a command is called, because the commands take a reference to
 * themselves.
 */
#include "transfer_engine.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QStorageInfo>

#include <algorithm>
#include <exception>

#include "app_localizations.h"
#include "l10n.h"
#include "pexa_timer.h"
#include "remote_file_service.h"
#include "transfer_queue.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kStatusPeriodMs = 1000;
// The core writes a file being received as "<name>.###" beside where it will land.
const QString kUnfinishedSuffix = u".###"_s;

QString flag(bool value) { return value ? u"true"_s : u"false"_s; }

QString errorText(const std::exception& error) { return QString::fromUtf8(error.what()); }

QString stateText(const RFileTransferringInfo& info) {
  return u"RFileTransferringInfo(transferred: "_s + QString::number(info._current) + u", total: "_s +
         QString::number(info._total) + u")"_s;
}

// A missing item counts as not transferring, which lets the poll stop on an empty queue.
bool isTransferring(const FileTransferItem::Ptr& item) {
  return item && item->transferState == FileTransferState::transferring;
}

}  // namespace

TransferEngine::TransferEngine(TransferQueue& queue, std::shared_ptr<RemoteFileService> service)
    : _queue(&queue), _service(std::move(service)) {}

TransferEngine::~TransferEngine() = default;

PexaTimer& TransferEngine::statusTimer() {
  if (!_statusTimer) {
    _statusTimer = std::make_unique<PexaTimer>(kStatusPeriodMs, [this](PexaTimer&) {
      // The poll keeps the engine alive across its wait for the core.
      [](std::shared_ptr<TransferEngine> self) -> QCoro::Task<> {
        QCoro::Task<> polling = self->pollTransferStatus();
        co_await std::move(polling);
      }(shared_from_this());
    });
  }
  return *_statusTimer;
}

bool TransferEngine::isPolling() const { return _statusTimer && _statusTimer->isActive(); }

// Leaves a running timer alone, so it can be called on every event without restarting the period.
void TransferEngine::ensureStatusPolling() {
  PexaTimer& timer = statusTimer();
  if (!timer.isActive()) timer.reset();
}

void TransferEngine::dispose() {
  // Looks at the pointer itself, since statusTimer() would create a timer just to cancel it. A
  // later event or command can start polling again.
  if (_statusTimer && _statusTimer->isActive()) _statusTimer->cancel();
}

QCoro::Task<> TransferEngine::pollTransferStatus() {
  try {
    if (!_queue) co_return;
    // The item is fixed before the wait, because the queue may move on meanwhile. If A is current
    // when the core is asked and B when it answers, the numbers are still passed on with A, and
    // the progress callback is skipped because A is no longer current.
    const FileTransferItem::Ptr item = _queue->currentTransferItem();
    QCoro::Task<std::optional<RFileTransferringInfo>> asking = _service->getTransferState();
    const std::optional<RFileTransferringInfo> state = co_await std::move(asking);
    if (!_queue) co_return;
    if (state && item) {
      VnLogger::debug(u"[transfer_engine] [pollTransferStatus] transferState: "_s + stateText(*state));
      _queue->updateFileTransferringInfo(state->_current, item, state->_total);
      if (item == _queue->currentTransferItem() && _sideEffects.onTransferProgress) {
        _sideEffects.onTransferProgress(item->fileItem ? item->fileItem->fileName : QString(),
                                        item->fileItem ? item->fileItem->fullPath : QString(),
                                        item->dstPath.value_or(QString()), state->_current, state->_total,
                                        item->sourceType, QString::number(item->startTime));
      }
    }
    // Stops the timer from inside its own poll once nothing is transferring. Whatever sets a
    // transfer going has to start it again, which is why the commands and events touch the timer.
    if (!isTransferring(_queue->currentTransferItem()) && _statusTimer) _statusTimer->cancel();
  } catch (const std::exception& error) {
    // The timer is not cancelled on this path, so one failed query does not end the polling.
    VnLogger::error(u"[transfer_engine] [pollTransferStatus] failed: "_s + errorText(error));
  }
}

QCoro::Task<bool> TransferEngine::startTransfer(RFileItem::Ptr fileItem, bool isDownload, QString targetFolder,
                                                FileTransferItem::Ptr item) {
  // The frame holds this reference until the coroutine ends, so members stay valid even if the
  // owner lets the engine go during the wait. The other commands do the same.
  const auto keep = shared_from_this();
  const QString source = fileItem ? fileItem->fullPath : QString();
  QCoro::Task<bool> asking = isDownload ? _service->downloadRemoteToLocal(source, targetFolder)
                                        : _service->updateLocalToRemote(source, targetFolder);
  // The item enters the queue before the answer is awaited, so an event handled during the wait
  // can already find it there.
  if (_queue) _queue->addTransferFile(_service->pluginId(), {item});
  ensureStatusPolling();
  bool accepted = false;
  try {
    // An exception leaves accepted false, so a failed call and a refusal both end the item as
    // failed below.
    accepted = co_await std::move(asking);
  } catch (const std::exception& error) {
    VnLogger::error(u"[transfer_engine] [startTransfer] failed: "_s + errorText(error));
  }
  // The core never queued it, so no end event will come for it: it must not stay current and
  // take the next file's end as its own.
  if (!accepted && _queue) _queue->failTransferItem(item);
  co_return accepted;
}

QCoro::Task<bool> TransferEngine::pauseOne(FileTransferItem::Ptr item) {
  const auto keep = shared_from_this();
  try {
    QCoro::Task<bool> asking =
        _service->pauseOneFile(item->srcPath.value_or(QString()), item->dstPath.value_or(QString()));
    const bool accepted = co_await std::move(asking);
    // The queue changes only after the core has agreed; on a refusal or an exception the item
    // keeps its state and the caller gets false.
    if (accepted && _queue) {
      _queue->pauseFileTransfer(item);
      // Polling goes on after a pause in case another item is running; if none is, the next
      // successful poll stops it.
      statusTimer().reset();
    }
    co_return accepted;
  } catch (const std::exception& error) {
    VnLogger::error(u"[transfer_engine] [pauseOne] failed: "_s + errorText(error));
  }
  co_return false;
}

QCoro::Task<bool> TransferEngine::resumeOne(FileTransferItem::Ptr item) {
  const auto keep = shared_from_this();
  holdFileEnds();
  // Runs on every way out, including a refusal or an exception. It is declared after keep and so
  // destroyed before it, while the engine is certainly alive. The held ends are therefore handled
  // after the queue has resumed the item and before the awaiting caller continues.
  const auto release = qScopeGuard([this] { releaseFileEnds(); });
  try {
    QCoro::Task<bool> asking =
        _service->resumeOneFile(item->srcPath.value_or(QString()), item->dstPath.value_or(QString()));
    const bool accepted = co_await std::move(asking);
    if (accepted && _queue) {
      _queue->resumeFileTransfer(item);
      statusTimer().reset();
    }
    co_return accepted;
  } catch (const std::exception& error) {
    VnLogger::error(u"[transfer_engine] [resumeOne] failed: "_s + errorText(error));
  }
  co_return false;
}

QCoro::Task<bool> TransferEngine::cancelOne(FileTransferItem::Ptr item, CleanUp cleanUp) {
  const auto keep = shared_from_this();
  try {
    // The core is given the file's own path here, not the source and destination pair used to
    // pause and resume.
    QCoro::Task<bool> asking = _service->deleteQueue(item->fileItem ? item->fileItem->fullPath : QString());
    const bool accepted = co_await std::move(asking);
    if (accepted) {
      // The queue is not touched here: taking the item out is left to this callback, which runs
      // before the clean-up. The clean-up is awaited, so true means that it has finished too, and
      // an exception from it turns the result into false.
      if (_sideEffects.onItemCanceled) _sideEffects.onItemCanceled(item);
      if (cleanUp) {
        QCoro::Task<> cleaning = cleanUp(item);
        co_await std::move(cleaning);
      }
    }
    co_return accepted;
  } catch (const std::exception& error) {
    VnLogger::error(u"[transfer_engine] [cancelOne] failed: "_s + errorText(error));
  }
  co_return false;
}

QCoro::Task<bool> TransferEngine::pauseAll() {
  const auto keep = shared_from_this();
  try {
    QCoro::Task<bool> asking = _service->pauseQueue();
    const bool accepted = co_await std::move(asking);
    // As with one cancelled item, the engine leaves the queue alone and only reports the change;
    // false stands for paused.
    if (accepted && _sideEffects.onQueuePausedOrResumed) _sideEffects.onQueuePausedOrResumed(false);
    co_return accepted;
  } catch (const std::exception& error) {
    VnLogger::error(u"[transfer_engine] [pauseAll] failed: "_s + errorText(error));
  }
  co_return false;
}

// The core may start a resumed file, and end it, before its answer to the resume is back: the
// answer and the events come on different threads. An end taken then, before the queue has the
// file current again, would find no current item and be lost, and every later end would be taken
// as the one before it, until the last file stays transferring for ever. So the ends that come
// while the core is asked wait until its answer has been applied (or refused); an end of a file
// that was already moving comes out the same either way.
QCoro::Task<bool> TransferEngine::resumeAll() {
  const auto keep = shared_from_this();
  holdFileEnds();
  const auto release = qScopeGuard([this] { releaseFileEnds(); });
  try {
    QCoro::Task<bool> asking = _service->resumeQueue();
    const bool accepted = co_await std::move(asking);
    if (accepted) {
      // Any queue update for the resume has to happen inside this callback, because the held ends
      // are handled as soon as this coroutine leaves.
      if (_sideEffects.onQueuePausedOrResumed) _sideEffects.onQueuePausedOrResumed(true);
      statusTimer().reset();
    }
    co_return accepted;
  } catch (const std::exception& error) {
    VnLogger::error(u"[transfer_engine] [resumeAll] failed: "_s + errorText(error));
  }
  co_return false;
}

QCoro::Task<bool> TransferEngine::cancelAll(CleanUp cleanUp) {
  const auto keep = shared_from_this();
  try {
    // Collected before the core is asked, as the states may have changed by the time it answers.
    // With A finished, B transferring and C waiting, B and C get a clean-up and A keeps its
    // result. The shared pointers keep the items alive even if the queue drops them.
    QList<FileTransferItem::Ptr> taken;
    if (_queue) {
      for (const auto& item : _queue->items()) {
        if (item->transferState == FileTransferState::transferring ||
            item->transferState == FileTransferState::waiting) {
          taken.append(item);
        }
      }
    }
    QCoro::Task<bool> asking = _service->cancelAllQueue();
    const bool accepted = co_await std::move(asking);
    if (accepted) {
      // The queue is updated before the first clean-up, whose waits give other code on the event
      // loop a chance to see it.
      if (_queue) _queue->cancelAllFileTransfer();
      for (const FileTransferItem::Ptr& item : taken) {
        if (!cleanUp) break;
        QCoro::Task<> cleaning = cleanUp(item);
        co_await std::move(cleaning);
      }
    }
    co_return accepted;
  } catch (const std::exception& error) {
    VnLogger::error(u"[transfer_engine] [cancelAll] failed: "_s + errorText(error));
  }
  co_return false;
}

// These events need no action from the engine; the end of a single file comes through
// onFileTransfered().
void TransferEngine::onPluginRun(int) {}
void TransferEngine::onEunmRemoteFile(const FileItem&, bool) {}
void TransferEngine::onRenameRemoteFile(const QString&, const QString&, bool) {}
void TransferEngine::onQueueTransfered(bool) {}

void TransferEngine::onDeleteRemoteFile(const QString& target, bool success) {
  if (_sideEffects.onRemoteDeleted) _sideEffects.onRemoteDeleted(target, success);
}

void TransferEngine::onCreateRemoteFile(const QString& target, bool success) {
  if (_sideEffects.onRemoteCreated) _sideEffects.onRemoteCreated(target, success);
}

void TransferEngine::onFileTransfered(const QString& filePath, qint64 fileSize, int eventId, bool isUpload,
                                      bool isSucceed, bool isLongPath) {
  // Logged on arrival, so during a hold the log shows when the core reported an end, not when it
  // was handled.
  VnLogger::info(u"[transfer_engine] [onFileTransfered] filePath: "_s + filePath + u", fileSize: "_s +
                 QString::number(fileSize) + u", eventId: "_s + QString::number(eventId) + u", isUpload: "_s +
                 flag(isUpload) + u", isSucceed: "_s + flag(isSucceed) + u", isLongPath: "_s + flag(isLongPath));
  const FileEnd end{filePath, fileSize, eventId, isUpload, isSucceed, isLongPath};
  // A parked end keeps all its values and triggers neither the callback nor the polling until it
  // is released.
  if (_endHolds > 0) {
    _heldEnds.push_back(end);
    return;
  }
  handleFileEnd(end);
}

void TransferEngine::handleFileEnd(const FileEnd& end) {
  // The reason is written before the finish callback runs, since that callback may advance the
  // queue and make another item the current one.
  if (end.eventId == 3 && !end.isSucceed && !end.isUpload && _queue) {
    if (const FileTransferItem::Ptr item = _queue->currentTransferItem()) noteFailedDownload(*item);
  }
  if (_sideEffects.onTransferFinished) {
    _sideEffects.onTransferFinished(end.filePath, end.fileSize, end.eventId, end.isUpload, end.isSucceed,
                                    end.isLongPath);
  }
  // Another file may follow the one that ended; if none does, the poll stops the timer by itself.
  ensureStatusPolling();
}

// A count and not a flag, because two resumes can overlap: the holds go 0, 1, 2, the first release
// brings them to 1 and returns, and the second reaches 0 and hands out the ends in order of
// arrival.
void TransferEngine::holdFileEnds() { ++_endHolds; }

void TransferEngine::releaseFileEnds() {
  if (--_endHolds > 0) return;
  // One at a time from the front: a handler may begin another hold, and the rest waits for it too.
  while (_endHolds == 0 && !_heldEnds.empty()) {
    // Copied and removed before it is handled: the handler may add to the vector or start another
    // release, which would invalidate a reference or deliver the same end twice.
    const FileEnd end = _heldEnds.front();
    _heldEnds.erase(_heldEnds.begin());
    handleFileEnd(end);
  }
}

// A download that failed for want of room on this PC's disk says so, and its part file goes: no
// resume can finish on that disk, and the part would only keep it full.
void TransferEngine::noteFailedDownload(FileTransferItem& item) {
  const QString folder = item.dstPath.value_or(QString());
  const QString name = item.getFileName();
  if (folder.isEmpty() || name.isEmpty()) return;
  const QString part = QDir(folder).filePath(name + kUnfinishedSuffix);
  const QFileInfo partInfo(part);
  // What is still to be written. For a file of 500 MB with 420 MB in the part file, 80 MB are
  // left: 30 MB free means the disk is the cause, while 200 MB free means another cause, and then
  // both the item and the part file stay untouched.
  const qint64 left = item.fileTotalSize() - (partInfo.isFile() ? partInfo.size() : 0);
  const QStorageInfo disk(folder);
  // At least one byte is demanded, so a completely full disk is still recognised when the
  // remainder comes out as zero or negative. A volume that cannot be queried gives no verdict.
  if (!disk.isValid() || disk.bytesAvailable() >= std::max<qint64>(left, 1)) return;
  item.failureReason = l10n().notEnoughSpaceOn(disk.rootPath());
  // The reason is already set and stands even if the part file is missing or cannot be removed;
  // this flag only shapes the log line.
  const bool removed = partInfo.isFile() && QFile::remove(part);
  VnLogger::warning(u"[transfer_engine] [noteFailedDownload] not enough space on "_s + disk.rootPath() +
                    (removed ? u", part file removed"_s : QString()));
}

void TransferEngine::onFileTransfering(const QString& filePath, int eventId, bool isUpload) {
  VnLogger::debug(u"[transfer_engine] [onFileTransfering] filePath: "_s + filePath + u", eventId: "_s +
                  QString::number(eventId) + u", bUpload: "_s + flag(isUpload));
  // The queue is told even of an empty path, but such an event does not start the polling.
  if (_queue) _queue->fileTransferringInfo(filePath);
  if (!filePath.isEmpty()) ensureStatusPolling();
}
