#include "rpc_client_library.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "rpc_client_connection.h"
#include "runtime_folder.h"
#include "secret_fields.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::service_standin {

namespace {

constexpr uint32_t kStatusMessageId = 1027;
constexpr uint32_t kStartMirroringId = 1085;

char* heapCopy(const QByteArray& utf8) {
  auto* copy = static_cast<char*>(std::malloc(static_cast<size_t>(utf8.size()) + 1));
  if (copy != nullptr) {
    std::memcpy(copy, utf8.constData(), static_cast<size_t>(utf8.size()));
    copy[utf8.size()] = '\0';
  }
  return copy;
}

}  // namespace

QJsonValue textArg(const char* utf8) {
  return utf8 == nullptr ? QJsonValue(QJsonValue::Null) : QJsonValue(QString::fromUtf8(utf8));
}

RpcClientLibrary& RpcClientLibrary::instance() {
  static RpcClientLibrary library;
  return library;
}

RpcClientLibrary::RpcClientLibrary() {
  const QString folder = runtimeFolder();
  if (!folder.isEmpty()) {
    _log.open(folder + u"/rpc-client-"_s + QString::number(::getpid()) + u".log"_s);
  }
}

RpcClientLibrary::~RpcClientLibrary() { uninit(); }

void RpcClientLibrary::logCall(const char* fn, const QJsonArray& args, const QJsonValue& ret,
                               const QJsonObject& extra) {
  QJsonObject line = extra;
  line.insert(u"fn"_s, QString::fromLatin1(fn));
  line.insert(u"args"_s, args);
  line.insert(u"ret"_s, ret.isUndefined() ? QJsonValue(QJsonValue::Null) : ret);
  _log.write(line);
}

void RpcClientLibrary::attach(void* apiData, int64_t port) {
  const VnNativeApi* api = nullptr;
  const bool ok = vn_native_api_init(apiData, &api) == VN_NATIVE_API_OK;
  std::lock_guard lock(_mutex);
  _api = ok ? api : nullptr;
  _port = port;
}

void RpcClientLibrary::uninit() {
  std::map<uint32_t, std::shared_ptr<RpcClientConnection>> clients;
  {
    std::lock_guard lock(_mutex);
    // Nothing is posted from here on, so the headers handed out so far can go at the end.
    _api = nullptr;
    _port = 0;
    clients.swap(_clients);
  }
  // Stopped outside the lock: a connection's thread may be posting through this object.
  for (auto& [index, connection] : clients) {
    connection->stop();
  }
  std::lock_guard lock(_mutex);
  _headers.clear();
  _texts.clear();
}

void RpcClientLibrary::setEnv(const QString& key, const QString& value) {
  std::lock_guard lock(_mutex);
  _env.insert(key, value);
}

uint32_t RpcClientLibrary::createClient() {
  std::lock_guard lock(_mutex);
  const uint32_t index = _nextClient++;
  _clients.emplace(index, std::make_shared<RpcClientConnection>(index, *this));
  return index;
}

std::shared_ptr<RpcClientConnection> RpcClientLibrary::client(uint32_t index) const {
  std::lock_guard lock(_mutex);
  const auto it = _clients.find(index);
  return it == _clients.end() ? nullptr : it->second;
}

std::optional<QJsonValue> RpcClientLibrary::request(const char* fn, uint32_t client,
                                                    const QJsonArray& args, int timeoutMs) {
  const std::shared_ptr<RpcClientConnection> connection = this->client(client);
  if (!connection) {
    return std::nullopt;
  }
  return connection->call(QString::fromLatin1(fn), args, timeoutMs);
}

void RpcClientLibrary::postStatus(bool connected) {
  StandinMsgHeader header;
  header.scope = 10;
  header.type = 0;
  header.id = kStatusMessageId;
  header.args[0] = kStatusMessageId;
  // The link's status message carries the status and a second word after the header, as every
  // posted message does; listeners treat a shorter list as malformed and ignore it.
  post(header, QJsonArray{connected ? u"1"_s : u"0"_s, u"0"_s}, u"address"_s);
}

void RpcClientLibrary::postFromService(const QJsonObject& post) {
  this->post(headerOfPost(post), post.value("items"_L1).toArray(),
             post.value("element0"_L1).toString(u"address"_s));
}

void RpcClientLibrary::post(const StandinMsgHeader& header, const QJsonArray& items,
                            const QString& element0) {
  bool delivered = false;
  {
    std::lock_guard lock(_mutex);
    if (_api != nullptr) {
      NativeMessage message;
      if (element0 == u"text"_s) {
        message.addText(QByteArrayLiteral("not an address"));
      } else if (element0 == u"null"_s) {
        message.addNull();
      } else if (element0 == u"zero"_s) {
        message.addInteger(0);
      } else if (element0 != u"none"_s) {
        // Kept until uninit: the app reads the header in place, later, on its own thread.
        _headers.push_back(std::make_unique<StandinMsgHeader>(header));
        message.addInteger(static_cast<int64_t>(reinterpret_cast<intptr_t>(_headers.back().get())));
      }
      // A casting request (1085) carries its text by address: the library's own copy, kept
      // until uninit like the headers.
      const bool castingRequest =
          header.scope == 10 && header.type == 0 && static_cast<uint32_t>(header.args[0]) == kStartMirroringId;
      for (qsizetype n = 0; n < items.size(); ++n) {
        if (castingRequest && n == 1 && items.at(n).isString()) {
          _texts.push_back(items.at(n).toString().toUtf8());
          message.addInteger(static_cast<int64_t>(reinterpret_cast<intptr_t>(_texts.back().constData())));
        } else {
          message.addJson(items.at(n));
        }
      }
      delivered = _api->post(_port, message.value());
    }
  }
  _log.write(QJsonObject{{u"post"_s, QJsonObject{{u"scope"_s, static_cast<qint64>(header.scope)},
                                                  {u"type"_s, static_cast<qint64>(header.type)},
                                                  {u"id"_s, static_cast<qint64>(header.id)},
                                                  {u"items"_s, items}}},
                         {u"delivered"_s, delivered}});
}

char* RpcClientLibrary::releasedText(const QByteArray& utf8) {
  char* copy = heapCopy(utf8);
  std::lock_guard lock(_mutex);
  if (copy != nullptr) {
    _outstanding.insert(copy);
    ++_textsOut;
  }
  return copy;
}

bool RpcClientLibrary::releaseText(char* text) {
  std::lock_guard lock(_mutex);
  if (text == nullptr || _outstanding.erase(text) == 0) {
    return false;
  }
  std::free(text);
  ++_textsBack;
  return true;
}

int RpcClientLibrary::outstandingTexts() const {
  std::lock_guard lock(_mutex);
  return static_cast<int>(_outstanding.size());
}

QJsonObject RpcClientLibrary::handoutCounts() const {
  std::lock_guard lock(_mutex);
  return QJsonObject{{u"texts_out"_s, _textsOut},
                     {u"texts_back"_s, _textsBack},
                     {u"records_out"_s, _recordsOut},
                     {u"records_back"_s, _recordsBack},
                     {u"texts_outstanding"_s, static_cast<int>(_outstanding.size())},
                     {u"records_outstanding"_s, static_cast<int>(_records.size())}};
}

const char* RpcClientLibrary::keptText(uint32_t client, const char* fn, const QByteArray& utf8) {
  std::lock_guard lock(_mutex);
  QByteArray& kept = _kept[QString::number(client) + u'/' + QString::fromLatin1(fn)];
  kept = utf8;
  // detach() gives the entry its own buffer, which stays put until the entry is replaced.
  kept.detach();
  return kept.constData();
}

StandinPropertyParam* RpcClientLibrary::propertyRecord(const QJsonValue& answer) {
  if (!answer.isObject()) {
    return nullptr;
  }
  const QJsonObject object = answer.toObject();
  auto* record = static_cast<StandinPropertyParam*>(std::calloc(1, sizeof(StandinPropertyParam)));
  if (record == nullptr) {
    return nullptr;
  }
  record->type = static_cast<int32_t>(object.value("type"_L1).toInteger());
  const QJsonValue value = object.value("value"_L1);
  switch (record->type) {
    case 4:
    case 5:
      record->data.asDouble = value.toDouble();
      break;
    case 6:
      record->data.asText = heapCopy(value.toString().toUtf8());
      break;
    case 7:
    case 8: {
      const QJsonArray pair = value.toArray();
      record->data.pair[0] = static_cast<int32_t>(pair.at(0).toInteger());
      record->data.pair[1] = static_cast<int32_t>(pair.at(1).toInteger());
      break;
    }
    default:
      record->data.asInt64 = value.toInteger();
      break;
  }
  std::lock_guard lock(_mutex);
  _records.insert(record);
  ++_recordsOut;
  return record;
}

bool RpcClientLibrary::releaseProperty(StandinPropertyParam* record) {
  std::lock_guard lock(_mutex);
  if (record == nullptr || _records.erase(record) == 0) {
    return false;
  }
  if (record->type == 6) {
    std::free(record->data.asText);
  }
  // Wiped before it goes, so a caller that reads a record after giving it back reads rubbish.
  std::memset(static_cast<void*>(record), 0xA5, sizeof(StandinPropertyParam));
  std::free(record);
  ++_recordsBack;
  return true;
}

}  // namespace vn::service_standin
