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

#include <algorithm>
#include <chrono>
#include <exception>

#include "download_cancel_token.h"
#include "nabbit_exception.h"
#include "nabbit_manager.h"
#include "nabbit_process_manager.h"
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

// Why `folder` may not be removed as a whole; empty when it may. It must lie below `root` and be
// reached without a symbolic link: the folder and each folder between it and `root` are real
// folders, so a link planted in their place never makes the removal empty another folder.
QString NabbitManager::_removalRefusal(const QString& folder, const QString& root) {
  const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  const QString top = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
  if (root.isEmpty() || !path.startsWith(top + u'/')) return path + u" is not in "_s + top;
  for (QString step = path; step.size() > top.size(); step = QFileInfo(step).path()) {
    const QFileInfo info(step);
    if (info.isSymLink()) return step + u" is a symbolic link"_s;
    if (step == path && info.exists() && !info.isDir()) return step + u" is not a folder"_s;
  }
  return {};
}

bool NabbitManager::isNewerVersion(const QString& offered, const QString& installed) {
  const auto parts = [](QString text) {
    text = text.trimmed();
    if (text.startsWith(u'v') || text.startsWith(u'V')) text.remove(0, 1);
    return text.split(u'.');
  };
  const QStringList a = parts(offered);
  const QStringList b = parts(installed);
  for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
    const qlonglong x = i < a.size() ? a.at(i).toLongLong() : 0;
    const qlonglong y = i < b.size() ? b.at(i).toLongLong() : 0;
    if (x != y) return x > y;
  }
  return false;
}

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
  if (!QFileInfo::exists(program) && !QFileInfo(program).isSymLink()) co_return;
  if (const QString refused = _removalRefusal(program, programRoot()); !refused.isEmpty()) {
    VnLogger::error(kTag + u"[_clearNabbitDir] Clear refused: "_s + refused);
    throw NabbitException(QString(u"Refused to remove the agent's folder: "_s + refused).toStdString());
  }
  if (!(_s.removeFolder ? _s.removeFolder(program) : QDir(program).removeRecursively())) {
    VnLogger::error(kTag + u"[_clearNabbitDir] Clear failed: cannot remove "_s + program);
    throw NabbitDirCleanupFailedException();
  }
  VnLogger::info(kTag + u"[_clearNabbitDir] Cleared: "_s + program);
  Q_EMIT installationChanged();
}
