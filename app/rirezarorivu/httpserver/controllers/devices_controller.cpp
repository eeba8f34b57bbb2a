#include "devices_controller.h"

#include <optional>

#include "devices_bridge.h"
#include "param_parser.h"
#include "raw_response.h"

using namespace Qt::Literals::StringLiterals;

namespace {

HttpResult missing(const HttpRequestTask& task, const QString& what) {
  return RawResponse::fail(task.taskId, 101, u"Invalid params: "_s + what);
}

QString remoteIdOf(const QJsonObject& params) { return ParamParser::parseString(params, u"remote_id"_s); }

QCoro::Task<HttpResult> answered(HttpResult result) { co_return result; }

}  // namespace

HttpRoutes DevicesController::getRoutes() {
  return {{u"/api/v1/device/list"_s, _listDevice},
          {u"/api/v1/device/search"_s, _searchDevice},
          {u"/api/v1/device/info"_s, _infoDevice}};
}

HttpRoutes DevicesController::postRoutes() {
  return {{u"/api/v1/device/add"_s, _addDevice},           {u"/api/v1/device/remove"_s, _removeDevice},
          {u"/api/v1/device/update"_s, _updateDevice},     {u"/api/v1/device/shutdown"_s, _shutdownDevice},
          {u"/api/v1/device/restart"_s, _restartDevice},   {u"/api/v1/device/wakeup"_s, _wakeupDevice}};
}

QCoro::Task<HttpResult> DevicesController::_listDevice(HttpRequestTask task) {
  return DevicesBridge::instance().listDevice(std::move(task));
}

QCoro::Task<HttpResult> DevicesController::_searchDevice(HttpRequestTask task) {
  const QJsonObject params = ParamParser::getQueryParams(task);
  const QString keyword = ParamParser::parseNullString(params, u"keyword"_s).value_or(QString());
  const qint64 limit = ParamParser::parseInt(params, u"limit"_s);
  return DevicesBridge::instance().searchDevice(keyword, limit, std::move(task));
}

QCoro::Task<HttpResult> DevicesController::_infoDevice(HttpRequestTask task) {
  const QString remoteId = remoteIdOf(ParamParser::getQueryParams(task));
  if (remoteId.isEmpty()) return answered(missing(task, u"remote_id required"_s));
  return DevicesBridge::instance().infoDevice(remoteId, std::move(task));
}

QCoro::Task<HttpResult> DevicesController::_addDevice(HttpRequestTask task) {
  const QJsonObject params = ParamParser::getBodyParams(task);
  const QString name = ParamParser::parseString(params, u"name"_s);
  if (name.isEmpty()) return answered(missing(task, u"name required"_s));
  const QString desc = ParamParser::parseString(params, u"desc"_s);
  return DevicesBridge::instance().addDevice(desc, name, std::move(task));
}

QCoro::Task<HttpResult> DevicesController::_removeDevice(HttpRequestTask task) {
  const QString remoteId = remoteIdOf(ParamParser::getBodyParams(task));
  if (remoteId.isEmpty()) return answered(missing(task, u"remote_id required"_s));
  return DevicesBridge::instance().removeDevice(remoteId, std::move(task));
}

QCoro::Task<HttpResult> DevicesController::_updateDevice(HttpRequestTask task) {
  const QJsonObject params = ParamParser::getBodyParams(task);
  const QString remoteId = remoteIdOf(params);
  if (remoteId.isEmpty()) return answered(missing(task, u"remote_id required"_s));
  const QString name = ParamParser::parseString(params, u"name"_s);
  const QString desc = ParamParser::parseString(params, u"desc"_s);
  if (name.isEmpty() && desc.isEmpty()) return answered(missing(task, u"name required or desc required"_s));
  return DevicesBridge::instance().updateDevice(desc.isEmpty() ? std::nullopt : std::optional<QString>(desc),
                                                name.isEmpty() ? std::nullopt : std::optional<QString>(name),
                                                remoteId, std::move(task));
}

QCoro::Task<HttpResult> DevicesController::_shutdownDevice(HttpRequestTask task) {
  const QString remoteId = remoteIdOf(ParamParser::getBodyParams(task));
  if (remoteId.isEmpty()) return answered(missing(task, u"remote_id required"_s));
  return DevicesBridge::instance().shutdownDevice(remoteId, std::move(task));
}

QCoro::Task<HttpResult> DevicesController::_restartDevice(HttpRequestTask task) {
  const QString remoteId = remoteIdOf(ParamParser::getBodyParams(task));
  if (remoteId.isEmpty()) return answered(missing(task, u"remote_id required"_s));
  return DevicesBridge::instance().restartDevice(remoteId, std::move(task));
}

QCoro::Task<HttpResult> DevicesController::_wakeupDevice(HttpRequestTask task) {
  const QString remoteId = remoteIdOf(ParamParser::getBodyParams(task));
  if (remoteId.isEmpty()) return answered(missing(task, u"remote_id required"_s));
  return DevicesBridge::instance().wakeupDevice(remoteId, std::move(task));
}
