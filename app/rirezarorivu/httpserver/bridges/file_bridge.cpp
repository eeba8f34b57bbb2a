#include "file_bridge.h"

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include "execute_task_helper.h"
#include "raw_response.h"
#include "remote_file_op_result.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFileMessage = u"RemoteFileCommand"_s;

QCoro::Task<HttpResult> listCommand(QString name, QString successText, QString listKey, QCborMap requestMap,
                                    QString sessionId, HttpRequestTask task) {
  const QString taskId = task.taskId;
  AnswerMapper mapper = [taskId, successText, listKey](const QCborValue& answer) {
    QJsonArray entries;
    const QCborArray list = answer.toArray();
    for (const QCborValue& element : list) entries.append(element.toMap().toJsonObject());
    return RawResponse::success(taskId, successText,
                                QJsonObject{{u"total"_s, qint64(entries.size())}, {listKey, entries}});
  };
  QCoro::Task<HttpResult> running = ExecuteTaskHelper::executePluginCommand(
      std::move(mapper), SubAnswerType::list, name, kFileMessage, std::move(requestMap), std::move(sessionId),
      std::move(task));
  const HttpResult answer = co_await running;
  co_return answer;
}

QCoro::Task<HttpResult> resultCommand(QString name, int routeCode, QCborMap requestMap, QString sessionId,
                                      HttpRequestTask task) {
  const QString taskId = task.taskId;
  AnswerMapper mapper = [taskId, routeCode](const QCborValue& answer) {
    const RemoteFileOpResult result = RemoteFileOpResult::fromMap(answer.toMap());
    if (result.status == RemoteFileOpStatus::success) {
      return RawResponse::success(taskId, result.message, result.data.toJsonObject());
    }
    return RawResponse::fail(taskId, FileBridge::failCode(result.status, routeCode), result.message);
  };
  QCoro::Task<HttpResult> running = ExecuteTaskHelper::executePluginCommand(
      std::move(mapper), SubAnswerType::map, name, kFileMessage, std::move(requestMap), std::move(sessionId),
      std::move(task));
  const HttpResult answer = co_await running;
  co_return answer;
}

}  // namespace

FileBridge& FileBridge::_instance() {
  static FileBridge bridge;
  return bridge;
}

int FileBridge::failCode(RemoteFileOpStatus status, int routeCode) {
  switch (status) {
    case RemoteFileOpStatus::fileAlreadyExist:
      return 1118;
    case RemoteFileOpStatus::fileNotFound:
      return 1119;
    case RemoteFileOpStatus::localFileNotExist:
      return 1120;
    case RemoteFileOpStatus::remoteFileNotExist:
      return 1121;
    case RemoteFileOpStatus::transferIdNotFound:
      return 1122;
    default:
      return routeCode;
  }
}

QCoro::Task<HttpResult> FileBridge::enumFile(QCborMap requestMap, QString sessionId, HttpRequestTask task) {
  return listCommand(u"list file"_s, u"list file success"_s, u"files"_s, std::move(requestMap), std::move(sessionId),
                     std::move(task));
}

QCoro::Task<HttpResult> FileBridge::transferState(QCborMap requestMap, QString sessionId, HttpRequestTask task) {
  return listCommand(u"transfer state"_s, u"transfer state success"_s, u"transfers"_s, std::move(requestMap),
                     std::move(sessionId), std::move(task));
}

QCoro::Task<HttpResult> FileBridge::createFile(QCborMap requestMap, QString sessionId, HttpRequestTask task) {
  return resultCommand(u"mkdir"_s, 1112, std::move(requestMap), std::move(sessionId), std::move(task));
}

QCoro::Task<HttpResult> FileBridge::renameFile(QCborMap requestMap, QString sessionId, HttpRequestTask task) {
  return resultCommand(u"rename file"_s, 1113, std::move(requestMap), std::move(sessionId), std::move(task));
}

QCoro::Task<HttpResult> FileBridge::removeFile(QCborMap requestMap, QString sessionId, HttpRequestTask task) {
  return resultCommand(u"remove file"_s, 1114, std::move(requestMap), std::move(sessionId), std::move(task));
}

QCoro::Task<HttpResult> FileBridge::transferFile(QCborMap requestMap, QString sessionId, HttpRequestTask task) {
  return resultCommand(u"transfer file"_s, 1115, std::move(requestMap), std::move(sessionId), std::move(task));
}

QCoro::Task<HttpResult> FileBridge::transferCancel(QCborMap requestMap, QString sessionId, HttpRequestTask task) {
  return resultCommand(u"transfer cancel"_s, 1116, std::move(requestMap), std::move(sessionId), std::move(task));
}
