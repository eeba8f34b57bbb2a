#include "switch_version_view_model.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <exception>

#include "exception_text.h"
#include "global.h"
#include "i_vn_rpc_listeners.h"
#include "rpcclient_events.h"
#include "switch_version.h"
#include "switch_version_services.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString listText(const QVariantList& message) {
  QStringList parts;
  for (const QVariant& item : message) parts << item.toString();
  return u"["_s + parts.join(u", "_s) + u"]"_s;
}

// The hand-over left values behind: switching now would start the classic client signed out.
class HandOverIncomplete final : public std::runtime_error {
 public:
  HandOverIncomplete() : std::runtime_error("the hand-over did not reach the local service") {}
};

}  // namespace

// The service link holds its listeners weakly; this one lives as long as the view model.
class SwitchVersionViewModel::Listener final : public IVNRPCMsgListener {
 public:
  explicit Listener(SwitchVersionViewModel* owner) : _owner(owner) {}
  void callbackVNRPCMsgNotify(int id, const QVariantList& message, const vn::core_link::VNMsgHeaderView& header) override {
    if (_owner) _owner->callbackVNRPCMsgNotify(id, message, header);
  }

 private:
  QPointer<SwitchVersionViewModel> _owner;
};

SwitchVersionViewModel::SwitchVersionViewModel(QObject* parent)
    : QObject(parent), _listener(std::make_shared<Listener>(this)) {
  vNAddListener(_listener);
}

SwitchVersionViewModel::~SwitchVersionViewModel() { dispose(); }

void SwitchVersionViewModel::dispose() {
  if (_disposed) return;
  _disposed = true;
  vnRemoveListener(_listener.get());
  _progressTimer.reset();
  _downloadBeginTimer.reset();
  _switchTimer.reset();
}

QString SwitchVersionViewModel::versionParamOf(const QString& appVersion) {
  QStringList parts = appVersion.split(u'.');
  bool ok = false;
  const qlonglong build = parts.last().toLongLong(&ok);
  if (!ok) {
    VnLogger::warning(u"[switch_version_view_model] [_downloadOldVersion] failed to parse build number from appVersion: "_s +
                      appVersion);
    return appVersion;
  }
  parts.last() = QString::number(std::max<qlonglong>(build - 1, 0));
  return parts.join(u'.');
}

bool SwitchVersionViewModel::checkOldVersionExist() const {
  const bool exists = QFileInfo::exists(SwitchVersionServices::hooks().classicClientPath());
  VnLogger::info(u"[switch_version_view_model] [checkOldVersionExist] exists: "_s + (exists ? u"true"_s : u"false"_s));
  return exists;
}

QCoro::Task<> SwitchVersionViewModel::switchToOldVersion() {
  if (_downloadStatus == SwitchVersionDownloadStatus::downloading) {
    VnLogger::info(u"[switch_version_view_model] [switchToOldVersion] already downloading, skip"_s);
    co_return;
  }
  VnLogger::info(u"[switch_version_view_model] [switchToOldVersion] start downloading old version"_s);
  _downloadStatus = SwitchVersionDownloadStatus::downloading;
  _progressTimer.reset();
  _progress = 0;
  Q_EMIT changed();
  _downloadBeginTimer = vn::toolkit::singleShot(kDownloadBeginTimeoutMs, [this] { _onDownloadBeginTimeout(); });
  auto download = _downloadOldVersion();
  co_await std::move(download);
}

QCoro::Task<> SwitchVersionViewModel::_downloadOldVersion() {
  auto asking = SwitchVersionServices::hooks().appVersion();
  const QString appVersion = co_await std::move(asking);
  const QString versionParam = versionParamOf(appVersion);
  VnLogger::info(u"[switch_version_view_model] [_downloadOldVersion] start download old version, appVersion: "_s +
                 appVersion + u", versionParam: "_s + versionParam);
  SwitchVersionServices::hooks().downloadBinaryFile(u"PexaUIShell.exe"_s, versionParam, u"pexaui"_s, false);
}

void SwitchVersionViewModel::callbackVNRPCMsgNotify(int id, const QVariantList& message,
                                                    const vn::core_link::VNMsgHeaderView&) {
  if (id != kDownloadBeginId && id != kDownloadResultId) return;
  if (message.size() < 3 || message.at(2).toInt() != kDownloadKind) return;
  if (id == kDownloadBeginId) {
    _onDownloadBegin(message);
    return;
  }
  if (message.at(1).toInt() == 0) {
    _onDownloadVersionSuccess();
  } else {
    _onDownloadVersionFailed();
  }
}

void SwitchVersionViewModel::_onDownloadBegin(const QVariantList& message) {
  if (_downloadStatus != SwitchVersionDownloadStatus::downloading) return;
  VnLogger::info(u"[switch_version_view_model] [_onDownloadBegin] received wmDownloadBegin, msg: "_s + listText(message) +
                 u", start progress ticking"_s);
  _downloadBeginTimer.reset();
  _startProgress();
}

void SwitchVersionViewModel::_startProgress() {
  _progressTimer.reset();
  _progress = 0;
  Q_EMIT changed();
  _scheduleProgressTick();
}

void SwitchVersionViewModel::_scheduleProgressTick() {
  const qint64 delay = _progress < 80 ? 500 : _progress < 90 ? 1000 : 2000;
  _progressTimer = vn::toolkit::singleShot(delay, [this] {
    if (_progress < 95) {
      ++_progress;
      Q_EMIT changed();
    }
    _scheduleProgressTick();
  });
}

void SwitchVersionViewModel::_finishProgress() {
  _progressTimer.reset();
  _progress = 100;
  Q_EMIT changed();
}

void SwitchVersionViewModel::_onDownloadBeginTimeout() {
  VnLogger::error(u"[switch_version_view_model] [_onDownloadBeginTimeout] no wmDownloadBegin received within 10s, treat as failed"_s);
  // The timer's own callback runs here: release it after the call, not inside it.
  std::unique_ptr<vn::toolkit::Timer> fired = std::move(_downloadBeginTimer);
  _onDownloadVersionFailed();
  QMetaObject::invokeMethod(this, [held = std::shared_ptr<vn::toolkit::Timer>(std::move(fired))] {}, Qt::QueuedConnection);
}

bool SwitchVersionViewModel::_downloadEndIsCurrent(const QString& method) const {
  if (_downloadStatus == SwitchVersionDownloadStatus::downloading) return true;
  VnLogger::info(u"[switch_version_view_model] ["_s + method + u"] stale event, current status: "_s +
                 toString(_downloadStatus) + u", ignore"_s);
  return false;
}

void SwitchVersionViewModel::_onDownloadVersionFailed() {
  if (!_downloadEndIsCurrent(u"_onDownloadVersionFailed"_s)) return;
  VnLogger::error(u"[switch_version_view_model] [_onDownloadVersionFailed] download old version failed"_s);
  _downloadBeginTimer.reset();
  _downloadStatus = SwitchVersionDownloadStatus::failed;
  _progressTimer.reset();
  Q_EMIT changed();
}

void SwitchVersionViewModel::_onDownloadVersionSuccess() {
  if (!_downloadEndIsCurrent(u"_onDownloadVersionSuccess"_s)) return;
  VnLogger::info(u"[switch_version_view_model] [_onDownloadVersionSuccess] download old version success"_s);
  _downloadBeginTimer.reset();
  _downloadStatus = SwitchVersionDownloadStatus::idle;
  _finishProgress();
  if (!_autoSwitchEnabled) {
    VnLogger::info(u"[switch_version_view_model] [_onDownloadVersionSuccess] auto switch disabled, skip switch"_s);
    return;
  }
  if (_blockingTaskCount == 0) {
    switchVersionAndExitApp();
    return;
  }
  VnLogger::info(u"[switch_version_view_model] [_onDownloadVersionSuccess] blocked by "_s +
                 QString::number(_blockingTaskCount) + u" task(s), defer switch"_s);
  _pendingSwitchAfterDownload = true;
}

void SwitchVersionViewModel::beginBlockingTask() {
  ++_blockingTaskCount;
  VnLogger::info(u"[switch_version_view_model] [beginBlockingTask] blockingTaskCount: "_s + QString::number(_blockingTaskCount));
}

void SwitchVersionViewModel::endBlockingTask() {
  if (_blockingTaskCount > 0) --_blockingTaskCount;
  VnLogger::info(u"[switch_version_view_model] [endBlockingTask] blockingTaskCount: "_s + QString::number(_blockingTaskCount) +
                 u", pendingSwitchAfterDownload: "_s + (_pendingSwitchAfterDownload ? u"true"_s : u"false"_s));
  if (_blockingTaskCount == 0 && _pendingSwitchAfterDownload) {
    _pendingSwitchAfterDownload = false;
    VnLogger::info(u"[switch_version_view_model] [endBlockingTask] flush pending switch after blocking tasks done"_s);
    switchVersionAndExitApp();
  }
}

void SwitchVersionViewModel::switchVersionAndExitApp() {
  VnLogger::info(u"[switch_version_view_model] [switchVersionAndExitApp] schedule switch in 500ms and mark exit app"_s);
  Global::isExitApp().setValue(true);
  _switchTimer = vn::toolkit::singleShot(kSwitchDelayMs, [this] {
    // Started from the timer's callback; it runs on by itself.
    QCoro::Task<> switching = switchVersion();
    Q_UNUSED(switching)
  });
}

QCoro::Task<> SwitchVersionViewModel::switchVersion() {
  VnLogger::info(u"[switch_version_view_model] [switchVersion] start switching to old version"_s);
  std::exception_ptr failure;
  try {
    auto handOver = SwitchVersion::instance().startSwitchVersion();
    const bool landed = co_await std::move(handOver);
    if (!landed) throw HandOverIncomplete();
    SwitchVersionServices::hooks().serviceSwitchVersion();
    auto starting = SwitchVersion::instance().windowsSwitchVersion();
    co_await std::move(starting);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    VnLogger::error(u"[switch_version_view_model] [switchVersion] switch failed: "_s + vn::tool::exceptionText(failure));
    // The app stays: its web windows must not go on closing themselves.
    Global::isExitApp().setValue(false);
  }
}
