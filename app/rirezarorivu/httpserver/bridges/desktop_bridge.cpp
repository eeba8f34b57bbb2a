#include "desktop_bridge.h"

#include <QtCore/QJsonObject>

#include <memory>

#include "bridge_host_helper.h"
#include "bridge_plugin_helper.h"
#include "exception_text.h"
#include "execute_task_helper.h"
#include "raw_response.h"
#include "sub_window_messenger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kDesktopMessage = u"RemoteDesktopCommand"_s;

HttpResult outsideTaskFailure(const QString& taskId, const QString& text) {
  VnLogger::debug(text + u": "_s + vn::tool::exceptionText(std::current_exception()) + u"\n"_s);
  return RawResponse::error(taskId, 500, text, 500);
}

}  // namespace

DesktopBridge& DesktopBridge::_instance() {
  static DesktopBridge bridge;
  return bridge;
}

QCoro::Task<HttpResult> DesktopBridge::openDesktop(QString remoteId, HttpRequestTask task) {
  try {
    QCoro::Task<HostLookup> looking = BridgeHostHelper::getHost(remoteId, task.taskId, false, false, true);
    const HostLookup found = co_await looking;
    if (found.answer) co_return *found.answer;
    const std::shared_ptr<VNHost> host = found.host;
    const QString taskId = task.taskId;
    PluginTask plugin;
    plugin.action = [host, taskId]() { return BridgePluginHelper::openPlugin(host, false, PluginType::desktop, taskId); };
    plugin.failMessage = u"open desktop failed"_s;
    plugin.host = host;
    plugin.isFastCode = false;
    plugin.pluginName = u"desktop"_s;
    plugin.successMessage = u"open desktop success"_s;
    plugin.taskId = taskId;
    plugin.timeoutSeconds = task.timeout;
    plugin.getPluginState = [remoteId](QString, PluginType, QString windowId, bool) {
      return SubWindowMessenger::getPluginState(false, PluginType::desktop, remoteId, windowId);
    };
    QCoro::Task<HttpResult> running = ExecuteTaskHelper::executePluginTask(std::move(plugin));
    const HttpResult answer = co_await running;
    co_return answer;
  } catch (...) {
    co_return outsideTaskFailure(task.taskId, u"open desktop failed"_s);
  }
}

QCoro::Task<HttpResult> DesktopBridge::closeDesktop(QString remoteId, HttpRequestTask task) {
  try {
    QCoro::Task<HostLookup> looking = BridgeHostHelper::getHost(remoteId, task.taskId, false, false, true);
    const HostLookup found = co_await looking;
    if (found.answer) co_return *found.answer;
    const std::shared_ptr<VNHost> host = found.host;
    const QString taskId = task.taskId;
    PluginTask plugin;
    plugin.action = [host, taskId]() { return BridgePluginHelper::closePlugin(host, PluginType::desktop, taskId); };
    plugin.failMessage = u"close desktop failed"_s;
    plugin.host = host;
    plugin.isFastCode = false;
    plugin.pluginName = u"desktop"_s;
    plugin.successMessage = u"close desktop success"_s;
    plugin.taskId = taskId;
    plugin.timeoutSeconds = task.timeout;
    QCoro::Task<HttpResult> running = ExecuteTaskHelper::executePluginTask(std::move(plugin));
    const HttpResult answer = co_await running;
    co_return answer;
  } catch (...) {
    co_return outsideTaskFailure(task.taskId, u"close desktop failed"_s);
  }
}

QCoro::Task<HttpResult> DesktopBridge::desktopCommand(QString commandName, QCborMap requestMap, QString sessionId,
                                                      HttpRequestTask task) {
  const QString taskId = task.taskId;
  AnswerMapper mapper = [taskId, commandName](const QCborValue& answer) {
    if (answer.isBool() && answer.toBool()) return RawResponse::success(taskId, commandName + u" success"_s);
    return RawResponse::fail(taskId, 114, commandName + u" failed"_s);
  };
  return ExecuteTaskHelper::executePluginCommand(std::move(mapper), SubAnswerType::boolean, commandName,
                                                 kDesktopMessage, std::move(requestMap), std::move(sessionId),
                                                 std::move(task));
}

QCoro::Task<HttpResult> DesktopBridge::pasteText(QCborMap requestMap, QString sessionId, HttpRequestTask task) {
  const QString taskId = task.taskId;
  AnswerMapper mapper = [taskId](const QCborValue& answer) {
    const qint64 value = answer.toInteger();
    if (value == 1) return RawResponse::success(taskId, u"paste text success"_s);
    if (value == -1) return RawResponse::fail(taskId, 117, u"paste text permission denied"_s);
    return RawResponse::fail(taskId, 116, u"paste text failed"_s);
  };
  return ExecuteTaskHelper::executePluginCommand(std::move(mapper), SubAnswerType::integer, u"paste text"_s,
                                                 kDesktopMessage, std::move(requestMap), std::move(sessionId),
                                                 std::move(task));
}

QCoro::Task<HttpResult> DesktopBridge::screenShot(QCborMap requestMap, QString sessionId, HttpRequestTask task) {
  const QString taskId = task.taskId;
  AnswerMapper mapper = [taskId](const QCborValue& answer) {
    const QString path = answer.toString();
    if (path.isEmpty()) return RawResponse::fail(taskId, 113, u"screen shot failed"_s);
    return RawResponse::success(taskId, u"screen shot success"_s, QJsonObject{{u"image_path"_s, path}});
  };
  return ExecuteTaskHelper::executePluginCommand(std::move(mapper), SubAnswerType::text, u"screen shot"_s,
                                                 kDesktopMessage, std::move(requestMap), std::move(sessionId),
                                                 std::move(task));
}
