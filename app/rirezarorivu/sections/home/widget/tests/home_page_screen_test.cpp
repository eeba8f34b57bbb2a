// The wide home page under a virtual display, signed in and signed out, light theme.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

class HomePageScreenTest : public ::testing::TestWithParam<QString> {
 protected:
  vn::test::SceneShot photograph() {
    return vn::test::photographScene(
        display, QStringLiteral(VN_HOME_PAGE_SCENE_PATH), "VN_HOME_PAGE_STATE", GetParam(), u"vn-home-page-scene"_s,
        [](const QImage& picture) { return !picture.isNull(); }, u"HomePageScreenTest_"_s + GetParam());
  }
  static int inkIn(const vn::test::SceneShot& shot, const QRect& area, int contrast = 60) {
    const int page = qGray(shot.picture.pixel(4, 4));
    return countPixels(shot.picture, [page, contrast](QRgb p) { return std::abs(qGray(p) - page) > contrast; }, area);
  }
  static QRect part(const vn::test::SceneShot& shot, const char* name) {
    return rectFromReport(shot.report.value(QString::fromLatin1(name)).toObject());
  }

  vn::test::VirtualDisplay display;
};

TEST_P(HomePageScreenTest, TheColumnShowsTheRowTheIdAndTheEntriesInOrder) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = photograph();
  ASSERT_EQ(shot.picture.size(), QSize(1280, 800));
  const QRect column = part(shot, "column");
  ASSERT_EQ(column.width(), 592);
  EXPECT_EQ(column.x(), (1280 - 592) / 2);
  EXPECT_EQ(shot.report.value(u"title"_s).toString(), u"Remote Device"_s);
  const QRect title = part(shot, "titleRect");
  EXPECT_EQ(title.y(), 40);
  EXPECT_GT(inkIn(shot, title), 40) << "the row's title is not drawn";
  const QRect toggle = part(shot, "switchRect");
  EXPECT_GT(toggle.x(), title.right());
  EXPECT_GT(inkIn(shot, toggle, 30), 30) << "the switch is not drawn";
  const QRect pill = part(shot, "unattendedRect");
  EXPECT_GT(pill.x(), toggle.right());
  EXPECT_GT(inkIn(shot, pill, 20), 20) << "the unattended button is not drawn";
  EXPECT_EQ(shot.report.value(u"unattendedOpen"_s).toBool(), GetParam() != u"signedOut"_s);
  const QRect fastcode = part(shot, "fastcode");
  EXPECT_GT(fastcode.y(), title.bottom());
  EXPECT_TRUE(column.contains(fastcode)) << "the ID panel leaves the column";
  EXPECT_EQ(shot.report.value(u"idText"_s).toString(), u"123 456 789"_s);
  EXPECT_GT(inkIn(shot, fastcode), 300) << "the ID panel is blank";
  EXPECT_FALSE(shot.report.value(u"hint"_s).toBool());
}

TEST_P(HomePageScreenTest, TheHistoryShowsTheAdThenTheStarredThenTheNewest) {
  if (GetParam() != u"cards"_s) GTEST_SKIP() << "only with a history";
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = photograph();
  const QRect column = part(shot, "column");
  const QRect ad = part(shot, "adCard");
  ASSERT_EQ(ad.size(), QSize(190, 88));
  EXPECT_EQ(ad.x(), column.x());
  EXPECT_GT(inkIn(shot, ad), 2000) << "the ad card is blank";
  const QJsonArray cards = shot.report.value(u"cards"_s).toArray();
  ASSERT_EQ(cards.size(), 5);
  const QJsonArray titles = shot.report.value(u"cardTitles"_s).toArray();
  // The two starred partners first (the second without remark shows its ID), then the newest.
  EXPECT_EQ(titles[0].toString(), u"100 000 001"_s);
  EXPECT_TRUE(titles[1].toString().endsWith(u"…"_s));
  EXPECT_EQ(titles[2].toString(), u"Office PC"_s);
  const int gap = (592 - 570) / 2;
  EXPECT_EQ(rectFromReport(cards[0].toObject()).x(), ad.right() + 1 + gap);
  EXPECT_EQ(rectFromReport(cards[2].toObject()).y(), ad.bottom() + 1 + gap);
  for (const QJsonValue& card : cards) {
    const QRect area = rectFromReport(card.toObject());
    EXPECT_EQ(area.size(), QSize(190, 88));
    EXPECT_TRUE(QRect(0, 0, 1280, 800).contains(area)) << "a card is cut";
    EXPECT_GT(inkIn(shot, area, 40), 60) << "a card is blank";
  }
}

INSTANTIATE_TEST_SUITE_P(States, HomePageScreenTest, ::testing::Values(u"signedIn"_s, u"signedOut"_s, u"cards"_s),
                         [](const auto& info) { return info.param.toStdString(); });

}  // namespace
