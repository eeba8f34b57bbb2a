#include "camera_bridge.h"

#include <QtCore/QJsonObject>

#include "execute_task_helper.h"
#include "raw_response.h"

using namespace Qt::Literals::StringLiterals;

CameraBridge& CameraBridge::_instance() {
  static CameraBridge bridge;
  return bridge;
}

QCoro::Task<HttpResult> CameraBridge::screenShot(QCborMap requestMap, QString sessionId, HttpRequestTask task) {
  const QString taskId = task.taskId;
  AnswerMapper mapper = [taskId](const QCborValue& answer) {
    const QString path = answer.toString();
    if (path.isEmpty()) return RawResponse::fail(taskId, 113, u"screen shot failed"_s);
    return RawResponse::success(taskId, u"screen shot success"_s, QJsonObject{{u"image_path"_s, path}});
  };
  return ExecuteTaskHelper::executePluginCommand(std::move(mapper), SubAnswerType::text, u"screen shot"_s, u"RemoteCameraCommand"_s,
                                                 std::move(requestMap), std::move(sessionId), std::move(task));
}
