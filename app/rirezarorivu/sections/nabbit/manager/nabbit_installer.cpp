// The companion agent's installation and update: whether it is installed (or restorable from its
// backup), its version, the publish service's offer, the backup before an upgrade, the download
// with its digest and signature checks, the unpacking and the clean-up after a failure.
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <QtWidgets/QWidget>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcoroprocess.h>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <exception>

#include "download_cancel_token.h"
#include "nabbit_exception.h"
#include "nabbit_manager.h"
#include "nabbit_process_manager.h"
#include "user_folders.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kTag = u"[nabbit_manager] "_s;

QString errorText(const std::exception& error) { return QString::fromUtf8(error.what()); }

QCoro::Task<> pause(int ms) {
  co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
}

// Three dot-separated parts: "2" → "2.0.0", "3.1.4.1" → "3.1.4".
QString threeParts(const QString& text) {
  QStringList parts = text.split(u'.');
  while (parts.size() < 3) parts << u"0"_s;
  return parts.mid(0, 3).join(u'.');
}

}  // namespace

QString NabbitManager::programFolder() const { return _process.programFolder(); }

QString NabbitManager::agentFolder() const { return QFileInfo(programFolder()).absolutePath(); }

QCoro::Task<bool> NabbitManager::_checkNabbitExists() {
  try {
    if (QFileInfo(NabbitProcessManager::getExePath(programFolder())).isFile()) co_return true;
    const QString backup = backupFolder();
    if (!QFileInfo(NabbitProcessManager::getExePath(backup)).isFile()) co_return false;
    QCoro::Task<> clearing = _clearNabbitDir();
    co_await std::move(clearing);
    if (!QDir().rename(backup, _normalizeWinPath(programFolder()))) {
      throw NabbitException(QString(u"cannot restore "_s + backup).toStdString());
    }
    co_return true;
  } catch (const std::exception& error) {
    VnLogger::error(kTag + u"[_checkNabbitExists] Check failed: "_s + errorText(error));
    throw;
  }
}

QCoro::Task<> NabbitManager::_readCurrentVersion() {
  const QString path = NabbitProcessManager::getVersionFilePath(_normalizeWinPath(programFolder()));
  QString version = u"0.0.0"_s;
  try {
    if (QFileInfo::exists(path)) {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) throw NabbitException(file.errorString().toStdString());
      QJsonParseError parse{};
      const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
      if (parse.error != QJsonParseError::NoError) throw NabbitException(parse.errorString().toStdString());
      if (!document.isObject()) throw NabbitException("the version file is not an object");
      const QJsonValue value = document.object().value(u"version"_s);
      const QString text = value.isDouble() ? QString::number(value.toDouble()) : value.toString();
      if (!text.isEmpty()) version = threeParts(text);
    }
  } catch (const std::exception& error) {
    VnLogger::error(kTag + u"[_readCurrentVersion] Read version failed: "_s + errorText(error));
    version = u"0.0.0"_s;
  }
  _currentVersion = version;
  co_return;
}

QCoro::Task<std::optional<VNPublish>> NabbitManager::_checkUpdate() {
  _updateState(NabbitManagerState::checking);
  if (!_s.checkUpdate) co_return std::nullopt;
  try {
    const QString version = _currentVersion;
    QCoro::Task<std::optional<VNPublish>> asking = _s.checkUpdate(version);
    std::optional<VNPublish> publish = co_await std::move(asking);
    co_return publish;
  } catch (const std::exception& error) {
    VnLogger::error(kTag + u"[_checkUpdate] Check update failed: "_s + errorText(error));
  }
  co_return std::nullopt;
}

QCoro::Task<> NabbitManager::_backupNabbitDir() {
  const QString program = _normalizeWinPath(programFolder());
  const QString backup = backupFolder();
  try {
    if (!QFileInfo::exists(program)) co_return;
    for (int attempt = 1; attempt <= 3 && QFileInfo::exists(backup); ++attempt) {
      if (QDir(backup).removeRecursively()) break;
      if (attempt < 3) co_await pause(300);
    }
    if (!QDir().rename(program, backup)) {
      VnLogger::error(kTag + u"[_backupNabbitDir] Rename failed, attempting to delete original directory: cannot move "_s +
                      program + u" to "_s + backup);
      QCoro::Task<> clearing = _clearNabbitDir();
      co_await std::move(clearing);
    }
  } catch (const NabbitDirCleanupFailedException&) {
    throw;
  } catch (const std::exception& error) {
    VnLogger::error(kTag + u"[_backupNabbitDir] Backup failed: "_s + errorText(error));
    throw;
  }
}

void NabbitManager::_showDownloadProgressDialog(QWidget* context) {
  if (!context || !_s.showDownloadDialog) return;
  _downloadDialogShown = true;
  _s.showDownloadDialog(
      context, _viewModel,
      [this](QWidget*) { _downloadDialogShown = false; },
      [this] {
        if (_cancelToken) _cancelToken->cancel(u"User cancelled download"_s);
        _viewModel.dismissDownloadDialog();
        _downloading = false;
        _downloadDialogShown = false;
      });
}

QCoro::Task<> NabbitManager::_showDownloadDialogAndStart(QWidget* context, VNAppVersion version) {
  if (_s.mounted && !_s.mounted(context)) co_return;
  _downloading = true;
  _cancelToken = std::make_shared<DownloadCancelToken>();
  _viewModel.resetDownloadDialog();
  _showDownloadProgressDialog(context);
  QCoro::Task<bool> updating = _downloadAndUpdate(std::move(version));
  const bool installed = co_await std::move(updating);
  _downloading = false;
  _downloadDialogShown = false;
  if (installed) {
    std::optional<QString> failure;
    try {
      QCoro::Task<> running = _runNabbitWithWebSocket();
      co_await std::move(running);
    } catch (const std::exception& error) {
      failure = errorText(error);
    }
    if (failure) {
      QCoro::Task<> clearing = _clearNabbitDir();
      co_await std::move(clearing);
      VnLogger::error(kTag + u"[_showDownloadDialogAndStart] Run failed: "_s + *failure);
      if (_s.showFailedMsg) _s.showFailedMsg(_s.runFailedText ? _s.runFailedText() : u"Launch failed, please try again later"_s);
    }
    co_return;
  }
  QCoro::Task<> clearing = _clearNabbitDir();
  co_await std::move(clearing);
  QCoro::Task<> restoring = _restoreNabbitDir();
  co_await std::move(restoring);
}

QCoro::Task<bool> NabbitManager::_downloadAndUpdate(VNAppVersion version) {
  try {
    QCoro::Task<> downloading = _downloadFile(version.downloadurl, version.versionno);
    co_await std::move(downloading);
    const QString package = _packagePath.value_or(QString());
    // The package runs as a program: it is unpacked only when it is the publisher's, by the digest
    // of the same answer and by the publisher's signature beside it.
    QString failure;
    if (version.md5.isEmpty()) {
      failure = u"the publication carries no MD5 digest"_s;
    } else {
      QFile file(package);
      QCryptographicHash digest(QCryptographicHash::Md5);
      if (!file.open(QIODevice::ReadOnly) || !digest.addData(&file)) {
        failure = u"the package cannot be read"_s;
      } else if (QString::fromLatin1(digest.result().toHex()).compare(version.md5, Qt::CaseInsensitive) != 0) {
        failure = u"MD5 verification failed"_s;
      }
    }
    if (failure.isEmpty()) {
      bool signedByPublisher = false;
      try {
        QCoro::Task<> fetching = _s.download(version.downloadurl + u".sig"_s, package + u".sig"_s, {}, _cancelToken);
        co_await std::move(fetching);
        QCoro::Task<bool> checking = _s.checkSign(package);
        signedByPublisher = co_await std::move(checking);
      } catch (const std::exception& error) {
        if (_cancelToken && _cancelToken->isCancelled()) throw NabbitUserCancelException();
        VnLogger::error(kTag + u"[_downloadAndUpdate] signature download failed: "_s + errorText(error));
      }
      if (!signedByPublisher) failure = u"signature verification failed"_s;
    }
    QFile::remove(package + u".sig"_s);
    if (!failure.isEmpty()) {
      QFile::remove(package);
      throw NabbitException(QString(u"Download failed: "_s + failure).toStdString());
    }
    _viewModel.markExtracting();
    QCoro::Task<> extracting = _extractZip();
    co_await std::move(extracting);
    _viewModel.markSuccess();
    co_await pause(800);
    _viewModel.dismissDownloadDialog();
    _packageFolder.reset();
    co_return true;
  } catch (const NabbitUserCancelException&) {
    _viewModel.dismissDownloadDialog();
  } catch (const std::exception& error) {
    VnLogger::error(kTag + u"[_downloadAndUpdate] Update failed: "_s + errorText(error));
    if (_state == NabbitManagerState::extracting) {
      _viewModel.markExtractFailed();
    } else {
      _viewModel.markDownloadFailed();
    }
  }
  _packagePath.reset();
  _packageFolder.reset();
  co_return false;
}

QCoro::Task<> NabbitManager::_downloadFile(QString url, QString version) {
  _updateState(NabbitManagerState::downloading);
  static const QRegularExpression safeVersion(u"^[A-Za-z0-9._-]*$"_s);
  try {
    if (!safeVersion.match(version).hasMatch()) throw NabbitException("the version text is not a file name");
    // A folder of this user alone (0700): no other local user can plant or swap the package
    // between its check and its unpacking.
    _packageFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/vn-nabbit-XXXXXX"_s);
    if (!_packageFolder->isValid()) throw NabbitException(_packageFolder->errorString().toStdString());
    const QString package = _packageFolder->filePath(u"Nabbit-"_s + version + u".tar.gz"_s);
    _packagePath = package;
    QPointer<NabbitManager> self(this);
    const auto progress = [self](qint64 received, qint64 total) {
      if (!self || total <= 0) return;
      self->_viewModel.updateDownloadProgress(static_cast<int>(received * 100 / total));
    };
    QCoro::Task<> downloading = _s.download(url, package, progress, _cancelToken);
    co_await std::move(downloading);
    VnLogger::info(kTag + u"[_downloadFile] Download completed: "_s + package);
  } catch (const std::exception& error) {
    if (_packagePath) QFile::remove(*_packagePath);
    if (_cancelToken && _cancelToken->isCancelled()) throw NabbitUserCancelException();
    VnLogger::error(kTag + u"[_downloadFile] Download failed: "_s + errorText(error));
    throw NabbitException(QString(u"Download failed: "_s + errorText(error)).toStdString());
  }
}

QCoro::Task<> NabbitManager::_extractWithSystemTar(QString program, QString archive, QString target) {
  QProcess tar;
  tar.setProgram(program);
  tar.setArguments({u"-xzf"_s, archive, u"-C"_s, target});
  // A program that is not there fails at once; only the unpacking itself is awaited.
  tar.start();
  if (!tar.waitForStarted(10000)) throw NabbitProgramMissingException(tar.errorString().toStdString());
  co_await qCoro(tar).waitForFinished(-1);
  if (tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0) {
    throw NabbitException(QString(u"tar extraction failed: "_s + QString::fromLocal8Bit(tar.readAllStandardError())).toStdString());
  }
}

QCoro::Task<> NabbitManager::_extractZip() {
  _updateState(NabbitManagerState::extracting);
  const std::optional<QString> package = _packagePath;
  try {
    if (!package) throw NabbitException("No downloaded file");
    if (!QFileInfo::exists(*package)) throw NabbitException("Downloaded file does not exist");
    const QString target = agentFolder();
    QDir().mkpath(target);
    if (!QFileInfo(target).isDir()) throw NabbitException("Target directory creation failed");
    bool fallback = false;
    try {
      QCoro::Task<> unpacking = _extractWithSystemTar(_s.tarProgram, *package, target);
      co_await std::move(unpacking);
    } catch (const NabbitProgramMissingException& error) {
      VnLogger::warning(kTag + u"[_extractZip] System tar not available, fallback to archive: "_s + errorText(error));
      fallback = true;
    } catch (const std::exception& error) {
      VnLogger::warning(kTag + u"[_extractZip] System tar extraction failed, fallback to archive: "_s + errorText(error));
      fallback = true;
    }
    if (fallback) {
      // Off the main thread, so that the dialog keeps painting; it shares only the two paths.
      const QString archive = *package;
      QFuture<QString> unpacking = QtConcurrent::run([archive, target]() -> QString {
        try {
          _extractWithArchive(archive, target);
        } catch (const std::exception& error) {
          return QString::fromUtf8(error.what());
        }
        return {};
      });
      const QString failed = co_await unpacking;
      if (!failed.isEmpty()) throw NabbitException(failed.toStdString());
    }
    VnLogger::info(kTag + u"[_extractZip] Extraction completed"_s);
    QFile::remove(*package);
    Q_EMIT installationChanged();
  } catch (const std::exception& error) {
    if (package) QFile::remove(*package);
    VnLogger::error(kTag + u"[_extractZip] Extraction failed: "_s + errorText(error));
    throw NabbitException(QString(u"Extraction failed: "_s + errorText(error)).toStdString());
  }
}

QCoro::Task<> NabbitManager::_restoreNabbitDir() {
  const QString program = _normalizeWinPath(programFolder());
  const QString backup = backupFolder();
  if (QFileInfo::exists(backup) && !QFileInfo::exists(program) && !QDir().rename(backup, program)) {
    VnLogger::error(kTag + u"[_restoreNabbitDir] Restore failed: cannot move "_s + backup + u" to "_s + program);
  }
  co_return;
}

QCoro::Task<> NabbitManager::_clearNabbitDir() {
  const QString program = _normalizeWinPath(programFolder());
  if (!QFileInfo::exists(program)) co_return;
  if (!(_s.removeFolder ? _s.removeFolder(program) : QDir(program).removeRecursively())) {
    VnLogger::error(kTag + u"[_clearNabbitDir] Clear failed: cannot remove "_s + program);
    throw NabbitDirCleanupFailedException();
  }
  VnLogger::info(kTag + u"[_clearNabbitDir] Cleared: "_s + program);
  Q_EMIT installationChanged();
}

// ---- Uninstall ----

bool NabbitManager::checkNabbitInstalled() const {
  return QFileInfo(NabbitProcessManager::getExePath(programFolder())).isFile();
}

QCoro::Task<> NabbitManager::_clearNabbitDirWithRetry() {
  for (int attempt = 1;; ++attempt) {
    QString failure;
    try {
      QCoro::Task<> clearing = _clearNabbitDir();
      co_await std::move(clearing);
      co_return;
    } catch (const NabbitDirCleanupFailedException& error) {
      if (attempt >= 3) throw;
      failure = errorText(error);
    }
    VnLogger::warning(kTag + u"[_clearNabbitDirWithRetry] Cleanup attempt "_s + QString::number(attempt) +
                      u" failed, waiting to retry: "_s + failure);
    co_await pause(500);
  }
}

void NabbitManager::_clearNabbitBackupDir() {
  const QString backup = backupFolder();
  if (!QFileInfo::exists(backup)) return;
  if (_s.removeFolder ? _s.removeFolder(backup) : QDir(backup).removeRecursively()) {
    VnLogger::info(kTag + u"[_clearNabbitBackupDir] Deleted backup directory: "_s + backup);
  } else {
    VnLogger::error(kTag + u"[_clearNabbitBackupDir] Delete backup directory failed: cannot remove "_s + backup);
  }
}

QString NabbitManager::agentDataFolder() {
  // The agent keeps its data in "nabbit" under %APPDATA%; where that variable is not set (not
  // Windows) under the folder the platform gives %APPDATA%'s place, as the agent itself does.
  QString appData = qEnvironmentVariable("APPDATA");
  if (appData.isEmpty()) appData = vn::platform::appDataRoamingDir();
  if (appData.isEmpty()) return {};
  return appData + u"/nabbit"_s;
}

void NabbitManager::_clearPlatformSpecificNabbitDirs() {
  const QString data = agentDataFolder();
  if (data.isEmpty() || !QFileInfo::exists(data)) return;
  if (_s.removeFolder ? _s.removeFolder(data) : QDir(data).removeRecursively()) {
    VnLogger::info(kTag + u"[_clearPlatformSpecificNabbitDirs] Deleted Windows directory: "_s + data);
  } else {
    VnLogger::error(kTag + u"[_clearPlatformSpecificNabbitDirs] Clean platform-specific directory failed: cannot remove "_s + data);
  }
}

QCoro::Task<NabbitUninstallResult> NabbitManager::uninstallNabbit() {
  VnLogger::info(kTag + u"[uninstallNabbit] Start uninstalling Nabbit"_s);
  QString failure;
  try {
    QCoro::Task<> stopping = stopNabbit();
    co_await std::move(stopping);
    co_await pause(1000);  // the ended process lets go of its files
    QCoro::Task<> clearing = _clearNabbitDirWithRetry();
    co_await std::move(clearing);
    _clearNabbitBackupDir();
    _clearPlatformSpecificNabbitDirs();
    VnLogger::info(kTag + u"[uninstallNabbit] Nabbit uninstall completed"_s);
    co_return NabbitUninstallResult{true, std::nullopt};
  } catch (const std::exception& error) {
    failure = errorText(error);
  }
  VnLogger::error(kTag + u"[uninstallNabbit] Uninstall failed: "_s + failure);
  co_return NabbitUninstallResult{false, failure};
}

QCoro::Task<> NabbitManager::checkUninstallNabbit(QWidget* context) {
  QPointer<QWidget> origin(context);
  if (!origin || (_s.mounted && !_s.mounted(context))) co_return;
  if (_busy) {
    QCoro::Task<> running = checkAndRunNabbit(context);
    co_await std::move(running);
    co_return;
  }
  if (_uninstalling) {
    if (_uninstallStates && _s.showUninstallProgress) {
      QWidget* root = _s.appContext ? _s.appContext() : context;
      _s.showUninstallProgress(root, *_uninstallStates);
    }
    co_return;
  }
  _uninstalling = true;
  std::exception_ptr failure;
  try {
    if (!checkNabbitInstalled()) {
      if (origin && _s.showToast) _s.showToast(_s.notInstalledText ? _s.notInstalledText() : u"PexaNabbit not detected"_s);
    } else if (origin && _s.showUninstallConfirm) {
      QCoro::Task<std::optional<bool>> asking = _s.showUninstallConfirm(context);
      const std::optional<bool> confirmed = co_await std::move(asking);
      if (confirmed.value_or(false) && origin) {
        _uninstallStates = new NabbitUninstallStates(this);
        co_await pause(800);
        QWidget* root = _s.appContext ? _s.appContext() : nullptr;
        if (root && _s.showUninstallProgress) _s.showUninstallProgress(root, *_uninstallStates);
        QCoro::Task<NabbitUninstallResult> removing = uninstallNabbit();
        const NabbitUninstallResult result = co_await std::move(removing);
        if (result.success) {
          _uninstallStates->add({NabbitUninstallPhase::completed, false});
          co_await pause(2000);
          _uninstallStates->add({NabbitUninstallPhase::completed, true});
        } else {
          // A dialog still on screen closes; one put in the background stays closed.
          _uninstallStates->add({NabbitUninstallPhase::uninstalling, true});
          QString text = _s.uninstallFailedText ? _s.uninstallFailedText()
                                                : u"Uninstall failed. Please try closing the occupying process and try again."_s;
          if (result.error) text += u"\n"_s + *result.error;
          if (_s.showFailedMsg) _s.showFailedMsg(text);
        }
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  _uninstalling = false;
  if (_uninstallStates) _uninstallStates->deleteLater();
  _uninstallStates = nullptr;
  Q_EMIT installationChanged();
  if (failure) std::rethrow_exception(failure);
}
