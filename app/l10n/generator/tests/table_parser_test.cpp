/*
 * Feeds small in-memory tables to the parser, the checker and the emitter without starting the
 * generator. Parser tests read entries and errors directly, while checker tests go through
 * diagnostics(), which parses first and then checks the resulting entries. Expected reports are
 * compared as prefixes of the first report, so a table should hold one fault, or have the intended
 * one come first.
 */
#include <gtest/gtest.h>

#include "catalogue_checker.h"
#include "catalogue_emitter.h"
#include "hant_transliterator.h"
#include "table_parser.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::l10n::gen;

namespace {

// The seven full-language lines of a block, each with `text`.
QByteArray fullBlock(const QByteArray& keyLine, const QByteArray& text) {
  QByteArray block = keyLine + '\n';
  for (const char* lang : {"en", "id", "ja", "ko", "th", "vi", "zh"}) block += QByteArray(lang) + ' ' + text + '\n';
  return block;
}

QStringList diagnostics(const QByteArray& table) {
  TableParser parser;
  parser.parse(u"t.l10n"_s, table);
  const HantTransliterator hant;
  // Parser errors go in front, so the first report is a checker finding only when the table parsed
  // without errors.
  QList<Diagnostic> all = parser.errors();
  all << CatalogueChecker(hant, nullptr).check(parser.entries());
  QStringList out;
  for (const Diagnostic& d : all) out << d.toString();
  return out;
}

TEST(TableParser, ReadsKeysPlaceholdersOmitMarksAndEscapes) {
  TableParser parser;
  // The table mixes forms that must be accepted: a key line ending in CRLF, blanks after a closing
  // quote, and an indented comment between language lines. If that comment ended the block, the ja
  // line would be reported as standing outside one.
  parser.parse(u"t.l10n"_s,
               "# comment\n\n"
               "key ip(value: num, count: int) omit ja:value, *:count\r\n"
               "en \"IP {value} \\\"{{x}}\\\"\\n\\u4e2d\\ud83d\\ude00 \"  \n"
               "  # a comment inside a block\n"
               "ja \"IP:\"\n");
  ASSERT_TRUE(parser.errors().isEmpty()) << parser.errors().first().toString().toStdString();
  ASSERT_EQ(parser.entries().size(), 1);
  const Entry& entry = parser.entries().first();
  EXPECT_EQ(entry.key, u"ip"_s);
  EXPECT_TRUE(entry.isMethod);
  ASSERT_EQ(entry.params.size(), 2);
  EXPECT_EQ(entry.params.at(0).type, ParamType::value);
  EXPECT_EQ(entry.params.at(1).type, ParamType::integer);
  // "ja:value" frees ja alone from using {value}, while the star in "*:count" covers en as well,
  // though en is not named.
  EXPECT_TRUE(entry.isOmitted(u"ja"_s, u"value"_s));
  EXPECT_FALSE(entry.isOmitted(u"en"_s, u"value"_s));
  EXPECT_TRUE(entry.isOmitted(u"en"_s, u"count"_s));
  const Text* en = entry.text(u"en"_s);
  ASSERT_NE(en, nullptr);
  EXPECT_EQ(en->value, u"IP {value} \"{{x}}\"\n中😀 "_s);  // trailing blank kept, braces as written
  // Doubled braces do not start a piece. They become single braces inside the literal text around
  // them, so the pieces are "IP ", the placeholder and all the rest.
  ASSERT_EQ(en->pieces.size(), 3);
  EXPECT_EQ(en->pieces.at(0).text, u"IP "_s);
  EXPECT_EQ(en->pieces.at(1).kind, Piece::Kind::placeholder);
  EXPECT_EQ(en->pieces.at(2).text, u" \"{x}\"\n中😀 "_s);
}

TEST(TableParser, SplitsSettingReferences) {
  QStringList faults;
  const QList<Piece> pieces = TableParser::splitPieces(u"https://{$l10n.image_host}/a"_s, &faults);
  ASSERT_TRUE(faults.isEmpty());
  ASSERT_EQ(pieces.size(), 3);
  // The reference is cut at its dot: the part before it lands in text, the part after it in
  // settingKey.
  EXPECT_EQ(pieces.at(1).kind, Piece::Kind::setting);
  EXPECT_EQ(pieces.at(1).text, u"l10n"_s);
  EXPECT_EQ(pieces.at(1).settingKey, u"image_host"_s);
}

// Every malformed line is reported at its line, and a bad key line drops its block quietly.
TEST(TableParser, MalformedLinesAreReportedWithTheirLine) {
  struct Case {
    QByteArray table;
    QString expected;
  };
  // Only the parser runs here, so the tables need not hold every language. A report names the key
  // and language as far as they are known: a language line before any key has no key to name, and
  // invalid UTF-8 gives just the line. In the byte-order mark case the \xBF escape ends because k
  // is no hex digit; a key starting with a to f would be swallowed by it.
  const Case cases[] = {
      {"en \"x\"\n", u"t.l10n:1: [en]: language line outside a key block"_s},
      {"key bad name\nen \"x\"\n", u"t.l10n:1: bad key line"_s},
      {"key f()\n", u"t.l10n:1: f: empty parameter list"_s},
      {"key f(n: float)\n", u"t.l10n:1: f: bad parameter 'n: float'"_s},
      {"key f(n: int, n: text)\n", u"t.l10n:1: f: parameter 'n' declared twice"_s},
      {"key f(n: int) omit fr:n\n", u"t.l10n:1: f: bad omit mark 'fr:n'"_s},
      {"key f(n: int) omit ja:m\n", u"t.l10n:1: f [ja]: omit mark names {m}"_s},
      {"key f\nEN \"x\"\n", u"t.l10n:2: unexpected line"_s},
      {"key f\n en \"x\"\n", u"t.l10n:2: unexpected line"_s},
      {"key f\nen x\n", u"t.l10n:2: f [en]: the text must be a JSON string literal"_s},
      {"key f\nen \"x\" y\n", u"t.l10n:2: f [en]: characters after the closing quote"_s},
      {"key f\nen \"x\n", u"t.l10n:2: f [en]: unterminated string literal"_s},
      {"key f\nen \"a\\qb\"\n", u"t.l10n:2: f [en]: unknown escape \\q"_s},
      {"key f\nen \"a\\u12\"\n", u"t.l10n:2: f [en]: \\u needs four hex digits"_s},
      {"key f\nen \"a\\ud800\"\n", u"t.l10n:2: f [en]: \\u escape of a lone surrogate"_s},
      {"key f\nen \"a\\u0007\"\n", u"t.l10n:2: f [en]: control character in the text"_s},
      {"key f\nen \"a\tb\"\n", u"t.l10n:2: f [en]: raw control character"_s},
      {"key f\nen \"a { b\"\n", u"t.l10n:2: f [en]: stray '{'"_s},
      {"key f\nen \"a } b\"\n", u"t.l10n:2: f [en]: stray '}'"_s},
      {"key f\nen \"{a.b}\"\n", u"t.l10n:2: f [en]: bad placeholder {a.b}"_s},
      {"key f\nen \"{$nodot}\"\n", u"t.l10n:2: f [en]: bad setting reference {$nodot}"_s},
      {"key f\nen \"a\"\nen \"b\"\n", u"t.l10n:3: f [en]: written twice"_s},
      {"key f\nid \"a\"\nen \"b\"\n", u"t.l10n:3: f [en]: out of order after id"_s},
      {"key f\nzh_TW \"a\"\nzh \"b\"\n", u"t.l10n:3: f [zh]: out of order after zh_TW"_s},
      {"key f\nen \"\xff\"\n", u"t.l10n:2: not valid UTF-8"_s},
      {"\xEF\xBB\xBFkey f\n", u"t.l10n:1: the file starts with a byte-order mark"_s},
  };
  for (const Case& c : cases) {
    TableParser parser;
    parser.parse(u"t.l10n"_s, c.table);
    ASSERT_FALSE(parser.errors().isEmpty()) << c.table.toStdString();
    EXPECT_TRUE(parser.errors().first().toString().startsWith(c.expected))
        << c.table.toStdString() << " -> " << parser.errors().first().toString().toStdString();
    // A bad key line's block is dropped whole: no follow-up report for its language lines.
    if (c.expected.contains(u"bad key line"_s)) {
      // Without the skipping, the en line after the bad key would add a second report for standing
      // outside a block.
      EXPECT_EQ(parser.errors().size(), 1);
    }
  }
}

TEST(CatalogueChecker, PlaceholderAndNamingRules) {
  struct Case {
    QByteArray table;
    QString expected;  // empty: no fault
  };
  const Case cases[] = {
      {fullBlock("key f(n: int)", "\"{n}\""), {}},
      {fullBlock("key f(n: int) omit *:n", "\"five\""), {}},
      {fullBlock("key f(n: int) omit *:n", "\"{n}\""), u"t.l10n:2: f [en]: uses {n}, which its omit mark says"_s},
      {fullBlock("key f(n: int)", "\"{m}\""), u"t.l10n:2: f [en]: uses undeclared placeholder {m}"_s},
      {fullBlock("key f", "\"{n}\""), u"t.l10n:2: f [en]: uses undeclared placeholder {n}"_s},
      {fullBlock("key localeName", "\"x\""), u"t.l10n:1: localeName: the name is taken"_s},
      {fullBlock("key delete", "\"x\"") + fullBlock("key delete_", "\"x\""),
       u"t.l10n:9: delete_: key gives the same C++ name as delete"_s},
      // The Traditional text inherits what the Simplified one leaves out.
      {fullBlock("key f(n: int) omit zh:n", "\"x{n}\"").replace("zh \"x{n}\"", "zh \"x\"") + "zh_TW \"y\"\n", {}},
  };
  for (const Case& c : cases) {
    const QStringList found = diagnostics(c.table);
    if (c.expected.isEmpty()) {
      EXPECT_TRUE(found.isEmpty()) << c.table.toStdString() << " -> " << found.join(u'\n').toStdString();
    } else {
      // The assertion ends the test on an empty list, before first() would be called on it.
      ASSERT_FALSE(found.isEmpty()) << c.table.toStdString();
      EXPECT_TRUE(found.first().startsWith(c.expected)) << found.first().toStdString();
    }
  }
}

TEST(CatalogueEmitter, LiteralsAreAsciiWithEverythingElseEscaped) {
  EXPECT_EQ(CatalogueEmitter::literal(u"a\"b\\c?\n\t中😀"_s), u"u\"a\\\"b\\\\c\\?\\n\\t\\u4e2d\\U0001f600\"_s"_s);
  EXPECT_EQ(CatalogueEmitter::literal(u"\u00e9"_s), u"u\"\\u00e9\"_s"_s);
}

}  // namespace
