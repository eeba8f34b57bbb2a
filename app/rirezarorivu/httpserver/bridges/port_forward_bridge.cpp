#include "port_forward_bridge.h"

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>

#include "execute_task_helper.h"
#include "raw_response.h"

using namespace Qt::Literals::StringLiterals;

PortForwardBridge& PortForwardBridge::_instance() {
  static PortForwardBridge bridge;
  return bridge;
}

QCoro::Task<HttpResult> PortForwardBridge::portForward(QCborMap requestMap, QString sessionId, HttpRequestTask task) {
  const QString taskId = task.taskId;
  AnswerMapper mapper = [taskId](const QCborValue& answer) {
    const QJsonArray opened = answer.toArray().toJsonArray();
    if (opened.isEmpty()) return RawResponse::fail(taskId, 1100, u"port forward failed"_s);
    return RawResponse::success(taskId, u"port forward success"_s, opened);
  };
  return ExecuteTaskHelper::executePluginCommand(std::move(mapper), SubAnswerType::list, u"port forward"_s, u"RemotePortForwardCommand"_s,
                                                 std::move(requestMap), std::move(sessionId), std::move(task));
}
