#include "transfer_queue.h"

#include <algorithm>
#include <exception>
#include <initializer_list>

#include "file_transmission_first_log_handler.h"
#include "time_source.h"
#include "transferred_file_store_handler.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool isState(const FileTransferItem::Ptr& item, std::initializer_list<FileTransferState> states) {
  return item && item->transferState && std::find(states.begin(), states.end(), *item->transferState) != states.end();
}

bool isUnfinished(const FileTransferItem::Ptr& item) {
  return isState(item, {FileTransferState::transferring, FileTransferState::waiting, FileTransferState::paused});
}

int sortIndex(const FileTransferItem::Ptr& item) {
  return item && item->transferState ? static_cast<int>(*item->transferState) : 6;
}

bool ordered(const FileTransferItem::Ptr& a, const FileTransferItem::Ptr& b) {
  const int left = sortIndex(a);
  const int right = sortIndex(b);
  if (left != right) return left < right;
  return a->lastUpdateTime < b->lastUpdateTime;
}

// Most changes (a status sample, a state change at the end of its group) keep the order: a check
// in one pass spares the sort of a long list each second.
void sortItems(QList<FileTransferItem::Ptr>& list) {
  if (std::is_sorted(list.cbegin(), list.cend(), ordered)) return;
  std::stable_sort(list.begin(), list.end(), ordered);
}

QString nameOrNull(const FileTransferItem::Ptr& item) {
  return item && item->fileName ? *item->fileName : u"null"_s;
}

}  // namespace

TransferQueueServices TransferQueueServices::defaults() {
  TransferQueueServices services;
  services.readRecord = [](QString remoteId) { return TransferredFileStoreHandler::getTransferredRecord(remoteId); };
  services.writeRecord = [](const QString& remoteId, const FileTransferModel& model) {
    TransferredFileStoreHandler::updateTransferCacheFileAsync(remoteId, model);
  };
  services.report = [](const std::optional<QString>& remoteId, qint64 pluginId, FileTransferState endState,
                       const FileTransferItem::Ptr& item) {
    FileTransmissionFirstLogHandler::handleFileTransmissionInfo(remoteId, pluginId, endState, item);
  };
  return services;
}

TransferQueue::TransferQueue(TransferQueueServices services, QObject* parent)
    : QObject(parent), _services(std::move(services)) {}

TransferQueue::~TransferQueue() = default;

void TransferQueue::setCurrentTransferItem(const FileTransferItem::Ptr& item) {
  const FileTransferItem::Ptr previous = _current;
  _current = item;
  if (item) {
    _lastShown = item;
  } else if (previous) {
    _lastShown = previous;
  }
  if (item && item != previous) item->resetSpeedWindow();
}

FileTransferItem::Ptr TransferQueue::showTransferItem() const {
  if (_current) return _current;
  if (_items.isEmpty()) return nullptr;
  if (_lastShown) return _lastShown;
  for (auto it = _items.crbegin(); it != _items.crend(); ++it) {
    if (!isState(*it, {FileTransferState::waiting})) return *it;
  }
  return nullptr;
}

QList<FileTransferItem::Ptr> TransferQueue::uploadList() const {
  QList<FileTransferItem::Ptr> list;
  for (const auto& item : _items) {
    if (item->transferType == FileTransferType::upload) list.append(item);
  }
  return list;
}

QList<FileTransferItem::Ptr> TransferQueue::downloadList() const {
  QList<FileTransferItem::Ptr> list;
  for (const auto& item : _items) {
    if (item->transferType == FileTransferType::download) list.append(item);
  }
  return list;
}

bool TransferQueue::canCancelAll() const { return std::any_of(_items.cbegin(), _items.cend(), isUnfinished); }

bool TransferQueue::canPauseAll() const {
  return std::any_of(_items.cbegin(), _items.cend(), [](const FileTransferItem::Ptr& item) {
    return isState(item, {FileTransferState::transferring, FileTransferState::waiting});
  });
}

bool TransferQueue::canResumeAll() const {
  return std::any_of(_items.cbegin(), _items.cend(),
                     [](const FileTransferItem::Ptr& item) { return isState(item, {FileTransferState::paused}); });
}

QList<FileTransferItem::Ptr> TransferQueue::getTransferItemById(const std::optional<QString>& transferId) const {
  if (!transferId || transferId->isEmpty()) return _items;
  QList<FileTransferItem::Ptr> found;
  for (const auto& item : _items) {
    if (item->transferId == *transferId) found.append(item);
  }
  return found;
}

FileTransferItem::Ptr TransferQueue::hasSameFileTransferring(const QString& dstPath, const QString& srcPath) const {
  for (const auto& item : _items) {
    if (item->fileItem && item->fileItem->fullPath == srcPath && item->dstPath == dstPath && isUnfinished(item)) {
      return item;
    }
  }
  return nullptr;
}

QCoro::Task<FileTransferModel> TransferQueue::getFileTransferModel(QString remoteId) {
  if (_remoteId != remoteId) {
    clearTransferInfo();
    _remoteId = remoteId;
  }
  if (!_needsLoad) co_return _records;
  _needsLoad = false;
  std::optional<FileTransferModel> read;
  try {
    QCoro::Task<FileTransferModel> reading = _services.readRecord(remoteId);
    read = co_await std::move(reading);
  } catch (const std::exception& error) {
    VnLogger::error(u"[transfer_queue] [_fileTransferredInfoListFromStore] error: "_s + QString::fromUtf8(error.what()));
  }
  try {
    // Items added while the store was read belong to this session: they stay, after the loaded
    // records, so a transfer that started meanwhile does not vanish from the list.
    const FileTransferModel session = _records;
    const FileTransferModel loaded = read.value_or(FileTransferModel());
    _records.clearAll();
    _items.clear();
    _records.addDownloadFileAll(loaded.downloadList);
    _records.addUploadFileAll(loaded.uploadList);
    for (const auto& item : session.downloadList) {
      if (!_records.downloadList.contains(item)) _records.addDownloadFile(item);
    }
    for (const auto& item : session.uploadList) {
      if (!_records.uploadList.contains(item)) _records.addUploadFile(item);
    }
    _items.append(_records.uploadList);
    _items.append(_records.downloadList);
    sortAndNotify();
  } catch (const std::exception& error) {
    VnLogger::error(u"[transfer_queue] [getFileTransferModel] error: "_s + QString::fromUtf8(error.what()));
  }
  const FileTransferModel result = _records;
  co_return result;
}

void TransferQueue::addToRecords(const FileTransferItem::Ptr& item) {
  if (item->transferType == FileTransferType::upload) {
    _records.addUploadFile(item);
  } else {
    _records.addDownloadFile(item);
  }
}

void TransferQueue::addTransferFile(qint64 pluginId, const QList<FileTransferItem::Ptr>& items) {
  if (pluginId != _pluginId) _pluginId = pluginId;
  for (const FileTransferItem::Ptr& item : items) {
    if (!item) continue;
    const bool queued = _items.contains(item) &&
                        isState(item, {FileTransferState::transferring, FileTransferState::waiting});
    if (!queued) {
      addToRecords(item);
      _items.append(item);
    }
    if (!_current) {
      setCurrentTransferItem(item);
      item->setTransferState(FileTransferState::transferring);
    } else if (_current != item) {
      item->setTransferState(FileTransferState::waiting);
    }
  }
  sortAndNotify();
}

void TransferQueue::makeNextCurrent() {
  for (const FileTransferItem::Ptr& item : std::as_const(_items)) {
    if (isState(item, {FileTransferState::waiting})) {
      setCurrentTransferItem(item);
      item->setTransferState(FileTransferState::transferring);
      return;
    }
  }
  setCurrentTransferItem(nullptr);
}

void TransferQueue::report(FileTransferState endState, const FileTransferItem::Ptr& item) {
  if (_services.report && item) _services.report(_remoteId, _pluginId, endState, item);
}

void TransferQueue::writeRecords() {
  if (_remoteId && _services.writeRecord) _services.writeRecord(*_remoteId, _records);
}

void TransferQueue::sortAndNotify() {
  sortItems(_items);
  sortItems(_records.downloadList);
  sortItems(_records.uploadList);
  Q_EMIT changed();
}

void TransferQueue::resumeFileTransfer(const FileTransferItem::Ptr& item) {
  if (!item) return;
  if (!_current) {
    item->setTransferState(FileTransferState::transferring);
    setCurrentTransferItem(item);
  } else {
    item->setTransferState(FileTransferState::waiting);
  }
  sortAndNotify();
}

void TransferQueue::pauseFileTransfer(const FileTransferItem::Ptr& item) {
  if (!item) return;
  if (isState(item, {FileTransferState::transferring})) {
    // The paused item must not be taken as the next one.
    item->setTransferState(FileTransferState::paused);
    makeNextCurrent();
  }
  item->setTransferState(FileTransferState::paused);
  sortAndNotify();
}

void TransferQueue::cancelFileTransfer(const FileTransferItem::Ptr& item) {
  if (!item || isState(item, {FileTransferState::transferring})) return;  // the core's event 1 ends it
  item->setTransferState(FileTransferState::canceled);
  VnLogger::debug(u"[transfer_queue] [cancelFileTransfer] fileName:"_s + nameOrNull(_current));
  sortAndNotify();
}

void TransferQueue::pauseAllFileTransfer() {
  for (const auto& item : std::as_const(_items)) {
    if (isState(item, {FileTransferState::transferring, FileTransferState::waiting})) {
      item->setTransferState(FileTransferState::paused);
    }
  }
  setCurrentTransferItem(nullptr);
  sortAndNotify();
}

void TransferQueue::resumeAllFileTransfer() {
  for (const auto& item : std::as_const(_items)) {
    if (!isState(item, {FileTransferState::paused})) continue;
    if (!_current) {
      item->setTransferState(FileTransferState::transferring);
      setCurrentTransferItem(item);
    } else {
      item->setTransferState(FileTransferState::waiting);
    }
  }
  sortAndNotify();
}

void TransferQueue::cancelAllOfDirection(std::optional<FileTransferType> direction) {
  bool currentCanceled = false;
  for (auto it = _items.crbegin(); it != _items.crend(); ++it) {
    const FileTransferItem::Ptr& item = *it;
    if (!isUnfinished(item) || (direction && item->transferType != *direction)) continue;
    report(FileTransferState::canceled, item);
    item->setTransferState(FileTransferState::canceled);
    if (item == _current) currentCanceled = true;
  }
  if (!direction) {
    setCurrentTransferItem(nullptr);
  } else if (currentCanceled) {
    makeNextCurrent();
  }
}

void TransferQueue::cancelAllFileTransfer() {
  cancelAllOfDirection(std::nullopt);
  VnLogger::debug(u"[transfer_queue][cancelAllFileTransfer] cancelAllFileTransfer"_s);
  sortAndNotify();
}

void TransferQueue::cancelAllUploadFileTransfer() {
  cancelAllOfDirection(FileTransferType::upload);
  VnLogger::debug(u"[transfer_queue][cancelAllUploadFileTransfer] cancelAllUploadFileTransfer"_s);
  sortAndNotify();
}

void TransferQueue::cancelAllDownloadFileTransfer() {
  cancelAllOfDirection(FileTransferType::download);
  VnLogger::debug(u"[transfer_queue][cancelAllDownloadFileTransfer] cancelAllDownloadFileTransfer"_s);
  sortAndNotify();
}

void TransferQueue::allFileTransferred() {
  // Walked over a copy: each write hands the model to the store as it stands.
  const QList<FileTransferItem::Ptr> items = _items;
  for (auto it = items.crbegin(); it != items.crend(); ++it) {
    const FileTransferItem::Ptr& item = *it;
    if (!isState(item, {FileTransferState::transferring, FileTransferState::waiting})) continue;
    report(FileTransferState::transferred, item);
    item->setTransferState(FileTransferState::transferred);
    setCurrentTransferItem(item);
    writeRecords();
  }
  setCurrentTransferItem(nullptr);
  VnLogger::debug(u"[transfer_queue][allFileTransferred] allFileTransferred"_s);
  sortAndNotify();
}

void TransferQueue::currentFileTransferred(std::optional<qint64> finalFileSize) {
  const FileTransferItem::Ptr finished = _current;
  if (finished) {
    report(FileTransferState::transferred, finished);
    finished->setTransferState(FileTransferState::transferred);
    if (finalFileSize) finished->setFileSize(*finalFileSize);
    writeRecords();
  }
  makeNextCurrent();
  VnLogger::debug(u"[transfer_queue][currentFileTransferred] currentFileTransferred, fileName: "_s +
                  (_current ? _current->getFileName() : u"null"_s));
  sortAndNotify();
}

void TransferQueue::currentFileTransferFailed() {
  if (_current) {
    report(FileTransferState::failed, _current);
    _current->setTransferState(FileTransferState::failed);
  }
  makeNextCurrent();
  sortAndNotify();
}

void TransferQueue::cancelCurrentTransfer() {
  VnLogger::debug(u"[transfer_queue] [cancelCurrentTransfer] start, fileName: "_s + nameOrNull(_current));
  if (_current) {
    report(FileTransferState::canceled, _current);
    _current->setTransferState(FileTransferState::canceled);
  }
  makeNextCurrent();
  VnLogger::debug(u"[transfer_queue] [cancelCurrentTransfer] end, fileName: "_s + nameOrNull(_current));
  sortAndNotify();
}

void TransferQueue::failTransferItem(const FileTransferItem::Ptr& item) {
  if (!item) return;
  if (item == _current) {
    currentFileTransferFailed();
    return;
  }
  if (!isUnfinished(item)) return;
  report(FileTransferState::failed, item);
  item->setTransferState(FileTransferState::failed);
  sortAndNotify();
}

void TransferQueue::updateFileTransferringState(bool isSucceed, bool isUpload, int eventId, qint64 fileSize) {
  switch (eventId) {
    case 1:
      cancelCurrentTransfer();
      break;
    case 2:
      cancelAllFileTransfer();
      break;
    case 3:
      if (isSucceed) {
        currentFileTransferred(fileSize);
      } else {
        currentFileTransferFailed();
      }
      break;
    case 4:
      allFileTransferred();
      break;
    case 5:
      currentFileTransferred();
      break;
    case 7:
      if (isUpload) {
        cancelAllUploadFileTransfer();
      } else {
        cancelAllDownloadFileTransfer();
      }
      break;
    default:
      break;
  }
}

void TransferQueue::updateFileTransferringInfo(qint64 transferredBytes, const FileTransferItem::Ptr& item,
                                               qint64 totalBytes) {
  if (!item || item != _current) return;
  const qint64 seconds = vn::toolkit::nowMs() / 1000;
  item->addTransferredInfo({transferredBytes, seconds}, totalBytes);
  sortAndNotify();
}

void TransferQueue::fileTransferringInfo(const QString& filePath) {
  Q_UNUSED(filePath)
  sortAndNotify();
}

void TransferQueue::deleteFileTransferRecord(const FileTransferItem::Ptr& item) {
  if (!_remoteId) return;
  deleteTransferItem(item);
  writeRecords();
}

void TransferQueue::deleteTransferItem(const FileTransferItem::Ptr& item) {
  _items.removeOne(item);
  if (item && item->transferType == FileTransferType::upload) {
    _records.deleteUploadFile(item);
  } else {
    _records.deleteDownloadFile(item);
  }
  sortAndNotify();
}

void TransferQueue::clearTransferInfo() {
  _needsLoad = true;
  setCurrentTransferItem(nullptr);
  _lastShown.reset();
  _records.clearAll();
  _items.clear();
}

void TransferQueue::dispose() {
  _remoteId.reset();
  _current.reset();
  _lastShown.reset();
  _records.clearAll();
  _items.clear();
}
