/*
 * Drives the app's own update from check to installation. A check first deals with notes left by
 * an earlier update, then asks the upgrade manager for a new version, stores its notes and may
 * schedule the reminder. An upgrade reuses or downloads the package and its signature, verifies
 * both and hands the path to the local service, with a timer watching for an installation that
 * does not happen. The checking and upgrading flags and the two dialog managers together form the
 * entry lock. Work resumes after awaits and timers, so the view model and widgets are held by
 * QPointer and tested again.
 */
#include "upgrade_setup_view_model.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>
#include <QtWidgets/QDialog>

#include <exception>

#include "download_cancel_token.h"
#include "download_exception.h"
#include "download_helper.h"
#include "upgrade_setup_services.h"
#include "version_helper.h"
#include "vn_logger.h"
#include "vn_upgrade_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Points at the view model constructed last; it does not own it.
UpgradeSetupViewModel* g_instance = nullptr;

QString boolText(bool value) { return value ? u"true"_s : u"false"_s; }

// The download helper tells its failures apart only in its message: the package's own file and
// folder, its digest and its address each fail in words of their own; anything else is the
// transfer.
UpgradeFailure failedStep(const QString& message) {
  // The match is on the helper's wording, so rewording a message there changes what the user is
  // told. "cannot write x" becomes disk, "insecure url" at the start becomes unavailable, and
  // unknown text ends as network.
  if (message.contains(u"MD5 verification failed"_s)) return UpgradeFailure::verification;
  if (message.contains(u"cannot write "_s) || message.contains(u"cannot remove "_s) ||
      message.contains(u"cannot rename "_s)) {
    return UpgradeFailure::disk;
  }
  if (message.startsWith(u"invalid params"_s) || message.startsWith(u"insecure url"_s)) {
    return UpgradeFailure::unavailable;
  }
  return UpgradeFailure::network;
}

}  // namespace

// The manager keeps its listeners weakly; the view model is owned by the provider registry.
class UpgradeSetupViewModel::Relay final : public IUpgradeMgrStateListener {
 public:
  // The reference is good for as long as the relay lives: the view model holds it in its last
  // declared member, which is destroyed before the others.
  explicit Relay(UpgradeSetupViewModel& owner) : _owner(owner) {}
  void upgradeInfoModify(bool hasNewVersion) override { _owner._upgradeInfoModify(hasNewVersion); }

 private:
  UpgradeSetupViewModel& _owner;
};

UpgradeSetupViewModel::UpgradeSetupViewModel() : _relay(std::make_shared<Relay>(*this)) {
  VNUpgradeMgr::share().addWeakListener(_relay);
  g_instance = this;
}

UpgradeSetupViewModel::~UpgradeSetupViewModel() {
  // A newer instance may have taken the pointer already, and the older one must not clear it.
  if (g_instance == this) g_instance = nullptr;
}

UpgradeSetupViewModel* UpgradeSetupViewModel::instance() { return g_instance; }

void UpgradeSetupViewModel::setIsChecking(bool value) {
  if (_isChecking == value) return;
  _isChecking = value;
  _refreshEntryLock();
}

void UpgradeSetupViewModel::setIsUpgrading(bool value) {
  if (_isUpgrading == value) return;
  _isUpgrading = value;
  // When the lock flips too, changed() goes out twice, once from the refresh and once below;
  // listeners must bear repeats.
  _refreshEntryLock();
  Q_EMIT changed();
}

void UpgradeSetupViewModel::setDownlodProgress(int value) {
  _downlodProgress = value;
  Q_EMIT changed();
}

void UpgradeSetupViewModel::_upgradeInfoModify(bool hasNewVersion) {
  _hasPublish = hasNewVersion;
  Q_EMIT changed();
}

void UpgradeSetupViewModel::_refreshEntryLock() {
  // The lock is derived from these four states and never set on its own, so whatever changes one
  // of them has to call this afterwards. Listeners hear only of a real flip.
  const bool locked = _isChecking || _isUpgrading || _remindDialog.isShowing() || _progressDialog.isShowing();
  if (locked == _isEntryLocked) return;
  _isEntryLocked = locked;
  Q_EMIT changed();
}

// Compares local calendar days, not elapsed time: 23:59 and 00:01 are two minutes apart but count
// as different days.
bool UpgradeSetupViewModel::isSameDay(const QDateTime& a, const QDateTime& b) {
  const QDate x = a.toLocalTime().date();
  const QDate y = b.toLocalTime().date();
  return x.year() == y.year() && x.month() == y.month() && x.day() == y.day();
}

QString UpgradeSetupViewModel::remindTimeText(const QDateTime& time) {
  // Three zeros pad the milliseconds to six digits, so 250 ms ends as ".250000"; the check that
  // reads the text back relies on this layout.
  return time.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s) + u"000"_s;
}

bool UpgradeSetupViewModel::isPlainFileName(const QString& name) {
  if (name.isEmpty() || name == u"."_s || name == u".."_s) return false;
  // The name is appended to the private folder, so a separator in it could lead out of that
  // folder. Dots inside a name are fine: "app-1.2.deb" passes, ".." does not.
  for (const QChar c : name) {
    if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) return false;
  }
  return true;
}

QCoro::Task<QString> UpgradeSetupViewModel::calculateFileMd5(QString file) { return DownloadHelper::fileMd5(std::move(file)); }

// Only schedules the check and returns at once; the result comes through the callback and
// checkFinished. The widget may be destroyed before the check starts, hence the guarded pointer.
void UpgradeSetupViewModel::checkAppUpgrade(QWidget* context, bool forceCheck, bool autoUpgradeCheck,
                                            std::function<void(bool)> lastVersionCallback) {
  QPointer<QWidget> guarded(context);
  QPointer<UpgradeSetupViewModel> self(this);
  UpgradeSetupServices::get().later(0, [self, guarded, forceCheck, autoUpgradeCheck,
                                        callback = std::move(lastVersionCallback)]() mutable {
    if (!self) return;
    // A QCoro task starts at once and runs on after its handle is dropped, so letting it go here
    // does not stop the check.
    QCoro::Task<> running = self->_onCheckUpgrade(guarded, forceCheck, autoUpgradeCheck, std::move(callback));
    Q_UNUSED(running)
  });
}

QCoro::Task<> UpgradeSetupViewModel::_onCheckUpgrade(QPointer<QWidget> context, bool forceCheck, bool autoUpgradeCheck,
                                                     std::function<void(bool)> lastVersionCallback) {
  UpgradeSetupServices& services = UpgradeSetupServices::get();
  if (_isUpgrading) co_return;
  // Only forced and automatic checks take the checking flag and with it the entry lock; a plain
  // background check leaves the entries usable.
  const bool tracked = forceCheck || autoUpgradeCheck;
  if (tracked) setIsChecking(true);
  VnLogger::info(u"[upgrade_setup_view_model] [checkAppUpgrade] starting application upgrade check - forceCheck: "_s +
                 boolText(forceCheck) + u", autoUpgradeCheck: "_s + boolText(autoUpgradeCheck));
  const AppUpdateMethod method = services.updateMode();
  QCoro::Task<bool> tips = _checkShowTipsAfterUpgradeApp(context, method == AppUpdateMethod::auto_);
  const bool shownTips = co_await std::move(tips);
  if (shownTips) {
    Q_EMIT changed();
    // A plain check ends once notes were shown: no version lookup, no callback and no
    // checkFinished. A tracked one goes on, as its caller waits for an answer.
    if (!tracked) co_return;
  }
  if (_isUpgrading) co_return;

  QCoro::Task<QString> reading = services.appVersion();
  const QString appVersion = co_await std::move(reading);
  VNUpgradeMgr& mgr = VNUpgradeMgr::share();
  QCoro::Task<bool> checking = mgr.checkAppNewVersion(appVersion, services.betaPushEnabled());
  const bool hasNewVersion = co_await std::move(checking);
  if (hasNewVersion) {
    const QString info = mgr.appVersion().upgradeDescriptionInfo();
    // Kept in the preferences so that the updated app can show these notes at its first check; see
    // _checkShowTipsAfterUpgradeApp.
    if (!info.isEmpty()) {
      QCoro::Task<> storing = services.setUpgradeDescriptionInfo(info);
      co_await std::move(storing);
    }
  }
  VnLogger::info(u"[upgrade_setup_view_model] [checkAppUpgrade] new version check result - hasNewVersion: "_s +
                 boolText(hasNewVersion) + u", version: "_s + mgr.appVersion().versionno);
  services.setBaseConfig(u"showupdatetip"_s, hasNewVersion ? u"1"_s : u"0"_s);

  // The context can have died during the awaits. No reminder is scheduled then, but the callback
  // and the signal below still report the result.
  if (hasNewVersion && context) {
    if (forceCheck) {
      showUpgradeRemindDialog(context, 0);
      VnLogger::info(u"[upgrade_setup_view_model] [checkAppUpgrade] user-triggered upgrade check completed"_s);
    } else if (services.updateMode() == AppUpdateMethod::remind) {
      QCoro::Task<std::optional<QString>> last = services.upgradeRemindTime();
      const std::optional<QString> lastTime = co_await std::move(last);
      if (!lastTime || lastTime->isEmpty()) {
        showUpgradeRemindDialog(context);
      } else {
        QDateTime parsed = QDateTime::fromString(*lastTime, u"yyyy-MM-dd HH:mm:ss.zzzzzz"_s);
        // Takes the date, time and three digits of the fraction: 10 + 1 + 8 + 1 + 3 = 23
        // characters. "2024-03-05 09:07:01.250000" is read as "2024-03-05 09:07:01.250". The next
        // attempt takes text without a fraction.
        if (!parsed.isValid()) parsed = QDateTime::fromString(lastTime->left(23), u"yyyy-MM-dd HH:mm:ss.zzz"_s);
        if (!parsed.isValid()) parsed = QDateTime::fromString(*lastTime, u"yyyy-MM-dd HH:mm:ss"_s);
        if (!parsed.isValid()) {
          VnLogger::error(u"[upgrade_setup_view_model] [checkAppUpgrade] failed to parse last upgrade reminder time, error: "_s +
                          u"invalid date-time text: "_s + *lastTime);
        } else if (!isSameDay(parsed, QDateTime::fromMSecsSinceEpoch(services.nowMs()))) {
          showUpgradeRemindDialog(context);
        }
      }
      VnLogger::info(
          u"[upgrade_setup_view_model] [checkAppUpgrade] update reminder mode triggered - showing upgrade notification dialog"_s);
    }
  }
  // The callback runs while a tracked check still counts as checking, so an upgrade started from
  // it proceeds only with isAutoUpgrade set. The flag falls before checkFinished, whose listeners
  // can start a manual one.
  if (lastVersionCallback) lastVersionCallback(hasNewVersion);
  if (tracked) setIsChecking(false);
  Q_EMIT checkFinished(hasNewVersion);
}

QCoro::Task<bool> UpgradeSetupViewModel::_checkShowTipsAfterUpgradeApp(QPointer<QWidget> context, bool isAutoUpdate) {
  UpgradeSetupServices& services = UpgradeSetupServices::get();
  QCoro::Task<QVariant> reading = services.upgradeDescriptionInfo();
  const QVariant stored = co_await std::move(reading);
  if (stored.typeId() != QMetaType::QString || stored.toString().isEmpty()) co_return false;
  // Outside automatic mode the notes are dropped unseen, so switching to it later does not bring
  // up old ones.
  if (!isAutoUpdate) {
    QCoro::Task<> removing = services.removeUpgradeDescriptionInfo();
    co_await std::move(removing);
    co_return false;
  }
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    VnLogger::error(
        u"[upgrade_setup_view_model] [_checkShowTipsAfterUpgradeApp] error occurred while checking post-upgrade tips display, error: "_s +
        (error.error != QJsonParseError::NoError ? error.errorString() : u"not an object"_s));
    co_return false;
  }
  const QJsonObject info = document.object();
  const QString versionno = info.value(u"versionno"_s).toString();
  const QJsonValue appLogs = info.value(u"appLogs"_s);
  if (!context || versionno.isEmpty() || !appLogs.isArray() || appLogs.toArray().isEmpty()) co_return false;
  QCoro::Task<QString> version = services.appVersion();
  const QString running = co_await std::move(version);
  // The notes were stored when the new version was found, so until it is installed the running
  // version differs. They stay in the preferences for a later start.
  if (!VersionHelper::isVersionEqual(running, versionno)) co_return false;
  QStringList notes;
  for (const QJsonValue& entry : appLogs.toArray()) {
    // Entries that are not strings are skipped: ["a", 3] shows only "a".
    if (entry.isString()) notes.append(entry.toString());
  }
  _descriptionDialog.showRemindDialog(context, notes);
  // Removed only after the dialog was asked for, so that the next start does not show the same
  // notes again.
  QCoro::Task<> removing = services.removeUpgradeDescriptionInfo();
  co_await std::move(removing);
  co_return true;
}

void UpgradeSetupViewModel::showUpgradeRemindDialog(QWidget* context, qint64 delayMs) {
  QPointer<QWidget> guarded(context);
  QPointer<UpgradeSetupViewModel> self(this);
  UpgradeSetupServices::get().later(delayMs, [self, guarded] {
    if (!self) return;
    UpgradeSetupServices& services = UpgradeSetupServices::get();
    // The time is taken when the delay ends and stored even if the context has gone. A forced
    // check stores it too, which keeps a later remind-mode check on that day quiet.
    QCoro::Task<> storing = services.setUpgradeRemindTime(remindTimeText(QDateTime::fromMSecsSinceEpoch(services.nowMs())));
    Q_UNUSED(storing)
    if (guarded) self->_remindDialog.showRemindDialog(guarded);
  });
}

QCoro::Task<> UpgradeSetupViewModel::upgradePublishApp(QWidget* context, bool isAutoUpgrade, bool showFailTip,
                                                       bool showProgress) {
  // During a tracked check only an automatic upgrade may start; a manual one returns without a
  // message.
  if (_isChecking && !isAutoUpgrade) co_return;
  QPointer<UpgradeSetupViewModel> self(this);
  setIsUpgrading(true);
  bool downloaded = false;
  std::exception_ptr failure;
  try {
    QCoro::Task<bool> downloading =
        downloadInstallPkg(VNUpgradeMgr::share().appVersion(), context, showFailTip, showProgress);
    downloaded = co_await std::move(downloading);
  } catch (...) {
    // The exception is held back so that the upgrading flag is cleared first; thrown straight
    // through, it would leave the entries locked.
    failure = std::current_exception();
  }
  if (!self) co_return;
  setIsUpgrading(false);
  if (failure) std::rethrow_exception(failure);
  if (downloaded) {
    VnLogger::info(
        u"[upgrade_setup_view_model] [_notifySeriviceUpgrade] sending upgrade request to service with install package path: "_s +
        _installPackagePath);
    // True means that the service took the request, not that the package is installed; the watch
    // covers the time after it.
    if (UpgradeSetupServices::get().uiUpdateInstall(_installPackagePath)) {
      _watchInstall();
    } else {
      VnLogger::error(u"[upgrade_setup_view_model] [upgradePublishApp] the service refused the installation"_s);
      // The caller's raw context may be dead after the await, so null is passed and the tip finds
      // the main window itself.
      if (showFailTip) _showDownloadFailedTip(nullptr, UpgradeFailure::install);
    }
  } else {
    VnLogger::info(u"[upgrade_setup_view_model] [upgradePublishApp] download failed, skip notifying service to install"_s);
  }
}

QCoro::Task<bool> UpgradeSetupViewModel::downloadInstallPkg(VNAppVersion version, QWidget* context, bool showFailTip,
                                                            bool showProgress) {
  UpgradeSetupServices& services = UpgradeSetupServices::get();
  QPointer<QWidget> guarded(context);
  QPointer<UpgradeSetupViewModel> self(this);
  VnLogger::info(u"[upgrade_setup_view_model] [downloadInstallPkg] starting installation package download process"_s);
  const QString folder = services.packageFolder();
  // Only a plain file name from the URL: the package is written where the user's own folder says.
  const QString fileName = QUrl(version.downloadurl).path().section(u'/', -1);
  // The name is the last part of the URL's path without the query: "/pkg/app.deb?x=1" gives
  // "app.deb", and a path ending in "/" gives an empty name and is refused. A missing folder is
  // told as a disk failure, before any fault of the address.
  if (version.downloadurl.isEmpty() || folder.isEmpty() || !isPlainFileName(fileName)) {
    VnLogger::error(u"[upgrade_setup_view_model] [downloadInstallPkg] failed to download installation package, error: "_s +
                    u"no usable download address or folder"_s);
    if (showFailTip) _showDownloadFailedTip(guarded, folder.isEmpty() ? UpgradeFailure::disk : UpgradeFailure::unavailable);
    co_return false;
  }
  const QString path = folder + u"/"_s + fileName;
  // Set before anything is fetched; upgradePublishApp uses it only when this coroutine returns
  // true.
  _installPackagePath = path;
  VnLogger::info(u"[upgrade_setup_view_model] [downloadInstallPkg] installation package will be saved to path: "_s + path);

  // A package, present and matching, still needs its signature beside it.
  bool present = false;
  if (QFile::exists(path) && QFile::exists(path + u".sig"_s)) {
    QCoro::Task<QString> hashing = calculateFileMd5(path);
    const QString digest = co_await std::move(hashing);
    // An empty digest has to be ruled out first, because it would compare equal to an empty
    // published MD5.
    if (!digest.isEmpty() && digest.compare(version.md5, Qt::CaseInsensitive) == 0) {
      QCoro::Task<bool> signing = services.checkSign(path);
      present = co_await std::move(signing);
    }
  }
  // A reused package passed the same digest and signature checks as a fresh one, and needs neither
  // the progress dialog nor a token.
  if (present) co_return true;
  if (!self) co_return false;

  if (showProgress && guarded) _progressDialog.show(guarded);
  // The member lets cancelDownload() reach this run, while the local copy keeps the token alive
  // after the member has let go of it.
  auto token = std::make_shared<DownloadCancelToken>();
  _downloadCancelToken = token;
  VnLogger::info(u"[upgrade_setup_view_model] [downloadInstallPkg] starting download of installation package from: "_s +
                 version.downloadurl + u", save path: "_s + path);
  QString failure;
  // Network also stands for "not decided yet": the handler below works out the step from the
  // message only while this is unchanged.
  UpgradeFailure step = UpgradeFailure::network;
  bool fetchingSignature = false;
  bool cancelled = false;
  try {
    const auto progress = [self](qint64 received, qint64 total) {
      // Multiplying first keeps the integer division useful: 50 of 200 bytes gives 5000 / 200 =
      // 25, while 50 / 200 would be 0. An unknown total of zero or less is skipped, which also
      // avoids dividing by zero.
      if (self && total > 0) self->setDownlodProgress(static_cast<int>(received * 100 / total));
    };
    // An empty MD5 means "no check" to the download, so a version without one is stopped here.
    // Throwing leads it through the same clean-up as other failures.
    if (version.md5.isEmpty()) {
      step = UpgradeFailure::verification;
      throw DownloadException(u"no published MD5"_s);
    }
    QCoro::Task<> fetching = services.download(version.downloadurl, path, version.md5, progress, token);
    co_await std::move(fetching);
    // Tells the handler which transfer failed: a 404 for the package stays a network failure, a
    // 404 for the signature becomes a verification failure.
    fetchingSignature = true;
    // The signature has no published digest and passes no progress function, so the bar does not
    // start again from zero. The shared token cancels this transfer as well.
    QCoro::Task<> fetchingSig = services.download(version.downloadurl + u".sig"_s, path + u".sig"_s, QString(), {}, token);
    co_await std::move(fetchingSig);
    fetchingSignature = false;
    QCoro::Task<bool> signing = services.checkSign(path);
    const bool signedOk = co_await std::move(signing);
    if (!signedOk) {
      step = UpgradeFailure::verification;
      throw DownloadException(u"signature verification failed"_s);
    }
  } catch (const DownloadException& error) {
    cancelled = DownloadHelper::isCancellation(error);
    failure = error.toString();
    // A step set before the throw is more exact than a guess from the text and is kept.
    if (step == UpgradeFailure::network) step = failedStep(error.message());
    // A server that answers that it has no signature for the package: the signature failed.
    if (fetchingSignature && error.message().contains(u"status 4"_s)) step = UpgradeFailure::verification;
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  if (!self) co_return false;
  // Another run may have put its own token there in the meantime; that one must stay cancellable.
  if (_downloadCancelToken == token) _downloadCancelToken.reset();
  if (failure.isEmpty()) {
    VnLogger::info(u"[upgrade_setup_view_model] [downloadInstallPkg] installation package download completed successfully"_s);
    // The package is whole and verified: the bar says so while the service installs it.
    setDownlodProgress(100);
    co_return true;
  }
  VnLogger::error(u"[upgrade_setup_view_model] [downloadInstallPkg] failed to download installation package, error: "_s + failure);
  // A package whose digest or signature did not pass is not left for a later run to find.
  QFile::remove(path);
  QFile::remove(path + u".sig"_s);
  // A cancelled download loses its files too, but the user who stopped it gets no failure message.
  if (!cancelled && showFailTip) _showDownloadFailedTip(guarded, step);
  co_return false;
}

void UpgradeSetupViewModel::cancelDownload() {
  if (!_downloadCancelToken) return;
  // The member is emptied before cancel() runs, so a call that comes back in meanwhile finds
  // nothing to do. With no download running this returns at once, which makes closing the dialog
  // after a finished one harmless.
  const std::shared_ptr<DownloadCancelToken> token = std::move(_downloadCancelToken);
  _downloadCancelToken.reset();
  if (!token->isCancelled()) token->cancel(u"download_progress_dialog_closed"_s);
}

void UpgradeSetupViewModel::_watchInstall() {
  // The service ends this app to install it; an app still running long after the hand-over would
  // otherwise keep its full bar for ever, so the user is told the update did not go through.
  UpgradeSetupServices& services = UpgradeSetupServices::get();
  // After a second hand-over the first timer holds 1 while the member is 2, so it does nothing.
  const quint64 watch = ++_installWatch;
  const qint64 timeoutMs = services.installTimeoutMs ? services.installTimeoutMs() : qint64(300) * 1000;
  const QPointer<UpgradeSetupViewModel> self(this);
  services.later(timeoutMs, [self, watch, timeoutMs] {
    // Without an open progress dialog there is no stuck bar, and the time-out passes in silence.
    if (!self || self->_installWatch != watch || !self->_progressDialog.isShowing()) return;
    VnLogger::error(u"[upgrade_setup_view_model] [upgradePublishApp] the service did not install the package within "_s +
                    QString::number(timeoutMs / 1000) + u" s"_s);
    self->_showDownloadFailedTip(nullptr, UpgradeFailure::install);
  });
}

void UpgradeSetupViewModel::_showDownloadFailedTip(QWidget* context, UpgradeFailure failure) {
  UpgradeSetupServices& services = UpgradeSetupServices::get();
  QWidget* target = services.appContext ? services.appContext() : nullptr;
  if (target == nullptr) target = context;
  // Closed before the target is tested, so the bar goes away even when there is no window to show
  // the failure on.
  if (_progressDialog.isShowing()) _progressDialog.close();
  if (target == nullptr) return;
  services.showDownloadFailed(target, failure);
}

void UpgradeSetupViewModel::reset() {
  _installPackagePath.clear();
  _downlodProgress = 0;
  _hasPublish = false;
  _isChecking = false;
  _isUpgrading = false;
  VNUpgradeMgr::share().reset();
  // Goes through the manager, which closes an open dialog and clears its flag; the lock counts
  // that flag.
  _remindDialog.removeRemindDialog();
  // The plain stores above bypass the setters; the lock follows them here, or a lock taken by a
  // running check would outlive it and the update entries would stay dead.
  _refreshEntryLock();
}

// --- dialog managers

void UpgradeRemindDialogManage::showRemindDialog(QWidget* context) {
  if (context == nullptr || _showing) return;
  // Set before the opener runs, so the entries are locked and a second call is turned away while
  // the dialog is being built.
  _showing = true;
  _owner.refreshEntryLockFromDialog();
  const auto clear = [this] { _clear(); };
  // Cancel and update get the same function: either choice only ends the showing state here, and
  // what the choice does is left to the opener.
  QDialog* dialog = UpgradeSetupServices::get().openRemindDialog(context, clear, clear);
  if (dialog == nullptr) {
    _clear();
    return;
  }
  _dialog = dialog;
  QObject::connect(dialog, &QDialog::finished, dialog, [this] { _clear(); });
}

void UpgradeRemindDialogManage::_clear() {
  // A button and the finished() signal may both arrive for one dialog; the second finds the flag
  // down and does nothing.
  if (!_showing) return;
  _showing = false;
  _owner.refreshEntryLockFromDialog();
}

void UpgradeRemindDialogManage::removeRemindDialog() {
  if (!_showing) return;
  const QPointer<QDialog> dialog = _dialog;
  // The state is cleared before reject(), because that emits finished() on the spot: _clear() then
  // returns early and the lock is refreshed once, below.
  _dialog.clear();
  _showing = false;
  if (dialog) dialog->reject();
  _owner.refreshEntryLockFromDialog();
}

void DownloadProgressDialogManage::show(QWidget* context) {
  if (context == nullptr || _showing) return;
  _showing = true;
  _owner.refreshEntryLockFromDialog();
  QDialog* dialog = UpgradeSetupServices::get().openProgressDialog(context);
  if (dialog == nullptr) {
    _showing = false;
    _owner.refreshEntryLockFromDialog();
    return;
  }
  _dialog = dialog;
  // Runs for a close by the user and for close() alike. The flag falls before the refresh, which
  // reads it, and a download still running is cancelled last.
  QObject::connect(dialog, &QDialog::finished, dialog, [this] {
    _showing = false;
    _dialog.clear();
    _owner.refreshEntryLockFromDialog();
    _owner.cancelDownload();
  });
}

void DownloadProgressDialogManage::close() {
  // Changes no state itself: reject() leads to the finished() handler, which does. A dialog
  // already gone makes this a no-op.
  if (_dialog) _dialog->reject();
}

void UpgradeDescriptionDialogManage::showRemindDialog(QWidget* context, const QStringList& appLogs) {
  if (context == nullptr || _shown) return;
  // Set before opening and not taken back, so an opener that returns null uses up the single
  // showing too.
  _shown = true;
  UpgradeSetupServices::get().openDescriptionDialog(context, appLogs);
}
