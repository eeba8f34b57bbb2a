#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtGui/QGlyphRun>
#include <QtGui/QRawFont>
#include <QtGui/QTextLayout>

#include <gtest/gtest.h>

#include <cstdio>

#include "table_parser.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;
namespace gen = vn::l10n::gen;

namespace {

// The languages whose scripts the default Latin fonts do not carry.
const QStringList kAsianLanguages{u"th"_s, u"ja"_s, u"ko"_s, u"zh"_s, u"zh_TW"_s};

struct Text {
  QString key;
  QString language;
  QString shown;  // the constant characters, a blank where a value or setting goes in
};

QList<Text> asianTexts() {
  gen::TableParser parser;
  const QDir tables(QString::fromUtf8(VN_L10N_TABLES));
  for (const QString& name : tables.entryList({u"*.l10n"_s}, QDir::Files, QDir::Name)) {
    QFile file(tables.filePath(name));
    if (file.open(QIODevice::ReadOnly)) parser.parse(file.fileName(), file.readAll());
  }
  QList<Text> out;
  for (const gen::Entry& entry : parser.entries()) {
    for (const gen::Text& text : entry.texts) {
      if (!kAsianLanguages.contains(text.language)) continue;
      QString shown;
      for (const gen::Piece& piece : text.pieces) {
        shown += piece.kind == gen::Piece::Kind::literal ? piece.text : u" "_s;
      }
      // Line breaks and tabs are layout, not glyphs.
      for (QChar& c : shown) {
        if (c == u'\n' || c == u'\r' || c == u'\t') c = u' ';
      }
      out << Text{entry.key, text.language, shown};
    }
  }
  return out;
}

QString describe(char32_t ch) {
  return u"U+%1 '%2'"_s.arg(QString::number(uint(ch), 16).toUpper().rightJustified(4, u'0'), QString::fromUcs4(&ch, 1));
}

// Each text is laid out with the font the theme gives every window, so the fonts tried are the
// theme's family list and the fallbacks Qt takes from it; a character is covered when a font of
// its text's glyph runs has it and no run drew the empty-box glyph.
TEST(TextFontCoverage, EveryThaiJapaneseKoreanAndChineseCharacterHasAGlyph) {
  const QFont font = ThemeUtils::getLightTheme().font();
  const QList<Text> texts = asianTexts();
  ASSERT_FALSE(texts.isEmpty()) << "no tables in " << VN_L10N_TABLES;

  QSet<char32_t> reported;
  QMap<QString, QSet<QString>> familiesByLanguage;
  qsizetype characters = 0;
  for (const Text& text : texts) {
    QTextLayout layout(text.shown, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    QStringList drawnWith;
    bool emptyBox = false;
    for (const QGlyphRun& run : runs) {
      drawnWith << run.rawFont().familyName();
      familiesByLanguage[text.language].insert(run.rawFont().familyName());
      emptyBox = emptyBox || run.glyphIndexes().contains(0);
    }
    bool uncovered = false;
    for (const char32_t ch : text.shown.toUcs4()) {
      if (ch == U' ') continue;
      ++characters;
      bool covered = false;
      for (const QGlyphRun& run : runs) covered = covered || run.rawFont().supportsCharacter(ch);
      uncovered = uncovered || !covered;
      if (!covered && !reported.contains(ch)) {
        reported.insert(ch);
        ADD_FAILURE() << describe(ch).toStdString() << " of " << text.key.toStdString() << " ["
                      << text.language.toStdString() << "] has no glyph in "
                      << drawnWith.join(u", "_s).toStdString();
      }
    }
    // A run that fell back to a font lacking the character draws its empty box.
    EXPECT_TRUE(uncovered || !emptyBox)
        << text.key.toStdString() << " [" << text.language.toStdString() << "] draws an empty box with "
        << drawnWith.join(u", "_s).toStdString();
  }
  EXPECT_GT(characters, 0);
  for (auto it = familiesByLanguage.cbegin(); it != familiesByLanguage.cend(); ++it) {
    QStringList families = it.value().values();
    families.sort();
    std::printf("%s drawn with: %s\n", qPrintable(it.key()), qPrintable(families.join(u", "_s)));
  }
}

}  // namespace
