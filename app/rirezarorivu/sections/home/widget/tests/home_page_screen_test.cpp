// The wide home page under a virtual display, signed in and signed out, light theme; the narrow
// page with its history tiles.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

// Photographs the home page scene on a virtual display and checks it twice over: the rectangles
// and texts in the scene's report, then the pixels drawn inside those rectangles. The fixture runs
// the wide page once per state; its tests go from photograph() to part() for a place and on to
// inkIn() for proof of paint, because a reported rectangle alone says nothing about drawing. The
// narrow page has a plain test with its own display and local forms of the same helpers.
class HomePageScreenTest : public ::testing::TestWithParam<QString> {
 protected:
  // The state goes both into VN_HOME_PAGE_STATE and into the closing name, so the states keep
  // apart. The predicate accepts any picture that is not null; a blank one is left to the ink
  // checks.
  vn::test::SceneShot photograph() {
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_HOME_PAGE_SCENE_PATH), "VN_HOME_PAGE_STATE", GetParam(), u"vn-home-page-scene"_s,
        [](const QImage& picture) { return !picture.isNull(); }, u"HomePageScreenTest_"_s + GetParam());
  }
  // Counts pixels whose grey differs from the page's by more than the contrast: with page grey 250
  // and contrast 60, a grey of 189 counts and 190 does not. The page grey is read at (4, 4), so
  // that corner must stay bare background.
  static int inkIn(const vn::test::SceneShot& shot, const QRect& area, int contrast = 60) {
    const int page = qGray(shot.picture.pixel(4, 4));
    return countPixels(shot.picture, [page, contrast](QRgb p) { return std::abs(qGray(p) - page) > contrast; }, area);
  }
  // A name absent from the report does not fail here: it becomes an empty object, and the checks
  // on the rectangle have to notice.
  static QRect part(const vn::test::SceneShot& shot, const char* name) {
    return rectFromReport(shot.report.value(QString::fromLatin1(name)).toObject());
  }

  vn::test::VirtualDisplay display;
};

TEST_P(HomePageScreenTest, TheColumnShowsTheRowTheIdAndTheEntriesInOrder) {
  // Asserted first, so a display that did not start is reported as such and not as a row of
  // picture failures.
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
  // The switch and the pill use contrasts of 30 and 20 instead of 60, so paler pixels count as ink
  // too.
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
  // The skip leaves the test body at once, before any scene is photographed for the other two
  // states.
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
  // Three cards of 190 take 570 of the column's 592, and the remaining 22 split into two gaps of
  // 11.
  const int gap = (592 - 570) / 2;
  // right() is the last column inside the rectangle, hence the + 1: an ad at x 344 ends at 533, so
  // the first card starts at 545.
  EXPECT_EQ(rectFromReport(cards[0].toObject()).x(), ad.right() + 1 + gap);
  // The ad takes the first of three places, so cards 0 and 1 complete its row and card 2 opens the
  // next.
  EXPECT_EQ(rectFromReport(cards[2].toObject()).y(), ad.bottom() + 1 + gap);
  for (const QJsonValue& card : cards) {
    const QRect area = rectFromReport(card.toObject());
    EXPECT_EQ(area.size(), QSize(190, 88));
    EXPECT_TRUE(QRect(0, 0, 1280, 800).contains(area)) << "a card is cut";
    EXPECT_GT(inkIn(shot, area, 40), 60) << "a card is blank";
  }
}

// The lambda makes the state the suffix of the test name; googletest accepts only letters, digits
// and underscores there, and the suffixes must differ.
INSTANTIATE_TEST_SUITE_P(States, HomePageScreenTest, ::testing::Values(u"signedIn"_s, u"signedOut"_s, u"cards"_s),
                         [](const auto& info) { return info.param.toStdString(); });

// The narrow page: the connect panel, then every history entry as a tile of at most 200 x 44,
// 12 apart and 16 from the edges, the pinned one with its pin glyph, and no ad.
TEST(NarrowHomePageScreenTest, ThePanelThenEveryEntryAsATileThePinnedOneMarked) {
  vn::test::VirtualDisplay display;
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = vn::test::photographScene(
      display, QString::fromUtf8(VN_HOME_PAGE_SCENE_PATH), "VN_HOME_PAGE_STATE", u"narrow"_s, u"vn-home-page-scene"_s,
      [](const QImage& picture) { return !picture.isNull(); }, u"HomePageScreenTest_narrow"_s);
  ASSERT_EQ(shot.picture.size(), QSize(480, 800));
  const QRgb page = shot.picture.pixel(4, 4);
  const auto inkIn = [&shot, page](const QRect& area, int contrast) {
    return countPixels(shot.picture, [page, contrast](QRgb p) { return std::abs(qGray(p) - qGray(page)) > contrast; },
                       area);
  };
  const auto part = [&shot](const char* name) {
    return rectFromReport(shot.report.value(QString::fromLatin1(name)).toObject());
  };

  EXPECT_EQ(shot.report.value(u"title"_s).toString(), u"Remote Assist Others"_s);
  EXPECT_GT(inkIn(part("titleRect"), 60), 40) << "the panel's title is not drawn";
  const QRect input = part("input");
  EXPECT_GT(input.y(), part("titleRect").bottom());
  EXPECT_GT(inkIn(input, 10), 100) << "the partner entry is not drawn";
  const QRect connect = part("connect");
  EXPECT_EQ(shot.report.value(u"connectText"_s).toString(), u"Connect"_s);
  EXPECT_EQ(connect.height(), 44);
  EXPECT_GE(connect.width(), input.width()) << "the connect button does not span the panel";
  EXPECT_GT(inkIn(connect, 10), 1000) << "the connect button is not drawn";

  const QJsonArray tiles = shot.report.value(u"tiles"_s).toArray();
  ASSERT_EQ(tiles.size(), 7) << "not every entry has a tile";
  const QRect first = rectFromReport(tiles[0].toObject());
  EXPECT_GT(first.y(), connect.bottom()) << "the tiles overlap the panel";
  EXPECT_EQ(first.x(), 16);
  // Each tile is compared with the one before it: the same y means 12 px between them, another y
  // means a new row, which must start at the left margin.
  for (qsizetype i = 0; i < tiles.size(); ++i) {
    const QRect tile = rectFromReport(tiles[i].toObject());
    SCOPED_TRACE(i);
    EXPECT_LE(tile.width(), 200);
    EXPECT_EQ(tile.height(), 44);
    // With tiles 200 wide the second ends at 428, within the limit of 464; a third would start at
    // 440 and end at 640, so it wraps.
    EXPECT_LE(tile.right() + 1, 480 - 16) << "a tile passes the right edge";
    EXPECT_TRUE(QRect(0, 0, 480, 800).contains(tile)) << "a tile is cut";
    EXPECT_GT(inkIn(tile, 40), 30) << "a tile's title is not drawn";
    if (i > 0) {
      const QRect before = rectFromReport(tiles[i - 1].toObject());
      if (tile.y() == before.y()) {
        EXPECT_EQ(tile.x() - before.right() - 1, 12);
      } else {
        EXPECT_EQ(tile.x(), 16);
      }
    }
  }
  const QRect second = rectFromReport(tiles[1].toObject());
  EXPECT_EQ(second.y(), first.y());
  // The third tile opens the second row, 44 + 12 = 56 px below the top of the first.
  EXPECT_EQ(rectFromReport(tiles[2].toObject()).y(), first.bottom() + 1 + 12);

  const QJsonArray titles = shot.report.value(u"tileTitles"_s).toArray();
  EXPECT_EQ(titles[0].toString(), u"Office PC"_s);
  EXPECT_EQ(titles[1].toString(), u"300 000 001"_s) << "an entry without remark shows its grouped ID";
  EXPECT_TRUE(titles[2].toString().endsWith(u"…"_s)) << "a long remark is not elided";

  // The pin: ink of its own 6 px from the top and right of the pinned tile, none on the others.
  const QJsonArray pinned = shot.report.value(u"pinned"_s).toArray();
  ASSERT_TRUE(pinned[0].toBool());
  // A 10 x 10 box: for a tile at x 16 and 200 wide it covers columns 200 to 209, leaving 6 free
  // before the edge.
  const auto pinArea = [](const QRect& tile) { return QRect(tile.right() + 1 - 6 - 10, tile.y() + 6, 10, 10); };
  // The pin lies on the tile, so its ink is measured against the tile's fill, sampled near the
  // left edge of an unpinned tile.
  const QRgb tileFill = shot.picture.pixel(second.x() + 4, second.y() + second.height() / 2);
  const auto pinInk = [&shot, tileFill](const QRect& area) {
    return countPixels(shot.picture, [tileFill](QRgb p) { return !vn::test::nearColor(p, tileFill, 40); }, area);
  };
  EXPECT_GT(pinInk(pinArea(first)), 10) << "the pinned tile shows no pin";
  for (qsizetype i = 1; i < tiles.size(); ++i) {
    EXPECT_FALSE(pinned[i].toBool());
    EXPECT_LT(pinInk(pinArea(rectFromReport(tiles[i].toObject()))), 3) << "an unpinned tile shows a pin: " << i;
  }
  EXPECT_FALSE(shot.report.value(u"adShown"_s).toBool()) << "the narrow page shows an ad";
}

}  // namespace
