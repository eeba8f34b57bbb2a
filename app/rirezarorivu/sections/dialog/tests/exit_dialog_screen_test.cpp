// The exit confirmation under a virtual display, signed out and signed in.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include "app_localizations.h"
#include "l10n.h"
#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;
using vn::test::rectFromReport;

namespace {

bool isInk(QRgb pixel) { return qGray(pixel) < 160; }

using Shot = vn::test::SceneShot;

Shot photograph(vn::test::VirtualDisplay& display, const QString& state) {
  return vn::test::photographScene(
      display, QString::fromUtf8(VN_EXIT_DIALOG_SCENE_PATH), "VN_EXIT_DIALOG_SCENE_STATE", state, u"vn-exit-dialog-scene"_s,
      [](const QImage& picture) { return countPixels(picture, isInk) > 200; }, u"ExitDialogScreenTest_"_s + state);
}

QStringList texts(const QJsonObject& report) {
  QStringList all;
  for (const QJsonValue& value : report.value(u"texts"_s).toArray()) all << value.toString();
  return all;
}

class ExitDialogScreenTest : public ::testing::Test {
 protected:
  vn::test::VirtualDisplay display;

  // The card sits in the middle of the window with its texts inked and the page around it blank.
  void expectCard(const Shot& shot, QRect* card) {
    ASSERT_EQ(shot.picture.size(), QSize(1000, 640));
    *card = rectFromReport(shot.report.value(u"card"_s).toObject());
    ASSERT_TRUE(QRect(0, 0, 1000, 640).contains(*card)) << "the card is cut";
    EXPECT_GT(card->width(), 300);
    EXPECT_GT(card->height(), 150);
    EXPECT_LE(std::abs(card->center().x() - 500), 2);
    EXPECT_GT(countPixels(shot.picture, isInk, card->adjusted(20, 14, -20, -card->height() / 2)), 300)
        << "title and question";
    EXPECT_GT(countPixels(shot.picture, isInk, card->adjusted(20, card->height() - 70, -20, -14)), 100)
        << "the buttons";
    // The window's own background everywhere above the card.
    const QRgb page = shot.picture.pixel(2, 2);
    EXPECT_EQ(countPixels(shot.picture, [page](QRgb pixel) { return !nearColor(pixel, page, 6); },
                          QRect(0, 0, 1000, card->top() - 16)),
              0)
        << "nothing above the card";
  }
};

TEST_F(ExitDialogScreenTest, SignedOutAsksWithoutTheOption) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(display, u"signedOut"_s);
  QRect card;
  expectCard(shot, &card);
  EXPECT_FALSE(shot.report.contains(u"option"_s));
  const QStringList shown = texts(shot.report);
  EXPECT_TRUE(shown.contains(l10n().exitAppTitle()));
  EXPECT_FALSE(shown.contains(l10n().exitAppCancelAutoLogin()));
}

TEST_F(ExitDialogScreenTest, SignedInShowsTheOptionUnderTheText) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(display, u"signedIn"_s);
  QRect card;
  expectCard(shot, &card);
  ASSERT_TRUE(shot.report.contains(u"option"_s));
  const QRect option = rectFromReport(shot.report.value(u"option"_s).toObject());
  EXPECT_TRUE(card.contains(option));
  EXPECT_GT(countPixels(shot.picture, isInk, option), 80) << "box and label";
  EXPECT_TRUE(texts(shot.report).contains(l10n().exitAppCancelAutoLogin()));
}

}  // namespace
