#include "file_controller.h"

#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <optional>

#include "bridge_path_helper.h"
#include "file_bridge.h"
#include "file_events.h"
#include "file_transfer_events.h"
#include "param_parser.h"
#include "raw_response.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<HttpResult> fileAnswered(HttpResult result) { co_return result; }

HttpResult fileInvalidParams(const HttpRequestTask& task, const QString& what) {
  return RawResponse::fail(task.taskId, 101, u"Invalid params: "_s + what);
}

HttpResult fileNoSession(const HttpRequestTask& task) {
  return RawResponse::fail(task.taskId, 110, u"Invalid params: session_id required"_s);
}

QString fileParam(const QJsonObject& params, const QString& key) { return ParamParser::parseString(params, key); }

}  // namespace

HttpRoutes FileController::getRoutes() {
  return {{u"/api/v1/control/file/list"_s, _list}, {u"/api/v1/control/file/transfer/state"_s, _transferState}};
}

HttpRoutes FileController::postRoutes() {
  return {{u"/api/v1/control/file/mkdir"_s, _mkdir},
          {u"/api/v1/control/file/remove"_s, _removeFile},
          {u"/api/v1/control/file/rename"_s, _renameFile},
          {u"/api/v1/control/file/transfer"_s, _transferFile},
          {u"/api/v1/control/file/transfer/cancel"_s, _transferCancel}};
}

QCoro::Task<HttpResult> FileController::_list(HttpRequestTask task) {
  const QJsonObject params = ParamParser::getQueryParams(task);
  ListFileEvent event;
  event.sessionId = fileParam(params, u"session_id"_s);
  if (event.sessionId.isEmpty()) return fileAnswered(fileNoSession(task));
  event.path = fileParam(params, u"path"_s);
  // The remote desktop folder.
  if (event.path.isEmpty()) event.path = u"#desktop"_s;
  event.limit = ParamParser::parseNullInt(params, u"limit"_s);
  event.keyword = ParamParser::parseNullString(params, u"keyword"_s);
  const QString sessionId = event.sessionId;
  return FileBridge::_instance().enumFile(event.toMap(), sessionId, std::move(task));
}

QCoro::Task<HttpResult> FileController::_transferState(HttpRequestTask task) {
  const QJsonObject params = ParamParser::getQueryParams(task);
  const FileTransferStateEvent event{fileParam(params, u"session_id"_s), fileParam(params, u"transfer_id"_s)};
  if (event.sessionId.isEmpty()) return fileAnswered(fileNoSession(task));
  if (event.transferId.isEmpty()) return fileAnswered(fileInvalidParams(task, u"transfer_id required"_s));
  return FileBridge::_instance().transferState(event.toPayload(), event.sessionId, std::move(task));
}

QCoro::Task<HttpResult> FileController::_mkdir(HttpRequestTask task) {
  const QJsonObject params = ParamParser::getBodyParams(task);
  const MkdirEvent event{fileParam(params, u"session_id"_s), fileParam(params, u"path"_s), fileParam(params, u"name"_s)};
  if (event.sessionId.isEmpty()) return fileAnswered(fileNoSession(task));
  if (event.path.isEmpty()) return fileAnswered(fileInvalidParams(task, u"path required"_s));
  if (event.name.isEmpty()) return fileAnswered(fileInvalidParams(task, u"name required"_s));
  return FileBridge::_instance().createFile(event.toMap(), event.sessionId, std::move(task));
}

QCoro::Task<HttpResult> FileController::_removeFile(HttpRequestTask task) {
  const QJsonObject params = ParamParser::getBodyParams(task);
  const DeleteFileEvent event{fileParam(params, u"session_id"_s), fileParam(params, u"path"_s),
                              ParamParser::parseBool(params, u"recursive"_s)};
  if (event.sessionId.isEmpty()) return fileAnswered(fileNoSession(task));
  if (event.path.isEmpty()) return fileAnswered(fileInvalidParams(task, u"path required"_s));
  return FileBridge::_instance().removeFile(event.toMap(), event.sessionId, std::move(task));
}

QCoro::Task<HttpResult> FileController::_renameFile(HttpRequestTask task) {
  const QJsonObject params = ParamParser::getBodyParams(task);
  const RenameFileEvent event{fileParam(params, u"session_id"_s), fileParam(params, u"path"_s), fileParam(params, u"new_name"_s)};
  if (event.sessionId.isEmpty()) return fileAnswered(fileNoSession(task));
  if (event.path.isEmpty()) return fileAnswered(fileInvalidParams(task, u"path required"_s));
  if (event.newName.isEmpty()) return fileAnswered(fileInvalidParams(task, u"new_name required"_s));
  return FileBridge::_instance().renameFile(event.toMap(), event.sessionId, std::move(task));
}

QCoro::Task<HttpResult> FileController::_transferFile(HttpRequestTask task) {
  const QJsonObject params = ParamParser::getBodyParams(task);
  const QString sessionId = fileParam(params, u"session_id"_s);
  if (sessionId.isEmpty()) return fileAnswered(fileNoSession(task));
  const QString transferType = fileParam(params, u"transfer_type"_s);
  if (transferType.isEmpty()) return fileAnswered(fileInvalidParams(task, u"transfer_type required"_s));
  static const QStringList kTypes{u"up"_s, u"upload"_s, u"down"_s, u"download"_s};
  if (!kTypes.contains(transferType)) return fileAnswered(fileInvalidParams(task, u"transfer_type"_s));
  const QString localPath = fileParam(params, u"local_path"_s);
  if (localPath.isEmpty()) return fileAnswered(fileInvalidParams(task, u"local_path required"_s));
  const QString remotePath = fileParam(params, u"remote_path"_s);
  if (remotePath.isEmpty()) return fileAnswered(fileInvalidParams(task, u"remote_path required"_s));
  const std::optional<bool> override = ParamParser::parseNullBool(params, u"override"_s);
  if (!override) return fileAnswered(fileInvalidParams(task, u"override required"_s));
  if (!BridgePathHelper::isAbsolutePathValid(remotePath)) {
    return fileAnswered(fileInvalidParams(task, u"remote_path must be absolute"_s));
  }
  if (!BridgePathHelper::isAbsolutePathValid(localPath)) {
    return fileAnswered(fileInvalidParams(task, u"local_path must be absolute"_s));
  }
  const FileTransferFileEvent event{sessionId, localPath, remotePath, *override, transferType};
  return FileBridge::_instance().transferFile(event.toPayload(), sessionId, std::move(task));
}

QCoro::Task<HttpResult> FileController::_transferCancel(HttpRequestTask task) {
  const QJsonObject params = ParamParser::getBodyParams(task);
  const FileTransferCancelEvent event{fileParam(params, u"session_id"_s), fileParam(params, u"transfer_id"_s)};
  if (event.sessionId.isEmpty()) return fileAnswered(fileNoSession(task));
  if (event.transferId.isEmpty()) return fileAnswered(fileInvalidParams(task, u"transfer_id required"_s));
  return FileBridge::_instance().transferCancel(event.toPayload(), event.sessionId, std::move(task));
}
