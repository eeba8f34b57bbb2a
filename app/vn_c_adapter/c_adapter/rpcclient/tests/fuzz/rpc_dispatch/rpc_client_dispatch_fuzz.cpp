// Fuzz entry of the service link's message dispatcher. An input is one posted message: its first
// 48 bytes fill the header (zeros past the end of a short input, since the library always posts a
// whole header), item 0 is that header's address, and the rest of the input is the items, read
// with the standard codec as a list (any other value is one item; bytes that do not decode are
// one byte-list item). A message listener and a status listener are registered, and the message
// listener reads every item the way the app's listeners do.
//
// RpcClientMessageError is the dispatcher's documented refusal of an unreadable message; any
// other exception, or a status that disagrees with what the message said, is a fault.

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "console_print.h"
#include "recording_logger.h"
#include "rpc_client_msg_id_type.h"
#include "rpcclient_events.h"
#include "standard_codec.h"
#include "vn_core_link_types.h"
#include "vn_logger.h"

namespace {

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "rpc client dispatch fuzz: %s\n", what);
    std::abort();
  }
}

class ReadingMsgListener final : public IVNRPCMsgListener {
 public:
  void callbackVNRPCMsgNotify(int id, const QVariantList& message,
                              const vn::core_link::VNMsgHeaderView& header) override {
    check(id != static_cast<int>(RpcClientMsgIDType::wmClientStatusChanged), "a status message told as a service message");
    (void)toString(toRpcClientMsgIDType(id));
    (void)header.args(1).q();
    (void)QJsonDocument(QJsonArray::fromVariantList(message.mid(1))).toJson(QJsonDocument::Compact);
  }
};

class StatusListener final : public IVNRPCStateListener {
 public:
  void callbackVNRPCStateNotify(int status, const QVariantList&) override { last = status; }
  int last = -1;
};

vn::test::RecordingLogger& logger() {
  static vn::test::RecordingLogger instance;
  return instance;
}

struct Listeners {
  Listeners() {
    vNAddListener(messages);
    vnAddStatusListener(status);
    vn::c_adapter::setConsolePrinter([](const QString&) {});
    VnLogger::setImpl(&logger());
  }
  std::shared_ptr<ReadingMsgListener> messages = std::make_shared<ReadingMsgListener>();
  std::shared_ptr<StatusListener> status = std::make_shared<StatusListener>();
};

Listeners& listeners() {
  static Listeners instance;
  return instance;
}

QVariantList itemsOf(const QByteArray& bytes) {
  if (bytes.isEmpty()) return {};
  try {
    const QVariant value = vn::toolkit::StandardCodec::decode(bytes);
    if (value.typeId() == QMetaType::QVariantList) return value.toList();
    return {value};
  } catch (const vn::toolkit::CodecError&) {
    return {QVariant(bytes)};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  StatusListener* status = listeners().status.get();
  // A fresh allocation of exactly one header, so a read past it is seen by the address sanitizer.
  auto header = std::make_unique<VN_MsgHeader_>();
  std::memset(header.get(), 0, sizeof(VN_MsgHeader_));
  std::memcpy(header.get(), data, std::min(size, sizeof(VN_MsgHeader_)));
  const QByteArray rest = size > sizeof(VN_MsgHeader_)
                              ? QByteArray(reinterpret_cast<const char*>(data) + sizeof(VN_MsgHeader_),
                                           qsizetype(size - sizeof(VN_MsgHeader_)))
                              : QByteArray();
  QVariantList message{QVariant::fromValue(static_cast<qint64>(reinterpret_cast<intptr_t>(header.get())))};
  message.append(itemsOf(rest));

  status->last = -1;
  try {
    vNRpcClientEventDispatch(QVariant(message));
  } catch (const RpcClientMessageError&) {
  }
  // The link's connection state follows the last status told to the listeners.
  if (status->last != -1) check(getConnectStatus() == (status->last == 1), "the link state differs from the status told");
  logger().clear();
  return 0;
}
