#include "table_parser.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringDecoder>

using namespace Qt::Literals::StringLiterals;

namespace vn::l10n::gen {
namespace {

const QRegularExpression& keyLinePattern() {
  static const QRegularExpression kPattern(
      uR"(^key[ \t]+([A-Za-z_][A-Za-z0-9_]*)(?:\(([^()]*)\))?(?:[ \t]+omit[ \t]+(.+?))?[ \t]*$)"_s);
  return kPattern;
}

const QRegularExpression& textLinePattern() {
  static const QRegularExpression kPattern(uR"(^(en|id|ja|ko|th|vi|zh_TW|zh)[ \t]+(.*)$)"_s);
  return kPattern;
}

const QRegularExpression& identifierPattern() {
  static const QRegularExpression kPattern(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
  return kPattern;
}

int languageRank(const QString& language) {
  const qsizetype index = fullLanguages().indexOf(language);
  return index >= 0 ? int(index) : int(fullLanguages().size());
}

bool isHex(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool readHex4(QStringView text, qsizetype at, char16_t* unit) {
  if (at + 4 > text.size()) return false;
  for (qsizetype i = at; i < at + 4; ++i) {
    if (!isHex(text.at(i))) return false;
  }
  bool ok = false;
  *unit = char16_t(text.mid(at, 4).toUShort(&ok, 16));
  return ok;
}

}  // namespace

void TableParser::error(const QString& message, const QString& key, const QString& language) {
  _errors << Diagnostic{_file, _line, key, language, message};
}

void TableParser::parse(const QString& file, const QByteArray& content) {
  _file = file;
  _current = nullptr;
  _skipping = false;
  const QList<QByteArray> lines = content.split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    _line = int(i) + 1;
    QByteArray raw = lines.at(i);
    if (i == lines.size() - 1 && raw.isEmpty()) break;
    if (raw.endsWith('\r')) raw.chop(1);
    if (i == 0 && raw.startsWith("\xEF\xBB\xBF")) {
      error(u"the file starts with a byte-order mark; save it as UTF-8 without one"_s);
      raw = raw.mid(3);
    }
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString line = decoder(raw);
    if (decoder.hasError()) {
      error(u"not valid UTF-8"_s);
      continue;
    }
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u'#')) continue;
    if (line.startsWith(u"key "_s) || line.startsWith(u"key\t"_s)) {
      parseKeyLine(line);
      continue;
    }
    const QRegularExpressionMatch text = textLinePattern().match(line);
    if (text.hasMatch()) {
      parseTextLine(text.captured(1), text.captured(2));
      continue;
    }
    error(u"unexpected line (expected a comment, a key line or a language line): "_s + line.left(60));
  }
  _current = nullptr;
}

void TableParser::parseKeyLine(const QString& line) {
  _current = nullptr;
  _skipping = true;
  const QRegularExpressionMatch m = keyLinePattern().match(line);
  if (!m.hasMatch()) {
    error(u"bad key line (expected key NAME or key NAME(p: int|text|num, ...) [omit lang:p, ...]): "_s +
          line.left(80));
    return;
  }
  Entry entry;
  entry.file = _file;
  entry.line = _line;
  entry.key = m.captured(1);
  bool ok = true;
  if (m.capturedStart(2) >= 0) {
    entry.isMethod = true;
    const QString list = m.captured(2);
    const QStringList parts = list.trimmed().isEmpty() ? QStringList() : list.split(u',');
    if (parts.isEmpty()) {
      error(u"empty parameter list: a text without placeholders is written key NAME"_s, entry.key);
      ok = false;
    }
    for (const QString& part : parts) {
      const QStringList nameType = part.split(u':');
      const QString name = nameType.value(0).trimmed();
      const QString type = nameType.value(1).trimmed();
      if (nameType.size() != 2 || !identifierPattern().match(name).hasMatch() ||
          (type != u"int"_s && type != u"text"_s && type != u"num"_s)) {
        error(u"bad parameter '"_s + part.trimmed() + u"' (expected name: int, text or num)"_s, entry.key);
        ok = false;
        continue;
      }
      for (const Param& p : entry.params) {
        if (p.name == name) {
          error(u"parameter '"_s + name + u"' declared twice"_s, entry.key);
          ok = false;
        }
      }
      entry.params << Param{name, type == u"int"_s    ? ParamType::integer
                                  : type == u"text"_s ? ParamType::text
                                                      : ParamType::value};
    }
  }
  if (m.capturedStart(3) >= 0) {
    static const QStringList kMarkLanguages = fullLanguages() + QStringList{kTraditional, u"*"_s};
    for (const QString& part : m.captured(3).split(u',')) {
      const QStringList langName = part.trimmed().split(u':');
      const QString language = langName.value(0);
      const QString name = langName.value(1);
      if (langName.size() != 2 || !kMarkLanguages.contains(language) ||
          !identifierPattern().match(name).hasMatch()) {
        error(u"bad omit mark '"_s + part.trimmed() + u"' (expected lang:placeholder, lang one of "_s +
                  kMarkLanguages.join(u' ') + u')',
              entry.key);
        ok = false;
        continue;
      }
      bool declared = false;
      for (const Param& p : entry.params) declared = declared || p.name == name;
      if (!declared) {
        error(u"omit mark names {"_s + name + u"}, which is not a declared placeholder"_s, entry.key,
              language == u"*"_s ? QString() : language);
        ok = false;
        continue;
      }
      entry.omitted[language].insert(name);
    }
  }
  if (!ok) return;
  _skipping = false;
  _entries << entry;
  _current = &_entries.last();
}

void TableParser::parseTextLine(const QString& language, const QString& rest) {
  if (_current == nullptr) {
    if (!_skipping) error(u"language line outside a key block"_s, {}, language);
    return;
  }
  Entry& entry = *_current;
  QString value;
  QString fault;
  if (!decodeLiteral(rest, &value, &fault)) {
    error(fault, entry.key, language);
    return;
  }
  if (entry.text(language) != nullptr) {
    error(u"written twice"_s, entry.key, language);
    return;
  }
  if (!entry.texts.isEmpty()) {
    const QString& last = entry.texts.last().language;
    if (last == kTraditional || languageRank(language) <= languageRank(last)) {
      error(u"out of order after "_s + last + u" (write en id ja ko th vi zh, then zh_TW)"_s, entry.key,
            language);
      return;
    }
  }
  QStringList faults;
  Text text{language, value, splitPieces(value, &faults), _line};
  for (const QString& f : faults) error(f, entry.key, language);
  if (faults.isEmpty()) entry.texts << text;
}

bool TableParser::decodeLiteral(QStringView text, QString* value, QString* fault) {
  value->clear();
  if (!text.startsWith(u'"')) {
    *fault = u"the text must be a JSON string literal in double quotes"_s;
    return false;
  }
  qsizetype i = 1;
  for (;; ++i) {
    if (i >= text.size()) {
      *fault = u"unterminated string literal"_s;
      return false;
    }
    const QChar c = text.at(i);
    if (c == u'"') break;
    if (c.unicode() < 0x20) {
      *fault = u"raw control character in the text (write \\n, \\r or \\t)"_s;
      return false;
    }
    if (c != u'\\') {
      *value += c;
      continue;
    }
    if (++i >= text.size()) {
      *fault = u"unterminated string literal"_s;
      return false;
    }
    switch (text.at(i).unicode()) {
      case u'n': *value += u'\n'; break;
      case u'r': *value += u'\r'; break;
      case u't': *value += u'\t'; break;
      case u'"': *value += u'"'; break;
      case u'\\': *value += u'\\'; break;
      case u'/': *value += u'/'; break;
      case u'u': {
        char16_t unit = 0;
        if (!readHex4(text, i + 1, &unit)) {
          *fault = u"\\u needs four hex digits"_s;
          return false;
        }
        i += 4;
        if (QChar::isHighSurrogate(unit)) {
          char16_t low = 0;
          if (i + 2 < text.size() && text.at(i + 1) == u'\\' && text.at(i + 2) == u'u' &&
              readHex4(text, i + 3, &low) && QChar::isLowSurrogate(low)) {
            *value += QChar(unit);
            *value += QChar(low);
            i += 6;
            break;
          }
          *fault = u"\\u escape of a lone surrogate"_s;
          return false;
        }
        if (QChar::isLowSurrogate(unit)) {
          *fault = u"\\u escape of a lone surrogate"_s;
          return false;
        }
        if (unit < 0x20 && unit != u'\n' && unit != u'\r' && unit != u'\t') {
          *fault = u"control character in the text"_s;
          return false;
        }
        *value += QChar(unit);
        break;
      }
      default:
        *fault = u"unknown escape \\"_s + text.at(i) + u" (use \\n \\r \\t \\\" \\\\ \\uXXXX)"_s;
        return false;
    }
  }
  if (!text.mid(i + 1).trimmed().isEmpty()) {
    *fault = u"characters after the closing quote"_s;
    return false;
  }
  return true;
}

QList<Piece> TableParser::splitPieces(const QString& text, QStringList* faults) {
  static const QRegularExpression kName(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
  QList<Piece> pieces;
  QString literal;
  auto flush = [&] {
    if (!literal.isEmpty()) pieces << Piece{Piece::Kind::literal, literal, {}};
    literal.clear();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == u'}') {
      if (i + 1 < text.size() && text.at(i + 1) == u'}') {
        literal += u'}';
        ++i;
      } else {
        *faults << u"stray '}' (write }} for a literal brace)"_s;
      }
      continue;
    }
    if (c != u'{') {
      literal += c;
      continue;
    }
    if (i + 1 < text.size() && text.at(i + 1) == u'{') {
      literal += u'{';
      ++i;
      continue;
    }
    const qsizetype close = text.indexOf(u'}', i + 1);
    const QString inner = close < 0 ? QString() : text.mid(i + 1, close - i - 1);
    if (close < 0 || inner.contains(u'{')) {
      *faults << u"stray '{' (write {{ for a literal brace)"_s;
      continue;
    }
    if (inner.startsWith(u'$')) {
      const QStringList parts = inner.mid(1).split(u'.');
      if (parts.size() != 2 || !kName.match(parts.at(0)).hasMatch() || !kName.match(parts.at(1)).hasMatch()) {
        *faults << u"bad setting reference {"_s + inner + u"} (expected {$section.key})"_s;
      } else {
        flush();
        pieces << Piece{Piece::Kind::setting, parts.at(0), parts.at(1)};
      }
    } else if (!kName.match(inner).hasMatch()) {
      *faults << u"bad placeholder {"_s + inner + u"} (write {{ for a literal brace)"_s;
    } else {
      flush();
      pieces << Piece{Piece::Kind::placeholder, inner, {}};
    }
    i = close;
  }
  flush();
  return pieces;
}

}  // namespace vn::l10n::gen
