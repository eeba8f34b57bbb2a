// The port-forward settings dialog and the flash-transfer bar and menu under a virtual display.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;

namespace {

struct ToolShot {
  QJsonObject report;
  QImage picture;
  QStringList texts;
  QRect rect(const QString& name) const { return vn::test::rectFromReport(report.value(name).toObject()); }
};

bool isToolInk(QRgb pixel) { return qGray(pixel) < 110; }

ToolShot photographTools(vn::test::VirtualDisplay& display, const QString& state) {
  vn::test::SceneShot taken = vn::test::photographScene(
      display, QString::fromUtf8(VN_TOOL_SCENE_PATH), "VN_TOOL_SCENE_STATE", state, u"vn-tool-widgets-scene"_s,
      [](const QImage& picture) { return countPixels(picture, isToolInk) > 50; }, u"ToolWidgetsScreenTest_"_s + state);
  ToolShot shot{taken.report, taken.picture, {}};
  for (const QJsonValue& text : shot.report.value(u"texts"_s).toArray()) shot.texts << text.toString();
  return shot;
}

class ToolWidgetsScreenTest : public ::testing::Test {
 protected:
  vn::test::VirtualDisplay display;
};

}  // namespace

TEST_F(ToolWidgetsScreenTest, ThePortForwardDialogShowsTitleHeaderRowsAndButtons) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const ToolShot shot = photographTools(display, u"dialog"_s);
  ASSERT_EQ(shot.picture.size(), QSize(862, 492));
  for (const QString& text : {u"Port Forwarding Settings"_s, u"Local Port"_s, u"Target Host"_s, u"Remote Port"_s,
                              u"Enable（1）"_s, u"Action"_s, u"+  Add Rule"_s, u"Start"_s}) {
    EXPECT_TRUE(shot.texts.contains(text)) << text.toStdString() << " missing: " << shot.texts.join(u" | "_s).toStdString();
  }
  EXPECT_FALSE(shot.texts.contains(u"Invalid IP or port"_s));
  const QRect title = shot.rect(u"portForwardTitle"_s);
  const QRect rows = shot.rect(u"portForwardRows"_s);
  const QRect start = shot.rect(u"startPortForward"_s);
  const QRect close = shot.rect(u"portForwardClose"_s);
  EXPECT_EQ(close.size(), QSize(32, 32));
  EXPECT_GT(close.left(), 800);
  EXPECT_LT(title.bottom(), rows.top());
  EXPECT_LT(rows.bottom(), start.top());
  EXPECT_LE(start.bottom(), 492);
  EXPECT_GT(start.right(), 700) << "start sits at the right";
  EXPECT_LT(shot.rect(u"addPortForwardRule"_s).left(), 100) << "add sits at the left";
  EXPECT_GT(countPixels(shot.picture, isToolInk, title), 60) << "the title is not drawn";
  EXPECT_GT(countPixels(shot.picture, isToolInk, rows), 300) << "the rows are not drawn";
  // The start button is filled with the primary blue.
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qBlue(p) > 180 && qRed(p) < 120; }, start),
            start.width() * start.height() / 2);
}

TEST_F(ToolWidgetsScreenTest, AnInvalidRemotePortShowsItsErrorAndTheDialogStays) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const ToolShot shot = photographTools(display, u"dialog-errors"_s);
  ASSERT_EQ(shot.picture.size(), QSize(862, 492));
  EXPECT_EQ(shot.texts.count(u"Invalid IP or port"_s), 1) << shot.texts.join(u" | "_s).toStdString();
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qRed(p) > 180 && qGreen(p) < 110 && qBlue(p) < 110; }),
            40) << "the error is not red";
}

TEST_F(ToolWidgetsScreenTest, TheFlashTransferBarCountsFailedFilesAsPendingOnItsGradient) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const ToolShot shot = photographTools(display, u"bar"_s);
  EXPECT_TRUE(shot.texts.contains(u"3 files pending"_s)) << shot.texts.join(u" | "_s).toStdString();
  EXPECT_TRUE(shot.texts.contains(u"No completed files"_s));
  const QRect bar = shot.rect(u"bar"_s);
  EXPECT_EQ(bar.height(), 36);
  EXPECT_EQ(bar.width(), 400);
  // 10 % of the blue at the left and of the pink at the right over white.
  const QRgb left = shot.picture.pixel(bar.left() + 4, bar.top() + 4);
  const QRgb right = shot.picture.pixel(bar.right() - 4, bar.top() + 4);
  EXPECT_TRUE(nearColor(left, qRgb(0xF1, 0xF9, 0xFF), 6)) << std::hex << left;
  EXPECT_TRUE(nearColor(right, qRgb(0xFF, 0xF2, 0xFF), 6)) << std::hex << right;
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qGray(p) < 180; }, bar), 80) << "the texts are not drawn";
}

TEST_F(ToolWidgetsScreenTest, TheCloseMenuStacksItsTwoItemsInABorderedBox) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const ToolShot shot = photographTools(display, u"menu"_s);
  EXPECT_TRUE(shot.texts.contains(u"Close once"_s)) << shot.texts.join(u" | "_s).toStdString();
  EXPECT_TRUE(shot.texts.contains(u"Do not show again"_s));
  const QJsonArray items = shot.report.value(u"items"_s).toArray();
  ASSERT_EQ(items.size(), 2);
  const QRect first = vn::test::rectFromReport(items[0].toObject());
  const QRect second = vn::test::rectFromReport(items[1].toObject());
  // At least 114 wide, both alike: the entries widen to their longest text rather than cut it.
  EXPECT_GE(first.width(), 114);
  EXPECT_EQ(second.width(), first.width());
  EXPECT_EQ(first.left(), second.left());
  EXPECT_LT(first.bottom(), second.top());
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qGray(p) < 150; }, first), 30);
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qGray(p) < 150; }, second), 30);
}
