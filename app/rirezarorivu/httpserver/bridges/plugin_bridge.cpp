#include "plugin_bridge.h"

#include <QtCore/QJsonObject>

#include <memory>
#include <optional>

#include "app_window_remote_model.h"
#include "bridge_exception.h"
#include "bridge_host_helper.h"
#include "bridge_plugin_helper.h"
#include "bridge_session_helper.h"
#include "bridge_session_id.h"
#include "exception_text.h"
#include "execute_task_helper.h"
#include "plugin_manager_helper.h"
#include "plugin_type_utils.h"
#include "raw_response.h"
#include "session_data.h"
#include "sub_window_messenger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString pluginStateText(PluginState state) {
  const QString text = toString(state);
  const qsizetype dot = text.indexOf(u'.');
  return dot < 0 ? text : text.mid(dot + 1);
}

// What an item needs of a host, from either host form.
struct WindowHostView {
  QString remoteId;
  QString fastcode;
  bool isFastCodeHost = false;
};

QCoro::Task<WindowHostView> hostOfWindow(std::shared_ptr<AppWindowBaseModel> model, WindowModelKey key, QString taskId) {
  if (const auto remote = std::dynamic_pointer_cast<AppWindowRemoteModel>(model); remote && remote->host) {
    co_return WindowHostView{remote->host->remoteId(), remote->host->fastcode(), remote->host->hasFastcodeState()};
  }
  const bool isFastCode = key.remoteId.startsWith(u'k');
  QCoro::Task<HostLookup> looking = BridgeHostHelper::getHost(key.remoteId, taskId, isFastCode, false, true);
  const HostLookup found = co_await looking;
  if (!found.host) throw std::runtime_error(QString(u"no host for the session window of "_s + key.remoteId).toStdString());
  co_return WindowHostView{found.host->remoteId(), found.host->fastcode(), found.host->fcStateInfo.has_value()};
}

PluginTask::StateReader windowStateReader() {
  return [](QString remoteId, PluginType pluginType, QString windowId, bool isFastCode) {
    return SubWindowMessenger::getPluginState(isFastCode, pluginType, std::move(remoteId), std::move(windowId));
  };
}

HttpResult bridgeInternalError(const QString& taskId, const QString& prefix, const QString& text) {
  VnLogger::debug(prefix + vn::tool::exceptionText(std::current_exception()));
  return RawResponse::error(taskId, 500, text, 500);
}

}  // namespace

PluginBridge& PluginBridge::_instance() {
  static PluginBridge bridge;
  return bridge;
}

QString PluginBridge::sshConnectSuccessText() {
  return u"connect plugin success, The SSH plugin requires the user to manually enter the username and password "
         u"through a remote window. There is no programmatic interface available for input."_s;
}

QCoro::Task<HttpResult> PluginBridge::queryConnectingPlugin(QString type, HttpRequestTask task) {
  try {
    QCoro::Task<QList<std::shared_ptr<AppWindowBaseModel>>> listing = PluginManagerHelper::getPluginConnectWindow();
    const QList<std::shared_ptr<AppWindowBaseModel>> windows = co_await listing;
    SessionData data;
    for (const std::shared_ptr<AppWindowBaseModel>& window : windows) {
      if (!window) continue;
      const std::optional<WindowModelKey> key = WindowModelKey::tryParse(window->keyCode);
      if (!key) throw std::runtime_error(QString(u"Invalid WindowModelKey format: "_s + window->keyCode).toStdString());
      if (key->pluginType < 0 || key->pluginType >= kPluginTypeCount) {
        throw std::out_of_range("feature index outside the wire-name table");
      }
      const PluginType pluginType = PluginType(key->pluginType);
      if (!type.isEmpty() && PluginTypeUtils::getPluginType(type) != pluginType) continue;
      QCoro::Task<WindowHostView> finding = hostOfWindow(window, *key, task.taskId);
      const WindowHostView host = co_await finding;
      const QString wire = pluginWireName(pluginType);
      BridgeSessionId session;
      session.id = host.isFastCodeHost ? host.fastcode : host.remoteId;
      session.hostIdType = host.isFastCodeHost ? HostIdType::fastCode : HostIdType::remoteId;
      session.pluginName = wire;
      session.pluginType = pluginType;
      data.sessions.append(SessionItem{wire, host.remoteId, host.fastcode, session.toString()});
    }
    co_return RawResponse::success(task.taskId, u"query sessions success"_s, data.toJson());
  } catch (...) {
    co_return bridgeInternalError(task.taskId, u"queryConnectingPlugin error: "_s, u"query session failed"_s);
  }
}

QCoro::Task<HttpResult> PluginBridge::queryPluginState(QString sessionId, HttpRequestTask task) {
  try {
    const SessionLookup lookup = BridgeSessionHelper::getPluginInfoFromSession(sessionId, task.taskId);
    if (lookup.answer) co_return *lookup.answer;
    const BridgeSessionId session = *lookup.session;
    const QString plugin = session.pluginName;
    const QString remoteId = session.remoteId();
    const bool isFastCode = session.isFastCode();
    QCoro::Task<HostLookup> looking = BridgeHostHelper::getHost(remoteId, task.taskId, isFastCode, false, true);
    const HostLookup found = co_await looking;
    if (found.answer) co_return *found.answer;
    QCoro::Task<qint64> asking = SubWindowMessenger::getPluginState(isFastCode, session.pluginType, remoteId);
    const qint64 index = co_await asking;
    if (index < 0 || index > 16) throw std::out_of_range("plugin state index outside the enumeration");
    const PluginState state = PluginState(index);
    switch (state) {
      case PluginState::success:
        co_return RawResponse::success(
            task.taskId, plugin + u" plugin is connected"_s,
            QJsonObject{{u"type"_s, plugin}, {u"session_id"_s, sessionId}, {u"state"_s, pluginStateText(state)}});
      case PluginState::notFoundCamera:
        co_return RawResponse::success(task.taskId, u"camera not found"_s,
                                       QJsonObject{{u"state"_s, pluginStateText(state)}});
      case PluginState::waitingInputVerifyCode:
      case PluginState::waitingInputVisitPassword:
        co_return RawResponse::success(task.taskId, u"waiting input password"_s,
                                       QJsonObject{{u"state"_s, pluginStateText(state)}});
      default:
        break;
    }
    QCoro::Task<QString> reading = SubWindowMessenger::getPluginError(isFastCode, session.pluginType, remoteId);
    const QString error = co_await reading;
    co_return RawResponse::success(task.taskId, plugin + u" plugin is not connect, because "_s + error,
                                   QJsonObject{{u"state"_s, pluginStateText(state)}});
  } catch (const BridgeException& error) {
    VnLogger::debug(u"queryPluginState error: "_s + QString::fromUtf8(error.what()));
    co_return RawResponse::fail(task.taskId, error.code, error.message);
  } catch (...) {
    co_return bridgeInternalError(task.taskId, u"queryPluginState error: "_s, u"query plugin state failed"_s);
  }
}

QCoro::Task<HttpResult> PluginBridge::connectPlugin(QString fastcode, QString type, QString remoteId,
                                                    HttpRequestTask task) {
  try {
    const bool isFastCode = remoteId.isEmpty();
    const QString id = isFastCode ? fastcode : remoteId;
    QCoro::Task<HostLookup> looking = BridgeHostHelper::getHost(id, task.taskId, isFastCode, false, true);
    const HostLookup found = co_await looking;
    if (found.answer) co_return *found.answer;
    const std::shared_ptr<VNHost> host = found.host;
    const PluginType pluginType = PluginTypeUtils::getPluginType(type);
    if (std::optional<HttpResult> refused = BridgePluginHelper::validatePlatform(host, pluginType, task.taskId, isFastCode)) {
      co_return *refused;
    }
    BridgeSessionId session;
    session.id = id;
    session.hostIdType = isFastCode ? HostIdType::fastCode : HostIdType::remoteId;
    session.pluginName = type;
    session.pluginType = pluginType;
    const QString sessionId = session.toString();

    QCoro::Task<bool> checking = BridgePluginHelper::isPluginActiveByType(host->remoteId(), pluginType, task.taskId, isFastCode);
    if (co_await checking) {
      QJsonObject data{{u"type"_s, type},
                       {u"remote_id"_s, host->remoteId()},
                       {u"fastcode"_s, removeFastCodePrefix(host->fastcode())},
                       {u"session_id"_s, sessionId}};
      QCoro::Task<qint64> asking = SubWindowMessenger::getPluginState(isFastCode, pluginType, host->remoteId());
      const qint64 index = co_await asking;
      if (index == qint64(PluginState::success)) {
        co_return RawResponse::success(task.taskId, u"the plugin is connected"_s, data);
      }
      QCoro::Task<QString> reading = SubWindowMessenger::getPluginError(isFastCode, pluginType, host->remoteId());
      const QString error = co_await reading;
      data.insert(u"state"_s, index >= 0 && index <= 16 ? pluginStateText(PluginState(index)) : QString::number(index));
      co_return RawResponse::fail(task.taskId, 111, type + u" plugin is not connect, because "_s + error, data);
    }
    if (std::optional<HttpResult> refused = BridgeHostHelper::validateHost(host, task.taskId)) co_return *refused;

    const QString taskId = task.taskId;
    PluginTask plugin;
    plugin.action = [host, isFastCode, pluginType, taskId]() {
      return BridgePluginHelper::openPlugin(host, isFastCode, pluginType, taskId);
    };
    plugin.failMessage = u"connect plugin failed"_s;
    plugin.host = host;
    plugin.isFastCode = isFastCode;
    plugin.pluginName = type;
    plugin.successMessage = pluginType == PluginType::ssh ? sshConnectSuccessText() : u"connect plugin success"_s;
    plugin.taskId = taskId;
    plugin.timeoutSeconds = task.timeout;
    plugin.getPluginState = windowStateReader();
    QCoro::Task<HttpResult> running = ExecuteTaskHelper::executePluginTask(std::move(plugin));
    const HttpResult answer = co_await running;
    co_return answer;
  } catch (...) {
    co_return bridgeInternalError(task.taskId, u"connect plugin failed: "_s, u"connect plugin failed"_s);
  }
}

QCoro::Task<HttpResult> PluginBridge::disconnectPlugin(QString sessionId, HttpRequestTask task) {
  try {
    const SessionLookup lookup = BridgeSessionHelper::getPluginInfoFromSession(sessionId, task.taskId);
    if (lookup.answer) co_return *lookup.answer;
    const BridgeSessionId session = *lookup.session;
    const QString plugin = session.pluginName;
    const QString remoteId = session.remoteId();
    const bool isFastCode = session.isFastCode();
    QCoro::Task<HostLookup> looking = BridgeHostHelper::getHost(remoteId, task.taskId, isFastCode, false, true);
    const HostLookup found = co_await looking;
    if (found.answer) co_return *found.answer;
    QCoro::Task<bool> checking = BridgePluginHelper::isPluginActiveByType(remoteId, session.pluginType, task.taskId, isFastCode);
    if (!co_await checking) co_return RawResponse::fail(task.taskId, 112, plugin + u" plugin is not connected"_s);
    const std::shared_ptr<VNHost> host = found.host;
    const PluginType pluginType = session.pluginType;
    const QString taskId = task.taskId;
    PluginTask closing;
    closing.action = [host, pluginType, taskId]() { return BridgePluginHelper::closePlugin(host, pluginType, taskId); };
    closing.failMessage = u"close "_s + plugin + u" failed"_s;
    closing.host = host;
    closing.isFastCode = isFastCode;
    closing.pluginName = plugin;
    closing.successMessage = u"close "_s + plugin + u" success"_s;
    closing.taskId = taskId;
    closing.timeoutSeconds = task.timeout;
    closing.getPluginState = windowStateReader();
    QCoro::Task<HttpResult> running = ExecuteTaskHelper::executePluginTask(std::move(closing));
    const HttpResult answer = co_await running;
    co_return answer;
  } catch (...) {
    co_return bridgeInternalError(task.taskId, u"disconnect plugin failed: "_s, u"disconnect plugin failed"_s);
  }
}
