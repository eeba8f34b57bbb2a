#include "control_plugin_controller.h"

#include <QtCore/QJsonObject>
#include <QtCore/QSet>

#include <optional>

#include "bridge_session_helper.h"
#include "camera_bridge.h"
#include "cmd_bridge.h"
#include "control_events.h"
#include "controller_utils.h"
#include "desktop_bridge.h"
#include "model_utils.h"
#include "param_parser.h"
#include "plugin_bridge.h"
#include "plugin_type_utils.h"
#include "port_forward_bridge.h"
#include "raw_response.h"
#include "ssh_bridge.h"
#include "sub_window_messenger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<HttpResult> controlAnswered(HttpResult result) { co_return result; }

HttpResult controlInvalidParams(const HttpRequestTask& task, const QString& what) {
  return RawResponse::fail(task.taskId, 101, u"Invalid params: "_s + what);
}

std::optional<HttpResult> refuseControlSession(const HttpRequestTask& task, const QString& sessionId) {
  if (sessionId.isEmpty()) return RawResponse::fail(task.taskId, 110, u"Invalid params: session_id required"_s);
  return ControllerUtils::checkSession(sessionId, task.taskId);
}

// The first channel that breaks a rule decides; nothing is sent then.
std::optional<HttpResult> refuseChannels(const HttpRequestTask& task, const QList<PortForwardChannel>& channels) {
  QSet<QString> ids;
  QSet<QString> endpoints;
  for (const PortForwardChannel& channel : channels) {
    if (channel.channelId.isEmpty()) return controlInvalidParams(task, u"channel_id invalid"_s);
    if (ids.contains(channel.channelId)) return controlInvalidParams(task, u"duplicate channel_id: "_s + channel.channelId);
    ids.insert(channel.channelId);
    const qint64 port = ModelUtils::toInt(QJsonValue(channel.port)).value_or(0);
    if (port < 1 || port > 65535) return controlInvalidParams(task, u"port invalid, must be between 1 and 65535"_s);
    if (!isIpLiteral(channel.address)) return controlInvalidParams(task, u"address invalid, must be a valid IP address"_s);
    const QString endpoint = channel.address + u":"_s + channel.port;
    if (endpoints.contains(endpoint)) return controlInvalidParams(task, u"duplicate remote address: "_s + endpoint);
    endpoints.insert(endpoint);
  }
  return std::nullopt;
}

}  // namespace

HttpRoutes ControlPluginController::getRoutes() {
  return {{u"/api/v1/control/sessions"_s, _querySessions}, {u"/api/v1/control/pluginstate"_s, _queryPluginState}};
}

HttpRoutes ControlPluginController::postRoutes() {
  return {{u"/api/v1/control/connect"_s, _connectPlugin},
          {u"/api/v1/control/disconnect"_s, _disconnectPlugin},
          {u"/api/v1/control/screenshot"_s, _screenShot},
          {u"/api/v1/control/command"_s, _shellCommand},
          {u"/api/v1/control/sshcommand"_s, _sshCommand},
          {u"/api/v1/control/portforward"_s, _portForward}};
}

QCoro::Task<HttpResult> ControlPluginController::_querySessions(HttpRequestTask task) {
  const QString type = ParamParser::parseString(ParamParser::getQueryParams(task), u"type"_s);
  return PluginBridge::_instance().queryConnectingPlugin(type, std::move(task));
}

QCoro::Task<HttpResult> ControlPluginController::_queryPluginState(HttpRequestTask task) {
  const QString sessionId = ParamParser::parseString(ParamParser::getQueryParams(task), u"session_id"_s);
  if (sessionId.isEmpty()) {
    return controlAnswered(RawResponse::fail(task.taskId, 110, u"Invalid params: session_id required"_s));
  }
  return PluginBridge::_instance().queryPluginState(sessionId, std::move(task));
}

QCoro::Task<HttpResult> ControlPluginController::_connectPlugin(HttpRequestTask task) {
  const QJsonObject body = ParamParser::getBodyParams(task);
  const QString remoteId = ParamParser::parseString(body, u"remote_id"_s);
  const QString type = ParamParser::parseString(body, u"type"_s);
  const QString fastcode = ParamParser::parseString(body, u"fastcode"_s);
  if (type.isEmpty()) return controlAnswered(controlInvalidParams(task, u"type required"_s));
  if (PluginTypeUtils::getPluginType(type) == PluginType::unknown) {
    return controlAnswered(RawResponse::fail(task.taskId, 112, u"plugin not found"_s));
  }
  if (remoteId.isEmpty() && fastcode.isEmpty()) return controlAnswered(controlInvalidParams(task, u"remote_id or fastcode required"_s));
  return PluginBridge::_instance().connectPlugin(fastcode, type, remoteId, std::move(task));
}

QCoro::Task<HttpResult> ControlPluginController::_disconnectPlugin(HttpRequestTask task) {
  const QString sessionId = ParamParser::parseString(ParamParser::getBodyParams(task), u"session_id"_s);
  if (std::optional<HttpResult> refused = refuseControlSession(task, sessionId)) return controlAnswered(*refused);
  return PluginBridge::_instance().disconnectPlugin(sessionId, std::move(task));
}

QCoro::Task<HttpResult> ControlPluginController::_screenShot(HttpRequestTask task) {
  const QJsonObject body = ParamParser::getBodyParams(task);
  const QString sessionId = ParamParser::parseString(body, u"session_id"_s);
  if (std::optional<HttpResult> refused = refuseControlSession(task, sessionId)) co_return *refused;
  const ScreenShotEvent event = ScreenShotEvent::fromJson(body);
  const SessionLookup lookup = BridgeSessionHelper::getPluginInfoFromSession(sessionId, task.taskId);
  if (lookup.answer) co_return *lookup.answer;
  const BridgeSessionId session = *lookup.session;
  switch (session.pluginType) {
    case PluginType::desktop:
    case PluginType::desktopWatch: {
      QCoro::Task<HttpResult> shooting = DesktopBridge::_instance().screenShot(event.toMap(), sessionId, std::move(task));
      const HttpResult answer = co_await shooting;
      co_return answer;
    }
    case PluginType::camera: {
      // Not guarded: without a camera window the router answers 500.
      QCoro::Task<qint64> asking =
          SubWindowMessenger::getPluginState(session.isFastCode(), PluginType::camera, session.remoteId());
      const qint64 state = co_await asking;
      if (state == qint64(PluginState::notFoundCamera)) {
        co_return RawResponse::fail(task.taskId, 1101, u"not found camera"_s);
      }
      QCoro::Task<HttpResult> shooting = CameraBridge::_instance().screenShot(event.toMap(), sessionId, std::move(task));
      const HttpResult answer = co_await shooting;
      co_return answer;
    }
    default:
      co_return RawResponse::fail(task.taskId, 1102, u"plugin not support"_s);
  }
}

QCoro::Task<HttpResult> ControlPluginController::_shellCommand(HttpRequestTask task) {
  const QJsonObject body = ParamParser::getBodyParams(task);
  const QString sessionId = ParamParser::parseString(body, u"session_id"_s);
  if (std::optional<HttpResult> refused = refuseControlSession(task, sessionId)) co_return *refused;
  const ShellCommandEvent event = ShellCommandEvent::fromJson(body);
  QCoro::Task<HttpResult> running = CmdBridge::_instance().shellCommand(event.toMap(), sessionId, std::move(task));
  const HttpResult answer = co_await running;
  co_return answer;
}

QCoro::Task<HttpResult> ControlPluginController::_sshCommand(HttpRequestTask task) {
  const QJsonObject body = ParamParser::getBodyParams(task);
  const QString sessionId = ParamParser::parseString(body, u"session_id"_s);
  if (std::optional<HttpResult> refused = refuseControlSession(task, sessionId)) co_return *refused;
  const SshCommandEvent event = SshCommandEvent::fromJson(body);
  QCoro::Task<HttpResult> running = SshBridge::_instance().shellCommand(event.toMap(), sessionId, std::move(task));
  const HttpResult answer = co_await running;
  co_return answer;
}

QCoro::Task<HttpResult> ControlPluginController::_portForward(HttpRequestTask task) {
  const QJsonObject body = ParamParser::getBodyParams(task);
  const QString sessionId = ParamParser::parseString(body, u"session_id"_s);
  if (std::optional<HttpResult> refused = refuseControlSession(task, sessionId)) co_return *refused;
  const PortForwardEvent event = PortForwardEvent::fromJson(body);
  if (std::optional<HttpResult> refused = refuseChannels(task, event.channels)) co_return *refused;
  QCoro::Task<HttpResult> running =
      PortForwardBridge::_instance().portForward(event.toMap(), sessionId, std::move(task));
  const HttpResult answer = co_await running;
  co_return answer;
}
