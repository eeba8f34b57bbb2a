#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "json_line_log.h"
#include "native_message.h"
#include "vn_native_api.h"

namespace vn::service_standin {

class RpcClientConnection;

// The property record as the app reads it: a 32-bit tag, padding, then the 8-byte value.
struct StandinPropertyParam {
  int32_t type = 0;
  union {
    int64_t asInt64;
    double asDouble;
    char* asText;
    int32_t pair[2];
  } data{};
};
static_assert(sizeof(StandinPropertyParam) == 16);

// The stand-in RPC library's state, one per process. It logs every call it gets to
// rpc-client-<pid>.log in the runtime folder (one JSON line each: "fn", "args" with exact values
// and secrets only as digests, "ret"); messages it posts are logged as {"post", "delivered"}.
class RpcClientLibrary final {
 public:
  static RpcClientLibrary& instance();
  ~RpcClientLibrary();

  void logCall(const char* fn, const QJsonArray& args, const QJsonValue& ret,
               const QJsonObject& extra = {});

  // vn_rpc_client_init / vn_rpc_client_uninit: the table and port posts go to. Uninit stops every
  // client and frees the headers of posted messages.
  void attach(void* apiData, int64_t port);
  void uninit();
  void setEnv(const QString& key, const QString& value);

  uint32_t createClient();
  std::shared_ptr<RpcClientConnection> client(uint32_t index) const;

  // Calls `fn` of the service through `client`, logs the call and gives the answer (nullopt for an
  // unknown or unconnected client). `args` leaves out the client index.
  std::optional<QJsonValue> request(const char* fn, uint32_t client, const QJsonArray& args,
                                    int timeoutMs = kCallTimeoutMs);
  static constexpr int kCallTimeoutMs = 2000;

  // Posts from a connection's thread: the status message, and the messages the service sends.
  void postStatus(bool connected);
  void postFromService(const QJsonObject& post);

  // A heap copy that the caller gives back with releaseText(); counted while outstanding.
  char* releasedText(const QByteArray& utf8);
  // False (and nothing freed) for a pointer this library did not hand out.
  bool releaseText(char* text);
  int outstandingTexts() const;
  // How many texts and records were handed out and given back so far, and how many of each are
  // still out: {"texts_out", "texts_back", "records_out", "records_back", "texts_outstanding",
  // "records_outstanding"}.
  QJsonObject handoutCounts() const;
  // A text that stays the library's until the next call of `fn` on `client`.
  const char* keptText(uint32_t client, const char* fn, const QByteArray& utf8);

  // A property record from {"type", "value"}; nullptr for anything else.
  StandinPropertyParam* propertyRecord(const QJsonValue& answer);
  bool releaseProperty(StandinPropertyParam* record);

 private:
  RpcClientLibrary();
  void post(const StandinMsgHeader& header, const QJsonArray& items, const QString& element0);

  mutable std::mutex _mutex;
  JsonLineLog _log;
  const VnNativeApi* _api = nullptr;
  int64_t _port = 0;
  QHash<QString, QString> _env;
  std::map<uint32_t, std::shared_ptr<RpcClientConnection>> _clients;
  uint32_t _nextClient = 0;
  std::deque<std::unique_ptr<StandinMsgHeader>> _headers;
  // NUL-terminated copies of casting-request texts handed out by address.
  std::deque<QByteArray> _texts;
  std::set<char*> _outstanding;
  std::set<StandinPropertyParam*> _records;
  int _textsOut = 0;
  int _textsBack = 0;
  int _recordsOut = 0;
  int _recordsBack = 0;
  QHash<QString, QByteArray> _kept;
};

// The text of a C string argument; null for the null pointer.
QJsonValue textArg(const char* utf8);

}  // namespace vn::service_standin
