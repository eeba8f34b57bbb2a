#include "ssh_bridge.h"

#include <QtCore/QJsonObject>

#include "execute_task_helper.h"
#include "raw_response.h"

using namespace Qt::Literals::StringLiterals;

SshBridge& SshBridge::_instance() {
  static SshBridge bridge;
  return bridge;
}

QCoro::Task<HttpResult> SshBridge::shellCommand(QCborMap requestMap, QString sessionId, HttpRequestTask task) {
  const QString taskId = task.taskId;
  AnswerMapper mapper = [taskId](const QCborValue& answer) {
    const QString output = answer.toString();
    if (output.isEmpty()) return RawResponse::fail(taskId, 115, u"execute shell failed"_s);
    return RawResponse::success(taskId, u"execute shell success"_s,
                                QJsonObject{{u"exit_code"_s, 0}, {u"std_out"_s, output}, {u"std_err"_s, QString()}});
  };
  return ExecuteTaskHelper::executePluginCommand(std::move(mapper), SubAnswerType::text, u"shell command"_s, u"RemoteSshCommand"_s,
                                                 std::move(requestMap), std::move(sessionId), std::move(task));
}
