/*
 * Splits a byte stream into length-prefixed CBOR values, builds such frames, and renders CBOR
 * values as JSON text. The reader collects appended bytes and next() takes one frame per call, so
 * a caller repeats it until it returns nothing and then checks failed(). The JSON side walks a
 * value recursively and appends to one string.
 */
#include "cbor_frame.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QtEndian>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {

std::optional<QCborValue> CborFrameReader::next() {
  if (failed() || _buffer.size() < 4) return std::nullopt;
  const quint32 length = qFromBigEndian<quint32>(_buffer.constData());
  // Checked before the body has arrived, so a bad length fails at once instead of waiting for
  // bytes to pile up.
  if (length == 0 || qsizetype(length) > _max) {
    _error = u"frame length "_s + QString::number(length) + u" out of range"_s;
    _buffer.clear();
    return std::nullopt;
  }
  // The prefix stays in the buffer and is read again next time. A length of 3 needs 7 bytes in
  // total, so with 5 nothing is consumed.
  if (_buffer.size() < 4 + qsizetype(length)) return std::nullopt;
  const QByteArray body = _buffer.mid(4, length);
  _buffer.remove(0, 4 + length);
  QCborParserError parseError;
  QCborValue value = QCborValue::fromCbor(body, &parseError);
  // The parser stops after one value, so an offset short of the length reveals extra bytes in the
  // frame.
  if (parseError.error != QCborError::NoError || parseError.offset != qsizetype(length)) {
    _error = u"malformed frame: "_s + parseError.errorString();
    _buffer.clear();
    return std::nullopt;
  }
  return value;
}

QByteArray encodeCborFrame(const QCborValue& value) {
  const QByteArray body = value.toCbor();
  QByteArray frame(4, Qt::Uninitialized);
  qToBigEndian<quint32>(quint32(body.size()), frame.data());
  frame.append(body);
  return frame;
}

namespace {

void appendJsonString(QString& out, const QString& text) {
  out += u'"';
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '"': out += u"\\\""_s; break;
      case '\\': out += u"\\\\"_s; break;
      case '\n': out += u"\\n"_s; break;
      case '\r': out += u"\\r"_s; break;
      case '\t': out += u"\\t"_s; break;
      default:
        if (c.unicode() < 0x20) {
          out += u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
        } else {
          out += c;
        }
    }
  }
  out += u'"';
}

void appendJson(QString& out, const QCborValue& value) {
  if (value.isInteger()) {
    out += QString::number(value.toInteger());
  } else if (value.isDouble()) {
    const double d = value.toDouble();
    // JSON has no NaN or infinity.
    if (!std::isfinite(d)) {
      out += u"null"_s;
    } else {
      // 17 significant digits let a double be read back exactly. 2.0 prints as "2" and gains ".0"
      // to stay distinct from an integer, while 1e+20 is left alone because of its exponent.
      QString text = QString::number(d, 'g', 17);
      if (!text.contains(u'.') && !text.contains(u'e')) text += u".0"_s;
      out += text;
    }
  } else if (value.isBool()) {
    out += value.toBool() ? u"true"_s : u"false"_s;
  } else if (value.isString()) {
    appendJsonString(out, value.toString());
  } else if (value.isByteArray()) {
    out += u"{\"$bytes\":"_s;
    appendJsonString(out, QString::fromLatin1(value.toByteArray().toBase64()));
    out += u'}';
  } else if (value.isArray()) {
    out += u'[';
    bool first = true;
    for (const QCborValue& item : value.toArray()) {
      if (!first) out += u',';
      first = false;
      appendJson(out, item);
    }
    out += u']';
  } else if (value.isMap()) {
    out += u'{';
    bool first = true;
    const QCborMap map = value.toMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
      if (!first) out += u',';
      first = false;
      // JSON keys must be strings, so other keys are rendered as JSON text and then quoted: the
      // integer 5 becomes "5" and an array key "[1,2]". An integer 5 and a string "5" in one map
      // thus give the same key twice.
      appendJsonString(out, it.key().isString() ? it.key().toString() : cborToJsonText(it.key()));
      out += u':';
      appendJson(out, it.value());
    }
    out += u'}';
  } else {
    // Null, undefined and kinds without a branch above, such as tagged values, end up here.
    out += u"null"_s;
  }
}

}  // namespace

QString cborToJsonText(const QCborValue& value) {
  QString out;
  appendJson(out, value);
  return out;
}

}  // namespace vn::toolkit
