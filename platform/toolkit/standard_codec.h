#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <stdexcept>

namespace vn::toolkit {

// A value that cannot be encoded, or bytes that are not a well-formed encoding.
class CodecError : public std::runtime_error {
 public:
  explicit CodecError(const QString& message);
  QString message() const { return QString::fromUtf8(what()); }
};

// A method call as it crosses a channel.
struct MethodCall {
  QString method;
  QVariant arguments;
};

// The binary form of channel values, so that the two sides of a channel share no objects.
//
// Values: null (an invalid QVariant or std::nullptr_t), bool, integers (decoded as qint64; an
// unsigned value above the qint64 range is refused), double (float is widened), text (QString),
// bytes (QByteArray), lists (QVariantList, QStringList) and maps with text keys (QVariantMap,
// QVariantHash; decoded as QVariantMap). Anything else throws CodecError naming the type.
class StandardCodec final {
 public:
  static QByteArray encode(const QVariant& value);
  // Throws CodecError for truncated bytes, trailing bytes, an unknown tag, invalid UTF-8, a map
  // key that is not text, or nesting deeper than maxDepth().
  static QVariant decode(const QByteArray& bytes);

  static QByteArray encodeMethodCall(const MethodCall& call);
  static MethodCall decodeMethodCall(const QByteArray& bytes);

  // Envelopes of a method's answer: a success value or an error with code, message and details.
  static QByteArray encodeSuccessEnvelope(const QVariant& result);
  static QByteArray encodeErrorEnvelope(const QString& code, const QString& message,
                                        const QVariant& details);
  // Returns the success value or throws PlatformException with the error's fields; CodecError
  // when the bytes are not an envelope.
  static QVariant decodeEnvelope(const QByteArray& bytes);

  static constexpr int maxDepth() { return 256; }
};

}  // namespace vn::toolkit
