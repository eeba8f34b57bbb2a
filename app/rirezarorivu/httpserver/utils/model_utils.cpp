#include "model_utils.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace ModelUtils {

namespace {

// The JSON reader keeps a number without fraction or exponent as an integer.
bool isInteger(const QJsonValue& value) { return value.toVariant().typeId() == QMetaType::LongLong; }

std::optional<qint64> wholeDecimal(const QString& text) {
  bool ok = false;
  const qint64 parsed = text.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return parsed;
}

std::optional<double> decimal(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  for (const QChar c : trimmed) {
    if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E')) return std::nullopt;
  }
  bool ok = false;
  const double parsed = trimmed.toDouble(&ok);
  if (!ok || !std::isfinite(parsed)) return std::nullopt;
  return parsed;
}

const QSet<QString>& modifierNames() {
  static const QSet<QString> names{u"ctrl"_s, u"control"_s, u"alt"_s,  u"shift"_s, u"win"_s,
                                   u"command"_s, u"option"_s, u"meta"_s, u"super"_s};
  return names;
}

const QSet<QString>& namedKeys() {
  static const QSet<QString> names = [] {
    QSet<QString> set{u"backspace"_s, u"tab"_s,      u"enter"_s,     u"return"_s,      u"pause"_s,
                      u"capslock"_s,  u"esc"_s,      u"escape"_s,    u"space"_s,       u"pageup"_s,
                      u"pagedown"_s,  u"end"_s,      u"home"_s,      u"left"_s,        u"up"_s,
                      u"right"_s,     u"down"_s,     u"printscreen"_s, u"insert"_s,    u"delete"_s,
                      u"numlock"_s,   u"scrolllock"_s};
    for (int n = 1; n <= 24; ++n) set.insert(u"f"_s + QString::number(n));
    return set;
  }();
  return names;
}

}  // namespace

bool toNonNullBool(const QJsonValue& value) { return toBool(value).value_or(false); }

std::optional<bool> toBool(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Bool:
      return value.toBool();
    case QJsonValue::String:
      return value.toString().toLower() == u"true"_s;
    case QJsonValue::Double:
      return value.toDouble() != 0.0;
    default:
      return std::nullopt;
  }
}

QJsonValue tryDecode(const QJsonValue& value) {
  if (value.isObject()) return value;
  QByteArray text;
  switch (value.type()) {
    case QJsonValue::String:
      text = value.toString().toUtf8();
      break;
    case QJsonValue::Array:
      text = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
      break;
    case QJsonValue::Bool:
      text = value.toBool() ? "true" : "false";
      break;
    case QJsonValue::Double:
      text = QByteArray::number(value.toDouble());
      break;
    default:
      text = "null";
      break;
  }
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  if (error.error == QJsonParseError::NoError && document.isObject()) return document.object();
  return value;
}

std::optional<qint64> toInt(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Double: {
      if (isInteger(value)) return value.toInteger();
      const double real = value.toDouble();
      if (!std::isfinite(real) || std::fabs(real) >= 9.2e18) return std::nullopt;
      return qint64(std::trunc(real));
    }
    case QJsonValue::String:
      return wholeDecimal(value.toString());
    default:
      return std::nullopt;
  }
}

qint64 toNonNullInt(const QJsonValue& value, qint64 defaultValue) { return toInt(value).value_or(defaultValue); }

std::optional<double> toDouble(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Double:
      return value.toDouble();
    case QJsonValue::String:
      return decimal(value.toString());
    default:
      return std::nullopt;
  }
}

double toNonNullDouble(const QJsonValue& value) { return toDouble(value).value_or(0.0); }

QString textForm(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Bool:
      return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: {
      if (isInteger(value)) return QString::number(value.toInteger());
      QString text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
      if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u"inf"_s) && !text.contains(u"nan"_s)) {
        text += u".0"_s;
      }
      return text;
    }
    case QJsonValue::Array:
      return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
      return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
      return {};
  }
}

int parseEnumIndex(const QJsonValue& value, const QStringList& names, int defaultIndex) {
  if (value.isDouble()) {
    if (!isInteger(value)) return defaultIndex;
    const qint64 index = value.toInteger();
    return index >= 0 && index < names.size() ? int(index) : defaultIndex;
  }
  if (value.isString()) {
    const QString wanted = value.toString().toLower();
    for (int index = 0; index < names.size(); ++index) {
      if (names.at(index).toLower() == wanted) return index;
    }
  }
  return defaultIndex;
}

QStringList parseStringList(const QJsonValue& value) {
  QStringList out;
  if (!value.isArray()) return out;
  const QJsonArray array = value.toArray();
  for (const QJsonValue& element : array) {
    const QString text = textForm(element);
    if (!text.isEmpty()) out << text;
  }
  return out;
}

std::optional<QPointF> parseCoordinates(const QJsonValue& value) {
  std::optional<double> x;
  std::optional<double> y;
  if (value.isObject()) {
    const QJsonObject object = value.toObject();
    x = toDouble(object.value(u"x"_s));
    y = toDouble(object.value(u"y"_s));
  } else if (value.isArray()) {
    const QJsonArray array = value.toArray();
    if (array.size() < 2) return std::nullopt;
    x = toDouble(array.at(0));
    y = toDouble(array.at(1));
  } else if (value.isString()) {
    const QStringList parts = value.toString().split(u',');
    if (parts.size() < 2) return std::nullopt;
    x = decimal(parts.at(0).trimmed());
    y = decimal(parts.at(1).trimmed());
  } else {
    return std::nullopt;
  }
  if (!x || !y) return std::nullopt;
  return QPointF(*x, *y);
}

KeySplit splitKeys(const QStringList& keys) {
  KeySplit split;
  for (const QString& key : keys) {
    const QString lower = key.toLower();
    if (modifierNames().contains(lower)) {
      split.modifiers << lower;
    } else if (key.size() == 1 || namedKeys().contains(lower)) {
      split.regular << key;
    } else {
      split.unknown << key;
    }
  }
  return split;
}

QCborValue sanitizeJson(const QCborValue& value) {
  switch (value.type()) {
    case QCborValue::Null:
    case QCborValue::Undefined:
    case QCborValue::False:
    case QCborValue::True:
    case QCborValue::Integer:
    case QCborValue::Double:
      return value;
    case QCborValue::DateTime:
      return value.toDateTime().toString(Qt::ISODateWithMs);
    case QCborValue::String: {
      const QJsonValue decoded = tryDecode(QJsonValue(value.toString()));
      if (decoded.isObject()) return sanitizeJson(QCborValue::fromJsonValue(decoded));
      return value;
    }
    case QCborValue::Array: {
      QCborArray out;
      const QCborArray array = value.toArray();
      for (const QCborValue& element : array) out.append(sanitizeJson(element));
      return out;
    }
    case QCborValue::Map: {
      QCborMap out;
      const QCborMap map = value.toMap();
      for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QCborValue key = it.key();
        const QString text = key.isString() ? key.toString() : textForm(key.toJsonValue());
        out.insert(text, sanitizeJson(it.value()));
      }
      return out;
    }
    default:
      return QString::fromUtf8(value.toDiagnosticNotation().toUtf8());
  }
}

}  // namespace ModelUtils
