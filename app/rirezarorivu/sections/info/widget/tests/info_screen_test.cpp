// The account centre's pieces photographed under a virtual display, light and dark: the service
// card in four languages and signed out, the account header, the saved accounts in and out of edit
// mode, and the social row with the QR bubble of one network.

#include <QtCore/QJsonObject>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "themed_scene_test.h"
#include "virtual_display.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

// A range, not one value, so that pixels near the brand colour count as well. For example #3773F5
// is red 55, green 115, blue 245 and passes all four limits; a neutral grey fails, because its red
// and blue are equal and cannot be under 120 and over 200 at once.
bool isBrandBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 120 && qGreen(p) > 90 && qGreen(p) < 160; }
// Shared by the Logout label, the team cell's dot and the ticket tag, so a change to these limits
// moves the checks of three different pieces.
bool isLogoutRed(QRgb p) { return qRed(p) > 180 && qGreen(p) < 110 && qBlue(p) < 140; }
// Together with isQrWhite this leaves a gap: greys from 40 to 235 count as neither, so blurred
// module edges add nothing to either side.
bool isQrBlack(QRgb p) { return qGray(p) < 40; }
bool isQrWhite(QRgb p) { return qGray(p) > 235; }

// Each test asks shoot() for a named state and gets back a picture and a JSON report. The report
// gives the texts and the rectangles; the tests compare the texts directly and then count pixels
// inside the rectangles, so a piece that reports itself but is not painted still fails. The pixel
// limits are lower bounds chosen per piece, not exact counts.
class InfoScreenTest : public vn::test::ThemedSceneTest {
 protected:
  InfoScreenTest()
      : ThemedSceneTest({QString::fromUtf8(VN_INFO_SCENE_PATH), "VN_INFO_SCENE_STATE", u"vn-info-scene"_s, u"InfoScreenTest_"_s}) {
    // Set in the constructor, so it is in place before a test body takes its first shot.
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  }
  // The ink inside `area` of the shot.
  int inkIn(const vn::test::SceneShot& shot, const QRect& area) const {
    // Limiting the count to `area` keeps ink of neighbouring pieces out of the result.
    return int(countPixels(shot.picture, [this](QRgb p) { return isInk(p); }, area));
  }
};

TEST_P(InfoScreenTest, TheServiceCardInEachLanguage) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  // One state of the scene with the texts its report must hold. They are written out here and not
  // looked up, so a wrong translation cannot agree with itself.
  struct Row {
    QString state;
    QString plan;
    QString expiry;
    QString title;
  } rows[] = {
      {u"card_en"_s, u"Team"_s, u"Expires 2025.12.31"_s, u"Team plan benefits"_s},
      {u"card_zh"_s, u"团队版"_s, u"2025.12.31到期"_s, u"团队版权益"_s},
      {u"card_zh_TW"_s, u"團隊版"_s, u"2025.12.31到期"_s, u"團隊版權益"_s},
      {u"card_ja"_s, u"Team"_s, u"2025.12.31"_s, u"Team plan benefits"_s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.state.toStdString());
    const auto shot = shoot(row.state);
    // Without a picture the pixel counts further down would mean nothing, so the test ends here.
    ASSERT_FALSE(shot.picture.isNull());
    EXPECT_EQ(shot.report.value(u"plan"_s).toString(), row.plan);
    // The words around the date are left open for Japanese: the row holds just the date and is
    // matched as a part of the text, while the other languages must match in full.
    if (row.state == u"card_ja"_s) {
      EXPECT_TRUE(shot.report.value(u"expiry"_s).toString().contains(row.expiry)) << "Japanese still shows the date";
    } else {
      EXPECT_EQ(shot.report.value(u"expiry"_s).toString(), row.expiry);
    }
    EXPECT_EQ(shot.report.value(u"title"_s).toString(), row.title) << "Japanese reads the English guide";
    // Three features, two glyph names: the third takes the default glyph.
    EXPECT_EQ(shot.report.value(u"features"_s).toInt(), 3);
    // Three features against two glyph names leaves 3 - 2 = 1 feature with the default glyph.
    EXPECT_EQ(shot.report.value(u"defaultGlyphs"_s).toInt(), 1);
    const QRect card = rectFromReport(shot.report.value(u"card"_s).toObject());
    ASSERT_TRUE(card.isValid());
    // QRect::bottom() is the last row inside the rectangle, so in a picture 640 high a card may
    // reach row 639 and no further.
    EXPECT_LE(card.bottom(), shot.picture.height() - 1) << "the card is cut";
    EXPECT_GT(inkIn(shot, card), 400) << "the plan line, the title and the features";
    EXPECT_GT(countPixels(shot.picture, isBrandBlue, card), 30) << "the feature glyphs";
  }
  // Signed out, the plan and expiry are empty while the title still has a text. The title check
  // also shows that a report came back, because a missing key reads as an empty text too.
  const auto out = shoot(u"card_signedout"_s);
  EXPECT_EQ(out.report.value(u"plan"_s).toString(), u""_s);
  EXPECT_EQ(out.report.value(u"expiry"_s).toString(), u""_s);
  EXPECT_EQ(out.report.value(u"title"_s).toString(), u"Free plan benefits"_s) << "the built-in guide";
}

TEST_P(InfoScreenTest, TheAccountHeader) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"header"_s);
  EXPECT_EQ(shot.report.value(u"nameText"_s).toString(), u"Lin 林"_s);
  const QRect name = rectFromReport(shot.report.value(u"name"_s).toObject());
  // The name's rectangle is needed twice, for the ink count and as the left neighbour of the
  // shortcut, so an invalid one stops the test.
  ASSERT_TRUE(name.isValid());
  EXPECT_GT(inkIn(shot, name), 80) << "the name in 18 px";
  const QRect setup = rectFromReport(shot.report.value(u"setup"_s).toObject());
  ASSERT_TRUE(setup.isValid());
  EXPECT_GE(setup.left(), name.right()) << "the shortcut follows the name";
  // The glyph may be drawn fainter than text ink, so a looser grey limit is added to the ink
  // count: above 100 on dark, below 170 on light. A pixel that passes both tests counts twice,
  // which does no harm as the sum need only exceed 5.
  EXPECT_GT(inkIn(shot, setup) + countPixels(shot.picture, [this](QRgb p) { return dark() ? qGray(p) > 100 : qGray(p) < 170; }, setup),
            5)
      << "the shortcut's glyph";
}

// Two separate shots are compared: the list at rest and the list in edit mode. The same report
// keys are read from both, so what differs between them is the mode.
TEST_P(InfoScreenTest, TheSavedAccountsInAndOutOfEditMode) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto plain = shoot(u"accounts"_s);
  EXPECT_EQ(plain.report.value(u"rows"_s).toInt(), 2);
  EXPECT_FALSE(plain.report.value(u"editMode"_s).toBool());
  EXPECT_EQ(plain.report.value(u"editText"_s).toString(), u"Edit"_s);
  for (const char* key : {"row0", "row1"}) {
    const QRect row = rectFromReport(plain.report.value(QString::fromLatin1(key)).toObject());
    ASSERT_TRUE(row.isValid()) << key;
    // A fixed row height, checked with EXPECT so that both rows are reported even when the first
    // one is off.
    EXPECT_EQ(row.height(), 60) << key;
    EXPECT_LE(row.bottom(), plain.picture.height() - 1) << key << " is cut";
    EXPECT_GT(inkIn(plain, row), 150) << key << ": the badge, the name and the plan line";
  }
  // An invalid rectangle stands for a control that is not on show. Row 0 is the signed-in account
  // and carries the check mark; row 1 is the other one and has no remove control until edit mode.
  EXPECT_TRUE(rectFromReport(plain.report.value(u"select0"_s).toObject()).isValid()) << "the signed-in row's check mark";
  EXPECT_FALSE(rectFromReport(plain.report.value(u"delete1"_s).toObject()).isValid()) << "no remove control outside edit mode";
  const QRect logout = rectFromReport(plain.report.value(u"logout"_s).toObject());
  ASSERT_TRUE(logout.isValid());
  EXPECT_GT(countPixels(plain.picture, isLogoutRed, logout), 40) << "Logout in its red";

  const auto edit = shoot(u"accounts_edit"_s);
  // This flag tells a tap that had no effect from a remove control that failed to appear; without
  // it the checks below would not say which went wrong.
  EXPECT_TRUE(edit.report.value(u"editMode"_s).toBool()) << "the tap on Edit did not take";
  EXPECT_EQ(edit.report.value(u"editText"_s).toString(), u"Done"_s);
  const QRect remove = rectFromReport(edit.report.value(u"delete1"_s).toObject());
  ASSERT_TRUE(remove.isValid()) << "the other account's remove control";
  EXPECT_EQ(remove.size(), QSize(16, 16));
  // Looks for colour rather than darkness: a grey pixel has equal red and blue and is not counted,
  // while one with red 220 and blue 80 differs by 140 and is. This way the test works on both the
  // light and the dark background.
  EXPECT_GT(countPixels(edit.picture, [](QRgb p) { return qRed(p) > qBlue(p) + 60 || qBlue(p) > qRed(p) + 60; }, remove),
            10)
      << "the remove picture is drawn";
}

TEST_P(InfoScreenTest, TheSocialRowWithTheBubbleOfOneNetwork) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"social"_s);
  EXPECT_EQ(shot.report.value(u"bubbleFor"_s).toString(), u"xiaohongshu"_s);
  const QRect row = rectFromReport(shot.report.value(u"row"_s).toObject());
  // The row's size is asserted first because the colour count below searches the whole of it.
  ASSERT_EQ(row.size(), QSize(320, 44));
  // Strong red with little green, in the icon the pointer rests on. The count covers the row and
  // not just the icon's own rectangle.
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 90; }, row), 30)
      << "the rested icon in its colours";
  const QRect icon = rectFromReport(shot.report.value(u"icon"_s).toObject());
  const QRect bubble = rectFromReport(shot.report.value(u"bubble"_s).toObject());
  ASSERT_TRUE(bubble.isValid()) << "no bubble";
  // The bubble's corner lies 60 left of and 184 above the icon's. With an icon at (162, 214), for
  // example, the bubble starts at (102, 30).
  EXPECT_EQ(bubble.topLeft(), icon.topLeft() - QPoint(60, 184));
  // The bubble may reach up to 8 rows into the icon's rectangle and still counts as standing above
  // it.
  EXPECT_LE(bubble.bottom(), icon.top() + 8) << "the bubble stands above the icon";
  const QRect qr = rectFromReport(shot.report.value(u"qr"_s).toObject());
  // The size is asserted since the two counts below depend on it: 120 x 120 is 14400 pixels, so
  // each colour must fill more than about a fifth.
  ASSERT_EQ(qr.size(), QSize(120, 120));
  // A real QR picture: black modules on white, and the bubble's two lines under it.
  EXPECT_GT(countPixels(shot.picture, isQrBlack, qr), 3000);
  EXPECT_GT(countPixels(shot.picture, isQrWhite, qr), 3000);
  // The strip runs from the row after the QR picture to the bubble's last row. Both bottoms are
  // inclusive, so with the QR ending at 150 and the bubble at 190 the height is 190 - 150 = 40,
  // rows 151 to 190.
  EXPECT_GT(inkIn(shot, QRect(bubble.left(), qr.bottom() + 1, bubble.width(), bubble.bottom() - qr.bottom())), 80)
      << "the title and the subtitle";
}

// The free account's panel is checked cell by cell from top to bottom; the team member's shot then
// checks just what differs, the team cell with its dot in place of the benefits cell.
TEST_P(InfoScreenTest, ThePanelOfAFreeAccountAndOfATeamMember) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto free = shoot(u"panel"_s);
  const QRect panel = rectFromReport(free.report.value(u"panel"_s).toObject());
  // The contact and about pages are expected to start at x 320, right where this width ends.
  ASSERT_EQ(panel.width(), 320);
  EXPECT_GE(panel.height(), 700) << "the panel takes the window's height";
  EXPECT_FALSE(rectFromReport(free.report.value(u"cell_myTeam"_s).toObject()).isValid()) << "no team cell";
  EXPECT_FALSE(free.report.value(u"subPageOpen"_s).toBool());
  EXPECT_FALSE(rectFromReport(free.report.value(u"column"_s).toObject()).isValid()) << "no column beside the panel";
  // Carries the last row of the cell before. Starting at 0 lets the first cell begin at the very
  // top, since its top 0 is greater than 0 - 1.
  int lastBottom = 0;
  for (const char* key : {"cell_myBenefits", "cell_myCoupon", "cell_myOrders", "cell_hardwareMall", "cell_usingHelp",
                          "cell_contactUs", "cell_aboutVornic"}) {
    const QRect cell = rectFromReport(free.report.value(QString::fromLatin1(key)).toObject());
    ASSERT_TRUE(cell.isValid()) << key;
    // The keys are listed in the expected order from top to bottom. A cell ending at row 47 allows
    // the next to start at 47 or below; a cell that jumped ahead of its neighbour has a smaller
    // top and fails.
    EXPECT_GT(cell.top(), lastBottom - 1) << key << " out of order";
    EXPECT_TRUE(panel.contains(cell)) << key << " outside the panel";
    EXPECT_GT(inkIn(free, cell), 40) << key << ": its text";
    lastBottom = cell.bottom();
  }
  const QRect social = rectFromReport(free.report.value(u"social"_s).toObject());
  EXPECT_EQ(social.size(), QSize(320, 44));
  EXPECT_LE(social.bottom(), free.picture.height() - 1) << "the social row is cut";
  // After the loop lastBottom belongs to the last cell, so the social row must start below them
  // all.
  EXPECT_GT(social.top(), lastBottom) << "the social row sits under the cells";

  const auto team = shoot(u"panel_team"_s);
  const QRect teamCell = rectFromReport(team.report.value(u"cell_myTeam"_s).toObject());
  ASSERT_TRUE(teamCell.isValid()) << "the team cell";
  EXPECT_TRUE(team.report.value(u"teamDot"_s).toBool()) << "the team cell's dot";
  // The dot is tiny, so a handful of red pixels is enough; the flag above says it is meant to be
  // there, this says it was painted.
  EXPECT_GT(countPixels(team.picture, isLogoutRed, teamCell), 6) << "the dot is drawn";
  EXPECT_FALSE(rectFromReport(team.report.value(u"cell_myBenefits"_s).toObject()).isValid()) << "no benefits cell";
}

TEST_P(InfoScreenTest, TheContactAndAboutPagesOpenBesideThePanel) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto contact = shoot(u"panel_contact"_s);
  EXPECT_TRUE(contact.report.value(u"subPageOpen"_s).toBool());
  EXPECT_EQ(contact.report.value(u"selected"_s).toString(), u"contactUs"_s);
  const QRect column = rectFromReport(contact.report.value(u"column"_s).toObject());
  ASSERT_TRUE(column.isValid()) << "no column";
  // The panel covers x 0 to 319, so a column that starts at 320 touches it without a gap or an
  // overlap.
  EXPECT_EQ(column.left(), 320) << "the column sits right of the panel";
  EXPECT_EQ(column.width(), 320);
  const QRect hotline = rectFromReport(contact.report.value(u"hotline"_s).toObject());
  ASSERT_TRUE(hotline.isValid()) << "a personal account sees the hotline";
  EXPECT_GT(inkIn(contact, hotline), 60);
  const QRect tag = rectFromReport(contact.report.value(u"ticketTag"_s).toObject());
  ASSERT_TRUE(tag.isValid()) << "the ticket cell's tag";
  // An upper limit, so that a long tag text cannot spread over the cell.
  EXPECT_LE(tag.width(), 150);
  EXPECT_GT(countPixels(contact.picture, isLogoutRed, tag), 30) << "the tag in its red";
  const QRect feedback = rectFromReport(contact.report.value(u"feedbackCell"_s).toObject());
  EXPECT_GT(inkIn(contact, feedback), 40);

  const auto about = shoot(u"panel_about"_s);
  EXPECT_EQ(about.report.value(u"selected"_s).toString(), u"about"_s);
  // Just the beginning is compared, so a new version number or year does not break the test.
  EXPECT_TRUE(about.report.value(u"version"_s).toString().startsWith(u"Version "_s));
  EXPECT_TRUE(about.report.value(u"copyright"_s).toString().startsWith(u"Copyright © "_s));
  const QRect copyright = rectFromReport(about.report.value(u"copyrightRect"_s).toObject());
  ASSERT_TRUE(copyright.isValid());
  EXPECT_GE(copyright.left(), 320) << "in the column";
  EXPECT_LE(copyright.bottom(), about.picture.height() - 1) << "the records block is cut";
  // The line is checked with a wider grey limit than a fixed ink colour would give: above 90 on
  // dark, below 200 on light. This lets a muted text colour pass, and the filing line below uses
  // the same limits.
  EXPECT_GT(countPixels(about.picture, [this](QRgb p) { return dark() ? qGray(p) > 90 : qGray(p) < 200; }, copyright), 40)
      << "the copyright line";
  const QRect filing = rectFromReport(about.report.value(u"filing"_s).toObject());
  ASSERT_TRUE(filing.isValid()) << "the filing line at home";
  EXPECT_GT(countPixels(about.picture, [this](QRgb p) { return dark() ? qGray(p) > 90 : qGray(p) < 200; }, filing), 40);
  const QRect logs = rectFromReport(about.report.value(u"logs"_s).toObject());
  EXPECT_GT(inkIn(about, logs), 30) << "the host-log cell";
}

TEST_P(InfoScreenTest, TheFeedbackFormAsItsOwnPage) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"feedback"_s);
  EXPECT_TRUE(shot.report.value(u"sendEnabled"_s).toBool()) << "a text was typed";
  const QRect problem = rectFromReport(shot.report.value(u"problem"_s).toObject());
  // The problem box and the contact line have fixed heights, 300 and 44; the button's width is
  // left open with a lower bound.
  EXPECT_EQ(problem.height(), 300);
  EXPECT_GT(inkIn(shot, problem), 100) << "the typed text";
  const QRect contact = rectFromReport(shot.report.value(u"contact"_s).toObject());
  EXPECT_EQ(contact.height(), 44);
  const QRect send = rectFromReport(shot.report.value(u"send"_s).toObject());
  ASSERT_TRUE(send.isValid());
  EXPECT_GT(send.width(), 500) << "Send takes the width";
  // A count of 2000 asks for a filled button: the thin strokes of a blue label alone would hardly
  // reach it.
  EXPECT_GT(countPixels(shot.picture, isBrandBlue, send), 2000) << "Send in the brand colour";
}

// Runs each test once per look and uses the look as the name's ending, as in
// Looks/InfoScreenTest.TheAccountHeader/light. googletest takes letters, digits and underscores in
// such names, so a new look has to keep to them.
INSTANTIATE_TEST_SUITE_P(Looks, InfoScreenTest, ::testing::Values(u"light"_s, u"dark"_s),
                         [](const auto& info) { return info.param.toStdString(); });

}  // namespace
