// The companion agent's uninstall from the settings: the check that it is installed, the
// question, the progress dialog's states, and the removal of its program, backup and data folders
// (only its own folders, never through a symbolic link).
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <exception>

#include "nabbit_exception.h"
#include "nabbit_manager.h"
#include "nabbit_process_manager.h"
#include "user_folders.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kUninstallTag = u"[nabbit_manager] "_s;

QString uninstallErrorText(const std::exception& error) { return QString::fromUtf8(error.what()); }

QCoro::Task<> uninstallPause(int ms) {
  co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
}

}  // namespace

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
      failure = uninstallErrorText(error);
    }
    VnLogger::warning(kUninstallTag + u"[_clearNabbitDirWithRetry] Cleanup attempt "_s + QString::number(attempt) +
                      u" failed, waiting to retry: "_s + failure);
    co_await uninstallPause(500);
  }
}

void NabbitManager::_clearNabbitBackupDir() {
  const QString backup = backupFolder();
  if (!QFileInfo::exists(backup) && !QFileInfo(backup).isSymLink()) return;
  if (const QString refused = _removalRefusal(backup, programRoot()); !refused.isEmpty()) {
    VnLogger::error(kUninstallTag + u"[_clearNabbitBackupDir] Delete backup directory refused: "_s + refused);
    return;
  }
  if (_s.removeFolder ? _s.removeFolder(backup) : QDir(backup).removeRecursively()) {
    VnLogger::info(kUninstallTag + u"[_clearNabbitBackupDir] Deleted backup directory: "_s + backup);
  } else {
    VnLogger::error(kUninstallTag + u"[_clearNabbitBackupDir] Delete backup directory failed: cannot remove "_s + backup);
  }
}

QString NabbitManager::agentDataRoot() {
  // The agent keeps its data in "nabbit" under %APPDATA%; where that variable is not set (not
  // Windows) under the folder the platform gives %APPDATA%'s place, as the agent itself does.
  QString appData = qEnvironmentVariable("APPDATA");
  if (appData.isEmpty()) appData = vn::platform::appDataRoamingDir();
  return appData;
}

QString NabbitManager::agentDataFolder() {
  const QString appData = agentDataRoot();
  if (appData.isEmpty()) return {};
  return appData + u"/nabbit"_s;
}

QString NabbitManager::programRoot() const {
  // The folder that holds "plugins/Nabbit": what lies below it up to the program folder is the
  // agent's own.
  return QFileInfo(QFileInfo(agentFolder()).path()).path();
}

QString NabbitManager::uninstallRefusal() const {
  for (const QString& folder : {_normalizeWinPath(programFolder()), backupFolder()}) {
    if (!QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink()) continue;
    if (QString refused = _removalRefusal(folder, programRoot()); !refused.isEmpty()) return refused;
  }
  const QString data = agentDataFolder();
  if (!data.isEmpty() && (QFileInfo::exists(data) || QFileInfo(data).isSymLink())) return _removalRefusal(data, agentDataRoot());
  return {};
}

void NabbitManager::_clearPlatformSpecificNabbitDirs() {
  const QString data = agentDataFolder();
  if (data.isEmpty() || (!QFileInfo::exists(data) && !QFileInfo(data).isSymLink())) return;
  if (const QString refused = _removalRefusal(data, agentDataRoot()); !refused.isEmpty()) {
    VnLogger::error(kUninstallTag + u"[_clearPlatformSpecificNabbitDirs] Clean platform-specific directory refused: "_s + refused);
    return;
  }
  if (_s.removeFolder ? _s.removeFolder(data) : QDir(data).removeRecursively()) {
    VnLogger::info(kUninstallTag + u"[_clearPlatformSpecificNabbitDirs] Deleted Windows directory: "_s + data);
  } else {
    VnLogger::error(kUninstallTag + u"[_clearPlatformSpecificNabbitDirs] Clean platform-specific directory failed: cannot remove "_s + data);
  }
}

QCoro::Task<NabbitUninstallResult> NabbitManager::uninstallNabbit() {
  VnLogger::info(kUninstallTag + u"[uninstallNabbit] Start uninstalling Nabbit"_s);
  QString failure;
  try {
    // A folder that is not the agent's own (a link in its place) stops the uninstall before
    // anything is removed, so what the link points at stays as it is.
    if (const QString refused = uninstallRefusal(); !refused.isEmpty()) {
      throw NabbitException(QString(u"Refused to remove the agent's folders: "_s + refused).toStdString());
    }
    QCoro::Task<> stopping = stopNabbit();
    co_await std::move(stopping);
    co_await uninstallPause(1000);  // the ended process lets go of its files
    QCoro::Task<> clearing = _clearNabbitDirWithRetry();
    co_await std::move(clearing);
    _clearNabbitBackupDir();
    _clearPlatformSpecificNabbitDirs();
    VnLogger::info(kUninstallTag + u"[uninstallNabbit] Nabbit uninstall completed"_s);
    co_return NabbitUninstallResult{true, std::nullopt};
  } catch (const std::exception& error) {
    failure = uninstallErrorText(error);
  }
  VnLogger::error(kUninstallTag + u"[uninstallNabbit] Uninstall failed: "_s + failure);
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
        co_await uninstallPause(800);
        QWidget* root = _s.appContext ? _s.appContext() : nullptr;
        if (root && _s.showUninstallProgress) _s.showUninstallProgress(root, *_uninstallStates);
        QCoro::Task<NabbitUninstallResult> removing = uninstallNabbit();
        const NabbitUninstallResult result = co_await std::move(removing);
        if (result.success) {
          _uninstallStates->add({NabbitUninstallPhase::completed, false});
          co_await uninstallPause(2000);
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
