#include "fallback_controller.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QThread>
#include <QtNetwork/QHostAddress>

#include <qcoro/qcorosignal.h>

#include "fallback_fetcher_request.h"
#include "i_vn_rpc_listeners.h"
#include "p_http_error.h"
#include "rpcclient_events.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace fallback_controller_detail {

// The service link holds its listeners weakly; this one lives as long as the controller.
class StatusForwarder final : public IVNRPCStateListener {
 public:
  explicit StatusForwarder(FallbackController* owner) : _owner(owner) {}
  void callbackVNRPCStateNotify(int status, const QVariantList& message) override {
    _owner->callbackVNRPCStateNotify(status, message);
  }

 private:
  FallbackController* _owner;
};

QString errorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const PHttpError& failure) {
    return failure.toString();
  } catch (const std::exception& failure) {
    return QString::fromUtf8(failure.what());
  } catch (...) {
    return u"unknown error"_s;
  }
}

void detachTask(QCoro::Task<> task, QString failureLine) {
  [](QCoro::Task<> run, QString line) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (...) {
      VnLogger::warning(line + errorText(std::current_exception()));
    }
  }(std::move(task), std::move(failureLine));
}

}  // namespace fallback_controller_detail

using namespace fallback_controller_detail;

FallbackController& FallbackController::share() {
  static FallbackController controller;
  return controller;
}

FallbackController::FallbackController() : _cache(std::make_unique<FallbackCache>()) {}

FallbackController::~FallbackController() = default;

IpRotator& FallbackController::rotator() {
  if (!_rotator) {
    _rotator = std::make_unique<IpRotator>(_cache.get());
    _rotator->setTable(&_table);
  }
  return *_rotator;
}

QCoro::Task<> FallbackController::init() {
  if (_state == _FallbackInitState::ready) co_return;
  if (_state == _FallbackInitState::initializing) {
    auto finished = qCoro(this, &FallbackController::initFinished);
    co_await std::move(finished);
    if (_initFailed) throw std::runtime_error("fallback init failed");
    co_return;
  }
  _state = _FallbackInitState::initializing;
  _initFailed = false;
  try {
    auto steps = _doInit();
    co_await std::move(steps);
    _state = _FallbackInitState::ready;
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    VnLogger::warning(u"[fallback_controller][init] init failed: "_s + errorText(error) +
                      u"\n"_s);
    _state = _FallbackInitState::uninitialized;
    _initFailed = true;
    Q_EMIT initFinished();
    std::rethrow_exception(error);
  }
  Q_EMIT initFinished();
}

QCoro::Task<> FallbackController::_doInit() {
  auto enabled = _cache->loadEnabled();
  _enabled = co_await std::move(enabled);
  auto loading = _loadFromDisk();
  co_await std::move(loading);
  if (!_statusListener) {
    _statusListener = std::make_shared<StatusForwarder>(this);
    vnAddStatusListener(_statusListener);
  }
  detachTask(_cache->flushPendingSync(), u"[fallback_controller][init] flush error: "_s);
  detachTask(_refreshFallbackInfo(), u"[fallback_controller][init] refresh error: "_s);
  detachTask(_restoreBlacklists(), u"[fallback_controller][_restoreBlacklists] error: "_s);
  _refreshTimer = vn::toolkit::periodic(kRefreshIntervalMs, [this] {
    detachTask(_refreshFallbackInfo(), u"[fallback_controller][timer] refresh error: "_s);
  });
}

QCoro::Task<> FallbackController::_loadFromDisk() {
  _table = defaultFallbackData();
  rotator().setTable(&_table);
  try {
    auto reading = _cache->loadEncryptedDomains();
    const std::optional<QString> stored = co_await std::move(reading);
    if (stored && !stored->isEmpty()) {
      _encryptedSnapshot = *stored;
      const std::optional<FallbackTable> decrypted = _decryptor.decryptDomains(*stored);
      if (decrypted) {
        _mergeInto(*decrypted);
      } else {
        VnLogger::warning(
            u"[fallback_controller][_loadFromDisk] decrypt domains failed, keep default data"_s);
      }
    }
  } catch (const std::exception& error) {
    VnLogger::warning(
        u"[fallback_controller][_loadFromDisk] load/decrypt error, keep default data: "_s +
        QString::fromUtf8(error.what()) + u"\n"_s);
  }
}

void FallbackController::_mergeInto(const FallbackTable& incoming) {
  for (const auto& [domain, info] : incoming.entries()) {
    const FallbackDomainInfo* old = _table.find(domain);
    _table.put(domain, (old ? *old : FallbackDomainInfo{}).mergedWith(info));
  }
  rotator().setTable(&_table);
}

void FallbackController::_markSuccess() { _lastSuccessMs = vn::toolkit::nowMs(); }

QCoro::Task<> FallbackController::_refreshFallbackInfo() {
  if (_lastSuccessMs && vn::toolkit::nowMs() - *_lastSuccessMs < kRecentSuccessMs) {
    VnLogger::debug(u"[fallback_controller][_refreshFallbackInfo] skip, recent success at "_s +
                    QDateTime::fromMSecsSinceEpoch(*_lastSuccessMs).toString(Qt::ISODateWithMs));
    co_return;
  }
  auto reading = _cache->loadTimestamp();
  const QString timestamp = co_await std::move(reading);
  auto fetching = getFallbackInfo(timestamp);
  co_await std::move(fetching);
}

QCoro::Task<> FallbackController::getFallbackInfo(QString timestamp) {
  if (!_enabled) co_return;
  if (_refreshing) {
    VnLogger::debug(u"[fallback_controller][getFallbackInfo] refresh in progress, skip"_s);
    co_return;
  }
  _refreshing = true;
  try {
    auto fetching = _doFetchFallbackInfo(timestamp);
    co_await std::move(fetching);
  } catch (...) {
    _refreshing = false;
    throw;
  }
  _refreshing = false;
}

QCoro::Task<> FallbackController::_doFetchFallbackInfo(QString timestamp) {
  try {
    auto request = std::make_shared<FallbackFetcherRequest>(timestamp);
    auto firing = VNHttp::share().fire(request);
    const PHttpResponse response = co_await std::move(firing);
    std::optional<QCborMap> body;
    try {
      body = response.jsonData();
    } catch (const JsonFormatError&) {
    }
    if (!response.isSuccessful()) {
      VnLogger::warning(
          u"[fallback_controller][getFallbackInfo] fallback info failed with status: "_s +
          QString::number(response.statusCode.value_or(-1)));
      co_return;
    }
    if (!body) {
      _markSuccess();
      VnLogger::debug(u"[fallback_controller][getFallbackInfo] fallback info empty, no update"_s);
      co_return;
    }
    if (body->isEmpty()) {
      _markSuccess();
      VnLogger::debug(u"[fallback_controller][getFallbackInfo] fallback info is empty"_s);
      co_return;
    }
    const QString json =
        QString::fromUtf8(QJsonDocument(body->toJsonObject()).toJson(QJsonDocument::Compact));
    const std::optional<FallbackDecryptResult> result = _decryptor.decryptFallbackData(json);
    if (!result) {
      VnLogger::warning(u"[fallback_controller][getFallbackInfo] fallback info decrypt failed"_s);
      co_return;
    }
    _mergeInto(result->table.value_or(FallbackTable{}));
    if (!result->encryptedDomains.isEmpty()) {
      _encryptedSnapshot = result->encryptedDomains;
      auto storing = _cache->saveEncryptedDomains(result->encryptedDomains);
      co_await std::move(storing);
      if (!result->timestamp.isEmpty()) {
        auto stamping = _cache->saveTimestamp(result->timestamp);
        co_await std::move(stamping);
      }
    }
    _markSuccess();
  } catch (const PHttpError& error) {
    if (error.code > 0) {
      VnLogger::warning(
          u"[fallback_controller][getFallbackInfo] fallback info failed with status: "_s +
          QString::number(error.code));
    } else {
      VnLogger::warning(
          u"[fallback_controller][getFallbackInfo] fallback info error (will keep cache): "_s +
          error.toString() + u"\n"_s);
    }
  } catch (const std::exception& error) {
    VnLogger::warning(
        u"[fallback_controller][getFallbackInfo] fallback info error (will keep cache): "_s +
        QString::fromUtf8(error.what()) + u"\n"_s);
  }
}

QCoro::Task<> FallbackController::_restoreBlacklists() {
  const QStringList domains = _table.domains();
  for (const QString& domain : domains) {
    auto v4 = rotator().restoreBlacklist(domain, true);
    co_await std::move(v4);
    auto v6 = rotator().restoreBlacklist(domain, false);
    co_await std::move(v6);
  }
}

void FallbackController::setNetworkHealthy(NetworkHealth health) {
  const NetworkHealth old = rotator().networkHealthy;
  rotator().networkHealthy = health;
  if (old != NetworkHealth::online && health == NetworkHealth::online &&
      _state == _FallbackInitState::ready && _refreshTimer) {
    detachTask(_refreshFallbackInfo(), u"[fallback_controller][setNetworkHealthy] refresh error: "_s);
  }
}

void FallbackController::accountMgrStateModify(bool loginSucceeded) {
  if (loginSucceeded && _refreshTimer) {
    detachTask(_refreshFallbackInfo(),
               u"[fallback_controller][accountMgrStateModify] refresh error: "_s);
  }
}

void FallbackController::callbackVNRPCStateNotify(int state, const QVariantList& args) {
  Q_UNUSED(args)
  if (state == 1) {
    detachTask(_cache->flushPendingSync(),
               u"[fallback_controller][callbackVNRPCStateNotify] flush error: "_s);
  }
}

QStringList FallbackController::resolveFallbackDomains(const QString& domain) const {
  QStringList result{domain};
  const FallbackDomainInfo* info = _table.find(domain);
  if (!_enabled || !info || info->domains.isEmpty()) return result;
  for (const QString& sibling : info->domains) {
    if (!result.contains(sibling)) result << sibling;
  }
  return result;
}

std::optional<QString> FallbackController::resolveFallbackIp(const QString& domain) {
  if (!_enabled || _table.isEmpty()) return std::nullopt;
  return rotator().nextCandidate(domain);
}

bool FallbackController::hasFallbackIp(const QString& domain) const {
  const FallbackDomainInfo* info = _table.find(domain);
  return info && !info->ipv4.isEmpty();
}

void FallbackController::onRequestSuccess(const QString& domain, const QString& address) {
  if (_enabled) rotator().markSuccess(domain, address);
}

void FallbackController::onRequestFailed(const QString& domain, const QString& address) {
  if (_enabled) rotator().markFailed(domain, address);
}

void FallbackController::initMemoryDefaults() {
  if (_state == _FallbackInitState::ready) return;
  _table = defaultFallbackData();
  rotator().setTable(&_table);
  _state = _FallbackInitState::ready;
  VnLogger::debug(u"[fallback_controller][initMemoryDefaults] memory only, domains="_s +
                  _table.domains().join(u','));
}

void FallbackController::applySnapshotFromMainWindow(bool useFallback, const QString& encrypted) {
  _enabled = useFallback;
  if (encrypted.isEmpty()) return;
  const std::optional<FallbackTable> decrypted = _decryptor.decryptDomains(encrypted);
  if (!decrypted || decrypted->isEmpty()) {
    VnLogger::warning(
        u"[fallback_controller][applySnapshotFromMainWindow] decrypt domains failed, keep current data"_s);
    return;
  }
  _mergeInto(*decrypted);
  VnLogger::debug(u"[fallback_controller][applySnapshotFromMainWindow] applied, domains="_s +
                  decrypted->domains().join(u','));
}

void FallbackController::reset() {
  while (_rotator && _rotator->hasPendingSaves()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  _refreshTimer.reset();
  if (_statusListener) {
    vnRemoveStatusListener(_statusListener.get());
    _statusListener.reset();
  }
  _rotator.reset();
  // A flush started before may still hold the old store; it is kept, not destroyed under it.
  static std::vector<std::unique_ptr<FallbackCache>> retired;
  retired.push_back(std::move(_cache));
  _cache = std::make_unique<FallbackCache>();
  _decryptor = FallbackDecryptor();
  _table = FallbackTable();
  _encryptedSnapshot.reset();
  _enabled = true;
  _state = _FallbackInitState::uninitialized;
  _initFailed = false;
  _refreshing = false;
  _lastSuccessMs.reset();
}
