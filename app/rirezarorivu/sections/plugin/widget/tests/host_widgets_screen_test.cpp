// The host widgets under a virtual display, light and dark: the detail panel of a Windows host, a
// KVM host's Settings tab with the wake-up hint, the editor over the panel with the note limit and
// with a MAC error, the take-over bar with its menu open, and the stick dialog at 42 %, not
// detected and bound. Each part must lie inside the window and carry ink where it has text.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

// One scene showing all the widgets is photographed once per look, giving a picture and a JSON
// report of what was laid out. The report supplies texts, flags and rectangles, and the picture is
// then sampled inside those rectangles, so a part passes only if it was both placed and painted.
// Sections are read by key, from the two panels through the editors and the take-over bar to the
// three stick dialogs. The helper here flattens a report array to its texts, an entry without text
// becoming an empty string, so comparisons also cover count and order.
QStringList texts(const QJsonArray& items) {
  QStringList list;
  for (const QJsonValue& item : items) list.append(item.toObject().value(u"text"_s).toString());
  return list;
}

// GoogleTest builds a fresh fixture for each parameter, so the light and dark runs do not share a
// display object.
class HostWidgetsScreenTest : public ::testing::TestWithParam<const char*> {
 protected:
  vn::test::VirtualDisplay display;
};

TEST_P(HostWidgetsScreenTest, EveryStateShowsItsTextsInsideTheWindow) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString state = QString::fromLatin1(GetParam());
  const bool dark = state == u"dark"_s;
  // Text is light on dark and dark on light, so ink flips with the look: a grey of 200 is ink only
  // in dark, 50 only in light, and 130 in neither.
  const auto ink = [dark](QRgb p) { return dark ? qGray(p) > 150 : qGray(p) < 120; };
  const auto white = [](QRgb p) { return qGray(p) > 200; };
  // The predicate accepts a picture once it holds more than 500 ink pixels, which a plain
  // background cannot reach.
  const vn::test::SceneShot shot = vn::test::photographScene(
      display, QString::fromUtf8(VN_HOST_WIDGETS_SCENE_PATH), "VN_HOST_WIDGETS_STATE", state, u"vn-host-widgets-scene"_s,
      [ink](const QImage& picture) { return countPixels(picture, ink) > 500; }, u"HostWidgetsScreenTest_"_s + state);
  ASSERT_FALSE(shot.picture.isNull());
  const QRect window(QPoint(0, 0), shot.picture.size());
  // These checks are EXPECTs, so one bad part doesn't hide the next. The limit is strict: the
  // default of 10 needs at least 11 ink pixels.
  const auto shows = [&](const QJsonObject& part, const char* what, int least = 10) {
    const QRect area = rectFromReport(part);
    EXPECT_FALSE(area.isEmpty()) << what << " has no size";
    EXPECT_TRUE(window.contains(area)) << what << " is cut";
    EXPECT_GT(countPixels(shot.picture, ink, area), least) << what << " has no text";
  };

  const QJsonObject details = shot.report.value(u"details"_s).toObject();
  EXPECT_EQ(texts(details.value(u"tabs"_s).toArray()), QStringList{u"Details"_s});
  const QStringList cards = texts(details.value(u"cards"_s).toArray());
  // A card's text is its title and value joined by "=". Containment is enough here, so further
  // cards may stand beside these two.
  EXPECT_TRUE(cards.contains(u"Device Name=studio"_s)) << cards.join(u", "_s).toStdString();
  EXPECT_TRUE(cards.contains(u"Note=front desk"_s));
  for (const QJsonValue& tab : details.value(u"tabs"_s).toArray()) shows(tab.toObject(), "the Details tab");
  for (const QJsonValue& card : details.value(u"cards"_s).toArray()) shows(card.toObject(), "a detail card");

  const QJsonObject settings = shot.report.value(u"settings"_s).toObject();
  EXPECT_EQ(texts(settings.value(u"tabs"_s).toArray()), (QStringList{u"Details"_s, u"Settings"_s}));
  // The index counts from zero, so 1 is the Settings tab.
  EXPECT_EQ(settings.value(u"current"_s).toInt(), 1);
  const QJsonObject hint = settings.value(u"hint"_s).toObject();
  EXPECT_TRUE(hint.value(u"text"_s).toString().contains(u"Wake-up Address Settings"_s));
  shows(hint, "the wake-up hint", 40);
  EXPECT_EQ(texts(settings.value(u"cards"_s).toArray()), QStringList{u"MAC Address=AA:BB:CC:00:11:22"_s});

  const QJsonObject note = shot.report.value(u"noteEditor"_s).toObject().value(u"editor"_s).toObject();
  // A missing key reads as an empty object in Qt, so this stops the test before the checks below
  // compare blanks.
  ASSERT_FALSE(note.isEmpty()) << "the editor slid in over the panel";
  EXPECT_EQ(rectFromReport(note).x(), rectFromReport(shot.report.value(u"noteEditor"_s).toObject()).x())
      << "fully in, its left edge is the panel's";
  EXPECT_EQ(note.value(u"title"_s).toObject().value(u"text"_s).toString(), u"EditNote"_s);
  // The limit line is expected although "front desk" has 10 characters, well under 30.
  EXPECT_EQ(note.value(u"error"_s).toObject().value(u"text"_s).toString(), u"* NoteLimit 30 chars"_s);
  EXPECT_EQ(note.value(u"text"_s).toString(), u"front desk"_s) << "the field starts with the note as stored";
  shows(note.value(u"title"_s).toObject(), "the editor's title");
  const QJsonObject mac = shot.report.value(u"macEditor"_s).toObject().value(u"editor"_s).toObject();
  ASSERT_FALSE(mac.isEmpty());
  EXPECT_EQ(mac.value(u"error"_s).toObject().value(u"text"_s).toString(), u"* MAC AddressInvalid format"_s);
  const QRect macError = rectFromReport(mac.value(u"error"_s).toObject());
  EXPECT_TRUE(window.contains(macError));
  // Grey pixels have equal channels and can't pass this, so neither text nor background of either
  // look is counted as the error colour.
  const auto red = [](QRgb p) { return qRed(p) > 180 && qGreen(p) < 120 && qBlue(p) < 120; };
  EXPECT_GT(countPixels(shot.picture, red, macError), 20) << "the error line is in the error colour";

  const QJsonObject takeover = shot.report.value(u"takeover"_s).toObject();
  EXPECT_EQ(takeover.value(u"text"_s).toObject().value(u"text"_s).toString(), u"Being Controlled(2)"_s);
  const QRect barArea = rectFromReport(takeover);
  EXPECT_EQ(barArea.height(), 32);
  EXPECT_TRUE(window.contains(barArea));
  // The bar's text is white in both looks, so the ink test, which seeks dark pixels in light,
  // would not fit.
  EXPECT_GT(countPixels(shot.picture, white, rectFromReport(takeover.value(u"text"_s).toObject())), 20)
      << "the bar's text is white";
  EXPECT_TRUE(takeover.value(u"menuOpen"_s).toBool());
  EXPECT_EQ(takeover.value(u"items"_s).toArray().toVariantList(),
            (QVariantList{u"Remote Users:"_s, u"Manage Device:alice(Shanghai)"_s, u"Manage Device:my desk(Unknown)"_s}));
  const QRect menu = rectFromReport(takeover.value(u"menu"_s).toObject());
  EXPECT_TRUE(window.contains(menu)) << "the menu opens inside the window";
  // One heading and two controllers make three rows of at least 30 pixels, hence 90.
  EXPECT_GE(menu.height(), 3 * 30);

  // The key selects the dialog's section in the report and also labels its failures.
  struct Stick {
    const char* key;
    QString first;
    QString second;
    bool warning;
    int buttons;
  };
  // Only the undetected case expects a second line, the warning and a second button; an absent
  // second line compares equal to the null string.
  for (const Stick& stick : {Stick{"waiting", u"Detecting Devi Vev...（42%）"_s, QString(), false, 1},
                             Stick{"missing", u"No Devi Vev detected"_s, u"Buy Devi Vev for remote power on"_s, true, 2},
                             Stick{"bound", u"Devi Vev bound"_s, QString(), false, 1}}) {
    const QJsonObject dialog = shot.report.value(QString::fromLatin1(stick.key)).toObject();
    EXPECT_EQ(dialog.value(u"first"_s).toObject().value(u"text"_s).toString(), stick.first) << stick.key;
    EXPECT_EQ(dialog.value(u"second"_s).toObject().value(u"text"_s).toString(), stick.second) << stick.key;
    EXPECT_EQ(dialog.value(u"warning"_s).toBool(), stick.warning) << stick.key;
    EXPECT_EQ(dialog.value(u"buttons"_s).toArray().size(), stick.buttons) << stick.key;
    EXPECT_TRUE(window.contains(rectFromReport(dialog))) << stick.key << " is cut";
    shows(dialog.value(u"first"_s).toObject(), stick.key);
  }
}

// The parameter is passed on as the scene's state; any value but "dark" would be judged by the
// light thresholds.
INSTANTIATE_TEST_SUITE_P(Looks, HostWidgetsScreenTest, ::testing::Values("light", "dark"));

}  // namespace
