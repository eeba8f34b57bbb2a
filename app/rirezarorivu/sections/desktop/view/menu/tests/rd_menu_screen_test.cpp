// The session menus' components under a virtual display, in both looks, and the power keys'
// confirmation: photographed to <build folder>/screens and checked for a blank, cut or wrong
// screen, not for pixel differences.
#include <QtCore/QJsonObject>
#include <QtGui/QFontDatabase>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class RdMenuScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display = new vn::test::VirtualDisplay(); }
  static void TearDownTestSuite() {
    delete display;
    display = nullptr;
  }
  void SetUp() override {
    if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  }
  static vn::test::SceneShot shoot(const QString& state, const QString& theme, bool oldWindows = false) {
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    qputenv("VN_RD_MENU_SCENE_THEME", theme.toUtf8());
    qputenv("VN_RD_MENU_SCENE_OLD_WINDOWS", oldWindows ? "1" : "0");
    return vn::test::photographScene(*display, QString::fromUtf8(VN_RD_MENU_SCENE), "VN_RD_MENU_SCENE_STATE", state,
                                     u"vn-rd-menu-scene"_s, [](const QImage& image) { return !image.isNull(); },
                                     u"rd_menu_"_s + state + u"_"_s + theme + (oldWindows ? u"_old_windows"_s : u""_s));
  }
  // Pixels of `area` that differ clearly from the colour most of it has: text, pictures, signs.
  static qsizetype inked(const QImage& image, const QRect& area) {
    const QRgb ground = vn::test::dominantColor(image, area);
    return vn::test::countPixels(image, [ground](QRgb p) { return !vn::test::nearColor(p, ground, 48); }, area);
  }
  // Pixels of `area` in a warm gold or orange: the star or sign after the caption.
  static qsizetype golden(const QImage& image, const QRect& area) {
    return vn::test::countPixels(
        image, [](QRgb p) { return qRed(p) > 180 && qGreen(p) > 110 && qBlue(p) < 120 && qRed(p) - qBlue(p) > 90; }, area);
  }
  static vn::test::VirtualDisplay* display;
};

vn::test::VirtualDisplay* RdMenuScreenTest::display = nullptr;

TEST_F(RdMenuScreenTest, CaptionAndExamplePanelInBothLooks) {
  for (const auto& [theme, oldWindows] : {std::pair{u"light"_s, true}, std::pair{u"dark"_s, true},
                                          std::pair{u"light"_s, false}, std::pair{u"dark"_s, false}}) {
    SCOPED_TRACE(theme.toStdString() + (oldWindows ? " below Windows 10" : ""));
    const vn::test::SceneShot shot = shoot(u"components"_s, theme, oldWindows);
    ASSERT_FALSE(shot.picture.isNull());
    ASSERT_EQ(shot.picture.size(), QSize(560, 360));
    const QRect caption = vn::test::rectFromReport(shot.report.value(u"first"_s).toObject());
    const QRect panel = vn::test::rectFromReport(shot.report.value(u"second"_s).toObject());
    EXPECT_EQ(panel.size(), QSize(200, 100));
    // The caption's words, then its star: the picture on older systems and on a machine without
    // the sign's font (where the sign would be an empty box); elsewhere the sign, whose colours
    // depend on that font.
    EXPECT_GT(inked(shot.picture, caption), 150);
    const bool signFont = QFontDatabase::families().contains(u"Segoe UI Emoji"_s, Qt::CaseInsensitive);
    if (oldWindows || !signFont) {
      EXPECT_GT(golden(shot.picture, caption), 20);
    }
    // The logo in the panel's upper half, the grey notice below it; nothing spills over the card.
    const QRect logo(panel.x() + 80, panel.y() + 8, 40, 34);
    const QRect notice(panel.x(), panel.y() + 44, panel.width(), 40);
    EXPECT_GT(inked(shot.picture, logo), 40);
    EXPECT_GT(inked(shot.picture, notice), 80);
    EXPECT_EQ(inked(shot.picture, QRect(panel.x(), panel.bottom() - 6, panel.width(), 6)), 0);
  }
}

class RdMenuConfirmationScreenTest : public RdMenuScreenTest, public ::testing::WithParamInterface<const char*> {};

// The power keys of a phone, and the shortcut commands that ask first (PC and phone wording).
TEST_P(RdMenuConfirmationScreenTest, ConfirmationDialogIsDrawnWhole) {
  const vn::test::SceneShot shot = shoot(QString::fromUtf8(GetParam()), u"light"_s);
  ASSERT_FALSE(shot.picture.isNull());
  const QRect dialog = vn::test::rectFromReport(shot.report.value(u"first"_s).toObject());
  ASSERT_GT(dialog.width(), 250);
  ASSERT_GT(dialog.height(), 120);
  EXPECT_TRUE(QRect(0, 0, 560, 360).contains(dialog));
  // Title and text in the upper part, the two buttons in the footer (one of them in the primary blue).
  EXPECT_GT(inked(shot.picture, QRect(dialog.x(), dialog.y(), dialog.width(), dialog.height() / 2)), 200);
  const QRect footer(dialog.x(), dialog.bottom() - 64, dialog.width(), 64);
  const qsizetype blue = vn::test::countPixels(
      shot.picture, [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 120 && qGreen(p) < 170; }, footer);
  EXPECT_GT(blue, 300);
}

// The immersive mode's toast: its text on a dark card over the window.
TEST_F(RdMenuScreenTest, ImmersiveModeToast) {
  const vn::test::SceneShot shot = shoot(u"immersive-toast"_s, u"light"_s);
  ASSERT_FALSE(shot.picture.isNull());
  const qsizetype dark = vn::test::countPixels(
      shot.picture, [](QRgb p) { return qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90; }, shot.picture.rect());
  EXPECT_GT(dark, 3000);
  const qsizetype light = vn::test::countPixels(
      shot.picture, [](QRgb p) { return qRed(p) > 230 && qGreen(p) > 230 && qBlue(p) > 230; }, shot.picture.rect());
  EXPECT_GT(light, 150);
}

// The window's quit question: plain, for an extended display, and with the never-ask box ticked
// by a click (the footer rebuilt with the ticked box).
TEST_F(RdMenuScreenTest, QuitQuestionPlainExtendedAndTicked) {
  for (const QString& state : {u"quit"_s, u"quit-extended"_s, u"quit-ticked"_s}) {
    SCOPED_TRACE(state.toStdString());
    const vn::test::SceneShot shot = shoot(state, u"light"_s);
    ASSERT_FALSE(shot.picture.isNull());
    const QRect dialog = vn::test::rectFromReport(shot.report.value(u"first"_s).toObject());
    const QRect box = vn::test::rectFromReport(shot.report.value(u"second"_s).toObject());
    ASSERT_GT(dialog.width(), 300);
    ASSERT_GT(dialog.height(), 140);
    EXPECT_TRUE(QRect(0, 0, 560, 360).contains(dialog));
    EXPECT_TRUE(dialog.contains(box));
    EXPECT_EQ(shot.report.value(u"neverAsk"_s).toBool(), state == u"quit-ticked"_s);
    // Title and text above, the confirm button's blue in the footer, the box's words at its left.
    EXPECT_GT(inked(shot.picture, QRect(dialog.x(), dialog.y(), dialog.width(), dialog.height() / 2)), 200);
    const QRect footer(dialog.x(), dialog.bottom() - 64, dialog.width(), 64);
    const auto blue = [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 120 && qGreen(p) < 170; };
    EXPECT_GT(vn::test::countPixels(shot.picture, blue, footer), 300);
    EXPECT_GT(inked(shot.picture, box), 60);
    // A ticked box is filled in the primary blue; an empty one only has its frame.
    const qsizetype filled = vn::test::countPixels(shot.picture, blue, QRect(box.x(), box.y(), 20, box.height()));
    if (state == u"quit-ticked"_s) {
      EXPECT_GT(filled, 60);
    } else {
      EXPECT_LT(filled, 30);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, RdMenuConfirmationScreenTest,
                         ::testing::Values("power", "shortcut-shutdown", "shortcut-restart-phone", "shortcut-logoff"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           QString name = QString::fromUtf8(info.param);
                           name.remove(u'-');
                           return name.toStdString();
                         });

}  // namespace
