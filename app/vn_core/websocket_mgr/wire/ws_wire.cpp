#include "ws_wire.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QList>
#include <QtCore/QRandomGenerator>

#include <zlib.h>

#include <string>
#include <utility>

namespace vn::ws {

namespace {

bool isControl(Opcode op) { return (static_cast<quint8>(op) & 0x8) != 0; }

bool isKnown(quint8 op) { return op <= 2 || (op >= 8 && op <= 10); }

}  // namespace

QByteArray encodeFrame(const Frame& frame, bool mask) {
  QByteArray out;
  out.append(char((frame.fin ? 0x80 : 0) | (frame.rsv1 ? 0x40 : 0) | static_cast<quint8>(frame.opcode)));
  const quint64 len = static_cast<quint64>(frame.payload.size());
  const char maskBit = mask ? char(0x80) : char(0);
  if (len < 126) {
    out.append(char(maskBit | char(len)));
  } else if (len <= 0xFFFF) {
    out.append(char(maskBit | 126));
    out.append(char(len >> 8));
    out.append(char(len & 0xFF));
  } else {
    out.append(char(maskBit | 127));
    for (int i = 7; i >= 0; --i) out.append(char((len >> (8 * i)) & 0xFF));
  }
  if (!mask) {
    out.append(frame.payload);
    return out;
  }
  const quint32 key = QRandomGenerator::system()->generate();
  const char k[4] = {char(key >> 24), char(key >> 16), char(key >> 8), char(key)};
  out.append(k, 4);
  QByteArray body = frame.payload;
  for (qsizetype i = 0; i < body.size(); ++i) body[i] = char(body[i] ^ k[i % 4]);
  out.append(body);
  return out;
}

std::optional<Frame> FrameReader::next() {
  if (_buffer.size() < 2) return std::nullopt;
  const auto* b = reinterpret_cast<const quint8*>(_buffer.constData());
  Frame frame;
  frame.fin = (b[0] & 0x80) != 0;
  frame.rsv1 = (b[0] & 0x40) != 0;
  if ((b[0] & 0x30) != 0) throw ProtocolError("reserved bits set");
  const quint8 op = b[0] & 0x0F;
  if (!isKnown(op)) throw ProtocolError("reserved opcode");
  frame.opcode = static_cast<Opcode>(op);
  const bool masked = (b[1] & 0x80) != 0;
  quint64 len = b[1] & 0x7F;
  qsizetype pos = 2;
  if (len == 126) {
    if (_buffer.size() < 4) return std::nullopt;
    len = (quint64(b[2]) << 8) | b[3];
    pos = 4;
  } else if (len == 127) {
    if (_buffer.size() < 10) return std::nullopt;
    len = 0;
    for (int i = 0; i < 8; ++i) len = (len << 8) | b[2 + i];
    pos = 10;
  }
  if (isControl(frame.opcode) && (len > 125 || !frame.fin)) throw ProtocolError("bad control frame");
  if (len > static_cast<quint64>(_maxPayload)) throw MessageTooBig("frame of " + std::to_string(len) + " bytes");
  const qsizetype maskPos = pos;
  if (masked) pos += 4;
  if (_buffer.size() < pos + static_cast<qsizetype>(len)) return std::nullopt;
  frame.payload = _buffer.mid(pos, static_cast<qsizetype>(len));
  if (masked) {
    for (qsizetype i = 0; i < frame.payload.size(); ++i)
      frame.payload[i] = char(frame.payload[i] ^ _buffer[maskPos + (i % 4)]);
  }
  _buffer.remove(0, pos + static_cast<qsizetype>(len));
  return frame;
}

QByteArray acceptFor(const QByteArray& key) {
  return QCryptographicHash::hash(QByteArray(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"), QCryptographicHash::Sha1)
      .toBase64();
}

std::optional<DeflateParams> parseDeflateAnswer(const QByteArray& value) {
  const QByteArray trimmed = value.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  if (trimmed.contains(',')) throw ProtocolError("more than one extension accepted");
  const QList<QByteArray> parts = trimmed.split(';');
  if (parts.first().trimmed() != "permessage-deflate") throw ProtocolError("extension not offered");
  DeflateParams params;
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const QByteArray p = parts[i].trimmed();
    const qsizetype eq = p.indexOf('=');
    const QByteArray name = (eq < 0 ? p : p.left(eq)).trimmed();
    const QByteArray arg = eq < 0 ? QByteArray() : p.mid(eq + 1).trimmed().replace('"', "");
    if (name == "server_no_context_takeover") {
      params.serverNoContextTakeover = true;
    } else if (name == "client_no_context_takeover") {
      params.clientNoContextTakeover = true;
    } else if (name == "server_max_window_bits") {
      bool ok = false;
      const int bits = arg.toInt(&ok);
      if (!ok || bits < 8 || bits > 15) throw ProtocolError("bad server_max_window_bits");
      params.serverMaxWindowBits = bits;
    } else if (name == "client_max_window_bits") {
      // We never compress, so the window the server allows us does not matter.
    } else {
      throw ProtocolError("unknown permessage-deflate parameter");
    }
  }
  return params;
}

struct Inflater::State {
  z_stream stream{};
  int windowBits = 15;
};

Inflater::Inflater(int windowBits, bool noContextTakeover)
    : _state(std::make_unique<State>()), _noContextTakeover(noContextTakeover) {
  // zlib refuses a raw window of 8 bits; 9 reads everything an 8-bit window writes.
  _state->windowBits = windowBits < 9 ? 9 : windowBits;
  if (inflateInit2(&_state->stream, -_state->windowBits) != Z_OK) throw ProtocolError("inflate init failed");
}

Inflater::~Inflater() { inflateEnd(&_state->stream); }

QByteArray Inflater::inflate(const QByteArray& message, qint64 maxSize) {
  begin(message);
  while (!step(maxSize + 1, maxSize)) {
  }
  return takeOutput();
}

void Inflater::begin(const QByteArray& message) {
  _input = message;
  _input.append("\x00\x00\xff\xff", 4);
  _output = QByteArray();
  _produced = 0;
  z_stream& zs = _state->stream;
  zs.next_in = reinterpret_cast<Bytef*>(_input.data());
  zs.avail_in = static_cast<uInt>(_input.size());
}

void Inflater::abandon() {
  inflateReset(&_state->stream);
  _input = QByteArray();
  _output = QByteArray();
  _produced = 0;
}

bool Inflater::step(qint64 maxOutputThisStep, qint64 maxSize, bool keepOutput) {
  z_stream& zs = _state->stream;
  char chunk[16384];
  qint64 thisStep = 0;
  bool done = false;
  while (!done) {
    zs.next_out = reinterpret_cast<Bytef*>(chunk);
    zs.avail_out = sizeof(chunk);
    const int rc = ::inflate(&zs, Z_SYNC_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
      abandon();
      throw ProtocolError("compressed message does not inflate");
    }
    const qsizetype made = static_cast<qsizetype>(sizeof(chunk) - zs.avail_out);
    _produced += made;
    thisStep += made;
    if (keepOutput) {
      _output.append(chunk, made);
    } else if (!_output.isEmpty()) {
      _output = QByteArray();
    }
    if (_produced > maxSize) {
      abandon();
      throw MessageTooBig("message over " + std::to_string(maxSize) + " bytes once inflated");
    }
    if (rc == Z_STREAM_END) {
      inflateReset(&zs);
      done = true;
    } else if ((zs.avail_in == 0 && zs.avail_out != 0) || (rc == Z_BUF_ERROR && zs.avail_in == 0)) {
      done = true;
    } else if (thisStep >= maxOutputThisStep) {
      return false;
    }
  }
  if (_noContextTakeover) inflateReset(&zs);
  _input = QByteArray();
  return true;
}

MessageAssembler::MessageAssembler(std::optional<DeflateParams> deflate, qint64 maxMessage) : _max(maxMessage) {
  if (deflate) _inflater = std::make_unique<Inflater>(deflate->serverMaxWindowBits, deflate->serverNoContextTakeover);
}

MessageAssembler::~MessageAssembler() = default;

void MessageAssembler::reset() {
  _fragments = QByteArray();
  _inMessage = false;
  _compressed = false;
}

std::optional<QByteArray> MessageAssembler::add(Frame frame) {
  std::optional<Assembled> whole = addDeferred(std::move(frame));
  if (!whole) return std::nullopt;
  if (!whole->compressed) return std::move(whole->bytes);
  try {
    return _inflater->inflate(whole->bytes, _max);
  } catch (const ProtocolError&) {
    reset();
    throw;
  }
}

std::optional<MessageAssembler::Assembled> MessageAssembler::addDeferred(Frame frame) {
  try {
    if (frame.opcode == Opcode::continuation) {
      if (!_inMessage) throw ProtocolError("continuation without a message");
      if (frame.rsv1) throw ProtocolError("RSV1 on a continuation");
    } else {
      if (_inMessage) throw ProtocolError("new message inside a fragmented one");
      _inMessage = true;
      _compressed = frame.rsv1;
      if (_compressed && !_inflater) throw ProtocolError("compressed message without the extension");
    }
    if (frame.payload.size() > _max - _fragments.size())
      throw MessageTooBig("message over " + std::to_string(_max) + " bytes");
    if (_fragments.isEmpty() && frame.fin) {
      _fragments = std::move(frame.payload);  // an unfragmented message is not copied
    } else {
      _fragments.append(frame.payload);
    }
    if (!frame.fin) return std::nullopt;
    Assembled whole{std::exchange(_fragments, QByteArray()), _compressed};
    reset();
    return whole;
  } catch (const ProtocolError&) {
    reset();
    throw;
  }
}

QByteArray deflateMessage(const QByteArray& message) {
  z_stream zs{};
  deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  QByteArray in = message;
  zs.next_in = reinterpret_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  QByteArray out;
  char chunk[16384];
  do {
    zs.next_out = reinterpret_cast<Bytef*>(chunk);
    zs.avail_out = sizeof(chunk);
    deflate(&zs, Z_SYNC_FLUSH);
    out.append(chunk, static_cast<qsizetype>(sizeof(chunk) - zs.avail_out));
  } while (zs.avail_out == 0);
  deflateEnd(&zs);
  if (out.endsWith(QByteArray("\x00\x00\xff\xff", 4))) out.chop(4);
  return out;
}

}  // namespace vn::ws
