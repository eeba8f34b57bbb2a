// Fuzz entry of the push channel's receiving side: WebSocket frames as they arrive, joined into
// messages (inflated when the extension is on) and read as push frames. Byte 0 sets the
// extension: bit 0 accepted, bit 1 the server's no-context-takeover, bits 4-6 the server's window
// bits (8 + value). Then records:
//   0x00, length (2 bytes, big-endian), bytes: that many bytes as they come off the socket;
//   0x01, first byte, length (4 bytes, big-endian), fill: one unmasked frame made here, with that
//         first byte (FIN, RSV1, opcode) and a payload of `length` bytes of `fill`, so that a
//         message of many MiB takes a few bytes of input;
//   any other byte: the rest of the input, raw.
//
// What must hold: no whole message exceeds the limit; a message refused as too big leaves no
// buffer behind; malformed frames and push frames end in their own errors, nothing else.

#include <QtCore/QByteArray>
#include <QtCore/QtEndian>
#include <QtCore/QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "web_socket_message_parse.h"
#include "ws_wire.h"

using vn::ws::Opcode;

namespace {

// Synthesised bytes per input, so one input stays quick however its lengths are mutated.
constexpr qint64 kMaxSynthesised = vn::ws::kMaxMessageBytes + 4 * 1024 * 1024;

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "push frame fuzz: %s\n", what);
    std::abort();
  }
}

class SilentListener final : public IMessageParseListener {
 public:
  void dispatchMessage(qint64, const QString&, int, const QByteArray&) override {}
  void dispatchLoginError(qint64, qint64, const QString&) override {}
  void dispatchBrokerSession(qint64, const QString&, qint64) override {}
};

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

class Receiver {
 public:
  explicit Receiver(std::optional<vn::ws::DeflateParams> deflate) : _assembler(deflate) {
    _parser.setMessageParseListener(_listener);
  }

  // False once the connection would be closed.
  bool take(const QByteArray& bytes) {
    _reader.append(bytes);
    try {
      while (auto frame = _reader.next()) {
        const bool control = (static_cast<quint8>(frame->opcode) & 0x8) != 0;
        if (control) {
          check(frame->fin && frame->payload.size() <= 125, "a control frame no peer may send");
          if (frame->opcode == Opcode::close) return false;
          continue;
        }
        std::optional<QByteArray> message;
        try {
          message = _assembler.add(std::move(*frame));
        } catch (const vn::ws::ProtocolError&) {
          check(_assembler.bufferCapacity() == 0, "a refused message left its buffer behind");
          return false;
        }
        if (!message) continue;
        check(message->size() <= vn::ws::kMaxMessageBytes, "a message over the limit");
        try {
          _parser.parseMessage(*message);
        } catch (const PushFrameError&) {
        }
      }
    } catch (const vn::ws::ProtocolError&) {
      return false;  // a frame no peer may send (MessageTooBig included): the socket closes
    }
    return true;
  }

 private:
  vn::ws::FrameReader _reader;
  vn::ws::MessageAssembler _assembler;
  WebSocketMessageParse _parser;
  std::shared_ptr<SilentListener> _listener = std::make_shared<SilentListener>();
};

QByteArray synthesisedFrame(quint8 first, quint32 length, char fill) {
  QByteArray head(1, char(first));
  if (length < 126) {
    head.append(char(length));
  } else if (length <= 0xFFFF) {
    head.append(char(126));
    head.append(char(length >> 8));
    head.append(char(length & 0xFF));
  } else {
    head.append(char(127));
    QByteArray size(8, '\0');
    qToBigEndian<quint64>(length, size.data());
    head.append(size);
  }
  return head + QByteArray(qsizetype(length), fill);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  qInstallMessageHandler(quiet);  // the frame parser's debug lines
  if (size == 0) return 0;
  std::optional<vn::ws::DeflateParams> deflate;
  if (data[0] & 1) deflate = vn::ws::DeflateParams{false, false, 8 + ((data[0] >> 4) & 7)};
  if (deflate) deflate->serverNoContextTakeover = (data[0] & 2) != 0;
  Receiver receiver(deflate);
  const char* bytes = reinterpret_cast<const char*>(data);
  std::size_t at = 1;
  qint64 synthesised = 0;
  while (at < size) {
    const uint8_t kind = data[at];
    if (kind == 0 && size - at >= 3) {
      const std::size_t n = std::min<std::size_t>(qFromBigEndian<quint16>(data + at + 1), size - at - 3);
      if (!receiver.take(QByteArray(bytes + at + 3, qsizetype(n)))) break;
      at += 3 + n;
    } else if (kind == 1 && size - at >= 7) {
      const quint32 length = qFromBigEndian<quint32>(data + at + 2);
      synthesised += length;
      if (synthesised > kMaxSynthesised) break;
      if (!receiver.take(synthesisedFrame(data[at + 1], length, char(data[at + 6])))) break;
      at += 7;
    } else {
      receiver.take(QByteArray(bytes + at, qsizetype(size - at)));
      break;
    }
  }
  return 0;
}
