/*
 * Fills the table of functions through which the update view model reaches the version, settings,
 * download, signature check, local service and clock, and keeps the one copy the process uses.
 * Callers take the table from get() and call its slots; set() and resetForTest() assign into that
 * same object, so a reference taken earlier stays valid and sees the new functions. The default
 * dialog slots only log and open nothing, so real openers must be put in before a dialog can
 * appear.
 */
#include "upgrade_setup_services.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>

#include "download_cancel_token.h"
#include "download_helper.h"
#include "global.h"
#include "install_settings.h"
#include "provider_scope.h"
#include "shared_preferences_utils.h"
#include "shell_helper.h"
#include "time_source.h"
#include "user_agent_utils.h"
#include "vn_config.h"
#include "vn_logger.h"
#include "vn_rpcclient_mgr.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kDescriptionKey = u"upgradeDescriptionInfo"_s;

// The installer folder is the user's own: made 0700 and refused when someone else could write it,
// because the local service runs what lands there.
QString privatePackageFolder() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  if (base.isEmpty()) return {};
  const QString folder = base + u"/upgrade"_s;
  if (!QDir().mkpath(folder)) return {};
  // An existing folder is tightened as well, since mkpath also succeeds when the path is already
  // there. The result is not tested here; the permissions read back below decide.
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QFileInfo info(folder);
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  // isDir() follows links, so a link to a directory needs its own test. A folder at 0700 has none
  // of the masked bits and passes; one left at 0750 still has group read and execute and is
  // refused.
  if (!info.isDir() || info.isSymLink() || (info.permissions() & others) || !info.isWritable()) {
    VnLogger::error(u"[upgrade_setup_services] [packageFolder] the package folder is not private: "_s + folder);
    return {};
  }
  return folder;
}

QWidget* notInstalled(const char* what) {
  VnLogger::error(u"[upgrade_setup_services] update screens not installed: "_s + QString::fromLatin1(what));
  return nullptr;
}

}  // namespace

UpgradeSetupServices UpgradeSetupServices::defaults() {
  UpgradeSetupServices s;
  s.appVersion = [] { return UserAgentUtils::getAppVersion(); };
  s.updateMode = [] {
    // Without a model in scope the mode falls back to remind, so nothing counts as automatic
    // before the configuration exists.
    const VNRcConfigModel* model = ProviderScope::maybeRead<VNRcConfigModel>();
    return model ? model->updateMode() : AppUpdateMethod::remind;
  };
  s.betaPushEnabled = [] {
    const VNRcConfigModel* model = ProviderScope::maybeRead<VNRcConfigModel>();
    return model && model->betaPushEnabled();
  };
  s.setBaseConfig = [](QString key, QString value) { VNRpcclientMgr::share().setConfig(u"base"_s, key, value); };
  s.upgradeRemindTime = [] { return VNConfig::share().getUpgradeRemindTime(); };
  s.setUpgradeRemindTime = [](QString value) { return VNConfig::share().setUpgradeRemindTime(std::move(value)); };
  s.upgradeDescriptionInfo = [] { return SharedPreferencesUtils::getData(kDescriptionKey); };
  // The slot promises no result while setData yields a bool, so this coroutine awaits the write
  // and drops the bool.
  s.setUpgradeDescriptionInfo = [](QString value) -> QCoro::Task<> {
    QCoro::Task<bool> storing = SharedPreferencesUtils::setData(kDescriptionKey, value);
    co_await std::move(storing);
  };
  s.removeUpgradeDescriptionInfo = [] { return SharedPreferencesUtils::deleteData(kDescriptionKey); };
  s.packageFolder = &privatePackageFolder;
  s.download = [](QString url, QString path, QString md5, Progress progress,
                  std::shared_ptr<DownloadCancelToken> cancel) -> QCoro::Task<> {
    const QString agent = UserAgentUtils::userAgent();
    // The helper lives in the coroutine's frame and so lasts until the awaited download has ended.
    DownloadHelper helper(std::move(progress), {{u"User-Agent"_s, agent}});
    helper.setCancelToken(std::move(cancel));
    QCoro::Task<> running = helper.download(std::move(url), std::move(path), std::move(md5));
    co_await std::move(running);
  };
  s.checkSign = [](QString path) { return ShellHelper::checkSign(std::move(path)); };
  s.uiUpdateInstall = [](QString path) { return VNRpcclientMgr::share().uiUpdateInstall(path); };
  s.installTimeoutMs = [] {
    // A distributor whose installer takes longer sets "[upgrade] install_timeout_s".
    bool ok = false;
    // Text that is not a number clears ok, and zero or less is refused: "600" gives 600000 ms,
    // while "0", "-5" or "abc" give the default 300000 ms.
    const qint64 seconds = vn::platform::installSetting(u"upgrade"_s, u"install_timeout_s"_s).toLongLong(&ok);
    return ok && seconds > 0 ? seconds * 1000 : qint64(300) * 1000;
  };
  s.nowMs = [] { return vn::toolkit::timeSource()->nowMs(); };
  s.later = [](qint64 delayMs, std::function<void()> callback) {
    // Even without a delay the callback runs from the event loop, never inside the call to
    // later().
    if (delayMs <= 0) {
      QTimer::singleShot(0, std::move(callback));
      return;
    }
    // The timer owns itself until it fires.
    auto holder = std::make_shared<std::unique_ptr<vn::toolkit::Timer>>();
    *holder = vn::toolkit::timeSource()->singleShot(delayMs, [holder, callback = std::move(callback)]() mutable {
      callback();
      // The callback holds the timer through holder, which keeps it alive until it fires.
      // Releasing it is put off to the next event loop turn, because a reset here would destroy
      // the timer and this very lambda while it runs.
      QTimer::singleShot(0, [holder] { holder->reset(); });
    });
  };
  s.openRemindDialog = [](QWidget*, std::function<void()>, std::function<void()>) -> QDialog* {
    notInstalled("remind dialog");
    return nullptr;
  };
  s.openProgressDialog = [](QWidget*) -> QDialog* {
    notInstalled("progress dialog");
    return nullptr;
  };
  s.openDescriptionDialog = [](QWidget*, QStringList) -> QDialog* {
    notInstalled("notes dialog");
    return nullptr;
  };
  s.showDownloadFailed = [](QWidget*, UpgradeFailure) { notInstalled("failure dialog"); };
  s.appContext = [] { return Global::appContextOrNull(); };
  return s;
}

UpgradeSetupServices& UpgradeSetupServices::get() {
  static UpgradeSetupServices services = defaults();
  return services;
}

// Replaces every slot at once. The view model tests only installTimeoutMs and appContext before
// calling them; any other slot left empty throws std::bad_function_call on use, so start from
// defaults() and change what is needed.
void UpgradeSetupServices::set(UpgradeSetupServices services) { get() = std::move(services); }

void UpgradeSetupServices::resetForTest() { get() = defaults(); }
