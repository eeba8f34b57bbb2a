// The power-strip page photographed under a virtual display in its states, light and dark.

#include <QtCore/QJsonArray>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "virtual_display.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

// An entry may be a bare string or an object with a "text" field, and an object without that field
// gives an empty string. Order and duplicates are kept, so comparing the result with a QStringList
// checks the order and the number of labels too.
QStringList texts(const QJsonArray& items) {
  QStringList list;
  for (const QJsonValue& item : items) {
    list.append(item.isString() ? item.toString() : item.toObject().value(u"text"_s).toString());
  }
  return list;
}

// The parameter is the colour scheme. It picks the scene's state and also decides which pixels
// count as drawn, so a test body reads the same for both schemes.
class PowerboardScreenTest : public ::testing::TestWithParam<QString> {
 protected:
  vn::test::SceneShot shoot(const QString& state) {
    const bool dark = GetParam() == u"dark"_s;
    // Text is bright on the dark scheme and dark on the light one, so the grey level that counts
    // as drawn flips with the scheme. A mid grey of 140 counts in neither. More than 300 such
    // pixels mean the scene has drawn something beyond its background.
    const auto ready = [dark](const QImage& picture) {
      return countPixels(picture, [dark](QRgb p) { return dark ? qGray(p) > 160 : qGray(p) < 120; }) > 300;
    };
    // State and scheme are joined for both the scene and the picture's name: "portrait" under dark
    // asks for "portrait-dark" and is named "PowerboardScreenTest_portrait_dark", so no two
    // schemes share a name.
    return vn::test::photographScene(display, QString::fromUtf8(VN_POWERBOARD_SCENE_PATH), "VN_POWERBOARD_STATE",
                                     state + u'-' + GetParam(), u"vn-powerboard-scene"_s, ready,
                                     u"PowerboardScreenTest_"_s + state + u'_' + GetParam());
  }
  // Uses the same grey limits as the readiness check in shoot, but counts only inside the given
  // area. Keep the two in step, or a picture taken as ready is judged by another measure.
  int ink(const QImage& picture, const QRect& area) const {
    const bool dark = GetParam() == u"dark"_s;
    return countPixels(picture, [dark](QRgb p) { return dark ? qGray(p) > 160 : qGray(p) < 120; }, area);
  }
  // googletest builds a new fixture for each test, so each test gets its own display. The tests
  // check that its name is not empty before they shoot.
  vn::test::VirtualDisplay display;
};

TEST_P(PowerboardScreenTest, AStripAsAPageOfItsOwn) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"portrait"_s);
  ASSERT_FALSE(shot.picture.isNull());
  const QStringList labels = texts(shot.report.value(u"labels"_s).toArray());
  for (const QString& text : {u"S1"_s, u"打印机 Printer"_s, u"Turn off in 1h5m"_s, u"Total power(W)"_s, u"80"_s}) {
    EXPECT_TRUE(labels.contains(text)) << text.toStdString();
  }
  const QJsonObject toolbar = shot.report.value(u"toolbar"_s).toObject();
  EXPECT_EQ(texts(toolbar.value(u"labels"_s).toArray()), QStringList{u"Electricity"_s});
  const QRect bar = rectFromReport(toolbar);
  // QRect::bottom() is the last row inside the rectangle, hence the 1: in a picture 800 pixels
  // high, a bar flush with the edge ends at row 799.
  EXPECT_EQ(bar.bottom(), shot.picture.height() - 1) << "the toolbar sits at the bottom";
  EXPECT_GT(ink(shot.picture, bar), 20) << "an empty toolbar";
  // The key itself must be absent; an empty "tabs" array would fail here as well.
  EXPECT_FALSE(shot.report.contains(u"tabs"_s));
  for (const QJsonValue& card : shot.report.value(u"cards"_s).toArray()) {
    const QRect box = rectFromReport(card.toObject());
    // A card that reaches the toolbar's rows is left out, as its content may be covered or lie
    // below the picture. With a bar starting at row 744, a card ending at 743 is checked and one
    // ending at 744 is not.
    if (box.bottom() < bar.top()) {
      EXPECT_GT(ink(shot.picture, box), 30) << "an empty card";
    }
  }
}

TEST_P(PowerboardScreenTest, APduAsAPageOfItsOwnHasThreeEntriesInItsToolbar) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"pduportrait"_s);
  const QJsonObject toolbar = shot.report.value(u"toolbar"_s).toObject();
  EXPECT_EQ(texts(toolbar.value(u"labels"_s).toArray()),
            (QStringList{u"Electricity"_s, u"Temp/Humidity"_s, u"Log query"_s}));
  const QRect bar = rectFromReport(toolbar);
  // Each of the three cells draws its glyph above its label.
  for (int i = 0; i < 3; ++i) {
    // Multiplying before dividing keeps the rounding error from adding up: for a bar 401 wide the
    // cells start at 0, 133 and 267. The box covers rows 4 to 29 of the bar, to measure the glyph
    // apart from the label below it.
    const QRect glyph(bar.left() + bar.width() * i / 3, bar.top() + 4, bar.width() / 3, 26);
    EXPECT_GT(ink(shot.picture, glyph), 15) << "no glyph in cell " << i;
  }
}

TEST_P(PowerboardScreenTest, APduInTheSidePanel) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"pdu"_s);
  EXPECT_EQ(texts(shot.report.value(u"tabs"_s).toArray()),
            (QStringList{u"Details"_s, u"Electricity"_s, u"Temp/Humidity"_s, u"Log query"_s}));
  const QStringList labels = texts(shot.report.value(u"labels"_s).toArray());
  for (const QString& text : {u"Temp/Humidity sensor not connected"_s, u"40W"_s, u"S1"_s, u"221"_s, u"364"_s}) {
    EXPECT_TRUE(labels.contains(text)) << text.toStdString();
  }
  EXPECT_FALSE(shot.report.contains(u"toolbar"_s));
  EXPECT_GT(ink(shot.picture, QRect(0, 0, 296, 800)), 300);
}

// Each of the PDU's other tabs shown in the side panel: the tab bar keeps every label whole, the
// picked tab is underlined and its own view fills the panel under the bar.
TEST_P(PowerboardScreenTest, EachPduTabInTheSidePanel) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  // The index does two jobs: it is appended to the state's name to pick the tab, and it must come
  // back as the reported "tabIndex". Index 0, the details tab, is not in this list.
  struct Tab {
    int index;
    QString kind;
    QString text;  // a text the tab's view shows
  };
  // An empty text means that no label is looked for; such a tab is judged by its kind, its box and
  // its ink.
  for (const Tab& tab : {Tab{1, u"ElectricStatisticsWidget"_s, QString()},
                         Tab{2, u"TemperatureHumidityEntryWidget"_s, u"Version too low"_s},
                         Tab{3, u"LogQueryWidget"_s, QString()}}) {
    SCOPED_TRACE(tab.kind.toStdString());
    const auto shot = shoot(u"pdutab"_s + QString::number(tab.index));
    // A null picture ends the whole test, so the tabs after it are not tried.
    ASSERT_FALSE(shot.picture.isNull());
    EXPECT_EQ(texts(shot.report.value(u"tabs"_s).toArray()),
              (QStringList{u"Details"_s, u"Electricity"_s, u"Temp/Humidity"_s, u"Log query"_s}));
    // A missing index reads as -1, which cannot be mistaken for the details tab at 0.
    EXPECT_EQ(shot.report.value(u"tabIndex"_s).toInt(-1), tab.index);
    const QJsonObject view = shot.report.value(u"tabView"_s).toObject();
    EXPECT_EQ(view.value(u"kind"_s).toString(), tab.kind);
    const QRect box = rectFromReport(view);
    EXPECT_GT(box.height(), 400) << "the view fills the panel";
    EXPECT_GE(box.top(), 48) << "under the tab bar";
    EXPECT_GT(ink(shot.picture, box), 40) << "an empty tab";
    if (!tab.text.isEmpty()) {
      EXPECT_TRUE(texts(shot.report.value(u"labels"_s).toArray()).contains(tab.text)) << tab.text.toStdString();
    }
    EXPECT_TRUE(shot.report.value(u"cards"_s).toArray().isEmpty()) << "the details tab is hidden";
  }
}

TEST_P(PowerboardScreenTest, AStripWithItsLightOffShowsTheLightBanner) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"led"_s);
  const QRect banner = rectFromReport(shot.report.value(u"ledBanner"_s).toObject());
  ASSERT_FALSE(banner.isEmpty()) << "no light banner";
  EXPECT_TRUE(QRect(0, 0, 296, 800).contains(banner)) << "the banner is cut";
  // The banner paints its warning glyph and its action in orange.
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 90 && qGreen(p) < 150 && qBlue(p) < 60; },
                        banner),
            10)
      << "the orange of the warning and its action";
  // The banner comes on top of the four cards and takes the place of none.
  EXPECT_EQ(shot.report.value(u"cards"_s).toArray().size(), 4);
}

TEST_P(PowerboardScreenTest, AnOfflineStrip) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const auto shot = shoot(u"offline"_s);
  EXPECT_FALSE(shot.report.contains(u"tabs"_s)) << "no tabs offline";
  const QStringList labels = texts(shot.report.value(u"labels"_s).toArray());
  EXPECT_TRUE(labels.contains(u"Device Offline"_s));
  // Going offline removes the tabs but leaves the four cards in place.
  EXPECT_EQ(shot.report.value(u"cards"_s).toArray().size(), 4);
}

TEST_P(PowerboardScreenTest, AnOutletsCountdownAndTimerTabs) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  for (const QString& state : {u"timing"_s, u"timer"_s}) {
    SCOPED_TRACE(state.toStdString());
    const auto shot = shoot(state);
    const QJsonObject tabs = shot.report.value(u"timingTabs"_s).toObject();
    EXPECT_EQ(texts(tabs.value(u"tabs"_s).toArray()), (QStringList{u"Countdown"_s, u"Timer"_s}));
    EXPECT_EQ(tabs.value(u"index"_s).toInt(), state == u"timer"_s ? 1 : 0);
    // A missing "addButton" reads as false, so the countdown tab may leave it out of the report,
    // while the timer tab must report true.
    EXPECT_EQ(shot.report.value(u"addButton"_s).toBool(), state == u"timer"_s) << "add only on the timer tab";
    EXPECT_GT(ink(shot.picture, rectFromReport(tabs)), 20) << "the tab labels are drawn";
    // Only rows 60 to 659 are measured, so ink at the very top of the panel cannot pass for the
    // tab's content.
    EXPECT_GT(ink(shot.picture, QRect(0, 60, 296, 600)), 100) << "an empty tab";
  }
}

// The lambda puts the scheme in the test's name, which then ends in "/light" or "/dark". The
// fixture compares only with "dark", so any other value added here would be measured as a light
// scheme.
INSTANTIATE_TEST_SUITE_P(Schemes, PowerboardScreenTest, ::testing::Values(u"light"_s, u"dark"_s),
                         [](const auto& info) { return info.param.toStdString(); });

}  // namespace
