#include "remote_window_message_dispatch.h"

#include <QtCore/QTimer>

#include <qcoro/qcorotimer.h>

#include <stdexcept>

#include "app_sub_windows_listener_manager.h"
#include "exception_text.h"
#include "pexa_map.h"
#include "plugin_type.h"
#include "remote_window_services.h"
#include "sub_response_exception.h"
#include "ui_event_bus.h"
#include "vn_logger.h"
#include "window_message_sender.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Dispatch = RemoteWindowMessageDispatch;

RemoteWindowServices& services() { return RemoteWindowServices::instance(); }

const QCborValue kNoSessionAnswer(QCborValue::Null);

// "pluginType" is optional; present, it must name a feature kind, or the handler fails.
std::optional<PluginType> pluginTypeOf(const QCborMap& payload) {
  const QCborValue value = payload.value(u"pluginType"_s);
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  const qint64 index = PexaMap(payload).safeIntValue(u"pluginType"_s);
  if (!value.isInteger() || index < 0 || index >= kPluginTypeCount) {
    throw std::out_of_range("pluginType is no feature type");
  }
  return PluginType(index);
}

WindowMethod command(const QString& feature) {
  return [feature](QCborMap payload) { return Dispatch::_runMethodRemoteRequest(feature, std::move(payload)); };
}

// Only plain values go back; anything else counts as no answer.
QCborValue answerValue(const QCborValue& result) {
  if (result.isString() || result.isMap() || result.isArray() || result.isBool() || result.isInteger()) {
    return result;
  }
  return kNoSessionAnswer;
}

}  // namespace

void RemoteWindowMessageDispatch::initListener() {
  AppSubWindowsListenerManager& table = AppSubWindowsListenerManager::share();
  const QList<std::pair<QString, WindowMethod>> handlers = {
      {u"CountOfPluginConnector"_s, _runMethodCountOfPluginConnector},
      {u"ClosePluginConnector"_s, _runMethodDisconnectPluginConnector},
      {u"ClosePluginTypeConnector"_s, _runMethodDisconnectPluginTypeConnector},
      {u"WillTerminate"_s, _runMethodWillTerminate},
      {u"GetPluginState"_s, _runMethodGetPluginState},
      {u"GetPluginError"_s, _runMethodGetPluginError},
      {u"SendCreditFirstApp"_s, _runMethodSendCreditFirstApp},
      {u"RemoteDesktopCommand"_s, command(u"desktop"_s)},
      {u"CancelChangeControlRequest"_s, _runMethodCancelChangeControlRequest},
      {u"RemoteCameraCommand"_s, command(u"camera"_s)},
      {u"RemoteCmdCommand"_s, command(u"cmd2"_s)},
      {u"RemoteSshCommand"_s, command(u"ssh"_s)},
      {u"RemotePortForwardCommand"_s, command(u"port_forward"_s)},
      {u"RemoteFileCommand"_s, command(u"file"_s)},
  };
  for (const auto& [name, handler] : handlers) table.addMethodListener(name, handler);
}

QCoro::Task<QCborValue> RemoteWindowMessageDispatch::_runMethodCountOfPluginConnector(QCborMap) {
  co_return services().countOfPluginConnectors();
}

QCoro::Task<QCborValue> RemoteWindowMessageDispatch::_runMethodDisconnectPluginConnector(
    QCborMap payload) {
  const PexaMap map(payload);
  const QString remoteId = map.safeStringValue(u"remoteId"_s);
  const bool removePlugin = map.safeBoolValue(u"removePlugin"_s);
  const qint64 errorMsg = map.safeIntValue(u"errorMsg"_s);
  if (remoteId.isEmpty()) {
    // Whatever "pluginType" says: no host named means every connection of the window.
    services().disconnectAll(removePlugin, errorMsg);
  } else {
    services().disconnectWithHostCode(pluginTypeOf(payload), remoteId, removePlugin, errorMsg);
  }
  co_return kNoSessionAnswer;
}

QCoro::Task<QCborValue> RemoteWindowMessageDispatch::_runMethodDisconnectPluginTypeConnector(
    QCborMap payload) {
  const PexaMap map(payload);
  if (const std::optional<PluginType> type = pluginTypeOf(payload)) {
    services().disconnectWithPluginType(map.safeIntValue(u"showErrorMsg"_s), *type,
                                        map.safeBoolValue(u"removePlugin"_s));
  }
  co_return kNoSessionAnswer;
}

QCoro::Task<QCborValue> RemoteWindowMessageDispatch::_runMethodWillTerminate(QCborMap) {
  // On the next turn of the event loop, and answered only after it ran, so that the main window
  // closes the window once the core is released.
  QTimer turn;
  turn.setSingleShot(true);
  turn.start(0);
  co_await turn;
  services().uninit();
  co_return kNoSessionAnswer;
}

QCoro::Task<QCborValue> RemoteWindowMessageDispatch::_runMethodGetPluginState(QCborMap payload) {
  const std::optional<PluginType> type = pluginTypeOf(payload);
  if (!type) co_return int(PluginState::init);
  co_return int(services().state(*type, PexaMap(payload).safeStringValue(u"remoteId"_s)));
}

QCoro::Task<QCborValue> RemoteWindowMessageDispatch::_runMethodGetPluginError(QCborMap payload) {
  const std::optional<PluginType> type = pluginTypeOf(payload);
  if (!type) co_return QString();
  co_return services().errorText(*type, PexaMap(payload).safeStringValue(u"remoteId"_s));
}

QCoro::Task<QCborValue> RemoteWindowMessageDispatch::_runMethodSendCreditFirstApp(QCborMap) {
  services().sendCreditFirstAppToPlugin();
  co_return kNoSessionAnswer;
}

QCoro::Task<QCborValue> RemoteWindowMessageDispatch::_runMethodCancelChangeControlRequest(
    QCborMap payload) {
  const QString remoteId = PexaMap(payload).safeStringValue(u"remoteId"_s);
  if (remoteId.isEmpty()) co_return false;
  co_return services().cancelChangeControl(remoteId).value_or(false);
}

QCoro::Task<QCborValue> RemoteWindowMessageDispatch::_runMethodRemoteRequest(QString feature,
                                                                             QCborMap payload) {
  // These commands come from the main window's tool server; another engine must not open
  // channels or drive this session through them. Read before the first wait.
  const qint64 sender = currentWindowMessageSender();
  if (sender != 0) {
    VnLogger::warning(u"[remote_window_message_dispatch] [_runMethodRemoteRequest] refused the "_s + feature +
                      u" command of window "_s + QString::number(sender));
    throw SubResponseException(u"only the main window may send this command"_s);
  }
  QString failure;
  try {
    const PexaMap map(payload);
    const qint64 index = map.safeIntValue(u"eventType"_s);
    const qint64 timeout = map.safeIntValue(u"timeout"_s);
    const std::optional<VNUIEventType> type = uiEventTypeAt(index);
    if (!type) throw UIEventError(u"eventType "_s + QString::number(index) + u" is no UI event"_s);
    const qint64 seconds = timeout > 0 ? timeout : kDefaultTimeoutSeconds;
    auto fired = UIEventBus::share().fireAndWait(VNUIEvent{feature, *type, payload}, seconds * 1000);
    const QCborValue result = co_await std::move(fired);
    co_return answerValue(result);
  } catch (...) {
    failure = vn::tool::exceptionText(std::current_exception());
  }
  // No stack trace exists here to print; the line keeps its shape.
  VnLogger::error(u"RemoteWindowMessageDispatch _runMethodRemoteRequest error: "_s + failure +
                  u", stackTrace: "_s);
  throw SubResponseException(failure);
}
