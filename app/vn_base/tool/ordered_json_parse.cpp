// The reading half of the order-keeping JSON: QJsonDocument checks the text, then a small
// recursive reader builds the value in the text's order. The check bounds the nesting, so the
// reader's recursion stays shallow.

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>

#include <cmath>

#include "ordered_json.h"

namespace vn::tool {
namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;

class OrderedJsonReader {
 public:
  explicit OrderedJsonReader(QByteArray text) : _text(std::move(text)) {}

  QCborValue value() {
    skipBlanks();
    switch (peek()) {
      case '{':
        return object();
      case '[':
        return array();
      case '"':
        return string();
      case 't':
        _at += 4;
        return QCborValue(true);
      case 'f':
        _at += 5;
        return QCborValue(false);
      case 'n':
        _at += 4;
        return QCborValue(QCborValue::Null);
      default:
        return number();
    }
  }

 private:
  char peek() const { return _at < _text.size() ? _text.at(_at) : '\0'; }

  void skipBlanks() {
    while (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r') ++_at;
  }

  QCborValue object() {
    QCborMap map;
    ++_at;  // '{'
    skipBlanks();
    if (peek() == '}') {
      ++_at;
      return map;
    }
    while (_at < _text.size()) {
      skipBlanks();
      const QString key = string();
      skipBlanks();
      ++_at;  // ':'
      map.insert(key, value());
      skipBlanks();
      if (_text.at(_at++) == '}') break;  // else ','
    }
    return map;
  }

  QCborValue array() {
    QCborArray list;
    ++_at;  // '['
    skipBlanks();
    if (peek() == ']') {
      ++_at;
      return list;
    }
    while (_at < _text.size()) {
      list.append(value());
      skipBlanks();
      if (_text.at(_at++) == ']') break;  // else ','
    }
    return list;
  }

  QString string() {
    QString out;
    ++_at;  // '"'
    qsizetype run = _at;
    while (_at < _text.size() && _text.at(_at) != '"') {
      if (_text.at(_at) != '\\') {
        ++_at;
        continue;
      }
      out += QString::fromUtf8(_text.constData() + run, _at - run);
      const char escaped = _text.at(_at + 1);
      _at += 2;
      switch (escaped) {
        case 'b': out += u'\b'; break;
        case 'f': out += u'\f'; break;
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case 't': out += u'\t'; break;
        case 'u':
          // UTF-16 units as written: a pair of escaped surrogates makes one character.
          out += QChar(char16_t(_text.mid(_at, 4).toUShort(nullptr, 16)));
          _at += 4;
          break;
        default: out += QLatin1Char(escaped); break;  // '"', '\\', '/'
      }
      run = _at;
    }
    out += QString::fromUtf8(_text.constData() + run, _at - run);
    ++_at;  // '"'
    return out;
  }

  QCborValue number() {
    const qsizetype start = _at;
    bool whole = true;
    while (_at < _text.size()) {
      const char c = _text.at(_at);
      if (c == '.' || c == 'e' || c == 'E') {
        whole = false;
      } else if (c != '-' && c != '+' && (c < '0' || c > '9')) {
        break;
      }
      ++_at;
    }
    const QByteArray digits = _text.mid(start, _at - start);
    if (whole) {
      bool ok = false;
      const qint64 integer = digits.toLongLong(&ok);
      if (ok) return QCborValue(integer);
    }
    // As QJsonDocument reads them: a double that is a whole number within 64 bits is an integer.
    const double number = digits.toDouble();
    if (std::trunc(number) == number && number >= -kTwoTo63 && number < kTwoTo63) {
      return QCborValue(qint64(number));
    }
    return QCborValue(number);
  }

  const QByteArray _text;
  qsizetype _at = 0;
};

}  // namespace

std::optional<QCborValue> parseOrderedJson(const QByteArray& text, QString* error) {
  QJsonParseError parseError;
  QJsonDocument::fromJson(text, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    if (error != nullptr) *error = parseError.errorString();
    return std::nullopt;
  }
  // QJsonDocument skips a byte-order mark; so does the reader.
  const bool bom = text.startsWith("\xEF\xBB\xBF");
  return OrderedJsonReader(bom ? text.mid(3) : text).value();
}

QStringList orderedJsonObjectKeys(const QByteArray& text) {
  QStringList keys;
  const std::optional<QCborValue> parsed = parseOrderedJson(text);
  if (!parsed || !parsed->isMap()) return keys;
  const QCborMap map = parsed->toMap();
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) keys << it.key().toString();
  return keys;
}

}  // namespace vn::tool
