#include "window_envelope.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {

namespace {

// 2^63: the doubles below it and at or above its negation convert to qint64 exactly.
constexpr double kTwoTo63 = 9223372036854775808.0;

bool isCallKind(const QString& kind) {
  return kind == u"call"_s || kind == u"host"_s || kind == u"op"_s || kind == u"reply"_s;
}

// The kind for a log line: a peer's text goes there only when it is one of ours.
QString kindForLog(const QString& kind) {
  return isCallKind(kind) || kind == u"hello"_s || kind == u"ctl"_s ? kind : u"envelope"_s;
}

// What is wrong with the numbers of a host request's arguments; empty when nothing is.
QString hostArgumentsFault(const QCborMap& envelope) {
  const QString operation = envelope.value(u"o"_s).toString();
  const QCborMap arguments = envelope.value(u"a"_s).toMap();
  if (operation == u"window"_s) {
    if (!integerIn(arguments.value(u"w"_s), 0)) return u"window request without a window id"_s;
  } else if (operation == u"createAttached"_s) {
    const QCborValue parent = arguments.value(u"parent"_s);
    if (!parent.isUndefined() && !integerIn(parent)) return u"attached window with a bad parent id"_s;
    for (const QString& key : {u"w"_s, u"h"_s, u"spacing"_s}) {
      if (!pixelsIn(arguments.value(key))) return u"attached window with a bad "_s + key;
    }
  }
  return {};
}

// What is wrong with the envelope's numbers; empty when nothing is.
QString envelopeFault(const QCborMap& envelope) {
  const QString kind = envelope.value(u"k"_s).toString();
  const QCborValue callId = envelope.value(u"c"_s);
  if ((isCallKind(kind) || !callId.isUndefined()) && !integerIn(callId, 1)) {
    return kindForLog(kind) + u" with a call id that is not a whole number in range"_s;
  }
  for (const QString& key : {u"t"_s, u"f"_s, u"w"_s, u"from"_s}) {
    const QCborValue windowId = envelope.value(key);
    if (!windowId.isUndefined() && !integerIn(windowId, 0)) {
      return kindForLog(kind) + u" with a window id \""_s + key + u"\" that is not a whole number in range"_s;
    }
  }
  return kind == u"host"_s ? hostArgumentsFault(envelope) : QString();
}

}  // namespace

std::optional<qint64> integerIn(const QCborValue& value, qint64 min, qint64 max) {
  qint64 integer = 0;
  if (value.isInteger()) {
    integer = value.toInteger();
  } else if (value.isDouble()) {
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number || number < -kTwoTo63 ||
        number >= kTwoTo63) {
      return std::nullopt;
    }
    integer = qint64(number);
  } else {
    return std::nullopt;
  }
  if (integer < min || integer > max) return std::nullopt;
  return integer;
}

std::optional<int> pixelsIn(const QCborValue& value) {
  if (value.isInteger()) {
    const qint64 integer = value.toInteger();
    if (integer < -kMaxWindowPixels || integer > kMaxWindowPixels) return std::nullopt;
    return int(integer);
  }
  if (!value.isDouble()) return 0;
  const double number = value.toDouble();
  if (!std::isfinite(number) || std::fabs(number) > double(kMaxWindowPixels)) return std::nullopt;
  return int(number);
}

EnvelopeRead readEnvelope(CborFrameReader& reader) {
  EnvelopeRead read;
  std::optional<QCborValue> value = reader.next();
  if (!value) {
    if (reader.failed()) {
      read.status = EnvelopeRead::Status::broken;
      read.reason = reader.error();
    }
    return read;
  }
  if (!value->isMap() || !value->toMap().value(u"k"_s).isString()) {
    read.status = EnvelopeRead::Status::broken;
    read.reason = u"not an envelope"_s;
    return read;
  }
  QCborMap envelope = value->toMap();
  read.reason = envelopeFault(envelope);
  if (!read.reason.isEmpty()) {
    read.status = EnvelopeRead::Status::refused;
    return read;
  }
  read.status = EnvelopeRead::Status::envelope;
  read.envelope = std::move(envelope);
  return read;
}

}  // namespace vn::toolkit
