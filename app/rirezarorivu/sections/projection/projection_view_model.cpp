/*
 * Keeps the local cast code and its QR picture current and drives the connect flow of the sending
 * side, announcing state changes through changed(). A fetch renews the address, rereads the
 * picture and then asks for the code; page opening, manual refreshes and a repeating timer all
 * lead into it, and overlapping calls share one run. The picture is also reread when the file
 * watch reports a change. initialize() must have run before the picture can be watched or read,
 * because it supplies the path. Coroutines hold a weak reference to `_life` and test it after an
 * await before they write state.
 */
#include "projection_view_model.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QFileSystemWatcher>

#include <qcoro/qcorofuture.h>

#include "app_localizations.h"
#include "global.h"
#include "l10n.h"
#include "projection_services.h"

using namespace Qt::Literals::StringLiterals;

bool isActive(ProjectionStatus status) {
  return status == ProjectionStatus::connecting || status == ProjectionStatus::projecting;
}

ProjectionViewModel::ProjectionViewModel(QObject* parent) : QObject(parent) {}

// `_life` dies with the object, so coroutines still suspended find their weak reference expired
// and leave the members alone.
ProjectionViewModel::~ProjectionViewModel() { dispose(); }

void ProjectionViewModel::setStatus(ProjectionStatus status) {
  _status = status;
  Q_EMIT changed();
}

QCoro::Task<> ProjectionViewModel::initialize() {
  if (_isInitialized) co_return;
  _isInitialized = true;
  _qrCodeFilePath = ProjectionServices::instance().qrCodeFilePath();
  _startWatchingQrFile();
}

void ProjectionViewModel::setIsProjectionRoute(bool visible) {
  // Repeating the current value does nothing, so it neither restarts the timer nor uses up a
  // manual refresh.
  if (visible == _isProjectionRoute) return;
  _isProjectionRoute = visible;
  if (visible) {
    _startWatchingQrFile();
    // While connecting or projecting, the shown code is left as it is. Otherwise the refresh
    // counts towards the manual limit, and its result is dropped.
    if (!isActive(_status)) {
      // Opening the page counts as a manual refresh, silently.
      [](ProjectionViewModel* self) -> QCoro::Task<> {
        auto refreshing = self->manualRefresh();
        co_await std::move(refreshing);
      }(this);
    }
    _startAutoRefreshTimer();
  } else {
    _autoRefreshTimer.reset();
    _stopWatchingQrFile();
  }
  Q_EMIT changed();
}

QCoro::Task<bool> ProjectionViewModel::fetchProjectionCode() {
  // A second caller waits on a copy of the running future, because the member may be reset before
  // that caller resumes.
  if (_fetchFuture && !_fetchFuture->isFinished()) {
    QFuture<bool> running = *_fetchFuture;
    co_return co_await running;
  }
  auto promise = std::make_shared<QPromise<bool>>();
  promise->start();
  _fetchFuture = promise->future();
  // The copy is taken before the worker starts: a worker that completes without suspending has
  // already reset `_fetchFuture` when control comes back.
  QFuture<bool> mine = *_fetchFuture;
  // The lambda takes its values as parameters, not captures: parameters are kept in the coroutine
  // frame, while captures would vanish with the temporary lambda at the first suspension.
  [](ProjectionViewModel* self, std::shared_ptr<QPromise<bool>> done, std::weak_ptr<int> life) -> QCoro::Task<> {
    auto fetching = self->_fetchProjectionCodeInternal();
    const bool stored = co_await std::move(fetching);
    // After a reset the member may already hold a newer fetch, and after destruction `self` is
    // gone, so only a live run clears it. The promise is finished either way, so waiting callers
    // resume.
    if (!life.expired()) self->_fetchFuture.reset();
    done->addResult(stored);
    done->finish();
  }(this, promise, _life);
  co_return co_await mine;
}

QCoro::Task<bool> ProjectionViewModel::_fetchProjectionCodeInternal() {
  const std::weak_ptr<int> life = _life;
  _isLoading = true;
  ProjectionServices& services = ProjectionServices::instance();
  bool stored = false;
  try {
    // Without the service link both values stay empty and the code is still requested.
    const auto [fastcode, remoteId] = services.isServiceConnected() ? services.localFastcodeAndRemoteId()
                                                                    : std::pair<QString, QString>();
    // The outcome of the renewal is ignored: the picture and the code are fetched even when it
    // failed.
    auto renewing = refreshProCodeRemoteAddr();
    co_await std::move(renewing);
    if (life.expired()) co_return false;
    auto picturing = _refreshQrCodeWithRetryMerged();
    co_await std::move(picturing);
    if (life.expired()) co_return false;
    auto asking = services.getProjectionCode(fastcode, remoteId);
    const std::optional<MirrorCastCode> code = co_await std::move(asking);
    if (life.expired()) co_return false;
    // A missing or empty code keeps the previous `_castCode` and makes the fetch report false.
    if (code && !code->castCode.isEmpty()) {
      _castCode = code->castCode;
      Q_EMIT changed();
      stored = true;
    }
  } catch (const std::exception&) {
    // An exception becomes a plain false here, so the wrapper in fetchProjectionCode() still
    // reaches its addResult() and finish().
    stored = false;
  }
  if (life.expired()) co_return false;
  _isLoading = false;
  co_return stored;
}

QCoro::Task<ManualRefreshResult> ProjectionViewModel::manualRefresh() {
  const qint64 now = vn::toolkit::nowMs();
  if (_manualRefreshBlockedUntil && now < *_manualRefreshBlockedUntil) co_return ManualRefreshResult::rateLimited;
  // An entry exactly 30 000 ms old still counts; one millisecond later it is dropped.
  _manualRefreshTimes.removeIf([now](qint64 at) { return at < now - kManualWindowMs; });
  if (_manualRefreshTimes.size() >= 3) {
    // Example: refreshes at 0, 10 000 and 20 000 ms pass; one at 25 000 finds three entries and
    // blocks until 325 000. Calls before that are refused without extending the block, and the one
    // at 325 000 goes through.
    _manualRefreshBlockedUntil = now + kManualBlockMs;
    co_return ManualRefreshResult::rateLimited;
  }
  // The attempt is counted before its outcome is known, so failed fetches and those that join a
  // running one use up the allowance too.
  _manualRefreshTimes.append(now);
  auto fetching = fetchProjectionCode();
  const bool stored = co_await std::move(fetching);
  co_return stored ? ManualRefreshResult::success : ManualRefreshResult::failure;
}

QCoro::Task<bool> ProjectionViewModel::refreshProCodeRemoteAddr() {
  ProjectionServices& services = ProjectionServices::instance();
  if (!services.isServiceConnected()) co_return false;
  const std::weak_ptr<int> life = _life;
  auto renewing = services.refreshProCodeRemoteAddr();
  const bool renewed = co_await std::move(renewing);
  // Listeners are notified whether or not the renewal worked.
  if (!life.expired()) Q_EMIT changed();
  co_return renewed;
}

QCoro::Task<ProjectionConnectResult> ProjectionViewModel::connectToRemote(QString castCode,
                                                                         std::optional<QString> fastcodePwd) {
  // The empty check has to come first: before any code was fetched `_castCode` is empty too, and
  // empty input would be reported as the local code. Neither refusal changes the status.
  if (castCode.isEmpty()) co_return ProjectionConnectResult::failure(ProjectionConnectFailReason::emptyCastCode);
  if (castCode == _castCode) {
    co_return ProjectionConnectResult::failure(ProjectionConnectFailReason::sameAsLocalCastCode);
  }
  const std::weak_ptr<int> life = _life;
  setStatus(ProjectionStatus::connecting);
  ProjectionServices& services = ProjectionServices::instance();
  QString fastcode;
  QString remoteName;
  QString password;
  // With the link down, the request goes out with empty fastcode, password and host name.
  if (services.isServiceConnected()) {
    fastcode = services.localFastcode();
    password = fastcodePwd.value_or(QString());
    remoteName = services.localHostName();
  }
  const QString account = services.accountName();
  std::optional<ProjectionConnectFailReason> reason;
  try {
    auto triggering = services.triggerProjectionCode(account, castCode, fastcode, password, remoteName);
    const std::optional<MirrorCastCode> code = co_await std::move(triggering);
    if (!code) reason = ProjectionConnectFailReason::connectFailed;
  } catch (const MirrorCastCodeExpiredException&) {
    // This handler stands before the general one, which would otherwise be free to report an
    // expired code as a plain connect failure.
    reason = ProjectionConnectFailReason::castCodeExpired;
  } catch (const std::exception&) {
    reason = ProjectionConnectFailReason::connectFailed;
  }
  // A casting that started or a reset that came meanwhile decides.
  if (life.expired() || _status != ProjectionStatus::connecting || !reason) co_return ProjectionConnectResult::success();
  // Only a failure that is still current gets here. After a successful request the status stays at
  // connecting until setProjectionConnecting() or a reset moves it.
  setStatus(ProjectionStatus::error);
  co_return ProjectionConnectResult::failure(*reason);
}

void ProjectionViewModel::setProjectionConnectInfo(const QVariantMap& info) {
  const QVariant items = info.value(u"cppItemMap"_s);
  // A value of another type leaves the stored map untouched, while a missing or null one clears
  // it.
  if (items.isValid() && !items.isNull() && items.metaType() != QMetaType::fromType<QVariantMap>()) return;
  _cppItemMap = items.toMap();
  Q_EMIT changed();
}

// Despite the name, this moves the status to projecting; connecting is set by connectToRemote().
void ProjectionViewModel::setProjectionConnecting() { setStatus(ProjectionStatus::projecting); }

void ProjectionViewModel::resetProjectionStatus() { setStatus(ProjectionStatus::idle); }

void ProjectionViewModel::resetProjection() {
  dispose();
  // Work still running belongs to the account that left.
  _life = std::make_shared<int>(0);
  _manualRefreshTimes.clear();
  _manualRefreshBlockedUntil.reset();
  // Dropping both futures makes the next call start its own run instead of joining one from before
  // the reset. The old runs still finish their promises for whoever waits on them.
  _fetchFuture.reset();
  _qrRefreshFuture.reset();
  _castCode.clear();
  _qrCodeExists = false;
  _qrImageVersion = 0;
  _qrImageBytes.reset();
  _isLoading = false;
  _isProjectionRoute = false;
  _cppItemMap.clear();
  _status = ProjectionStatus::idle;
  // The path and `_isInitialized` are kept, so showing the page again restarts the watch without
  // another initialize().
  _clearRemoteCodeInputPending = true;
  Q_EMIT changed();
}

// Reading clears the flag in the same step, so one reset is reported once.
bool ProjectionViewModel::takeClearRemoteCodeInputPending() { return std::exchange(_clearRemoteCodeInputPending, false); }

QString ProjectionViewModel::shareText() const {
  const AppLocalizations& texts = l10n();
  return texts.homeMyProjectCodeCopy(_castCode) + u'\n' + texts.homeMyProjectCodeCopy2() + u'\n' +
         (Global::isInternational() ? texts.homeMyFastcodeCopy3Overseas() : texts.homeMyFastcodeCopy3());
}

QCoro::Task<bool> ProjectionViewModel::copyCastCodeToClipboard() {
  co_return ProjectionServices::instance().setClipboardText(shareText());
}

// May be called repeatedly. It stops the timers and the watch but leaves `_life` alone, so a
// running fetch can still store its result.
void ProjectionViewModel::dispose() {
  _autoRefreshTimer.reset();
  _stopWatchingQrFile();
  _qrWatchDebounceTimer.reset();
}

// Fetches, the start of the watch and file events all come through here and share one running
// read, merged in the same way as in fetchProjectionCode().
QCoro::Task<> ProjectionViewModel::_refreshQrCodeWithRetryMerged() {
  if (_qrRefreshFuture && !_qrRefreshFuture->isFinished()) {
    QFuture<void> running = *_qrRefreshFuture;
    co_await running;
    co_return;
  }
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  _qrRefreshFuture = promise->future();
  QFuture<void> mine = *_qrRefreshFuture;
  [](ProjectionViewModel* self, std::shared_ptr<QPromise<void>> done, std::weak_ptr<int> life) -> QCoro::Task<> {
    auto refreshing = self->_refreshQrCodeWithRetry();
    co_await std::move(refreshing);
    if (!life.expired()) self->_qrRefreshFuture.reset();
    done->finish();
  }(this, promise, _life);
  co_await mine;
}

QCoro::Task<> ProjectionViewModel::_refreshQrCodeWithRetry() {
  const std::weak_ptr<int> life = _life;
  // With no picture yet, reads happen at about 0, 300, 600 and 900 ms. A picture that already
  // exists ends the loop at once; a later rewrite is picked up by the file watch.
  _refreshQrCode();
  // The service writes the picture a little after it renewed the code.
  for (int retry = 0; retry < 3 && !_qrCodeExists; ++retry) {
    co_await vn::toolkit::sleepFor(kQrRetryMs);
    if (life.expired()) co_return;
    _refreshQrCode();
  }
}

void ProjectionViewModel::_refreshQrCode() {
  if (_qrCodeFilePath.isEmpty()) return;
  std::optional<QByteArray> bytes;
  QFile file(_qrCodeFilePath);
  if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
  // Identical bytes cause no new version and no signal, so repeated file events do not disturb
  // listeners.
  if (_qrCodeExists && bytes && !bytes->isEmpty() && _qrImageBytes && *bytes == *_qrImageBytes) return;
  _checkQrCodeExists();
  if (QFileInfo::exists(_qrCodeFilePath)) {
    _qrImageBytes = bytes;
  } else {
    _qrImageBytes.reset();
  }
  // The version also rises when the picture is missing or unreadable, so a listener comparing
  // versions notices its loss.
  ++_qrImageVersion;
  Q_EMIT changed();
}

void ProjectionViewModel::_checkQrCodeExists() {
  _isLoading = true;
  const QFileInfo file(_qrCodeFilePath);
  // An empty file counts as absent, which keeps the retry loop going while the picture has no
  // content yet.
  _qrCodeExists = file.exists() && file.size() > 0;
  Q_EMIT changed();
  _isLoading = false;
}

void ProjectionViewModel::_startWatchingQrFile() {
  _stopWatchingQrFile();
  if (_qrCodeFilePath.isEmpty()) return;
  const QString folder = QFileInfo(_qrCodeFilePath).absolutePath();
  if (QFileInfo(folder).isDir()) {
    _qrFileWatch = std::make_unique<QFileSystemWatcher>();
    // The folder watch notices a picture that is created later; the file watch below reports
    // changes to its content.
    _qrFileWatch->addPath(folder);
    if (QFileInfo::exists(_qrCodeFilePath)) _qrFileWatch->addPath(_qrCodeFilePath);
    // This signal carries the folder's path, which the filter would normally reject, so the
    // picture's own path is passed on.
    connect(_qrFileWatch.get(), &QFileSystemWatcher::directoryChanged, this,
            [this](const QString&) { _onFolderChanged(_qrCodeFilePath); });
    connect(_qrFileWatch.get(), &QFileSystemWatcher::fileChanged, this,
            [this](const QString& path) { _onFolderChanged(path); });
  } else {
    return;
  }
  [](ProjectionViewModel* self) -> QCoro::Task<> {
    auto refreshing = self->_refreshQrCodeWithRetryMerged();
    co_await std::move(refreshing);
  }(this);
}

void ProjectionViewModel::_stopWatchingQrFile() { _qrFileWatch.reset(); }

void ProjectionViewModel::_onFolderChanged(const QString& path) {
  if (!_isQrCodeFileEvent(path, _qrCodeFilePath)) return;
  // A rewritten file is watched anew (the watch of a replaced file ends).
  if (_qrFileWatch && QFileInfo::exists(_qrCodeFilePath) && !_qrFileWatch->files().contains(_qrCodeFilePath)) {
    _qrFileWatch->addPath(_qrCodeFilePath);
  }
  // Each event replaces the pending timer, so a burst ends in one read: events at 0, 50 and 120 ms
  // lead to a read at about 320 ms.
  _qrWatchDebounceTimer = vn::toolkit::singleShot(kQrDebounceMs, [this] {
    [](ProjectionViewModel* self) -> QCoro::Task<> {
      auto refreshing = self->_refreshQrCodeWithRetryMerged();
      co_await std::move(refreshing);
    }(this);
  });
}

bool ProjectionViewModel::_isQrCodeFileEvent(const QString& eventPath, const QString& picturePath) {
  QString event = eventPath;
  QString picture = picturePath;
  event.replace(u'\\', u'/');
  picture.replace(u'\\', u'/');
  // Example: "C:\a\x.bmp" equals "C:/a/x.bmp" after the replacement. "D:/b/x.bmp" passes below by
  // its last part, while "C:/a/" has an empty last part and is refused.
  if (event == picture) return true;
  const QString last = event.section(u'/', -1);
  return !last.isEmpty() && last == picture.section(u'/', -1);
}

void ProjectionViewModel::_startAutoRefreshTimer() {
  _autoRefreshTimer = vn::toolkit::singleShot(kAutoRefreshMs, [this] {
    // This timer is running the callback: it goes once the callback returned.
    vn::toolkit::Timer* running = _autoRefreshTimer.release();
    // Ownership was released above because re-arming assigns `_autoRefreshTimer`, which would
    // otherwise destroy the timer inside its own callback when the coroutine runs through without
    // suspending.
    QMetaObject::invokeMethod(this, [running] { delete running; }, Qt::QueuedConnection);
    [](ProjectionViewModel* self, std::weak_ptr<int> life) -> QCoro::Task<> {
      // An active casting skips this round's fetch, but the timer is still armed again. These
      // fetches bypass manualRefresh() and do not count towards its limit.
      if (!isActive(self->_status)) {
        auto fetching = self->fetchProjectionCode();
        co_await std::move(fetching);
      }
      // `life` is tested before `self` is touched. The next 300 000 ms start only after the fetch
      // has ended, and a hidden page ends the chain.
      if (!life.expired() && self->_isProjectionRoute) self->_startAutoRefreshTimer();
    }(this, _life);
  });
}
