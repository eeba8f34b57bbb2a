// The dialogs that stop opening a host, under a virtual display: the refusal to connect to this
// device itself and the mobile grant question.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "host_screen_test_helpers.h"
#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;
using vn::test::rectFromReport;

namespace {

using host_screen_test::isInk;

using Shot = vn::test::SceneShot;

// One entry of the scene's "buttons" array: the label and its rectangle in window coordinates,
// which are also picture coordinates.
struct Button {
  QString text;
  QRect rect;
};

class HostOpenDialogsScreenTest : public ::testing::Test {
 protected:
  // Hands the state to the scene through the environment variable and looks the window up by the
  // title the scene sets. The predicate wants more than 200 ink pixels, which a blank window
  // cannot supply. The state is also part of the last argument, so the two tests use different
  // names.
  Shot photograph(const QString& state) {
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_HOST_OPEN_DIALOGS_SCENE_PATH), "VN_HOST_OPEN_DIALOG_STATE", state,
        u"vn-host-open-dialogs-scene"_s, [](const QImage& picture) { return countPixels(picture, isInk) > 200; },
        u"HostOpenDialogsScreenTest_"_s + state);
  }
  static QStringList texts(const Shot& shot) {
    QStringList all;
    for (const QJsonValue& value : shot.report.value(u"texts"_s).toArray()) all << value.toString();
    return all;
  }
  // Keeps the order in which the scene found the buttons. The tests read index 0 as Cancel and
  // index 1 as OK, so this order matters to them.
  static QList<Button> buttons(const Shot& shot) {
    QList<Button> all;
    for (const QJsonValue& value : shot.report.value(u"buttons"_s).toArray()) {
      all.append({value[u"text"_s].toString(), rectFromReport(value[u"rect"_s].toObject())});
    }
    return all;
  }
  // A centred card inside the window, its title and text inked, its buttons inside it at the
  // bottom and inked, and the page around it blank.
  void expectCard(const Shot& shot, int buttonCount) {
    ASSERT_EQ(shot.picture.size(), QSize(1280, 800));
    // "inner" is the card's own rectangle shifted into window coordinates, while "card" in the
    // same report is the whole dialog widget.
    const QRect card = rectFromReport(shot.report.value(u"inner"_s).toObject());
    ASSERT_TRUE(QRect(0, 0, 1280, 800).contains(card)) << "the card is cut";
    EXPECT_GT(card.width(), 300);
    EXPECT_GT(card.height(), 120);
    // QRect::center() rounds in whole pixels: a 400 wide card at x 440 spans 440 to 839 and has
    // its centre at 639, not 640. The tolerance of 2 absorbs that.
    EXPECT_LE(std::abs(card.center().x() - 640), 2);
    EXPECT_LE(std::abs(card.center().y() - 400), 2);
    // Counts only the upper half, inset so that the card's edge adds no ink. A 200 high card
    // leaves the rows 10 to 99 below its top.
    EXPECT_GT(countPixels(shot.picture, isInk, card.adjusted(16, 10, -16, -card.height() / 2)), 300)
        << "title and text";
    const QList<Button> shown = buttons(shot);
    ASSERT_EQ(shown.size(), buttonCount);
    for (const Button& button : shown) {
      EXPECT_TRUE(card.contains(button.rect)) << button.text.toStdString();
      EXPECT_GT(button.rect.top(), card.center().y()) << "buttons sit in the lower half";
      // The limit of 200 is looser than isInk's 160, so paler button pixels count as well.
      EXPECT_GT(countPixels(shot.picture, [](QRgb pixel) { return qGray(pixel) < 200; }, button.rect), 40)
          << "the button is drawn: " << button.text.toStdString();
    }
    // The pixel near the corner stands for the page colour. The band checked ends 20 pixels above
    // the card: with the card's top at 300 it covers rows 0 to 279.
    const QRgb page = shot.picture.pixel(2, 2);
    EXPECT_EQ(countPixels(shot.picture, [page](QRgb pixel) { return !nearColor(pixel, page, 6); },
                          QRect(0, 0, 1280, card.top() - 20)),
              0)
        << "nothing above the card";
  }

  vn::test::VirtualDisplay display;
};

TEST_F(HostOpenDialogsScreenTest, ConnectingToThisDeviceItselfIsRefused) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"connectSelf"_s);
  expectCard(shot, 2);
  const QStringList shown = texts(shot);
  EXPECT_TRUE(shown.contains(u"Remote assist others"_s)) << shown.join(u'|').toStdString();
  EXPECT_TRUE(shown.contains(u"Cannot connect to own device ID"_s)) << shown.join(u'|').toStdString();
  const QList<Button> labels = buttons(shot);
  EXPECT_EQ(labels.at(0).text, u"Cancel"_s);
  EXPECT_EQ(labels.at(1).text, u"OK"_s);
}

TEST_F(HostOpenDialogsScreenTest, AnUngrantedPhoneAsksForTheGrant) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"grant"_s);
  expectCard(shot, 2);
  const QStringList shown = texts(shot);
  EXPECT_TRUE(shown.contains(u"Remote mobile"_s)) << shown.join(u'|').toStdString();
  // The number 3 is the count the scene passes to grantOptions, so both places have to change
  // together.
  EXPECT_TRUE(shown.contains(
      u"Remote access requires authorization. Authorize and start connection?\nThis account can authorize up to 3 "
      "mobile devices at the same time."_s))
      << shown.join(u'|').toStdString();
  const QList<Button> labels = buttons(shot);
  EXPECT_EQ(labels.at(0).text, u"Cancel"_s);
  EXPECT_EQ(labels.at(1).text, u"OK"_s);
}

}  // namespace
