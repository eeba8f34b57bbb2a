#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

// The WebSocket wire format (RFC 6455) and per-message deflate (RFC 7692), shared by the push
// channel's client and the stand-in push server.
namespace vn::ws {

enum class Opcode : quint8 { continuation = 0x0, text = 0x1, binary = 0x2, close = 0x8, ping = 0x9, pong = 0xA };

struct Frame {
  bool fin = true;
  bool rsv1 = false;
  Opcode opcode = Opcode::binary;
  QByteArray payload;  // unmasked
};

class ProtocolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The largest message taken in, as sent and once inflated; a peer that sends more is closed with
// status 1009 ("message too big").
constexpr qint64 kMaxMessageBytes = 64 * 1024 * 1024;
constexpr quint16 kCloseMessageTooBig = 1009;

class MessageTooBig : public ProtocolError {
 public:
  using ProtocolError::ProtocolError;
};

// One frame; `mask` true for client-to-server frames (a fresh random key each time).
QByteArray encodeFrame(const Frame& frame, bool mask);

// Takes bytes as they arrive and hands out whole frames. Throws ProtocolError on a frame no
// peer may send (reserved opcode, control frame too long or fragmented), MessageTooBig on a
// length over `maxPayload`.
class FrameReader {
 public:
  explicit FrameReader(qint64 maxPayload = kMaxMessageBytes) : _maxPayload(maxPayload) {}
  void append(const QByteArray& bytes) { _buffer.append(bytes); }
  std::optional<Frame> next();
  // Drops what is buffered and its memory.
  void clear() { _buffer = QByteArray(); }

 private:
  QByteArray _buffer;
  qint64 _maxPayload;
};

// "base64(SHA-1(key + GUID))".
QByteArray acceptFor(const QByteArray& key);

// The parameters of an accepted "permessage-deflate" answer.
struct DeflateParams {
  bool serverNoContextTakeover = false;
  bool clientNoContextTakeover = false;
  int serverMaxWindowBits = 15;
};
// Parses one "Sec-WebSocket-Extensions" value. None: no extension. Throws ProtocolError for an
// extension other than "permessage-deflate" or a parameter it does not know.
std::optional<DeflateParams> parseDeflateAnswer(const QByteArray& value);

// Inflates whole messages that were sent with RSV1 set.
class Inflater {
 public:
  Inflater(int windowBits, bool noContextTakeover);
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  // Throws ProtocolError for data that does not inflate, MessageTooBig past `maxSize`.
  QByteArray inflate(const QByteArray& message, qint64 maxSize = kMaxMessageBytes);

  // The same in steps, so a caller can spread one message over several turns of its loop:
  // begin, then step until it gives true, then take the output. `keepOutput` false inflates on
  // (the stream's context needs it) but keeps nothing; the limit counts either way.
  void begin(const QByteArray& message);
  bool step(qint64 maxOutputThisStep, qint64 maxSize = kMaxMessageBytes, bool keepOutput = true);
  QByteArray takeOutput() { return std::exchange(_output, QByteArray()); }
  // Output made for the message so far, kept or not.
  qint64 produced() const { return _produced; }
  bool noContextTakeover() const { return _noContextTakeover; }
  // Drops a message half done; only sound when no context is carried between messages.
  void abandon();

 private:
  struct State;
  std::unique_ptr<State> _state;
  bool _noContextTakeover;
  QByteArray _input;
  QByteArray _output;
  qint64 _produced = 0;
};

// Joins the data frames of one message and inflates it when it came compressed; control frames
// never pass through here. Fragments count against the limit as they arrive, so a peer cannot
// make the partial message grow without end.
class MessageAssembler {
 public:
  explicit MessageAssembler(std::optional<DeflateParams> deflate = std::nullopt,
                            qint64 maxMessage = kMaxMessageBytes);
  ~MessageAssembler();
  MessageAssembler(const MessageAssembler&) = delete;
  MessageAssembler& operator=(const MessageAssembler&) = delete;

  // The whole message once its last frame is in. Throws ProtocolError for a frame out of order
  // or compressed without the extension, MessageTooBig past the limit; either way the partial
  // message is dropped with its memory.
  std::optional<QByteArray> add(Frame frame);
  // As add, but a compressed message comes back as it was sent, for the caller to inflate
  // through inflater() at its own pace.
  struct Assembled {
    QByteArray bytes;
    bool compressed = false;
  };
  std::optional<Assembled> addDeferred(Frame frame);
  Inflater* inflater() { return _inflater.get(); }
  qint64 maxMessage() const { return _max; }
  void reset();

  bool compressionAccepted() const { return _inflater != nullptr; }
  qsizetype bufferedBytes() const { return _fragments.size(); }
  qsizetype bufferCapacity() const { return _fragments.capacity(); }

 private:
  std::unique_ptr<Inflater> _inflater;
  qint64 _max;
  QByteArray _fragments;
  bool _compressed = false;
  bool _inMessage = false;
};

// Deflates a whole message (no context kept between messages); for the stand-in server.
QByteArray deflateMessage(const QByteArray& message);

}  // namespace vn::ws
