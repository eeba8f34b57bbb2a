// The search panel photographed under a virtual display: the recent searches with the search-bar
// ad in the empty field, the results of a text more than ten hosts hold, and the ID panel.

#include <QtCore/QJsonArray>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "virtual_display.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

bool searchInk(QRgb p) { return qGray(p) < 120; }
bool blue(QRgb p) { return qAbs(qRed(p) - 0x37) < 40 && qAbs(qGreen(p) - 0x73) < 40 && qAbs(qBlue(p) - 0xF5) < 40; }

QStringList texts(const QJsonArray& items) {
  QStringList list;
  for (const QJsonValue& item : items) list.append(item.toObject().value(u"text"_s).toString());
  return list;
}

class SearchScreenTest : public ::testing::Test {
 protected:
  vn::test::SceneShot shoot(const QString& state) {
    return vn::test::photographScene(display, QString::fromUtf8(VN_SEARCH_SCENE_PATH), "VN_SEARCH_STATE", state,
                                     u"vn-search-scene"_s, [](const QImage& picture) { return countPixels(picture, searchInk) > 300; },
                                     u"SearchScreenTest_"_s + state);
  }
  // The panel: 532 wide, centred right of the expanded rail, 10 below the top, inside the window.
  void checkPanel(const vn::test::SceneShot& shot) {
    const QRect panel = rectFromReport(shot.report.value(u"panel"_s).toObject());
    EXPECT_EQ(panel.width(), 532);
    EXPECT_EQ(panel.top(), 10);
    EXPECT_EQ(panel.left(), 180 + (1280 - 180 - 532) / 2);
    EXPECT_TRUE(QRect(QPoint(0, 0), shot.picture.size()).contains(panel)) << "the panel is cut";
  }
  vn::test::VirtualDisplay display;
};

TEST_F(SearchScreenTest, RecentSearches) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"history"_s);
  ASSERT_FALSE(shot.picture.isNull());
  checkPanel(shot);
  EXPECT_EQ(rectFromReport(shot.report.value(u"body"_s).toObject()).height(), 336);
  const QJsonArray rows = shot.report.value(u"historyRows"_s).toArray();
  EXPECT_EQ(texts(rows), (QStringList{u"office"_s, u"Lab PC 041"_s, u"10.0.0"_s, u"studio"_s}));
  EXPECT_TRUE(texts(shot.report.value(u"labels"_s).toArray()).contains(u"Recent Searches"_s));
  for (const QJsonValue& row : rows) {
    const QRect box = rectFromReport(row.toObject());
    EXPECT_EQ(box.height(), 36);
    EXPECT_GT(countPixels(shot.picture, searchInk, box), 20) << row.toObject().value(u"text"_s).toString().toStdString();
  }
  // The empty field carries the search-bar ad at its right end, in the ad's orange.
  const QJsonObject ad = shot.report.value(u"fieldAd"_s).toObject();
  ASSERT_FALSE(ad.isEmpty()) << "no search-bar ad in the field";
  EXPECT_EQ(ad.value(u"text"_s).toString(), u"Spring offer"_s);
  const QRect adArea = rectFromReport(ad);
  const QRect field = rectFromReport(shot.report.value(u"field"_s).toObject());
  EXPECT_TRUE(field.contains(adArea)) << "the ad lies inside the field";
  EXPECT_GT(adArea.left(), field.center().x()) << "at its right end";
  EXPECT_LE(adArea.width(), 204);
  const auto orange = [](QRgb p) { return qRed(p) > 170 && qGreen(p) > 60 && qGreen(p) < 140 && qBlue(p) < 60; };
  EXPECT_GT(countPixels(shot.picture, orange, adArea), 15) << "the ad's text is drawn";
}

TEST_F(SearchScreenTest, ResultsOfATextMoreThanTenHostsHold) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"results"_s);
  ASSERT_FALSE(shot.picture.isNull());
  checkPanel(shot);
  EXPECT_EQ(shot.report.value(u"selectedTab"_s).toInt(), 0);
  const QStringList tabs = texts(shot.report.value(u"tabs"_s).toArray());
  ASSERT_EQ(tabs.size(), 7);
  EXPECT_EQ(tabs.first(), u"All"_s);
  EXPECT_EQ(tabs.last(), u"Other"_s);
  const QJsonArray rows = shot.report.value(u"rows"_s).toArray();
  EXPECT_EQ(rows.size(), 10) << "a section shows ten rows before \"more\"";
  EXPECT_EQ(shot.report.value(u"viewAll"_s).toObject().value(u"text"_s).toString(), u"View All Devices"_s);
  for (const QJsonValue& row : rows) {
    const QRect box = rectFromReport(row.toObject());
    EXPECT_TRUE(row.toObject().value(u"text"_s).toString().startsWith(u"Office"_s));
    if (box.bottom() > shot.picture.height()) continue;
    EXPECT_GT(countPixels(shot.picture, blue, box), 8) << "the keyword is marked in blue";
  }
}

TEST_F(SearchScreenTest, IdPanel) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"idpanel"_s);
  ASSERT_FALSE(shot.picture.isNull());
  checkPanel(shot);
  EXPECT_EQ(shot.report.value(u"selectedTab"_s).toInt(), 1);
  const QJsonObject id = shot.report.value(u"id"_s).toObject();
  EXPECT_EQ(id.value(u"text"_s).toString(), u"123 456 789"_s);
  EXPECT_GT(countPixels(shot.picture, blue, rectFromReport(id)), 100);
  EXPECT_EQ(rectFromReport(shot.report.value(u"desktop"_s).toObject()).size(), QSize(194, 40));
  EXPECT_EQ(rectFromReport(shot.report.value(u"code"_s).toObject()).width(), 194);
  EXPECT_TRUE(shot.report.value(u"file"_s).toObject().value(u"visible"_s).toBool());
  EXPECT_TRUE(texts(shot.report.value(u"labels"_s).toArray()).contains(u"Connect to this device ID"_s));
}

}  // namespace
