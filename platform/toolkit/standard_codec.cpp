#include "standard_codec.h"

#include "channel_exceptions.h"

#include <QtCore/QStringDecoder>
#include <QtCore/QStringList>
#include <QtCore/QVariantHash>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

#include <algorithm>
#include <cstring>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {

namespace codec_detail {

enum Tag : quint8 {
  kNull = 0,
  kTrue = 1,
  kFalse = 2,
  kInt = 3,
  kDouble = 4,
  kText = 5,
  kBytes = 6,
  kList = 7,
  kMap = 8,
};

enum EnvelopeTag : quint8 { kSuccess = 0, kError = 1 };

class Writer {
 public:
  QByteArray take() { return std::move(_out); }

  void byte(quint8 b) { _out.append(static_cast<char>(b)); }

  void size(quint64 n) {
    while (n >= 0x80) {
      byte(static_cast<quint8>(n | 0x80));
      n >>= 7;
    }
    byte(static_cast<quint8>(n));
  }

  void fixed64(quint64 v) {
    for (int i = 0; i < 8; ++i) {
      byte(static_cast<quint8>(v >> (8 * i)));
    }
  }

  void text(const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    byte(kText);
    size(static_cast<quint64>(utf8.size()));
    _out.append(utf8);
  }

  void value(const QVariant& v, int depth) {
    if (depth > StandardCodec::maxDepth()) {
      throw CodecError(u"value nests deeper than %1 levels"_s.arg(StandardCodec::maxDepth()));
    }
    if (!v.isValid() || v.typeId() == QMetaType::Nullptr) {
      byte(kNull);
      return;
    }
    switch (v.typeId()) {
      case QMetaType::Bool:
        byte(v.toBool() ? kTrue : kFalse);
        return;
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::Long:
      case QMetaType::ULong:
      case QMetaType::Short:
      case QMetaType::UShort:
      case QMetaType::Char:
      case QMetaType::SChar:
      case QMetaType::UChar:
        integer(v.toLongLong());
        return;
      case QMetaType::ULongLong: {
        const quint64 u = v.toULongLong();
        if (u > static_cast<quint64>(std::numeric_limits<qint64>::max())) {
          throw CodecError(u"integer %1 is outside the 64-bit signed range"_s.arg(u));
        }
        integer(static_cast<qint64>(u));
        return;
      }
      case QMetaType::Double:
      case QMetaType::Float: {
        const double d = v.toDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        byte(kDouble);
        fixed64(bits);
        return;
      }
      case QMetaType::QString:
        text(v.toString());
        return;
      case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        byte(kBytes);
        size(static_cast<quint64>(bytes.size()));
        _out.append(bytes);
        return;
      }
      case QMetaType::QStringList: {
        const QStringList list = v.toStringList();
        byte(kList);
        size(static_cast<quint64>(list.size()));
        for (const QString& s : list) {
          text(s);
        }
        return;
      }
      case QMetaType::QVariantList: {
        const QVariantList list = v.toList();
        byte(kList);
        size(static_cast<quint64>(list.size()));
        for (const QVariant& element : list) {
          value(element, depth + 1);
        }
        return;
      }
      case QMetaType::QVariantMap: {
        const QVariantMap map = v.toMap();
        byte(kMap);
        size(static_cast<quint64>(map.size()));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
          text(it.key());
          value(it.value(), depth + 1);
        }
        return;
      }
      case QMetaType::QVariantHash: {
        // Sorted, so that equal hashes encode to equal bytes.
        const QVariantHash hash = v.toHash();
        QStringList keys = hash.keys();
        std::sort(keys.begin(), keys.end());
        byte(kMap);
        size(static_cast<quint64>(keys.size()));
        for (const QString& key : keys) {
          text(key);
          value(hash.value(key), depth + 1);
        }
        return;
      }
      default:
        throw CodecError(u"unsupported value of type %1"_s.arg(QString::fromLatin1(v.typeName())));
    }
  }

 private:
  void integer(qint64 i) {
    byte(kInt);
    fixed64(static_cast<quint64>(i));
  }

  QByteArray _out;
};

class Reader {
 public:
  explicit Reader(const QByteArray& bytes) : _bytes(bytes) {}

  bool atEnd() const { return _pos == _bytes.size(); }

  void expectEnd() const {
    if (!atEnd()) {
      fail(u"%1 unexpected bytes after the value"_s.arg(_bytes.size() - _pos));
    }
  }

  quint8 byte() {
    if (_pos >= _bytes.size()) {
      fail(u"value ends early"_s);
    }
    return static_cast<quint8>(_bytes[_pos++]);
  }

  // A count of things that follow; each takes at least one byte, so a count larger than what is
  // left is malformed, and nothing huge is ever reserved.
  qsizetype size() {
    quint64 n = 0;
    for (int shift = 0;; shift += 7) {
      if (shift > 63) {
        fail(u"size field is too long"_s);
      }
      const quint8 b = byte();
      n |= static_cast<quint64>(b & 0x7f) << shift;
      if ((b & 0x80) == 0) {
        break;
      }
    }
    if (n > static_cast<quint64>(_bytes.size() - _pos)) {
      fail(u"size %1 exceeds the %2 bytes left"_s.arg(n).arg(_bytes.size() - _pos));
    }
    return static_cast<qsizetype>(n);
  }

  quint64 fixed64() {
    if (_bytes.size() - _pos < 8) {
      fail(u"value ends early"_s);
    }
    quint64 v = 0;
    for (int i = 0; i < 8; ++i) {
      v |= static_cast<quint64>(static_cast<quint8>(_bytes[_pos + i])) << (8 * i);
    }
    _pos += 8;
    return v;
  }

  QString textBody() {
    const qsizetype n = size();
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString s = decoder(QByteArrayView(_bytes.constData() + _pos, n));
    if (decoder.hasError()) {
      fail(u"text is not valid UTF-8"_s);
    }
    _pos += n;
    return s;
  }

  QString text() {
    const qsizetype at = _pos;
    if (byte() != kText) {
      _pos = at;
      fail(u"expected text"_s);
    }
    return textBody();
  }

  QVariant value(int depth) {
    if (depth > StandardCodec::maxDepth()) {
      fail(u"value nests deeper than %1 levels"_s.arg(StandardCodec::maxDepth()));
    }
    const qsizetype at = _pos;
    const quint8 tag = byte();
    switch (tag) {
      case kNull:
        return {};
      case kTrue:
        return QVariant(true);
      case kFalse:
        return QVariant(false);
      case kInt:
        return QVariant::fromValue(static_cast<qint64>(fixed64()));
      case kDouble: {
        const quint64 bits = fixed64();
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        return QVariant(d);
      }
      case kText:
        return textBody();
      case kBytes: {
        const qsizetype n = size();
        QByteArray bytes = _bytes.mid(_pos, n);
        _pos += n;
        return bytes;
      }
      case kList: {
        const qsizetype n = size();
        QVariantList list;
        list.reserve(n);
        for (qsizetype i = 0; i < n; ++i) {
          list.append(value(depth + 1));
        }
        return list;
      }
      case kMap: {
        const qsizetype n = size();
        QVariantMap map;
        for (qsizetype i = 0; i < n; ++i) {
          const QString key = text();
          map.insert(key, value(depth + 1));
        }
        return map;
      }
      default:
        _pos = at;
        fail(u"unknown type tag %1"_s.arg(tag));
    }
  }

  [[noreturn]] void fail(const QString& what) const {
    throw CodecError(u"malformed channel value at byte %1: %2"_s.arg(_pos).arg(what));
  }

 private:
  const QByteArray& _bytes;
  qsizetype _pos = 0;
};

}  // namespace codec_detail

CodecError::CodecError(const QString& message) : std::runtime_error(message.toStdString()) {}

QByteArray StandardCodec::encode(const QVariant& value) {
  codec_detail::Writer writer;
  writer.value(value, 1);
  return writer.take();
}

QVariant StandardCodec::decode(const QByteArray& bytes) {
  codec_detail::Reader reader(bytes);
  QVariant value = reader.value(1);
  reader.expectEnd();
  return value;
}

QByteArray StandardCodec::encodeMethodCall(const MethodCall& call) {
  codec_detail::Writer writer;
  writer.text(call.method);
  writer.value(call.arguments, 1);
  return writer.take();
}

MethodCall StandardCodec::decodeMethodCall(const QByteArray& bytes) {
  codec_detail::Reader reader(bytes);
  MethodCall call;
  call.method = reader.text();
  call.arguments = reader.value(1);
  reader.expectEnd();
  return call;
}

QByteArray StandardCodec::encodeSuccessEnvelope(const QVariant& result) {
  codec_detail::Writer writer;
  writer.byte(codec_detail::kSuccess);
  writer.value(result, 1);
  return writer.take();
}

QByteArray StandardCodec::encodeErrorEnvelope(const QString& code, const QString& message,
                                              const QVariant& details) {
  codec_detail::Writer writer;
  writer.byte(codec_detail::kError);
  writer.text(code);
  writer.text(message);
  writer.value(details, 1);
  return writer.take();
}

QVariant StandardCodec::decodeEnvelope(const QByteArray& bytes) {
  codec_detail::Reader reader(bytes);
  const quint8 kind = reader.byte();
  if (kind == codec_detail::kSuccess) {
    QVariant result = reader.value(1);
    reader.expectEnd();
    return result;
  }
  if (kind != codec_detail::kError) {
    reader.fail(u"unknown answer kind %1"_s.arg(kind));
  }
  QString code = reader.text();
  QString message = reader.text();
  QVariant details = reader.value(1);
  reader.expectEnd();
  throw PlatformException(std::move(code), std::move(message), std::move(details));
}

}  // namespace vn::toolkit
