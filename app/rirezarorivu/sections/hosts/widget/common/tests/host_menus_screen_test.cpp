// The host menu of this PC and the unbind question over the device page, under a virtual display:
// the items in order in 40-pixel rows, each inked; the dialog centred with its text, the unticked
// keep option and its two buttons.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "host_screen_test_helpers.h"
#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

using host_screen_test::isInk;

class HostMenusScreenTest : public ::testing::Test {
 protected:
  vn::test::SceneShot photograph(const QString& state) {
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_HOST_MENUS_SCENE_PATH), "VN_HOST_MENUS_STATE", state, u"vn-host-menus-scene"_s,
        [](const QImage& picture) { return countPixels(picture, isInk) > 200; }, u"HostMenusScreenTest_"_s + state);
  }

  vn::test::VirtualDisplay display;
};

TEST_F(HostMenusScreenTest, TheMenuOfThisBoundPcListsItsItemsInFortyPixelRows) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = photograph(u"menu"_s);
  ASSERT_EQ(shot.picture.size(), QSize(1280, 800));
  const QRect menu = rectFromReport(shot.report.value(u"menu"_s).toObject());
  ASSERT_TRUE(QRect(0, 0, 1280, 800).contains(menu)) << "the menu is cut";
  EXPECT_EQ(menu.topLeft(), QPoint(300, 90)) << "opens at the pointer";
  EXPECT_GE(menu.width(), 140);
  EXPECT_LE(menu.width(), 230);
  const QJsonArray rows = shot.report.value(u"rows"_s).toArray();
  QStringList titles;
  int lastTop = -1;
  for (const QJsonValue& row : rows) {
    titles << row[u"text"_s].toString();
    const QRect area = rectFromReport(row[u"rect"_s].toObject());
    EXPECT_EQ(area.height(), 40) << row[u"text"_s].toString().toStdString();
    EXPECT_TRUE(menu.contains(area));
    EXPECT_GT(area.top(), lastTop) << "rows go downwards in order";
    lastTop = area.top();
    EXPECT_GT(countPixels(shot.picture, isInk, area), 30) << "the title is drawn: " << row[u"text"_s].toString().toStdString();
  }
  EXPECT_EQ(titles, (QStringList{u"Edit device name"_s, u"Edit note"_s, u"Move to Group"_s, u"Device details"_s,
                                 u"Unbind this device"_s}));
}

TEST_F(HostMenusScreenTest, TheUnbindQuestionShowsItsTextTheUntickedOptionAndTwoButtons) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shot = photograph(u"unbind"_s);
  ASSERT_EQ(shot.picture.size(), QSize(1280, 800));
  const QRect card = rectFromReport(shot.report.value(u"inner"_s).toObject());
  ASSERT_TRUE(QRect(0, 0, 1280, 800).contains(card)) << "the card is cut";
  EXPECT_LE(std::abs(card.center().x() - 640), 2);
  EXPECT_LE(std::abs(card.center().y() - 400), 2);
  QStringList texts;
  for (const QJsonValue& value : shot.report.value(u"texts"_s).toArray()) texts << value.toString();
  EXPECT_TRUE(texts.contains(u"Unbind this device"_s)) << texts.join(u'|').toStdString();
  EXPECT_TRUE(texts.contains(u"After unbinding, remote networking or port forwarding will be disabled. This device can "
                             "only be remotely controlled via its identification code. Confirm unbinding?"_s))
      << texts.join(u'|').toStdString();
  const QJsonObject option = shot.report.value(u"option"_s).toObject();
  EXPECT_FALSE(option.value(u"value"_s).toBool(true)) << "not ticked at start";
  EXPECT_EQ(option.value(u"text"_s).toString(),
            u"Keep this device’s controlled security verification settings for reuse when it is bound again."_s);
  const QRect box = rectFromReport(option.value(u"rect"_s).toObject());
  EXPECT_TRUE(card.contains(box));
  EXPECT_GT(countPixels(shot.picture, isInk, box), 100) << "the option is drawn";
  const QJsonArray buttons = shot.report.value(u"buttons"_s).toArray();
  ASSERT_EQ(buttons.size(), 2);
  EXPECT_EQ(buttons.at(0)[u"text"_s].toString(), u"Cancel"_s);
  EXPECT_EQ(buttons.at(1)[u"text"_s].toString(), u"OK"_s);
  for (const QJsonValue& button : buttons) {
    const QRect area = rectFromReport(button[u"rect"_s].toObject());
    EXPECT_TRUE(card.contains(area));
    EXPECT_GT(area.top(), box.bottom()) << "buttons below the option";
  }
  EXPECT_GT(countPixels(shot.picture, isInk, QRect(240, 60, 300, 80)), 50) << "the device page shows behind";
}

}  // namespace
