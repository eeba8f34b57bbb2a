// The console window under a virtual display, on the stand-in core's live shell: a fresh prompt
// with its block cursor, a coloured listing in the console's palette, a selection, the quit
// question and the line of a closed console.

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;
using vn::test::rectFromReport;

namespace {

constexpr QRgb kBackground = 0xFF0C0C0C;
constexpr QRgb kForeground = 0xFFCCCCCC;
constexpr QRgb kBrightBlue = 0xFF3B78FF;
constexpr QRgb kBrightGreen = 0xFF16C60C;
constexpr QRgb kGrey = 0xFF767676;

bool isText(QRgb pixel) { return nearColor(pixel, kForeground, 40); }

class ConsoleScreenTest : public ::testing::Test {
 protected:
  vn::test::SceneShot photograph(const QString& state) {
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_CONSOLE_SCENE_PATH), "VN_CONSOLE_SCENE_STATE", state, u"vn-console-scene"_s,
        [](const QImage& picture) { return countPixels(picture, isText) > 200; }, u"ConsoleScreenTest_"_s + state);
  }
  // The terminal fills the window in the console's background, with the prompt's text inked.
  void expectConsole(const vn::test::SceneShot& shot, QRect* prompt) {
    ASSERT_EQ(shot.picture.size(), QSize(1000, 680));
    const QRect terminal = rectFromReport(shot.report.value(u"terminal"_s).toObject());
    EXPECT_GE(terminal.width(), 980) << "the terminal does not fill the window";
    EXPECT_GE(terminal.height(), 600);
    EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return nearColor(p, kBackground, 6); }, terminal),
              terminal.width() * terminal.height() / 2)
        << "not the console's background";
    *prompt = rectFromReport(shot.report.value(u"prompt"_s).toObject());
    ASSERT_TRUE(terminal.contains(*prompt)) << "the prompt is cut or off screen";
    // "C:\Users\demo>" takes the first 14 cells of its row.
    const int cellWidth = shot.report.value(u"cell"_s).toObject().value(u"w"_s).toInt();
    EXPECT_GT(countPixels(shot.picture, isText, QRect(prompt->x(), prompt->y(), cellWidth * 14, prompt->height())), 60)
        << "the prompt's text is not shown";
  }

  vn::test::VirtualDisplay display;
};

}  // namespace

TEST_F(ConsoleScreenTest, AFreshPromptWithItsBlockCursor) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = photograph(u"prompt"_s);
  QRect prompt;
  expectConsole(shot, &prompt);
  const QJsonObject cell = shot.report.value(u"cell"_s).toObject();
  const QRect cursor(prompt.x() + 14 * cell.value(u"w"_s).toInt(), prompt.y(), cell.value(u"w"_s).toInt(),
                     cell.value(u"h"_s).toInt());
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return nearColor(p, kForeground, 8); }, cursor),
            cursor.width() * cursor.height() * 3 / 4)
      << "no block cursor after the prompt";
}

TEST_F(ConsoleScreenTest, AColouredListingShowsThePalettesColours) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = photograph(u"listing"_s);
  QRect prompt;
  expectConsole(shot, &prompt);
  const QRect listing = rectFromReport(shot.report.value(u"listing"_s).toObject());
  ASSERT_FALSE(listing.isEmpty()) << "no listing";
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return nearColor(p, kBrightBlue, 40); }, listing), 30)
      << "the folders are not in the console's bright blue";
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return nearColor(p, kBrightGreen, 40); }, listing), 15)
      << "the program is not in the console's bright green";
}

TEST_F(ConsoleScreenTest, ASelectionIsShadedOverTheListing) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = photograph(u"selection"_s);
  QRect prompt;
  expectConsole(shot, &prompt);
  const QRect listing = rectFromReport(shot.report.value(u"listing"_s).toObject());
  // Grey at half strength over the console's black.
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return nearColor(p, 0xFF4A4A4A, 14); }, listing), 3000)
      << "the selection is not shaded";
  const int cellWidth = shot.report.value(u"cell"_s).toObject().value(u"w"_s).toInt();
  EXPECT_EQ(countPixels(shot.picture, [](QRgb p) { return nearColor(p, 0xFF4A4A4A, 14); },
                        prompt.adjusted(cellWidth * 20, 0, 0, 0)),
            0)
      << "the prompt's row below the selection is shaded too";
}

TEST_F(ConsoleScreenTest, TheQuitQuestionAsksBeforeTheSessionEnds) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = photograph(u"quit"_s);
  EXPECT_EQ(shot.report.value(u"title"_s).toString(), u"Tarvel Remote Control"_s);
  EXPECT_EQ(shot.report.value(u"content"_s).toString(), u"End this remote control session?"_s);
  EXPECT_EQ(shot.report.value(u"cancel"_s).toString(), u"Cancel"_s);
  EXPECT_EQ(shot.report.value(u"confirm"_s).toString(), u"Confirm"_s);
  const QRect card = rectFromReport(shot.report.value(u"dialog"_s).toObject());
  ASSERT_TRUE(QRect(0, 0, 1000, 680).contains(card)) << "the card is cut";
  EXPECT_GT(card.width(), 300);
  EXPECT_GT(card.height(), 120);
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qGray(p) > 235; }, card), card.width() * card.height() / 2)
      << "the card is not painted";
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qGray(p) < 120; }, card.adjusted(16, 10, -16, -card.height() / 2)),
            200)
      << "the title and question are not shown";
}

TEST_F(ConsoleScreenTest, AClosedConsoleEndsWithItsGreyLine) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = photograph(u"closed"_s);
  ASSERT_EQ(shot.picture.size(), QSize(1000, 680));
  const QRect line = rectFromReport(shot.report.value(u"closedLine"_s).toObject());
  ASSERT_FALSE(line.isEmpty()) << "no closed line";
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return nearColor(p, kGrey, 30); }, line), 60)
      << "the closed line is not in the console's grey";
  // "Remote console closed" fills 21 cells; the cursor follows it.
  const int cellWidth = shot.report.value(u"cell"_s).toObject().value(u"w"_s).toInt();
  EXPECT_EQ(countPixels(shot.picture, isText, QRect(line.x(), line.y(), cellWidth * 21, line.height())), 0)
      << "the closed line is not dim";
  const QRect above = rectFromReport(shot.report.value(u"prompt"_s).toObject());
  EXPECT_LT(above.y(), line.y()) << "the last prompt is not above the closed line";
  EXPECT_GT(countPixels(shot.picture, isText, above), 60) << "the console's last prompt is not shown";
}
