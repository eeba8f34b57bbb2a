#include "file_flash_transfer_notifier.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <exception>
#include <optional>

#include "main_window_listener.h"
#include "pexa_timer.h"
#include "track_log.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kNotifierTag = u"[file_flash_transfer_notifier]"_s;

// The answers of these requests are not awaited; a failing one is only logged.
void runDetached(QCoro::Task<> task, QString line) {
  [](QCoro::Task<> run, QString failure) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (const std::exception& error) {
      VnLogger::warning(failure + QString::fromUtf8(error.what()));
    }
  }(std::move(task), std::move(line));
}

QCoro::Task<> sendFilesIgnoringAnswer(QList<FileFlashTransferModel> files) {
  QCoro::Task<QCborMap> sending = MainWindowListener::sendFileFlashTransfer(std::move(files));
  co_await std::move(sending);
}

bool isMoving(FileTransferState state) {
  return state == FileTransferState::transferring || state == FileTransferState::waiting;
}

QString droppedName(const QString& path) { return path.section(QDir::separator(), -1); }

}  // namespace

FileFlashTransferNotifier::MainWindowPort FileFlashTransferNotifier::windowMessagePort() {
  MainWindowPort port;
  port.setWindowType = [](const QString& windowType, double dpi) {
    runDetached(MainWindowListener::sendSetFileFlashTransferType(windowType, dpi),
                kNotifierTag + u"[setWindowType] failed: "_s);
  };
  port.tryCloseRemoteFileWindow = [] {
    runDetached(MainWindowListener::sendTryCloseRemoteFileWindow(), kNotifierTag + u"[tryCloseRemoteFileWindow] failed: "_s);
  };
  port.cancelFileTransfer = [](const QString& remoteId, const QString& filePath, const QString& targetPath) {
    runDetached(MainWindowListener::sendCancelFileTransfer(filePath, remoteId, targetPath),
                kNotifierTag + u"[cancelFileTransfer] failed: "_s);
  };
  port.sendFileFlashTransfer = [](const QList<FileFlashTransferModel>& files) {
    runDetached(sendFilesIgnoringAnswer(files), kNotifierTag + u"[sendFileFlashTransfer] failed: "_s);
  };
  port.track = [](const QString& action, const QString& value) {
    TrackLog::Event event;
    event.clientPage = u"系统桌面"_s;
    event.action = action;
    event.value = value;
    TrackLog::sendDataAnalysisEvent(event);
  };
  return port;
}

FileFlashTransferNotifier::FileFlashTransferNotifier(QObject* parent)
    : FileFlashTransferNotifier(windowMessagePort(), parent) {}

FileFlashTransferNotifier::FileFlashTransferNotifier(MainWindowPort port, QObject* parent)
    : QObject(parent), _port(std::move(port)) {}

FileFlashTransferNotifier::~FileFlashTransferNotifier() = default;

bool FileFlashTransferNotifier::isIdleTimerActive() const { return _timer && _timer->isActive(); }

void FileFlashTransferNotifier::setDpi(double dpi) {
  if (qFuzzyCompare(dpi, _dpi)) return;
  _dpi = dpi;
  notify();
}

void FileFlashTransferNotifier::setHost(std::shared_ptr<VNHost> host) {
  if (_windowStyle == FileFlashTransferWindowStyle::history ||
      _windowStyle == FileFlashTransferWindowStyle::singleTransfer ||
      _windowStyle == FileFlashTransferWindowStyle::multiTransfer) {
    setWindowStyle(FileFlashTransferWindowStyle::transfer);
  }
  const std::optional<QString> newId = host ? std::optional<QString>(host->remoteId()) : std::nullopt;
  const std::optional<QString> oldId = _host ? std::optional<QString>(_host->remoteId()) : std::nullopt;
  if (newId != oldId) {
    clearAllTransfers();
    clearAllWaitAddToTransfers();
    setCurrentTransferringFile(nullptr);
  }
  if (host && (!_host || host->isOnline() != _host->isOnline())) {
    if (!host->isOnline() && _detectorType == FileFlashTransferDetectorType::ready) {
      setDetectorType(FileFlashTransferDetectorType::offline);
    } else if (host->isOnline() && _detectorType == FileFlashTransferDetectorType::offline) {
      setDetectorType(FileFlashTransferDetectorType::ready);
    }
  }
  _host = std::move(host);
  notify();
}

void FileFlashTransferNotifier::setIsConnected(bool connected) {
  const bool previous = _isConnected;
  _isConnected = connected;
  const FileTransferState* current = _currentTransferringFile ? &_currentTransferringFile->transferState : nullptr;
  FileFlashTransferDetectorType type = FileFlashTransferDetectorType::connectionInvalid;
  if (!previous && connected) {
    type = current && *current == FileTransferState::failed ? FileFlashTransferDetectorType::transferOnline
                                                            : FileFlashTransferDetectorType::ready;
  } else if (previous && !connected) {
    type = current && (*current == FileTransferState::failed || isMoving(*current))
               ? FileFlashTransferDetectorType::transferOffline
               : FileFlashTransferDetectorType::connectionInvalid;
  } else if (previous && connected) {
    type = FileFlashTransferDetectorType::ready;
  }
  setDetectorType(type);
  notify();
}

void FileFlashTransferNotifier::setDetectorType(FileFlashTransferDetectorType type) {
  _detectorType = type;
  if (FileFlashTransferDetectorTypes::isConnectionValid(type)) _isConnected = true;
  notify();
  updateWindowTypeIfNeed();
}

void FileFlashTransferNotifier::setWindowStyle(FileFlashTransferWindowStyle style) {
  if (style == _windowStyle) return;
  _windowStyle = style;
  if (_screenRatio) {
    // Stored without a notification of its own: the one below covers both changes.
    const double ratio = _screenRatio();
    if (ratio > 0) _dpi = ratio;
  }
  if (_port.setWindowType) _port.setWindowType(FileFlashTransferWindowStyles::windowType(style), _dpi);
  notify();
}

void FileFlashTransferNotifier::setCurrentTransferringFile(Entry entry) {
  _currentTransferringFile = std::move(entry);
  notify();
}

QList<FileFlashTransferNotifier::Entry> FileFlashTransferNotifier::failedTransferFiles() const {
  QList<Entry> result;
  for (auto it = _transferFiles.crbegin(); it != _transferFiles.crend(); ++it) {
    if ((*it)->transferState == FileTransferState::failed) result.append(*it);
  }
  return result;
}

QList<FileFlashTransferNotifier::Entry> FileFlashTransferNotifier::completeTransferFiles() const {
  QList<Entry> result;
  for (auto it = _transferFiles.crbegin(); it != _transferFiles.crend(); ++it) {
    if ((*it)->transferState == FileTransferState::transferred) result.append(*it);
  }
  return result;
}

QList<FileFlashTransferNotifier::Entry> FileFlashTransferNotifier::waitTransferFiles() const {
  QList<Entry> result;
  for (const Entry& entry : _transferFiles) {
    if (entry->transferState == FileTransferState::waiting) result.append(entry);
  }
  for (const Entry& entry : _waitAddToTransferFiles) {
    if (entry->transferState == FileTransferState::waiting) result.append(entry);
  }
  return result;
}

FileFlashTransferNotifier::Entry FileFlashTransferNotifier::showProgressFile() {
  if (_currentTransferringFile) return _currentTransferringFile;
  if (_host && _host->isOnline() && !_waitAddToTransferFiles.isEmpty() &&
      FileFlashTransferDetectorTypes::isConnectionValid(_detectorType)) {
    const Entry& first = _waitAddToTransferFiles.first();
    first->transferState = FileTransferState::transferring;
    return first;
  }
  return nullptr;
}

bool FileFlashTransferNotifier::canShowProgress() { return _host && showProgressFile(); }

bool FileFlashTransferNotifier::canShowHistory() const {
  if (!_host) return false;
  return _transferFiles.size() >= 2 || !completeTransferFiles().isEmpty() || !waitTransferFiles().isEmpty() ||
         _transferFiles.size() + _waitAddToTransferFiles.size() >= 2;
}

bool FileFlashTransferNotifier::canShowMinimize() const {
  return _host && FileFlashTransferDetectorTypes::isConnectionValid(_detectorType) && _currentTransferringFile;
}

QCoro::Task<> FileFlashTransferNotifier::addToWaitTransferFiles(QStringList files) {
  for (const QString& path : files) {
    const QFileInfo info(path);
    bool isNumber = false;
    double size = QString::number(info.exists() ? info.size() : 0).toDouble(&isNumber);
    if (!isNumber) size = 0;
    const QString name = droppedName(path);
    const bool known = std::any_of(_waitAddToTransferFiles.cbegin(), _waitAddToTransferFiles.cend(),
                                   [&](const Entry& entry) {
                                     return !entry->isAddedTransferList && entry->file.fileName == name &&
                                            entry->file.filePath == path;
                                   });
    if (known) continue;
    auto entry = std::make_shared<FileFlashTransferProgressModel>();
    entry->file.fileName = name;
    entry->file.filePath = path;
    entry->file.fileSize = size;
    _waitAddToTransferFiles.append(entry);
  }
  updateWindowTypeIfNeed();
  notify();
  co_return;
}

void FileFlashTransferNotifier::removeWhereFromWaitAddToTransferFiles(const QStringList& droppedPaths) {
  _waitAddToTransferFiles.removeIf([&](const Entry& entry) {
    return !entry->isAddedTransferList && droppedPaths.contains(entry->file.filePath);
  });
}

void FileFlashTransferNotifier::cancelWaitAddTransferFiles(const QString& path) {
  _waitAddToTransferFiles.removeIf([&](const Entry& entry) { return entry->file.filePath == path; });
  notify();
  updateWindowTypeIfNeed();
}

void FileFlashTransferNotifier::markWaitingAsAdded() {
  for (const Entry& entry : _waitAddToTransferFiles) entry->isAddedTransferList = true;
}

void FileFlashTransferNotifier::clearAllWaitAddToTransfers() {
  _waitAddToTransferFiles.clear();
  notify();
}

void FileFlashTransferNotifier::clearAllTransfers() {
  _transferFiles.clear();
  notify();
}

void FileFlashTransferNotifier::fileAlreadyAddToTransferFiles(const QList<QVariantMap>& fileList) {
  for (const QVariantMap& map : fileList) {
    auto entry = std::make_shared<FileFlashTransferProgressModel>();
    entry->file.fileName = map.value(u"file_name"_s).toString();
    entry->file.filePath = map.value(u"sourcePath"_s).toString();
    entry->file.targetPath = map.value(u"targetPath"_s).toString();
    entry->file.initDateTime = map.value(u"initDateTime"_s).toString();
    entry->targetPath = entry->file.targetPath;
    entry->isAddedTransferList = true;
    if (!_currentTransferringFile || _currentTransferringFile->transferState == FileTransferState::failed) {
      setCurrentTransferringFile(entry);
      entry->transferState = FileTransferState::transferring;
    }
    _transferFiles.append(entry);
    const QString source = entry->file.filePath;
    _waitAddToTransferFiles.removeIf([&](const Entry& waiting) { return waiting->file.filePath == source; });
  }
  updateWindowTypeIfNeed();
  notify();
}

void FileFlashTransferNotifier::updateFileTransferProgress(double currentSize, const QString& sourcePath,
                                                           double totalSize, const QString& initDateTime,
                                                           const QString& targetPath) {
  Entry found;
  for (const Entry& entry : _transferFiles) {
    if (entry->file.initDateTime == initDateTime && entry->file.filePath == sourcePath) {
      found = entry;
      break;
    }
  }
  if (found) found->updateProgress(currentSize, totalSize, targetPath);
  _currentTransferringFile = found;
  notify();
  updateWindowTypeIfNeed();
  notify();
}

FileFlashTransferNotifier::Entry FileFlashTransferNotifier::firstWaiting() const {
  for (const Entry& entry : _transferFiles) {
    if (entry->transferState == FileTransferState::waiting) return entry;
  }
  return nullptr;
}

void FileFlashTransferNotifier::promoteNextWaiting() {
  const Entry next = firstWaiting();
  if (next) next->transferState = FileTransferState::transferring;
  _currentTransferringFile = next;
}

void FileFlashTransferNotifier::track(const QString& value) {
  if (_port.track) _port.track(u"闪传_文件传输"_s, value);
}

void FileFlashTransferNotifier::updateFileTransferState(int eventId, bool succeed, const QString& failureReason) {
  const QString success = u"传输成功"_s;
  const QString failure = u"传输失败"_s;
  switch (eventId) {
    case 1:
      if (_currentTransferringFile) {
        _currentTransferringFile->transferState = FileTransferState::canceled;
        _transferFiles.removeAll(_currentTransferringFile);
      }
      promoteNextWaiting();
      notify();
      break;
    case 2: {
      const Entry current = _currentTransferringFile;
      if (current) current->transferState = FileTransferState::canceled;
      _transferFiles.removeIf([&](const Entry& entry) {
        if (entry == current || !isMoving(entry->transferState)) return false;
        entry->transferState = FileTransferState::canceled;
        return true;
      });
      _currentTransferringFile = nullptr;
      notify();
      break;
    }
    case 3: {
      const Entry current = _currentTransferringFile;
      if (current && current->transferState != FileTransferState::failed) {
        current->transferState = succeed ? FileTransferState::transferred : FileTransferState::failed;
        if (!succeed) current->failureReason = failureReason;
      }
      const Entry next = firstWaiting();
      if (next) next->transferState = FileTransferState::transferring;
      if (next || (succeed && (!current || current->transferState != FileTransferState::failed))) {
        setCurrentTransferringFile(next);
      }
      track(succeed ? success : failure);
      break;
    }
    case 4: {
      const FileTransferState state = _isConnected ? FileTransferState::transferred : FileTransferState::failed;
      bool hadMoving = false;
      for (const Entry& entry : _transferFiles) {
        if (!isMoving(entry->transferState)) continue;
        hadMoving = true;
        entry->transferState = state;
      }
      const Entry current = _currentTransferringFile;
      if (!current || current->transferState != FileTransferState::failed) {
        if (current) current->transferState = state;
        setCurrentTransferringFile(nullptr);
      }
      if (hadMoving) track(_isConnected ? success : failure);
      break;
    }
    case 5:
      if (_currentTransferringFile) _currentTransferringFile->transferState = FileTransferState::transferred;
      promoteNextWaiting();
      notify();
      track(success);
      break;
    default:
      break;
  }
  updateWindowTypeIfNeed();
  notify();
}

void FileFlashTransferNotifier::endFound(const Entry& found) {
  if (found) {
    found->transferState = FileTransferState::canceled;
    _transferFiles.removeAll(found);
    if (!_currentTransferringFile) {
      if (const Entry next = firstWaiting()) {
        next->transferState = FileTransferState::transferring;
        setCurrentTransferringFile(next);
      }
    }
    notify();
  }
  updateWindowTypeIfNeed();
}

void FileFlashTransferNotifier::fileAlreadyCanceled(const QString& filePath, const QString& initDateTime) {
  Entry found;
  for (const Entry& entry : _transferFiles) {
    if (entry->file.initDateTime == initDateTime && entry->file.filePath == filePath &&
        entry->transferState == FileTransferState::waiting) {
      found = entry;
      break;
    }
  }
  endFound(found);
}

void FileFlashTransferNotifier::fileAlreadyDeleted(const QString& filePath, const QString& initDateTime) {
  Entry found;
  for (const Entry& entry : _transferFiles) {
    if (entry->file.initDateTime == initDateTime && entry->file.filePath == filePath) {
      found = entry;
      break;
    }
  }
  endFound(found);
}

void FileFlashTransferNotifier::fileAlreadyPausedOrResumed(bool isResumed) {
  // The host's session reports a resume with the next progress, which sets the state back.
  Q_UNUSED(isResumed);
  if (_currentTransferringFile) _currentTransferringFile->transferState = FileTransferState::paused;
  notify();
}

void FileFlashTransferNotifier::cancelFileTransfer(const Entry& entry) {
  if (!entry) return;
  if (!entry->isAddedTransferList && _waitAddToTransferFiles.contains(entry)) {
    _waitAddToTransferFiles.removeAll(entry);
    notify();
    updateWindowTypeIfNeed();
    return;
  }
  if (_port.cancelFileTransfer) {
    _port.cancelFileTransfer(_host ? _host->remoteId() : QString(), entry->file.filePath, entry->targetPath);
  }
}

void FileFlashTransferNotifier::retryTransferFile(const Entry& entry) {
  if (!entry || !_transferFiles.contains(entry)) return;
  _transferFiles.removeAll(entry);
  if (_port.sendFileFlashTransfer) _port.sendFileFlashTransfer({entry->file});
  notify();
  updateWindowTypeIfNeed();
}

void FileFlashTransferNotifier::retryTransferAllFailedFile() {
  QList<FileFlashTransferModel> retry;
  for (qsizetype i = _transferFiles.size() - 1; i >= 0; --i) {
    const Entry entry = _transferFiles.at(i);
    if (entry->transferState != FileTransferState::failed) continue;
    entry->transferState = FileTransferState::waiting;
    retry.append(entry->file);
    _transferFiles.removeAt(i);
  }
  setDetectorType(FileFlashTransferDetectorType::ready);
  if (_port.sendFileFlashTransfer) _port.sendFileFlashTransfer(retry);
}

// Ended entries stay in `transferFiles` for the history, so they do not count as left: a
// minimised window whose last file ended must still fall back to the hidden strip.
bool FileFlashTransferNotifier::nothingLeft() const {
  const bool queued = std::any_of(_transferFiles.cbegin(), _transferFiles.cend(), [](const Entry& entry) {
    return isMoving(entry->transferState) || entry->transferState == FileTransferState::paused;
  });
  return !queued && waitTransferFiles().isEmpty() && !_currentTransferringFile;
}

void FileFlashTransferNotifier::restartIdleTimer() {
  if (_timer) {
    _timer->reset();
    return;
  }
  _timer = std::make_unique<PexaTimer>(kIdleCloseMs, [this](PexaTimer& timer) {
    timer.cancel();
    VnLogger::info(kNotifierTag + u"[_timer] idle for 300 s, asking to close the flash host's file window"_s);
    if (_port.tryCloseRemoteFileWindow) _port.tryCloseRemoteFileWindow();
  });
}

void FileFlashTransferNotifier::stopIdleTimer() {
  if (_timer && _timer->isActive()) _timer->cancel();
}

void FileFlashTransferNotifier::updateWindowTypeIfNeed() {
  switch (_windowStyle) {
    case FileFlashTransferWindowStyle::float_:
    case FileFlashTransferWindowStyle::floatHidden:
      if (nothingLeft() && _port.tryCloseRemoteFileWindow) _port.tryCloseRemoteFileWindow();
      return;
    case FileFlashTransferWindowStyle::minimize:
      if (nothingLeft()) {
        setWindowStyle(FileFlashTransferWindowStyle::floatHidden);
        restartIdleTimer();
      }
      return;
    default:
      break;
  }
  stopIdleTimer();
  const bool progress = canShowProgress();
  const bool history = canShowHistory();
  if (progress && history) {
    setWindowStyle(FileFlashTransferWindowStyle::multiTransfer);
  } else if (progress) {
    setWindowStyle(FileFlashTransferWindowStyle::singleTransfer);
  } else if (history) {
    setWindowStyle(FileFlashTransferWindowStyle::history);
  } else {
    setWindowStyle(FileFlashTransferWindowStyle::transfer);
  }
}
