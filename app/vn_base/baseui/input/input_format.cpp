#include "input_format.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

#include "safe_formatter.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The character classes use no Unicode properties, so \w is [A-Za-z0-9_] and every class works
// on UTF-16 code units. The patterns that allow white space spell out the white-space characters
// in full, because \s without Unicode properties would be ASCII white space only.
const QString kFilterWhiteSpace =
    u"\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}"_s;
const QString kFilterPasswordSymbols = u"\\w!@#$%^&*(),.?\":{}|<>+=\\\\,./;~`\\[\\]"_s;

QRegularExpression filterPattern(const QString& pattern) { return QRegularExpression(pattern); }

// Symbols, CJK punctuation, kana and Hangul letters (every code unit U+2000..U+3300), the
// copyright and registered signs, and the surrogate pairs that start with U+D83C..U+D83E. A test in
// code, since an expression over lone surrogates does not compile for UTF-16 text.
bool findsEmojiUnits(QStringView piece) {
  for (qsizetype i = 0; i < piece.size(); ++i) {
    const char16_t unit = piece.at(i).unicode();
    if (unit == 0x00A9 || unit == 0x00AE || (unit >= 0x2000 && unit <= 0x3300)) return true;
    if (unit >= 0xD83C && unit <= 0xD83E && i + 1 < piece.size()) {
      const char16_t next = piece.at(i + 1).unicode();
      if (next >= 0xD000 && next <= 0xDFFF) return true;
    }
  }
  return false;
}

QHash<InputType, InputFormatters> buildFilterTable() {
  auto allow = [](const QString& pattern) -> InputFormatters {
    return {std::make_shared<const SafeAllowFormatter>(filterPattern(pattern))};
  };
  auto deny = [](const QString& pattern) -> InputFormatters {
    return {std::make_shared<const SafeDenyFormatter>(filterPattern(pattern))};
  };
  const QString cjk = u"[\\x{4e00}-\\x{9fa5}]"_s;
  QHash<InputType, InputFormatters> table;
  table.insert(InputType::denyCH, deny(cjk));
  table.insert(InputType::onlyNum, allow(u"[0-9]"_s));
  table.insert(InputType::onlyCH, allow(cjk));
  table.insert(InputType::onlyEng, allow(u"[a-zA-Z]"_s));
  table.insert(InputType::onlyPwd, allow(u"^["_s + kFilterPasswordSymbols + u"-]+$"_s));
  table.insert(InputType::denyEmoj,
               {std::make_shared<const SafeDenyFormatter>(std::make_shared<const TextPattern>(&findsEmojiUnits))});
  table.insert(InputType::pwdRegExpWithSpace, allow(u"^["_s + kFilterPasswordSymbols + kFilterWhiteSpace + u"-]+$"_s));
  table.insert(InputType::onlyEngNum, allow(u"^[a-zA-Z0-9]+$"_s));
  return table;
}

}  // namespace

const InputFormatters& InputFormat::getFormatterByType(InputType type) {
  static const QHash<InputType, InputFormatters> table = buildFilterTable();
  return *table.find(type);
}

bool InputFormat::isMacAddressValid(const QString& text) {
  // \z, not $: a dollar would also accept the address followed by a line break.
  static const QRegularExpression mac(u"^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}\\z"_s);
  return !text.isEmpty() && mac.match(text).hasMatch();
}
