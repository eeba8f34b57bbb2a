#include "extension_quick_apps_on_vn_host.h"

#include <QtCore/QCborArray>
#include <QtCore/QFuture>
#include <QtCore/QHash>
#include <QtCore/QPromise>

#include <qcoro/qcorofuture.h>

#include "exception_text.h"
#include "host_change_requests.h"
#include "vn_host.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

void VNHost::_updateHostQuickApps(const QCborValue& list) {
  if (!list.isArray()) return;
  QCborArray apps;
  for (const QCborValue& element : list.toArray()) {
    if (element.isMap()) apps.append(VNHostQuickApp::fromRemotesJson(element.toMap()).toJsonMap());
  }
  quickApps = apps;
}

QList<VNHostQuickApp> VNHost::quickAppList() const {
  QList<VNHostQuickApp> apps;
  if (!quickApps) return apps;
  for (const QCborValue& element : *quickApps) {
    if (element.isMap()) apps.append(VNHostQuickApp::fromRemotesJson(element.toMap()));
  }
  return apps;
}

namespace ExtensionQuickAppsOnVNHost {

namespace {

// Both keyed by remote id, never cleared.
QHash<QString, bool>& _quickAppsLoadedMap() {
  static QHash<QString, bool> loaded;
  return loaded;
}
QHash<QString, QFuture<bool>>& _quickAppsLoadingMap() {
  static QHash<QString, QFuture<bool>> loading;
  return loading;
}

// Runs unawaited; its promise is what every caller of the key waits on.
QCoro::Task<void> runLoad(std::shared_ptr<VNHost> host, QString key,
                          std::shared_ptr<QPromise<bool>> promise) {
  const bool loaded = co_await loadQuickApps(host);
  if (loaded) _quickAppsLoadedMap().insert(key, true);
  _quickAppsLoadingMap().remove(key);
  promise->addResult(loaded);
  promise->finish();
}

}  // namespace

QCoro::Task<bool> loadQuickApps(std::shared_ptr<VNHost> host) {
  try {
    auto request = std::make_shared<HostQuickAppsRequest>(host->remoteId());
    QCoro::Task<PHttpResponse> sending = VNHttp::share().fire(std::move(request));
    const PHttpResponse answer = co_await std::move(sending);
    if (answer.data.isArray() && !answer.data.toArray().isEmpty()) {
      host->_updateHostQuickApps(answer.data);
    }
    co_return true;
  } catch (...) {
    VnLogger::warning(u"[extension_quick_apps_on_vn_host] [loadQuickApps] failed: "_s +
                      vn::tool::exceptionText(std::current_exception()));
  }
  co_return false;
}

QCoro::Task<bool> loadQuickAppsIfNeeded(std::shared_ptr<VNHost> host, bool force) {
  const QString key = host->remoteId();
  if (!force) {
    if (_quickAppsLoadedMap().value(key)) co_return true;
    if (const auto running = _quickAppsLoadingMap().find(key);
        running != _quickAppsLoadingMap().end()) {
      const QFuture<bool> shared = *running;
      co_return co_await shared;
    }
  }
  auto promise = std::make_shared<QPromise<bool>>();
  promise->start();
  const QFuture<bool> future = promise->future();
  // In the map before the load starts, so a load that ends at once still removes its entry.
  _quickAppsLoadingMap().insert(key, future);
  runLoad(host, key, promise);
  co_return co_await future;
}

QCoro::Task<bool> updateQuickApps(std::shared_ptr<VNHost> host, QList<VNHostQuickApp> apps) {
  try {
    QList<UpdateHostQuickAppsRequest::App> pins;
    for (const VNHostQuickApp& app : apps) pins.append({app.appKey, app.isTop});
    auto request = std::make_shared<UpdateHostQuickAppsRequest>(host->remoteId(), std::move(pins));
    QCoro::Task<PHttpResponse> sending = VNHttp::share().fire(std::move(request));
    co_await std::move(sending);
    co_return true;
  } catch (...) {
    VnLogger::warning(u"[extension_quick_apps_on_vn_host] [updateQuickApps] failed: "_s +
                      vn::tool::exceptionText(std::current_exception()));
  }
  co_return false;
}

}  // namespace ExtensionQuickAppsOnVNHost
