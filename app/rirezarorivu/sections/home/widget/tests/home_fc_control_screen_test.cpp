// The partner connect panel under a virtual display, empty and with an ID and code typed, in the
// light and the dark theme.

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

// Runs the scene program on a virtual display and checks its picture against its own JSON report:
// the report says where a part lies, and the picture is then searched for drawn pixels in that
// rectangle. The test parameter is the theme suffix, so both tests run once light and once dark. A
// test first makes sure the display started, then photographs one state, runs the shared panel
// checks and adds those of its state.
class HomeFcControlScreenTest : public ::testing::TestWithParam<QString> {
 protected:
  // The state and the theme suffix join to a name such as "typed-dark", which selects the scene
  // and also ends the last argument, so the four runs use different names. The predicate accepts a
  // picture as soon as it is not null and does not judge its content.
  vn::test::SceneShot photograph(const QString& state) {
    const QString full = state + GetParam();
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_HOME_FC_CONTROL_SCENE_PATH), "VN_HOME_FC_CONTROL_STATE", full,
        u"vn-home-fc-control-scene"_s, [](const QImage& picture) { return !picture.isNull(); },
        u"HomeFcControlScreenTest_"_s + full);
  }
  // Counts pixels whose grey is more than contrast away from the page's, lighter or darker, so one
  // check serves both themes. With a page grey of 30 and contrast 60, grey 91 counts and 90 does
  // not.
  static int inkIn(const vn::test::SceneShot& shot, const QRect& area, int contrast = 60) {
    const int page = qGray(shot.picture.pixel(4, 4));
    return countPixels(shot.picture, [page, contrast](QRgb p) { return std::abs(qGray(p) - page) > contrast; }, area);
  }
  // A name absent from the report gives an empty object, as a hidden widget does; it does not fail
  // here by itself.
  static QRect part(const vn::test::SceneShot& shot, const char* name) {
    return rectFromReport(shot.report.value(QString::fromLatin1(name)).toObject());
  }
  // The panel whole inside the window: title, box with its three parts in a row, Connect to its
  // right, the feature choice below.
  static void expectPanel(const vn::test::SceneShot& shot) {
    // A failed ASSERT leaves this helper only; the calling test goes on with its own checks.
    ASSERT_EQ(shot.picture.size(), QSize(800, 600));
    const QRect panel = part(shot, "panel");
    ASSERT_TRUE(QRect(0, 0, 800, 600).contains(panel)) << "the panel is cut";
    EXPECT_EQ(shot.report.value(u"title"_s).toString(), u"Remote Assist Others"_s);
    EXPECT_GT(inkIn(shot, part(shot, "titleRect")), 80) << "the title is not drawn";
    const QRect id = part(shot, "idField");
    const QRect separator = part(shot, "separator");
    const QRect code = part(shot, "codeField");
    EXPECT_EQ(id.size(), QSize(200, 42));
    EXPECT_EQ(separator.width(), 23);
    EXPECT_EQ(code.size(), QSize(166, 42));
    // QRect::right() is left + width - 1, so touching parts differ by one: a field at x 50, 200
    // wide, has right() 249 and its neighbour starts at 250.
    EXPECT_EQ(separator.left(), id.right() + 1);
    EXPECT_EQ(code.left(), separator.right() + 1);
    EXPECT_EQ(id.top(), code.top());
    const QRect box = part(shot, "box");
    EXPECT_TRUE(box.contains(id) && box.contains(code));
    EXPECT_GT(inkIn(shot, box, 20), 300) << "the box's border is not drawn";
    const QRect connect = part(shot, "connect");
    EXPECT_EQ(shot.report.value(u"connectBody"_s).toInt(), 190);
    EXPECT_EQ(connect.height(), 44);
    EXPECT_GE(connect.left() - box.right(), 8) << "Connect sits right of the box";
    EXPECT_LT(std::abs(connect.center().y() - box.center().y()), 3);
    EXPECT_EQ(shot.report.value(u"connectText"_s).toString(), u"Connect"_s);
    // Also holds for the disabled button of the empty state, hence the low contrast; 4000 is a
    // little under half of 190 x 44 = 8360 pixels.
    EXPECT_GT(inkIn(shot, connect, 12), 4000) << "the button is not drawn";
    const QRect radio = part(shot, "radio");
    EXPECT_GT(radio.top(), box.bottom());
    EXPECT_GT(inkIn(shot, radio), 60) << "the feature choice is not drawn";
    EXPECT_EQ(shot.report.value(u"options"_s).toInt(), 2);
  }

  // gtest builds a new fixture for each test, so each run gets its own display.
  vn::test::VirtualDisplay display;
};

TEST_P(HomeFcControlScreenTest, EmptyShowsTheHintsAndADisabledConnect) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = photograph(u"empty"_s);
  expectPanel(shot);
  EXPECT_EQ(shot.report.value(u"idText"_s).toString(), QString());
  EXPECT_EQ(shot.report.value(u"idHint"_s).toString(), u"Enter partner's device ID"_s);
  // A lower contrast than for typed text, so a paler hint still counts.
  EXPECT_GT(inkIn(shot, part(shot, "idField"), 30), 40) << "the hint is not drawn";
  EXPECT_TRUE(shot.report.value(u"connectDisabled"_s).toBool());
  EXPECT_EQ(shot.report.value(u"pluginType"_s).toString(), u"desktop"_s);
}

TEST_P(HomeFcControlScreenTest, TypedShowsTheGroupedIdTheHiddenCodeAndTheBlueBorder) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = photograph(u"typed"_s);
  expectPanel(shot);
  EXPECT_EQ(shot.report.value(u"idText"_s).toString(), u"123 456 7890"_s);
  EXPECT_GT(inkIn(shot, part(shot, "idField")), 150) << "the ID is not drawn";
  EXPECT_TRUE(shot.report.value(u"codeHidden"_s).toBool());
  EXPECT_EQ(shot.report.value(u"codeLength"_s).toInt(), 4);
  EXPECT_GT(inkIn(shot, part(shot, "codeField"), 30), 40) << "the code's dots are not drawn";
  EXPECT_TRUE(shot.report.value(u"focused"_s).toBool());
  // QColor::name() writes lower-case hex, so the expected text must be lower case too.
  EXPECT_EQ(shot.report.value(u"border"_s).toString(), u"#3773f5"_s);
  // The strip counted below is 6 pixels wide and stays 10 clear of the top and bottom, which keeps
  // the rounded corners out. A channel may be off by up to 39: red 0x37 is 55, so 16 to 94 passes.
  const QRect box = part(shot, "box");
  // The box's left edge in the brand blue.
  const int blue = countPixels(shot.picture, [](QRgb p) { return std::abs(qRed(p) - 0x37) < 40 && std::abs(qGreen(p) - 0x73) < 40 && std::abs(qBlue(p) - 0xF5) < 40; },
                               QRect(box.left(), box.top() + 10, 6, box.height() - 20));
  EXPECT_GT(blue, 20) << "the border is not blue while focused";
  EXPECT_FALSE(shot.report.value(u"connectDisabled"_s).toBool());
  EXPECT_EQ(shot.report.value(u"pluginType"_s).toString(), u"file"_s);
}

// gtest allows no empty name and no "-" in one, so the suffixes are turned into "light" and
// "dark".
INSTANTIATE_TEST_SUITE_P(Themes, HomeFcControlScreenTest, ::testing::Values(QString(), u"-dark"_s),
                         [](const auto& info) { return info.param.isEmpty() ? "light" : "dark"; });

}  // namespace
