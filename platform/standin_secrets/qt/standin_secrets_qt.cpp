/*
 * Applies the masking rules of the plain library to Qt's JSON and CBOR values, so that secrets
 * appear in a log as digests. mask walks a value and sends members with secret names to maskWhole,
 * other containers back to itself and texts to maskText. maskText parses a text that holds JSON
 * and calls mask again, so nested JSON texts are covered too. Decisions about names and the
 * hashing itself are delegated to the plain functions, with texts passed as UTF-8. secretsIn walks
 * JSON in a similar way, but collects the secret texts instead of replacing them.
 */
#include "standin_secrets_qt.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>
#include <QtCore/QLocale>

#include <cmath>

#include "standin_secrets.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::standin_secrets::qt {

namespace plain = vn::standin_secrets;

namespace {

// The view borrows the bytes. A temporary from toUtf8 lives until the end of the full expression,
// so it may be passed straight into a call, but a view of it must not be stored.
std::string_view viewOf(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

QString numberText(double number) {
  // Whole numbers are written without exponent or decimal point, so 1234.0 becomes "1234" and 0.5
  // stays "0.5". The bound is 2^53, up to which a double holds every whole number exactly; it also
  // keeps the cast to qint64 in range, and infinities and NaN fail the test.
  if (std::trunc(number) == number && std::fabs(number) < 9007199254740992.0) {
    return QString::number(static_cast<qint64>(number));
  }
  return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

QString textDigest(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  // A text that already is a digest is kept, so a value masked earlier does not turn into a digest
  // of a digest.
  return plain::isDigest(viewOf(utf8)) ? text : digest(utf8);
}

}  // namespace

bool isSecretName(const QString& name) { return plain::isSecretName(viewOf(name.toUtf8())); }

QString digest(QByteArrayView bytes) {
  return QString::fromStdString(
      plain::digest(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size()))));
}

QString maskText(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  const QString trimmed = text.trimmed();
  if (trimmed.startsWith(u'{') || trimmed.startsWith(u'[')) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error == QJsonParseError::NoError) {
      if (document.isObject()) {
        // When masking changes nothing, the original text is returned with its own spacing and
        // member order; only a changed text is written anew in compact form.
        const QJsonObject masked = mask(document.object());
        return masked == document.object()
                   ? text
                   : QString::fromUtf8(QJsonDocument(masked).toJson(QJsonDocument::Compact));
      }
      const QJsonArray masked = mask(document.array());
      return masked == document.array()
                 ? text
                 : QString::fromUtf8(QJsonDocument(masked).toJson(QJsonDocument::Compact));
    }
    // The text starts like JSON but did not parse, so it is searched as plain characters: first
    // quoted members, then name=value pairs in what that leaves.
    const std::string members = plain::maskQuotedMembers(viewOf(utf8));
    return QString::fromStdString(plain::maskPairs(members));
  }
  return QString::fromStdString(plain::maskPairs(viewOf(utf8)));
}

void reportLeaks(const QString& logName, const QByteArray& line) {
  plain::reportLeaks(viewOf(logName.toUtf8()), viewOf(line));
}

namespace {

void collectSecrets(const QJsonValue& value, QList<NamedSecret>& found, int depth) {
  // Nested containers and JSON texts inside texts each add a level, so this bounds the recursion;
  // anything deeper than 32 levels is left out without notice.
  if (depth > 32) return;
  if (value.isObject()) {
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
      const QJsonValue member = it.value();
      // Texts only: numbers under such names are lifetimes and times, not secrets.
      if (isSecretName(it.key()) && member.isString()) {
        found.append({it.key(), member.toString()});
      } else {
        collectSecrets(member, found, depth + 1);
      }
    }
  } else if (value.isArray()) {
    for (const QJsonValue& element : value.toArray()) collectSecrets(element, found, depth + 1);
  } else if (value.isString()) {
    const QString text = value.toString().trimmed();
    if (text.startsWith(u'{') || text.startsWith(u'[')) {
      // A text that does not parse gives a null document, which is neither object nor array, so it
      // adds nothing.
      const QJsonDocument inner = QJsonDocument::fromJson(text.toUtf8());
      if (inner.isObject()) collectSecrets(inner.object(), found, depth + 1);
      if (inner.isArray()) collectSecrets(inner.array(), found, depth + 1);
    }
  }
}

}  // namespace

QList<NamedSecret> secretsIn(const QJsonValue& value) {
  QList<NamedSecret> found;
  collectSecrets(value, found, 0);
  return found;
}

void reportIssued(const QString& kind, const QString& secret) {
  plain::reportIssued(viewOf(kind.toUtf8()), viewOf(secret.toUtf8()));
}

QJsonValue maskWhole(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String:
      return textDigest(value.toString());
    case QJsonValue::Double:
      // The digest is of the number's text, so 1234 and "1234" give the same result and a test
      // need not know which type was sent.
      return digest(numberText(value.toDouble()).toUtf8());
    case QJsonValue::Array: {
      QJsonArray out;
      for (const QJsonValue& element : value.toArray()) out.append(maskWhole(element));
      return out;
    }
    case QJsonValue::Object: {
      QJsonObject out;
      const QJsonObject object = value.toObject();
      for (auto it = object.begin(); it != object.end(); ++it) out.insert(it.key(), maskWhole(it.value()));
      return out;
    }
    default:
      return value;
  }
}

QJsonObject mask(const QJsonObject& object) {
  // A first pass settles this before any member is copied, so the result does not depend on member
  // order. In {"name":"password","value":"x"}, "name" is a naming member and "password" a secret
  // name, so "value" is masked whole although its own name is harmless.
  bool namesSecret = false;
  for (auto it = object.begin(); it != object.end() && !namesSecret; ++it) {
    namesSecret = it.value().isString() && plain::isNamingMember(viewOf(it.key().toUtf8())) &&
                  isSecretName(it.value().toString());
  }
  QJsonObject out;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const bool secret = isSecretName(it.key()) ||
                        (namesSecret && plain::isValueMember(viewOf(it.key().toUtf8())));
    out.insert(it.key(), secret ? maskWhole(it.value()) : mask(it.value()));
  }
  return out;
}

QJsonArray mask(const QJsonArray& array) {
  QJsonArray out;
  for (const QJsonValue& element : array) out.append(mask(element));
  return out;
}

QJsonValue mask(const QJsonValue& value) {
  if (value.isObject()) return mask(value.toObject());
  if (value.isArray()) return mask(value.toArray());
  if (value.isString()) return maskText(value.toString());
  return value;
}

QCborValue maskWhole(const QCborValue& value) {
  if (value.isString()) return textDigest(value.toString());
  // The raw bytes are hashed and the result is a text, not a byte string; a second masking
  // therefore sees a digest text and keeps it.
  if (value.isByteArray()) return digest(value.toByteArray());
  if (value.isInteger()) return digest(QByteArray::number(value.toInteger()));
  if (value.isDouble()) return digest(numberText(value.toDouble()).toUtf8());
  if (value.isArray()) {
    QCborArray out;
    for (const QCborValue& element : value.toArray()) out.append(maskWhole(element));
    return out;
  }
  if (value.isMap()) {
    QCborMap out;
    const QCborMap map = value.toMap();
    // Keys are copied unchanged, so the shape of the map stays readable in the log.
    for (auto it = map.begin(); it != map.end(); ++it) out.insert(it.key(), maskWhole(it.value()));
    return out;
  }
  return value;
}

QCborValue mask(const QCborValue& value) {
  if (value.isMap()) {
    const QCborMap map = value.toMap();
    bool namesSecret = false;
    for (auto it = map.begin(); it != map.end() && !namesSecret; ++it) {
      namesSecret = it.key().isString() && it.value().isString() &&
                    plain::isNamingMember(viewOf(it.key().toString().toUtf8())) &&
                    isSecretName(it.value().toString());
    }
    QCborMap out;
    for (auto it = map.begin(); it != map.end(); ++it) {
      // CBOR keys need not be texts. For a number or other key the name stays empty and the member
      // counts as not secret, so its value is still searched by mask.
      const QByteArray name = it.key().isString() ? it.key().toString().toUtf8() : QByteArray();
      const bool secret = it.key().isString() &&
                          (isSecretName(it.key().toString()) ||
                           (namesSecret && plain::isValueMember(viewOf(name))));
      out.insert(it.key(), secret ? maskWhole(it.value()) : mask(it.value()));
    }
    return out;
  }
  if (value.isArray()) {
    QCborArray out;
    for (const QCborValue& element : value.toArray()) out.append(mask(element));
    return out;
  }
  if (value.isString()) return maskText(value.toString());
  return value;
}

}  // namespace vn::standin_secrets::qt
