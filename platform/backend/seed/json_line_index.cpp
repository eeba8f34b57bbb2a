/*
 * Walks a JSON text once, in the constructor, and notes under each value's JSON pointer the line
 * it starts on. value() records the line and hands containers to object() and array(), which call
 * it again for their children; all of them advance one shared cursor and line counter. The walk
 * checks no syntax, so it needs text that a JSON parser has already accepted.
 */
#include "json_line_index.h"

#include <QtCore/QSet>

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

JsonLineIndex::JsonLineIndex(QByteArrayView text) : _text(text) {
  skipSpace();
  if (_at < _text.size()) value(QString());
}

// The offset is clamped to the text. For "{\n\nx" and offset 3, two line breaks come before the
// byte, so the answer is 3.
int JsonLineIndex::lineAt(QByteArrayView text, qsizetype offset) {
  const qsizetype end = qBound(qsizetype(0), offset, text.size());
  return 1 + int(text.first(end).count('\n'));
}

QString JsonLineIndex::step(const QString& key) {
  QString escaped = key;
  // "~" must go first, or the "~" of a fresh "~1" would be escaped again. "a/b~c" becomes
  // "/a~1b~0c".
  escaped.replace(u'~', u"~0"_s).replace(u'/', u"~1"_s);
  return u'/' + escaped;
}

void JsonLineIndex::skipSpace() {
  while (_at < _text.size()) {
    const char c = _text[_at];
    if (c == '\n') {
      ++_line;
    } else if (c != ' ' && c != '\t' && c != '\r') {
      return;
    }
    ++_at;
  }
}

void JsonLineIndex::value(const QString& pointer) {
  // A repeated key overwrites the earlier line, matching the last value that QJsonDocument keeps.
  _lines.insert(pointer, _line);
  if (_at >= _text.size()) return;
  switch (_text[_at]) {
    case '{':
      object(pointer);
      break;
    case '[':
      array(pointer);
      break;
    case '"':
      string();
      break;
    default:
      skipScalar();
  }
}

void JsonLineIndex::object(const QString& pointer) {
  ++_at;  // '{'
  QSet<QString> seen;
  skipSpace();
  while (_at < _text.size() && _text[_at] != '}') {
    // Taken before the key is read, since its value may start on a later line.
    const int keyLine = _line;
    const QString key = string();
    const QString member = pointer + step(key);
    if (seen.contains(key) && _repeatedKey.isEmpty()) {
      _repeatedKey = member;
      _repeatedKeyLine = keyLine;
    }
    seen.insert(key);
    skipSpace();
    ++_at;  // ':'
    skipSpace();
    value(member);
    skipSpace();
    if (_at < _text.size() && _text[_at] == ',') {
      ++_at;
      skipSpace();
    }
  }
  ++_at;  // '}'
}

void JsonLineIndex::array(const QString& pointer) {
  ++_at;  // '['
  int index = 0;
  skipSpace();
  while (_at < _text.size() && _text[_at] != ']') {
    value(pointer + u'/' + QString::number(index++));
    skipSpace();
    if (_at < _text.size() && _text[_at] == ',') {
      ++_at;
      skipSpace();
    }
  }
  ++_at;  // ']'
}

// The decoded text of the string at the cursor; JSON strings hold no raw line breaks.
QString JsonLineIndex::string() {
  ++_at;  // opening quote
  QString out;
  // Raw bytes are gathered and decoded together, so that a multi-byte UTF-8 character is not
  // split.
  QByteArray run;
  while (_at < _text.size() && _text[_at] != '"') {
    const char c = _text[_at++];
    if (c != '\\') {
      run.append(c);
      continue;
    }
    if (_at >= _text.size()) break;
    const char escape = _text[_at++];
    if (escape != 'u') {
      const char* plain = "\"\\/\b\f\n\r\t";
      const char* named = "\"\\/bfnrt";
      for (int i = 0; named[i] != '\0'; ++i) {
        if (named[i] == escape) run.append(plain[i]);
      }
      continue;
    }
    out += QString::fromUtf8(run);
    run.clear();
    bool ok = false;
    const ushort unit = QByteArrayView(_text.sliced(_at, qMin(qsizetype(4), _text.size() - _at)))
                            .toByteArray()
                            .toUShort(&ok, 16);
    _at += 4;
    out += QChar(ok ? unit : 0xFFFD);
  }
  ++_at;  // closing quote
  return out + QString::fromUtf8(run);
}

void JsonLineIndex::skipScalar() {
  while (_at < _text.size()) {
    const char c = _text[_at];
    if (c == ',' || c == '}' || c == ']' || c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      return;
    }
    ++_at;
  }
}

}  // namespace vn::backend
