#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "http_request_task.h"
#include "http_result.h"
#include "remote_file_op_result.h"

// Sends the file routes' commands to the file session window ("RemoteFileCommand") and maps its
// answers: a list of entries or transfers, or the map of a RemoteFileOpResult. Holds no state.
class FileBridge final {
 public:
  static FileBridge& _instance();

  QCoro::Task<HttpResult> enumFile(QCborMap requestMap, QString sessionId, HttpRequestTask task);
  QCoro::Task<HttpResult> transferState(QCborMap requestMap, QString sessionId, HttpRequestTask task);
  QCoro::Task<HttpResult> createFile(QCborMap requestMap, QString sessionId, HttpRequestTask task);
  QCoro::Task<HttpResult> removeFile(QCborMap requestMap, QString sessionId, HttpRequestTask task);
  QCoro::Task<HttpResult> renameFile(QCborMap requestMap, QString sessionId, HttpRequestTask task);
  QCoro::Task<HttpResult> transferFile(QCborMap requestMap, QString sessionId, HttpRequestTask task);
  QCoro::Task<HttpResult> transferCancel(QCborMap requestMap, QString sessionId, HttpRequestTask task);

  // The code of a failed result: the status's own, else the route's.
  static int failCode(RemoteFileOpStatus status, int routeCode);

 private:
  FileBridge() = default;
};
