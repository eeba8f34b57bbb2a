// The hardware page photographed under a virtual display in its states, light and dark.

#include <QtCore/QJsonArray>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "virtual_display.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

// Keeps the order of the report and gives one entry per item, so a comparison with a list also
// checks order and count.
QStringList itemTexts(const QJsonArray& items) {
  QStringList list;
  for (const QJsonValue& item : items) list.append(item.toObject().value(u"text"_s).toString());
  return list;
}

// The parameter is the scheme, "light" or "dark". GoogleTest builds a new fixture for each test,
// so each run has a virtual display of its own.
class HardwareScreenTest : public ::testing::TestWithParam<QString> {
 protected:
  vn::test::SceneShot shoot(const QString& state) {
    const bool dark = GetParam() == u"dark"_s;
    // The window counts as drawn once over 300 pixels look like text. By qGray the light scene's
    // text is about 32 on a background of 242, and the dark one's 246 on 23, so the limits 120 and
    // 160 tell text from background in both.
    const auto ready = [dark](const QImage& picture) {
      return countPixels(picture, [dark](QRgb p) { return dark ? qGray(p) > 160 : qGray(p) < 120; }) > 300;
    };
    // The state and scheme are joined by a dash, as the scene program splits them. The last name
    // includes both, such as HardwareScreenTest_grid_dark, so the shots of different runs stay
    // apart.
    return vn::test::photographScene(display, QString::fromUtf8(VN_HARDWARE_SCENE_PATH), "VN_HARDWARE_STATE",
                                     state + u'-' + GetParam(), u"vn-hardware-scene"_s, ready,
                                     u"HardwareScreenTest_"_s + state + u'_' + GetParam());
  }
  // Text drawn inside `area` in the scheme's text colour.
  int ink(const QImage& picture, const QRect& area) const {
    const bool dark = GetParam() == u"dark"_s;
    // Uses the same limits as the ready check but counts only inside the given rectangle.
    return countPixels(picture, [dark](QRgb p) { return dark ? qGray(p) > 160 : qGray(p) < 120; }, area);
  }
  vn::test::VirtualDisplay display;
};

TEST_P(HardwareScreenTest, TheGridWithTheBoxPanel) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"grid"_s);
  ASSERT_FALSE(shot.picture.isNull());
  const QJsonArray cards = shot.report.value(u"cards"_s).toArray();
  // The scene selects a tab before reporting, so only these two cards are left, in this order.
  EXPECT_EQ(itemTexts(cards), (QStringList{u"V4Uzi"_s, u"W2"_s}));
  const QRect detail = rectFromReport(shot.report.value(u"detail"_s).toObject());
  EXPECT_EQ(detail.width(), 296);
  // QRect::right() is left + width - 1, so a panel 296 wide that ends at 1099 begins at 804 and
  // touches the edge of the 1100 wide window. Every card must end before 804.
  EXPECT_EQ(detail.right(), 1099);
  EXPECT_TRUE(itemTexts(shot.report.value(u"labels"_s).toArray()).contains(u"Render node 261"_s));
  for (const QJsonValue& card : cards) {
    const QRect box = rectFromReport(card.toObject());
    EXPECT_LT(box.right(), detail.left()) << "a card lies under the panel";
    EXPECT_GT(ink(shot.picture, box), 30) << "an empty card";
  }
  EXPECT_GT(ink(shot.picture, detail), 60) << "an empty panel";
}

TEST_P(HardwareScreenTest, TheSlidInInformationPanel) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"info"_s);
  const QRect info = rectFromReport(shot.report.value(u"info"_s).toObject());
  const QRect detail = rectFromReport(shot.report.value(u"detail"_s).toObject());
  EXPECT_TRUE(shot.report.value(u"info"_s).toObject().value(u"visible"_s).toBool());
  // The left edges agree only when the slide has ended; a panel still moving would be off to one
  // side.
  EXPECT_EQ(info.left(), detail.left()) << "the panel slid in fully";
  const QStringList labels = itemTexts(shot.report.value(u"labels"_s).toArray());
  for (const QString& text : {u"Hardware Details"_s, u"Service Type"_s, u"Exclusive"_s, u"V4UZ00007009"_s}) {
    EXPECT_TRUE(labels.contains(text)) << text.toStdString();
  }
  EXPECT_GT(ink(shot.picture, info), 150);
}

TEST_P(HardwareScreenTest, TheTable) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"table"_s);
  const QJsonArray rows = shot.report.value(u"rows"_s).toArray();
  // Asserted because rows.first() below needs at least one row.
  ASSERT_EQ(rows.size(), 4);
  // The columns fill the list area (its width less the 8 insets), not only their base widths.
  EXPECT_GE(rectFromReport(rows.first().toObject()).width(), 1100 - 8 - 8 - 8);
  for (const QJsonValue& row : rows) EXPECT_GT(ink(shot.picture, rectFromReport(row.toObject())), 40);
  // The report has no "cards" key without a grid, and a missing key reads as an empty array.
  EXPECT_EQ(shot.report.value(u"cards"_s).toArray().size(), 0);
}

TEST_P(HardwareScreenTest, ThePageBar) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"pagebar"_s);
  const QJsonObject bar = shot.report.value(u"pageBar"_s).toObject();
  EXPECT_TRUE(bar.value(u"visible"_s).toBool());
  // 21 devices at 20 to a page make two pages, with the first one shown.
  EXPECT_EQ(bar.value(u"text"_s).toString(), u"1 / 2"_s);
  const QRect area = rectFromReport(bar);
  // The bar must lie wholly inside the photograph; a bar pushed past the bottom would still be
  // reported as visible.
  EXPECT_TRUE(QRect(QPoint(0, 0), shot.picture.size()).contains(area)) << "the page bar is cut";
  EXPECT_GT(ink(shot.picture, area), 30);
  EXPECT_EQ(shot.report.value(u"cards"_s).toArray().size(), 20);
}

TEST_P(HardwareScreenTest, TheEmptyState) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"empty"_s);
  EXPECT_TRUE(shot.report.value(u"empty"_s).toBool());
  const QStringList labels = itemTexts(shot.report.value(u"labels"_s).toArray());
  EXPECT_TRUE(labels.contains(u"From power-on to control, seamless remote management"_s));
  // The heading is accepted in either language.
  EXPECT_TRUE(labels.contains(u"Smart Hardware"_s) || labels.contains(u"智能硬件"_s));
  const QJsonObject picture = shot.report.value(u"emptyPicture"_s).toObject();
  EXPECT_EQ(picture.value(u"text"_s).toString(), u"drawn"_s);
  const QRect box = rectFromReport(picture);
  EXPECT_EQ(box.size(), QSize(490, 182));
  // Blue must exceed red by more than 40. The scene's backgrounds differ by only 3 and the light
  // text by 12, so neither is counted and only the picture can reach 500.
  const auto blueish = [](QRgb p) { return qBlue(p) > qRed(p) + 40 && qAlpha(p) > 0; };
  EXPECT_GT(countPixels(shot.picture, blueish, box), 500) << "the picture is not drawn";
}

TEST_P(HardwareScreenTest, APowerStripDetail) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"placeholder"_s);
  const QStringList labels = itemTexts(shot.report.value(u"labels"_s).toArray());
  EXPECT_FALSE(labels.contains(u"PowerboardDetailWidget"_s)) << "the page itself, not its placeholder";
  // One visible card for each of the strip's four outlets.
  EXPECT_EQ(shot.report.value(u"outletCards"_s).toInt(), 4);
  EXPECT_GT(ink(shot.picture, rectFromReport(shot.report.value(u"detail"_s).toObject())), 60);
}

// Runs every test once per scheme and puts the scheme in its name, as in
// Schemes/HardwareScreenTest.TheTable/dark.
INSTANTIATE_TEST_SUITE_P(Schemes, HardwareScreenTest, ::testing::Values(u"light"_s, u"dark"_s),
                         [](const auto& info) { return info.param.toStdString(); });

}  // namespace
