#include "qfl_fnc_executor.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>
#include <QtCore/QStringList>
#include <QtCore/QThread>

#include <qcoro/qcorosignal.h>

#include <exception>
#include <stdexcept>
#include <utility>

#include "native_utf8.h"
#include "p_http_error.h"
#include "pexa_http.h"
#include "plugin_store_services.h"
#include "remote_plugin_api_error_helper.h"
#include "remote_plugin_task_request.h"
#include "vn_http.h"
#include "vn_logger.h"
#include "vn_rpc_client_dynamic_lib.h"
#include "vn_rpc_client_interface.h"
#include "vn_rpc_client_runtime.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kReceiveTimeoutMs = 60'000;

QString fieldText(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Bool:
      return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Null:
      return u"null"_s;
    case QJsonValue::Double: {
      const double d = value.toDouble();
      const auto asInt = static_cast<qint64>(d);
      return static_cast<double>(asInt) == d ? QString::number(asInt) : QString::number(d, 'g', 17);
    }
    case QJsonValue::Object:
      return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
      return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Undefined:
      break;
  }
  return {};
}

void setField(QList<QPair<QString, QString>>& fields, const QString& key, const QString& value) {
  for (auto& field : fields) {
    if (field.first == key) {
      field.second = value;
      return;
    }
  }
  fields.append({key, value});
}

// Qt indents by four spaces; the relay's reply is given back with two.
QString twoSpaceJson(const QJsonDocument& document) {
  const QStringList lines = QString::fromUtf8(document.toJson(QJsonDocument::Indented)).split(u'\n');
  QStringList out;
  for (const QString& line : lines) {
    qsizetype spaces = 0;
    while (spaces < line.size() && line.at(spaces) == u' ') ++spaces;
    out.append(line.mid(spaces / 2));
  }
  while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out.join(u'\n');
}

QString bodyText(const QCborValue& data) {
  const QJsonValue json = data.toJsonValue();
  if (json.isObject()) return twoSpaceJson(QJsonDocument(json.toObject()));
  if (json.isArray()) return twoSpaceJson(QJsonDocument(json.toArray()));
  // A scalar body: its JSON form.
  const QString wrapped = QString::fromUtf8(QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact));
  return wrapped.mid(1, wrapped.size() - 2);
}

using NativeCall = vn::c_adapter::NativeFunction<char*(uint32_t, const char*)> VNRpcClientInterface::*;

std::optional<NativeCall> nativeCallOf(const QString& method) {
  if (method == u"qfl.start"_s) return &VNRpcClientInterface::plugin_start_qfl;
  if (method == u"qfl.stop"_s) return &VNRpcClientInterface::plugin_stop_qfl;
  if (method == u"qfl.state"_s) return &VNRpcClientInterface::plugin_state_qfl;
  if (method == u"fnc.start"_s) return &VNRpcClientInterface::plugin_start_fnc;
  if (method == u"fnc.stop"_s) return &VNRpcClientInterface::plugin_stop_fnc;
  if (method == u"fnc.mapping.create"_s) return &VNRpcClientInterface::plugin_mapping_create_fnc;
  if (method == u"fnc.mapping.list"_s) return &VNRpcClientInterface::plugin_mapping_list_fnc;
  if (method == u"fnc.mapping.update"_s) return &VNRpcClientInterface::plugin_mapping_update_fnc;
  if (method == u"fnc.mapping.delete"_s) return &VNRpcClientInterface::plugin_mapping_delete_fnc;
  return std::nullopt;
}

}  // namespace

QString qflFncBlockingRpcIsolateEntry(const QVariantMap& message) {
  for (const char* key : {"method", "param", "clientIdx"}) {
    if (!message.contains(QString::fromLatin1(key))) {
      throw std::runtime_error(std::string("missing message value: ") + key);
    }
  }
  const QString method = message.value(u"method"_s).toString();
  const QString param = message.value(u"param"_s).toString();
  const auto clientIdx = static_cast<uint32_t>(message.value(u"clientIdx"_s).toLongLong());
  const std::optional<NativeCall> call = nativeCallOf(method);
  if (!call) return u"unknown method: "_s + method;
  // The library is open in the process already; this binding only looks its symbols up.
  const vn::c_adapter::DynamicLibraryPtr library = vn::c_adapter::VNRpcClientDynamicLib();
  VNRpcClientInterface rpc(library);
  VNRpcClientRuntime runtime(library);
  const vn::c_adapter::NativeUtf8 nativeParam(param);
  char* reply = (rpc.*(*call))(clientIdx, nativeParam.get());
  if (reply == nullptr) return {};
  const QString text = QString::fromUtf8(reply);
  runtime.vn_rpc_client_release_string(reply);
  return text;
}

QflFncExecutor& QflFncExecutor::share() {
  static QflFncExecutor executor;
  return executor;
}

QflFncExecutor::QflFncExecutor() { setServices({}); }

void QflFncExecutor::setServices(QflFncExecutorServices services) {
  if (!services.executeRpc) services.executeRpc = &QflFncExecutor::_executeRpcInBackground;
  if (!services.fire) {
    services.fire = [](std::shared_ptr<BaseRequest> request) { return VNHttp::share().fire(std::move(request)); };
  }
  if (!services.cancel) {
    services.cancel = [](const QString& tag, const QString& reason) { PexaHttp::share().cancel(tag, reason); };
  }
  if (!services.saveCreditPublicKey) {
    services.saveCreditPublicKey = [](const QMap<QString, QString>& keys) {
      PluginStoreServices::instance().saveCreditPublicKey(keys);
    };
  }
  _services = std::move(services);
}

QCoro::Task<PluginExecuteResult> QflFncExecutor::execute(QString method, QString param,
                                                         std::optional<QString> remoteId,
                                                         std::optional<QMap<QString, QString>> authParams,
                                                         std::optional<QString> cancelTag) {
  const PluginDebugMode mode =
      remoteId && !remoteId->isEmpty() ? PluginDebugMode::http : PluginDebugMode::rpc;
  VnLogger::debug(u"[qfl_fnc_executor] [execute] method: "_s + method + u", mode: "_s + toString(mode) +
                  u", remoteId: "_s + remoteId.value_or(u"null"_s));
  QString reply;
  std::optional<QString> failure;
  std::optional<PHttpError> httpError;
  try {
    if (mode == PluginDebugMode::rpc) {
      reply = co_await _services.executeRpc(method, param);
    } else {
      reply = co_await _executeHttp(*remoteId, method, param, authParams, cancelTag);
    }
  } catch (const PHttpError& error) {
    httpError = error;
    failure = error.toString();
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  } catch (...) {
    failure = u"unknown error"_s;
  }
  if (failure) {
    VnLogger::error(u"[qfl_fnc_executor] [execute] execution failed: "_s + *failure);
    const PHttpError* http = httpError ? &*httpError : nullptr;
    const bool canceled = http != nullptr && (http->code == -1) && http->message == u"user cancel"_s;
    co_return PluginExecuteResult::failure(canceled, *failure, u"Error: "_s + *failure,
                                           RemotePluginApiErrorHelper::tipOf(http, *failure),
                                           RemotePluginApiErrorHelper::extractErrorCode(http));
  }

  bool success = true;
  PluginExecuteResult::Data data;
  const bool isFnc = method.startsWith(u"fnc."_s);
  if (isFnc || method.startsWith(u"qfl."_s)) {
    try {
      if (isFnc) {
        const FncRpcResult record = FncRpcResult::fromJson(reply);
        success = record.success;
        data = record;
        VnLogger::debug(u"[qfl_fnc_executor] [execute] parse success: "_s + record.toString());
        _saveCreditKeys(record);
      } else {
        const QflRpcResult record = QflRpcResult::fromJsonString(reply);
        success = record.success;
        data = record;
        VnLogger::debug(u"[qfl_fnc_executor] [execute] parse success: QflRpcResult{success: "_s +
                        (record.success ? u"true"_s : u"false"_s) + u", errorCode: "_s +
                        QString::number(record.errorCode) + u", message: "_s + record.message + u"}"_s);
        _saveCreditKeys(record);
      }
    } catch (const std::exception& error) {
      VnLogger::debug(u"[qfl_fnc_executor] [execute] JSON parse failed (not "_s +
                      (isFnc ? u"FNC"_s : u"QFL"_s) + u" format): "_s + QString::fromUtf8(error.what()));
    }
  }
  co_return PluginExecuteResult::success(std::move(data), reply, success);
}

void QflFncExecutor::_saveCreditKeys(const PluginRpcRecord& record) {
  if (!record.creditVerification) return;
  QMap<QString, QString> keys;
  const QMap<QString, QString>& all = record.creditVerification->creditPublicKey;
  for (auto it = all.cbegin(); it != all.cend(); ++it) {
    if (!it.key().isEmpty() && !it.value().isEmpty()) keys.insert(it.key(), it.value());
  }
  if (keys.isEmpty()) return;
  _services.saveCreditPublicKey(keys);
  VnLogger::debug(u"[qfl_fnc_executor] [_saveCreditKeys] save credit keys: ["_s + keys.keys().join(u", "_s) +
                  u"]"_s);
}

void QflFncExecutor::cancelRequest(const QString& cancelTag) {
  if (cancelTag.isEmpty()) return;
  VnLogger::debug(u"[qfl_fnc_executor] [cancelRequest] cancelTag: "_s + cancelTag);
  share()._services.cancel(cancelTag, u"user cancel"_s);
}

QCoro::Task<QString> QflFncExecutor::_executeRpcInBackground(QString method, QString param) {
  const qint64 clientIdx = VNRpcclientMgr::share().clientIdx();
  VnLogger::debug(u"[qfl_fnc_executor] [_executeRpcInBackground] method: "_s + method + u", clientIdx: "_s +
                  QString::number(clientIdx));
  // Only the three plain values go to the worker and only the reply text comes back.
  const QVariantMap message{{u"method"_s, method}, {u"param"_s, param}, {u"clientIdx"_s, clientIdx}};
  auto outcome = std::make_shared<std::pair<std::optional<QString>, QString>>();
  std::unique_ptr<QThread> worker(QThread::create([message, outcome] {
    try {
      outcome->first = qflFncBlockingRpcIsolateEntry(message);
    } catch (const std::exception& error) {
      outcome->second = QString::fromUtf8(error.what());
    } catch (...) {
      outcome->second = u"unknown error"_s;
    }
  }));
  QThread* thread = worker.get();
  thread->start();
  if (!thread->isFinished()) co_await qCoro(thread, &QThread::finished);
  thread->wait();
  if (outcome->first) co_return *outcome->first;
  VnLogger::error(u"[qfl_fnc_executor] [_executeRpcInBackground] isolate failed, fallback main: "_s +
                  outcome->second);
  co_return _executeRpc(method, param);
}

QString QflFncExecutor::_executeRpc(const QString& method, const QString& param) {
  VnLogger::debug(u"[qfl_fnc_executor] [_executeRpc] method: "_s + method + u", param: "_s + param);
  VNRpcclientMgr& mgr = VNRpcclientMgr::share();
  if (method == u"qfl.start"_s) return mgr.pluginStartQfl(param);
  if (method == u"qfl.stop"_s) return mgr.pluginStopQfl(param);
  if (method == u"qfl.state"_s) return mgr.pluginStateQfl(param);
  if (method == u"fnc.start"_s) return mgr.pluginStartFnc(param);
  if (method == u"fnc.stop"_s) return mgr.pluginStopFnc(param);
  if (method == u"fnc.mapping.create"_s) return mgr.pluginMappingCreateFnc(param);
  if (method == u"fnc.mapping.list"_s) return mgr.pluginMappingListFnc(param);
  if (method == u"fnc.mapping.update"_s) return mgr.pluginMappingUpdateFnc(param);
  if (method == u"fnc.mapping.delete"_s) return mgr.pluginMappingDeleteFnc(param);
  return u"unknown method: "_s + method;
}

QList<QPair<QString, QString>> QflFncExecutor::buildFormFields(
    const QString& remoteId, const QString& method, const QString& param,
    const std::optional<QMap<QString, QString>>& authParams) {
  QList<QPair<QString, QString>> fields{{u"method"_s, method}, {u"remote_id"_s, remoteId}};
  if (!param.isEmpty() && param != u"{}"_s) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(u"["_s.append(param).append(u']').toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1) {
      throw std::runtime_error("FormatException: " + error.errorString().toStdString());
    }
    const QJsonValue value = document.array().at(0);
    if (value.isObject()) {
      const QJsonObject object = value.toObject();
      // QJsonObject sorts its keys; the members go out in the order the caller wrote them.
      const QStringList order = vn::pexa::memberOrder(param);
      for (const QString& key : order) {
        if (object.contains(key)) setField(fields, key, fieldText(object.value(key)));
      }
    }
  }
  if (authParams && !authParams->isEmpty()) {
    for (auto it = authParams->cbegin(); it != authParams->cend(); ++it) setField(fields, it.key(), it.value());
  }
  return fields;
}

QCoro::Task<QString> QflFncExecutor::_executeHttp(QString remoteId, QString method, QString param,
                                                  std::optional<QMap<QString, QString>> authParams,
                                                  std::optional<QString> cancelTag) {
  VnLogger::debug(u"[qfl_fnc_executor] [_executeHttp] remoteId: "_s + remoteId + u", method: "_s + method);
  auto request = std::make_shared<RemotePluginTaskRequest>(buildFormFields(remoteId, method, param, authParams),
                                                           kReceiveTimeoutMs, cancelTag);
  const PHttpResponse response = co_await _services.fire(request);
  if (!response.data.isUndefined() && !response.data.isNull()) co_return bodyText(response.data);
  co_return u"statusCode: "_s +
      (response.statusCode ? QString::number(*response.statusCode) : u"null"_s);
}
