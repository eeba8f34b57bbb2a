// The ID and code panel under a virtual display, in the states the home page shows, in the light
// and the dark theme.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

class HomeFastcodeScreenTest : public ::testing::TestWithParam<QString> {
 protected:
  vn::test::SceneShot photograph(const QString& state) {
    const QString full = state + GetParam();
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_HOME_FASTCODE_SCENE_PATH), "VN_HOME_FASTCODE_STATE", full,
        u"vn-home-fastcode-scene"_s, [](const QImage& picture) { return !picture.isNull(); },
        u"HomeFastcodeScreenTest_"_s + full);
  }
  // Pixels of `area` that stand out from the page colour at the window's corner.
  static int inkIn(const vn::test::SceneShot& shot, const QRect& area, int contrast = 60) {
    const int page = qGray(shot.picture.pixel(4, 4));
    return countPixels(shot.picture, [page, contrast](QRgb p) { return std::abs(qGray(p) - page) > contrast; }, area);
  }
  static QRect part(const vn::test::SceneShot& shot, const char* name) {
    return rectFromReport(shot.report.value(QString::fromLatin1(name)).toObject());
  }
  // The panel whole inside the window, with its parts drawn.
  static void expectPanel(const vn::test::SceneShot& shot) {
    ASSERT_EQ(shot.picture.size(), QSize(1280, 800));
    const QRect panel = part(shot, "panel");
    ASSERT_TRUE(QRect(0, 0, 1280, 800).contains(panel)) << "the panel is cut";
    EXPECT_GT(panel.width(), 400);
    EXPECT_GT(inkIn(shot, panel), 400) << "the panel is blank";
    EXPECT_EQ(shot.report.value(u"idText"_s).toString(), u"123 456 789"_s);
    EXPECT_GT(inkIn(shot, part(shot, "idRect")), 80) << "the ID is not drawn";
    EXPECT_TRUE(shot.report.value(u"rule"_s).toString().startsWith(u"One-time Code"_s));
  }

  vn::test::VirtualDisplay display;
};

TEST_P(HomeFastcodeScreenTest, SignedInShowsTheIdAndSixDots) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = photograph(u"signedIn"_s);
  expectPanel(shot);
  EXPECT_TRUE(shot.report.value(u"codeText"_s).toString().isEmpty());
  const QRect dots = part(shot, "codeDots");
  ASSERT_FALSE(dots.isEmpty());
  // The code's dots are in the weak fill, faint on either page.
  EXPECT_GT(inkIn(shot, dots, 6), 30) << "the dots are not drawn";
  EXPECT_EQ(shot.report.value(u"eyeTip"_s).toString(), u"View Code"_s);
  EXPECT_TRUE(part(shot, "codeCopy").isEmpty());
  EXPECT_TRUE(part(shot, "edit").isEmpty());
}

TEST_P(HomeFastcodeScreenTest, ShownCodeHasCopyAndEdit) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = photograph(u"shown"_s);
  expectPanel(shot);
  EXPECT_EQ(shot.report.value(u"codeText"_s).toString(), u"4829ab"_s);
  EXPECT_EQ(shot.report.value(u"eyeTip"_s).toString(), u"Hide Code"_s);
  for (const char* icon : {"eye", "codeCopy", "edit"}) {
    const QRect area = part(shot, icon);
    ASSERT_FALSE(area.isEmpty()) << icon;
    EXPECT_TRUE(part(shot, "panel").contains(area)) << icon;
    EXPECT_GT(inkIn(shot, area), 5) << icon;
  }
}

TEST_P(HomeFastcodeScreenTest, RuleMenuListsTheThreeRules) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = photograph(u"ruleMenu"_s);
  expectPanel(shot);
  EXPECT_TRUE(shot.report.value(u"menuOpen"_s).toBool());
  EXPECT_EQ(shot.report.value(u"rule"_s).toString(), u"One-time Code"_s);
  // The arrow has made its half turn by the time of the grab.
  EXPECT_EQ(shot.report.value(u"ruleArrowAngle"_s).toDouble(), 180.0);
  EXPECT_GT(inkIn(shot, part(shot, "ruleArrow"), 30), 5) << "the arrow is not drawn";
  QStringList items;
  for (const QJsonValue& item : shot.report.value(u"menuItems"_s).toArray()) items << item.toString();
  EXPECT_EQ(items, (QStringList{u"Long-term Code"_s, u"Today's Code"_s, u"One-time Code"_s}));
  const QRect menu = part(shot, "menuRect");
  ASSERT_FALSE(menu.isEmpty());
  EXPECT_TRUE(QRect(0, 0, 1280, 800).contains(menu));
  EXPECT_GT(menu.height(), 60) << "three entries";
  EXPECT_GT(inkIn(shot, menu), 150) << "the entries are not drawn";
}

TEST_P(HomeFastcodeScreenTest, EditorShowsTheWeakLine) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = photograph(u"weak"_s);
  expectPanel(shot);
  EXPECT_EQ(shot.report.value(u"inputText"_s).toString(), u"ab12"_s);
  EXPECT_EQ(part(shot, "input").width(), 180);
  EXPECT_EQ(shot.report.value(u"error"_s).toString(),
            u"This password is weak. Generate a random password with one click"_s);
  EXPECT_GT(inkIn(shot, part(shot, "errorRect")), 80) << "the weak line is not drawn";
  EXPECT_FALSE(part(shot, "generate").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Themes, HomeFastcodeScreenTest, ::testing::Values(QString(), u"-dark"_s),
                         [](const auto& info) { return info.param.isEmpty() ? "light" : "dark"; });

}  // namespace
