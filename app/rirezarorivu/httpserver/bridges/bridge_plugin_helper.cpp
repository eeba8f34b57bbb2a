#include "bridge_plugin_helper.h"

#include <QtCore/QCborMap>
#include <QtCore/QPointer>

#include <exception>

#include "app_window_remote_model.h"
#include "bridge_host_helper.h"
#include "bridge_session_id.h"
#include "exception_text.h"
#include "extension_express_on_vn_host.h"
#include "global.h"
#include "http_errors.h"
#include "plugin_manager_helper.h"
#include "raw_response.h"
#include "task_registry.h"
#include "time_source.h"
#include "vn_logger.h"
#include "vn_plugin_connect_utils.h"
#include "vn_plugin_connector.h"
#include "vn_plugin_connector_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs `path` and waits for it at most kPathTimeoutMs; past that a TimeoutError with `timeoutText`.
// The path goes on by itself after a time-out (it cannot be cancelled from here).
QCoro::Task<> withPathTimeout(std::function<QCoro::Task<>()> path, QString timeoutText) {
  struct Race {
    bool done = false;
    std::exception_ptr error;
    std::shared_ptr<TaskFuture> signal = std::make_shared<TaskFuture>();
  };
  auto race = std::make_shared<Race>();
  auto run = [](std::function<QCoro::Task<>()> body, std::shared_ptr<Race> state) -> QCoro::Task<> {
    std::exception_ptr failure;
    try {
      QCoro::Task<> running = body();
      co_await running;
    } catch (...) {
      failure = std::current_exception();
    }
    if (state->done) co_return;
    state->done = true;
    state->error = failure;
    state->signal->complete(true);
  };
  run(std::move(path), race);
  std::unique_ptr<vn::toolkit::Timer> timer;
  if (!race->done) {
    timer = vn::toolkit::singleShot(BridgePluginHelper::kPathTimeoutMs, [race, timeoutText] {
      if (race->done) return;
      race->done = true;
      race->error = std::make_exception_ptr(vn::httpserver::TimeoutError(timeoutText.toStdString()));
      race->signal->complete(true);
    });
    co_await TaskFuture::wait(race->signal);
  }
  if (race->error) std::rethrow_exception(race->error);
}

QString hostKey(const SessionHost& host) {
  const QString remoteId = host.remoteId();
  if (!remoteId.isEmpty()) return remoteId;
  return host.hasFastcodeState() ? getOriginFastCode(host.fastcode()) : QString();
}

QString hostKey(const VNHost& host) {
  const QString remoteId = host.remoteId();
  if (!remoteId.isEmpty()) return remoteId;
  return host.fastcode().isEmpty() ? QString() : getOriginFastCode(host.fastcode());
}

}  // namespace

QCoro::Task<> BridgePluginHelper::openPlugin(std::shared_ptr<VNHost> host, bool isFastCode, PluginType pluginType,
                                             QString taskId) {
  try {
    const QString remoteId = host->remoteId();
    PluginConnectRequest request;
    request.apiRequest = true;
    request.taskId = taskId;
    request.successTaskFun = [pluginType, remoteId, isFastCode](const QString& windowId, const QString& reportedTaskId) {
      QCborMap report;
      report.insert(u"window_id"_s, windowId);
      report.insert(u"task_id"_s, reportedTaskId);
      report.insert(u"plugin_type"_s, qint64(pluginType));
      report.insert(u"remote_id"_s, remoteId);
      report.insert(u"is_fastcode"_s, isFastCode);
      report.insert(u"success"_s, true);
      TaskRegistry::_instance().complete(reportedTaskId, report);
    };
    request.failedTaskFun = [taskId](const std::optional<QString>& reportedTaskId, const QString& reason) {
      TaskRegistry::_instance().fail(reportedTaskId.value_or(taskId), reason);
    };
    QPointer<QWidget> context = Global::appContext();
    QCoro::Task<> opening = withPathTimeout(
        [context, host, pluginType, request]() { return VnPluginConnectUtils::pluginConnect(context, host, pluginType, request); },
        u"open plugin timeout"_s);
    co_await opening;
  } catch (...) {
    const QString text = vn::tool::exceptionText(std::current_exception());
    TaskRegistry::_instance().fail(taskId, text);
    VnLogger::debug(u"open plugin exception: "_s + text + u"\n"_s);
  }
}

QCoro::Task<> BridgePluginHelper::closePlugin(std::shared_ptr<VNHost> host, PluginType pluginType, QString taskId) {
  try {
    const QString remoteId = host->remoteId();
    auto done = [](const QString& closedTaskId) {
      VnLogger::debug(u"close plugin success, taskId: "_s + closedTaskId);
      TaskRegistry::_instance().complete(closedTaskId, true);
    };
    QCoro::Task<> closing = withPathTimeout(
        [remoteId, pluginType, taskId, done]() {
          return PluginManagerHelper::disconnectAndClosePluginConnect(remoteId, pluginType, taskId, done);
        },
        u"close plugin timeout"_s);
    co_await closing;
  } catch (...) {
    const QString text = vn::tool::exceptionText(std::current_exception());
    TaskRegistry::_instance().fail(taskId, text);
    VnLogger::debug(u"close plugin exception: "_s + text + u"\n"_s);
  }
}

QCoro::Task<bool> BridgePluginHelper::isPluginActiveByType(QString remoteId, PluginType pluginType, QString taskId,
                                                           bool isFastCode) {
  QCoro::Task<QList<std::shared_ptr<AppWindowBaseModel>>> listing = PluginManagerHelper::getPluginConnectWindow();
  const QList<std::shared_ptr<AppWindowBaseModel>> windows = co_await listing;
  for (const std::shared_ptr<AppWindowBaseModel>& window : windows) {
    if (!window) continue;
    if (const auto* remote = dynamic_cast<const AppWindowRemoteModel*>(window.get()); remote && remote->host) {
      if (hostKey(*remote->host) == remoteId && remote->pluginType == pluginType) co_return true;
    }
    const std::optional<WindowModelKey> key = WindowModelKey::tryParse(window->keyCode);
    if (!key) continue;
    QCoro::Task<HostLookup> looking = BridgeHostHelper::getHost(key->remoteId, taskId, isFastCode, false, true);
    const HostLookup found = co_await looking;
    if (!found.host) continue;
    if (hostKey(*found.host) == remoteId && key->pluginType == int(pluginType)) co_return true;
  }
  const QList<std::shared_ptr<VNPluginConnector>> connectors = VnPluginConnectorMgr::getVnPluginConnectorList(pluginType);
  for (const std::shared_ptr<VNPluginConnector>& connector : connectors) {
    if (connector && connector->host() && connector->host()->remoteId() == remoteId) co_return true;
  }
  co_return false;
}

std::optional<HttpResult> BridgePluginHelper::validatePlatform(const std::shared_ptr<VNHost>& host,
                                                               PluginType pluginType, const QString& taskId,
                                                               bool isFastCode) {
  if (isFastCode) {
    if (isSupportFastcode(pluginType) == 1) {
      return RawResponse::fail(taskId, 1104, u"The plugin does not support fastcode connection"_s);
    }
    return std::nullopt;
  }
  if (!host) return std::nullopt;
  if (pluginType == PluginType::cmd && host->expressPlatform() != SystemType::windows) {
    return RawResponse::fail(taskId, 119, u"The plugin is only supported on the Windows platform"_s);
  }
  // The host's own platform report decides, as for the feature list that offers ssh: the os text
  // before a connect names a distribution ("CentOS Stream 9"), which reads as Windows.
  const SystemType platform = ExtensionExpressOnVNHost::platform(*host);
  if (pluginType == PluginType::ssh && platform != SystemType::linux && platform != SystemType::macos) {
    return RawResponse::fail(taskId, 119, u"The plugin is only supported on the Linux platform"_s);
  }
  return std::nullopt;
}

int BridgePluginHelper::isSupportFastcode(PluginType pluginType) {
  switch (pluginType) {
    case PluginType::desktop:
    case PluginType::file:
    case PluginType::cmd:
    case PluginType::ssh:
      return 0;
    default:
      return 1;
  }
}
