// Console cells into text lines: colours as SGR sequences, blanks, halves of wide characters,
// whole-row deliveries and the joined text.

#include <gtest/gtest.h>

#include "cmd_covert_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Cell {
  char16_t code;
  quint16 attribute;
};

QByteArray cells(const std::vector<Cell>& row, int width = 0) {
  QByteArray bytes;
  std::vector<Cell> padded = row;
  while (static_cast<int>(padded.size()) < width) padded.push_back(Cell{u' ', 0x07});
  for (const Cell& cell : padded) {
    bytes.append(static_cast<char>(cell.code & 0xFF));
    bytes.append(static_cast<char>(cell.code >> 8));
    bytes.append(static_cast<char>(cell.attribute & 0xFF));
    bytes.append(static_cast<char>(cell.attribute >> 8));
  }
  return bytes;
}

std::vector<Cell> text(const QString& s, quint16 attribute = 0x07) {
  std::vector<Cell> row;
  for (const QChar c : s) row.push_back(Cell{c.unicode(), attribute});
  return row;
}

const QString E = u"\x1b"_s;

struct RowCase {
  const char* name;
  std::vector<Cell> row;
  QString expected;
  friend void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }
};

class ConvertRowTest : public testing::TestWithParam<RowCase> {};

TEST_P(ConvertRowTest, GivesTheLineText) {
  const QByteArray bytes = cells(GetParam().row, 12);
  EXPECT_EQ(CmdCovertModel::share()._convertData(bytes.constData(), bytes.size()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ConvertRowTest,
    testing::Values(
        RowCase{"white dir", text(u"dir"_s), E + u"[39mdir"_s + E + u"[0m"_s},
        RowCase{"colour change before the third",
                {{u'a', 0x07}, {u'b', 0x07}, {u'c', 0x0A}},
                E + u"[39mab"_s + E + u"[92mc"_s + E + u"[0m"_s},
        RowCase{"blanks only", text(u"     "_s), QString()},
        RowCase{"nuls only", {{0, 0x07}, {0, 0x07}}, QString()},
        RowCase{"control characters only", {{1, 0x07}, {0x1B, 0x07}, {0x0D, 0x07}}, QString()},
        RowCase{"control characters are dropped inside", {{u'a', 0x07}, {0x07, 0x07}, {u'b', 0x07}},
                E + u"[39mab"_s + E + u"[0m"_s},
        RowCase{"trailing half of a wide character",
                {{u'中', 0x0107}, {u'中', 0x0207}, {u'x', 0x07}},
                E + u"[39m中x"_s + E + u"[0m"_s},
        RowCase{"inner tab kept, final tab trimmed",
                {{u'a', 0x07}, {u'\t', 0x07}, {u'b', 0x07}, {u'\t', 0x07}},
                E + u"[39ma\tb"_s + E + u"[0m"_s},
        RowCase{"background bits do not matter", {{u'x', 0x1F}, {u'y', 0x4F}}, E + u"[97mxy"_s + E + u"[0m"_s},
        RowCase{"every console colour has its code",
                {{u'0', 0x00}, {u'1', 0x01}, {u'4', 0x04}, {u'6', 0x06}, {u'8', 0x08}, {u'C', 0x0C}, {u'E', 0x0E}},
                E + u"[30m0"_s + E + u"[34m1"_s + E + u"[31m4"_s + E + u"[33m6"_s + E + u"[90m8"_s + E +
                    u"[91mC"_s + E + u"[93mE"_s + E + u"[0m"_s}),
    [](const testing::TestParamInfo<RowCase>& info) {
      std::string name = info.param.name;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

}  // namespace

TEST(CmdCovertModelTest, OnlyWholeRowsOfTheWindowWidthAreStored) {
  CmdCovertModel& model = CmdCovertModel::share();
  CmdLineMap lines{{7, u"kept"_s}};
  EXPECT_EQ(model.transformData(QByteArray(481, 'a'), 3, 120, lines), 3);
  EXPECT_EQ(model.transformData(QByteArray(), 3, 120, lines), 3);
  EXPECT_EQ(model.transformData(cells(text(u"x"_s), 120), 3, 0, lines), 3);
  EXPECT_EQ(model.transformData(cells(text(u"x"_s), 120), 3, -4, lines), 3);
  EXPECT_EQ(lines, (CmdLineMap{{7, u"kept"_s}}));

  const QByteArray two = cells(text(u"one"_s), 120) + cells(text(u"two"_s), 120);
  ASSERT_EQ(two.size(), 960);
  EXPECT_EQ(model.transformData(two, 6, 120, lines), 8);
  EXPECT_EQ(lines.size(), 2);
  EXPECT_EQ(lines.value(6), E + u"[39mone"_s + E + u"[0m"_s);
  EXPECT_EQ(lines.value(7), E + u"[39mtwo"_s + E + u"[0m"_s);  // replaced
}

TEST(CmdCovertModelTest, RowsJoinInAscendingOrderWithOneCrLfAndNoGap) {
  CmdCovertModel& model = CmdCovertModel::share();
  EXPECT_EQ(model.getShowInfo({}), QString());
  CmdLineMap lines;
  lines.insert(5, u"five"_s);
  lines.insert(3, u"three"_s);
  EXPECT_EQ(model.getShowInfo(lines), u"three\r\nfive"_s);
  lines.insert(4, QString());
  EXPECT_EQ(model.getShowInfo(lines), u"three\r\n\r\nfive"_s);
}

TEST(CmdCovertModelTest, PaletteGivesTheBackgroundAndTheTerminalsAnsiColours) {
  // Attribute 0x1F: background index 1.
  EXPECT_EQ(CmdCovertModel::palette()[(0x1F >> 4) & 0xF], 0x0037DAu);
  const std::array<QRgb, 16> ansi = CmdCovertModel::ansiColors();
  // black red green yellow blue magenta cyan white, then the bright ones
  const std::array<QRgb, 16> expected = {0x0C0C0C, 0xC50F1F, 0x13A10E, 0xC19C00, 0x0037DA, 0x881798,
                                         0x3A96DD, 0xCCCCCC, 0x767676, 0xE74856, 0x16C60C, 0xF9F1A5,
                                         0x3B78FF, 0xB4009E, 0x61D6D6, 0xF2F2F2};
  EXPECT_EQ(ansi, expected);
  // Each SGR code names the ANSI colour whose RGB is its palette entry's.
  for (int index = 0; index < 16; ++index) {
    const int code = CmdCovertModel::sgrCode(index);
    const int ansiIndex = code == 39 ? 7 : (code >= 90 ? code - 90 + 8 : code - 30);
    EXPECT_EQ(ansi[static_cast<size_t>(ansiIndex)], CmdCovertModel::palette()[static_cast<size_t>(index)]) << index;
  }
}

TEST(CmdCovertModelTest, OddCodesNeverBreakTheLine) {
  const QByteArray row = cells({{0xFFFF, 0x07}, {0xD800, 0x07}, {u'z', 0x07}}, 4);
  const QString line = CmdCovertModel::share()._convertData(row.constData(), row.size());
  EXPECT_TRUE(line.endsWith(u"z"_s + E + u"[0m"_s));
  // A row cut inside a cell ignores the cut cell.
  const QByteArray cut = cells(text(u"ab"_s)).left(6);
  EXPECT_EQ(CmdCovertModel::share()._convertData(cut.constData(), cut.size()), E + u"[39ma"_s + E + u"[0m"_s);
}
