// The stand-in library's runtime functions, its connection functions, the functions with records
// or output buffers, and the server half (which only logs until its behaviour is built).

#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>
#include <QtCore/QJsonObject>

#include <cstdint>
#include <cstring>

#include "rpc_client_calls.h"
#include "rpc_client_connection.h"
#include "rpc_client_library.h"
#include "rpc_server_half.h"
#include "secret_fields.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_standin::RpcClientLibrary;
using vn::service_standin::StandinPropertyParam;
using vn::service_standin::textArg;

namespace {

RpcClientLibrary& rpcLibrary() { return RpcClientLibrary::instance(); }

QJsonValue pointerArg(const void* address) {
  if (address == nullptr) {
    return QJsonValue::Null;
  }
  return static_cast<qint64>(reinterpret_cast<intptr_t>(address));
}

constexpr size_t kChangeControlCodeBuffer = 256;

// A command text with the values of its secret members (the WebDAV password) as digests, the
// members kept in the order they were sent.
QJsonValue maskedCommand(const char* text) {
  if (text == nullptr) {
    return QJsonValue::Null;
  }
  static const QRegularExpression member(
      uR"re("([A-Za-z0-9_]*)"\s*:\s*"((?:[^"\\]|\\.)*)")re"_s);
  const QString input = QString::fromUtf8(text);
  QString output;
  qsizetype from = 0;
  QRegularExpressionMatchIterator it = member.globalMatch(input);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    if (!vn::service_standin::isSecretName(match.captured(1))) {
      continue;
    }
    output += input.mid(from, match.capturedStart(2) - from);
    output += vn::service_standin::sha256Text(match.captured(2).toUtf8());
    from = match.capturedEnd(2);
  }
  output += input.mid(from);
  return output;
}

}  // namespace

VN_RPC_EXPORT intptr_t vn_rpc_client_init(void* apiData, int64_t nativePort) {
  rpcLibrary().attach(apiData, nativePort);
  rpcLibrary().logCall("vn_rpc_client_init",
                       QJsonArray{pointerArg(apiData), static_cast<qint64>(nativePort)}, 0);
  return 0;
}

VN_RPC_EXPORT void vn_rpc_client_uninit() {
  rpcLibrary().uninit();
  QJsonObject counts = rpcLibrary().handoutCounts();
  counts.insert(u"outstanding"_s, rpcLibrary().outstandingTexts());
  rpcLibrary().logCall("vn_rpc_client_uninit", QJsonArray{}, QJsonValue::Null, counts);
}

VN_RPC_EXPORT void vn_rpc_client_runtime_set_env(const char* key, uint32_t kind, const void* value,
                                                 uint32_t length) {
  // Kind 3 is a NUL-terminated UTF-8 text; other kinds are logged by address only.
  QJsonValue logged = pointerArg(value);
  if (kind == 3 && value != nullptr) {
    const QString text = QString::fromUtf8(static_cast<const char*>(value));
    logged = text;
    if (key != nullptr) {
      rpcLibrary().setEnv(QString::fromUtf8(key), text);
    }
  }
  rpcLibrary().logCall("vn_rpc_client_runtime_set_env",
                       QJsonArray{textArg(key), static_cast<qint64>(kind), logged,
                                  static_cast<qint64>(length)},
                       QJsonValue::Null);
}

VN_RPC_EXPORT void vn_rpc_client_release_string(char* text) {
  const bool known = rpcLibrary().releaseText(text);
  rpcLibrary().logCall("vn_rpc_client_release_string", QJsonArray{pointerArg(text)},
                       QJsonValue::Null,
                       QJsonObject{{u"known"_s, known},
                                   {u"outstanding"_s, rpcLibrary().outstandingTexts()}});
}

VN_RPC_EXPORT uint32_t create_rpc_client() {
  const uint32_t index = rpcLibrary().createClient();
  rpcLibrary().logCall("create_rpc_client", QJsonArray{}, static_cast<qint64>(index));
  return index;
}

VN_RPC_EXPORT bool start(uint32_t client, const char* endpoint) {
  const auto connection = rpcLibrary().client(client);
  const bool result = connection && endpoint != nullptr &&
                      connection->start(QString::fromUtf8(endpoint));
  rpcLibrary().logCall("start", QJsonArray{static_cast<qint64>(client), textArg(endpoint)}, result);
  return result;
}

VN_RPC_EXPORT bool wait_connect(uint32_t client, uint32_t milliseconds) {
  const auto connection = rpcLibrary().client(client);
  const bool result = connection && connection->waitConnect(milliseconds);
  rpcLibrary().logCall("wait_connect",
                       QJsonArray{static_cast<qint64>(client), static_cast<qint64>(milliseconds)},
                       result);
  return result;
}

VN_RPC_EXPORT bool is_connect(uint32_t client) {
  const auto connection = rpcLibrary().client(client);
  const bool result = connection && connection->isConnected();
  rpcLibrary().logCall("is_connect", QJsonArray{static_cast<qint64>(client)}, result);
  return result;
}

VN_RPC_EXPORT bool stop(uint32_t client) {
  const auto connection = rpcLibrary().client(client);
  if (connection) {
    connection->stop();
  }
  rpcLibrary().logCall("stop", QJsonArray{static_cast<qint64>(client)}, connection != nullptr);
  return connection != nullptr;
}

VN_RPC_EXPORT char* get_login_info(uint32_t client, uint32_t milliseconds) {
  return vn::service_standin::keptTextCall("get_login_info", client,
                                           QJsonArray{static_cast<qint64>(milliseconds)},
                                           static_cast<int>(milliseconds));
}

VN_RPC_EXPORT void* get_service_property(uint32_t client, int32_t id, const char* argument) {
  const QJsonArray args{static_cast<qint64>(id), textArg(argument)};
  const auto answer = rpcLibrary().request("get_service_property", client, args);
  StandinPropertyParam* record = answer ? rpcLibrary().propertyRecord(*answer) : nullptr;
  rpcLibrary().logCall("get_service_property",
                       vn::service_standin::loggedArgs("get_service_property", client, args),
                       answer && record != nullptr ? *answer : QJsonValue(QJsonValue::Null));
  return record;
}

VN_RPC_EXPORT void vn_rpc_client_release_vnparam(void* record) {
  const bool known = rpcLibrary().releaseProperty(static_cast<StandinPropertyParam*>(record));
  rpcLibrary().logCall("vn_rpc_client_release_vnparam", QJsonArray{pointerArg(record)},
                       QJsonValue::Null, QJsonObject{{u"known"_s, known}});
}

VN_RPC_EXPORT bool refresh_change_control_code(uint32_t client, const char* text, char* output) {
  const QJsonArray args{textArg(text)};
  const auto answer = rpcLibrary().request("refresh_change_control_code", client, args);
  bool result = false;
  if (answer && answer->isString() && output != nullptr) {
    const QByteArray code = answer->toString().toUtf8().left(kChangeControlCodeBuffer - 1);
    std::memcpy(output, code.constData(), static_cast<size_t>(code.size()));
    output[code.size()] = '\0';
    result = true;
  }
  rpcLibrary().logCall(
      "refresh_change_control_code",
      vn::service_standin::loggedArgs("refresh_change_control_code", client, args),
      result ? vn::service_standin::maskedResult(u"refresh_change_control_code"_s, args, *answer)
             : QJsonValue(false));
  return result;
}

// The server half: each call is logged, then served by RpcServerHalf.

VN_RPC_EXPORT intptr_t vn_rpc_server_init(void* apiData, int64_t nativePort) {
  vn::service_standin::RpcServerHalf::instance().attach(apiData, nativePort);
  rpcLibrary().logCall("vn_rpc_server_init",
                       QJsonArray{pointerArg(apiData), static_cast<qint64>(nativePort)}, 0);
  return 0;
}

VN_RPC_EXPORT uint32_t create_rpc_server() {
  const uint32_t server = vn::service_standin::RpcServerHalf::instance().createServer();
  rpcLibrary().logCall("create_rpc_server", QJsonArray{}, static_cast<qint64>(server));
  return server;
}

VN_RPC_EXPORT bool start_rpc_service(uint32_t server, uint32_t serviceId, const char* name) {
  rpcLibrary().logCall("start_rpc_service",
                       QJsonArray{static_cast<qint64>(server), static_cast<qint64>(serviceId),
                                  textArg(name)},
                       true);
  (void)server;
  return name != nullptr &&
         vn::service_standin::RpcServerHalf::instance().start(serviceId, QString::fromUtf8(name));
}

VN_RPC_EXPORT bool write_data_rpc_service_body(uint32_t server, uint32_t serviceId,
                                               const char* text) {
  rpcLibrary().logCall("write_data_rpc_service_body",
                       QJsonArray{static_cast<qint64>(server), static_cast<qint64>(serviceId),
                                  maskedCommand(text)},
                       true);
  (void)server;
  return text != nullptr &&
         vn::service_standin::RpcServerHalf::instance().write(serviceId, QByteArray(text));
}

VN_RPC_EXPORT bool stop_rpc_service(uint32_t server, uint32_t serviceId) {
  rpcLibrary().logCall("stop_rpc_service",
                       QJsonArray{static_cast<qint64>(server), static_cast<qint64>(serviceId)},
                       true);
  (void)server;
  return vn::service_standin::RpcServerHalf::instance().stop(serviceId);
}
