#include "devices_bridge.h"

#include <algorithm>

#include <QtCore/QCborMap>
#include <QtCore/QJsonObject>

#include <memory>

#include "bridge_host_helper.h"
#include "bridge_plugin_helper.h"
#include "device_column_type.h"
#include "exception_text.h"
#include "http_errors.h"
#include "execute_task_helper.h"
#include "extension_detail_on_vn_host.h"
#include "plugin_type_utils.h"
#include "raw_response.h"
#include "task_registry.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject jsonOf(const QCborMap& map) { return map.toJsonObject(); }

HttpResult failure(const HttpRequestTask& task, const QString& text) {
  VnLogger::debug(text + u": "_s + vn::tool::exceptionText(std::current_exception()));
  return RawResponse::error(task.taskId, 500, text, 500);
}

}  // namespace

DevicesBridge& DevicesBridge::instance() {
  static DevicesBridge bridge;
  return bridge;
}

QCoro::Task<HttpResult> DevicesBridge::listDevice(HttpRequestTask task) {
  try {
    // The first page only: a tool wants an answer, not the whole account.
    QCoro::Task<QCborMap> loading = VNHostMgr::share().loadRemoteList(0, false);
    const QCborMap answer = co_await loading;
    co_return RawResponse::success(task.taskId, u"list host success"_s, jsonOf(answer));
  } catch (...) {
    co_return failure(task, u"list host failed"_s);
  }
}

QCoro::Task<HttpResult> DevicesBridge::searchDevice(QString keyword, qint64 limit, HttpRequestTask task) {
  try {
    QCoro::Task<QCborMap> searching = VNHostMgr::share().searchRemoteList(keyword, limit);
    const QCborMap answer = co_await searching;
    co_return RawResponse::success(task.taskId, u"search host success"_s, jsonOf(answer));
  } catch (...) {
    co_return failure(task, u"search host failed"_s);
  }
}

QCoro::Task<HttpResult> DevicesBridge::infoDevice(QString remoteId, HttpRequestTask task) {
  try {
    QCoro::Task<HostLookup> looking = BridgeHostHelper::getHost(remoteId, task.taskId, false);
    const HostLookup found = co_await looking;
    if (found.answer) co_return *found.answer;
    QCoro::Task<QCborMap> loading = ExtensionDetailOnVNHost::loadDeviceInfo(found.host, remoteId);
    const QCborMap detail = co_await loading;
    co_return RawResponse::success(task.taskId, u"info host success"_s, jsonOf(detail));
  } catch (...) {
    co_return failure(task, u"info host failed"_s);
  }
}

QCoro::Task<HttpResult> DevicesBridge::addDevice(QString description, QString name, HttpRequestTask task) {
  try {
    QCoro::Task<std::shared_ptr<VNHost>> adding = VNHostMgr::share().addHost(description, name);
    const std::shared_ptr<VNHost> host = co_await adding;
    if (!host || host->remoteId().isEmpty()) {
      co_return RawResponse::fail(task.taskId, 106, u"add host failed"_s,
                                  QJsonObject{{u"error"_s, u"add host failed"_s}});
    }
    co_return RawResponse::success(task.taskId, u"add host success"_s, jsonOf(host->toJsonMap()));
  } catch (...) {
    co_return failure(task, u"add host failed"_s);
  }
}

QCoro::Task<HttpResult> DevicesBridge::removeDevice(QString remoteId, HttpRequestTask task) {
  try {
    QCoro::Task<HostLookup> looking = BridgeHostHelper::getHost(remoteId, task.taskId, false);
    const HostLookup found = co_await looking;
    if (found.answer) co_return *found.answer;
    QCoro::Task<bool> removing = VNHostMgr::share().removeHost(remoteId);
    const QJsonObject data{{u"remote_id"_s, remoteId}};
    if (co_await removing) co_return RawResponse::success(task.taskId, u"remove host success"_s, data);
    co_return RawResponse::fail(task.taskId, 106, u"remove host failed"_s, data);
  } catch (...) {
    co_return failure(task, u"remove host failed"_s);
  }
}

QCoro::Task<HttpResult> DevicesBridge::updateDevice(std::optional<QString> description, std::optional<QString> name,
                                                    QString remoteId, HttpRequestTask task) {
  try {
    QCoro::Task<HostLookup> looking = BridgeHostHelper::getHost(remoteId, task.taskId, false);
    const HostLookup found = co_await looking;
    if (found.answer) co_return *found.answer;
    QCoro::Task<bool> updating = ExtensionDetailOnVNHost::updateNameOrDesc(found.host, name, description);
    if (co_await updating) co_return RawResponse::success(task.taskId, u"update host success"_s, true);
    co_return RawResponse::fail(task.taskId, 1001, u"update host failed"_s, false);
  } catch (...) {
    co_return failure(task, u"update host failed"_s);
  }
}

QCoro::Task<HttpResult> DevicesBridge::shutdownDevice(QString remoteId, HttpRequestTask task) {
  return _executePowerAction(u"shutdown host failed"_s, u"shutdown"_s, std::move(remoteId),
                             u"shutdown host success"_s, std::move(task));
}

QCoro::Task<HttpResult> DevicesBridge::restartDevice(QString remoteId, HttpRequestTask task) {
  return _executePowerAction(u"restart host failed"_s, u"restart"_s, std::move(remoteId), u"restart host success"_s,
                             std::move(task));
}

QCoro::Task<HttpResult> DevicesBridge::_executePowerAction(QString failureText, QString pluginName, QString remoteId,
                                                           QString successText, HttpRequestTask task) {
  try {
    QCoro::Task<HostLookup> looking = BridgeHostHelper::getHost(remoteId, task.taskId, false, false, true);
    const HostLookup found = co_await looking;
    if (found.answer) co_return *found.answer;
    if (std::optional<HttpResult> refused = BridgeHostHelper::validateHost(found.host, task.taskId)) co_return *refused;
    const std::shared_ptr<VNHost> host = found.host;
    const PluginType pluginType = PluginTypeUtils::getPluginType(pluginName);
    const QString taskId = task.taskId;
    PluginTask plugin;
    plugin.action = [host, pluginType, taskId]() { return BridgePluginHelper::openPlugin(host, false, pluginType, taskId); };
    plugin.failMessage = failureText;
    plugin.host = host;
    plugin.isFastCode = false;
    plugin.pluginName = pluginName;
    plugin.successMessage = successText;
    plugin.taskId = taskId;
    plugin.timeoutSeconds = task.timeout;
    plugin.getHostState = [](QString id) -> QCoro::Task<std::shared_ptr<VNHost>> {
      std::shared_ptr<VNHost> cached = VNHostMgr::share().hostGroupGetHost(id);
      if (!cached) co_return std::shared_ptr<VNHost>();
      QCoro::Task<QCborMap> reloading = ExtensionDetailOnVNHost::loadDeviceInfo(cached, id);
      co_await reloading;
      co_return cached;
    };
    QCoro::Task<HttpResult> running = ExecuteTaskHelper::executePluginTask(std::move(plugin));
    const HttpResult answer = co_await running;
    co_return answer;
  } catch (...) {
    co_return failure(task, failureText);
  }
}

QCoro::Task<HttpResult> DevicesBridge::wakeupDevice(QString remoteId, HttpRequestTask task) {
  std::shared_ptr<VNHost> host;
  try {
    QCoro::Task<HostLookup> looking = BridgeHostHelper::getHost(remoteId, task.taskId, false, true, false);
    const HostLookup found = co_await looking;
    if (found.answer) co_return *found.answer;
    host = found.host;
    host->isSilentOperation = true;
    HttpResult answer;
    if (!host->hardwareInfo()) {
      answer = RawResponse::fail(task.taskId, 107, u"hardware not binded"_s);
    } else if (std::optional<HttpResult> refused = BridgeHostHelper::validateHost(host, task.taskId)) {
      answer = *refused;
    } else {
      // The first callback wins; a late one after the wait changes nothing.
      auto outcome = std::make_shared<TaskFuture>();
      DeviceItemUtils::powerOnDevice([outcome] { outcome->complete(false); }, host,
                                     [outcome] { outcome->complete(false); }, [outcome] { outcome->complete(true); },
                                     [](bool) {});
      const qint64 waitMs = task.timeout && *task.timeout > 0
                                ? std::max<qint64>(0, qint64(*task.timeout) * 1000 - kWakeupAnswerMarginMs)
                                : kDefaultWakeupTimeoutMs;
      bool woke = false;
      try {
        QCoro::Task<QCborValue> waiting = ExecuteTaskHelper::withTimeout(
            [outcome]() { return TaskFuture::wait(outcome); }, waitMs, u"wakeup host timeout"_s);
        woke = (co_await waiting).toBool();
      } catch (const vn::httpserver::TimeoutError&) {
        woke = false;
      }
      answer = woke ? RawResponse::success(task.taskId, u"wakeup host success"_s)
                    : RawResponse::fail(task.taskId, 108, u"wakeup host failed"_s);
    }
    host->isSilentOperation = false;
    co_return answer;
  } catch (...) {
    if (host) host->isSilentOperation = false;
    co_return failure(task, u"wakeup host failed"_s);
  }
}
