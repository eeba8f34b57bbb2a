// The virtual mouse under a virtual display: the pointer-mode wheel on a large session and on a
// phone-sized one (in its corner, whole, the ring grey over the picture and the knob at the top);
// the cursor asleep, awake, awake with its middle button latched and in its wheel mode; the
// folded icon after snapping to the left and to the right edge.

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QJsonDocument>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QRectF>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include <gtest/gtest.h>

#include "virtual_display.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;
using vn::test::rectFromReport;

namespace {

using Shot = vn::test::SceneShot;

bool isMouseSessionPicture(QRgb p) { return nearColor(p, 0xFF306030, 6) || nearColor(p, 0xFF603030, 6); }
bool isIconBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 90 && qGreen(p) < 150; }
bool isPart(QRgb p) {
  const int low = std::min({qRed(p), qGreen(p), qBlue(p)});
  const int high = std::max({qRed(p), qGreen(p), qBlue(p)});
  return low > 150 && high - low < 45 && high < 240;
}
bool isBadgeRed(QRgb p) { return qRed(p) > 190 && qGreen(p) < 110 && qBlue(p) < 120; }
bool isMouseWhite(QRgb p) { return qRed(p) > 235 && qGreen(p) > 235 && qBlue(p) > 235; }
// The translucent light ring over the picture: much lighter than the picture, not white.
bool isRing(QRgb p) { return qGreen(p) > 120 && qGreen(p) < 220 && std::abs(qRed(p) - qBlue(p)) < 40; }

class VirtualMouseScreenTest : public ::testing::Test {
 protected:
  Shot photograph(const QString& state) {
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_VIRTUAL_MOUSE_SCENE_PATH), "VN_VIRTUAL_MOUSE_SCENE_STATE", state,
        u"vn-virtual-mouse-scene"_s, [](const QImage& picture) { return countPixels(picture, isMouseWhite) > 100; },
        u"VirtualMouseScreenTest_"_s + state);
  }
  // The wheel in its square: ring all round, the knob at twelve o'clock, the picture outside.
  static void expectWheel(const Shot& shot, const QRect& wheel) {
    const QPoint c = wheel.center();
    const int r = wheel.width() / 2 - 19;
    for (const QPoint& onRing : {QPoint(c.x() + r, c.y()), QPoint(c.x(), c.y() + r), QPoint(c.x() - r, c.y())}) {
      const QRect spot(onRing - QPoint(3, 3), QSize(7, 7));
      EXPECT_GT(countPixels(shot.picture, isRing, spot), 30) << onRing.x() << "," << onRing.y();
    }
    const QRect knob(c.x() - 6, c.y() - r - 6, 13, 13);
    EXPECT_GT(countPixels(shot.picture, isMouseWhite, knob), 100) << "the knob at the top";
    // The wheel's centre and the rest of the session show the picture through the layer.
    EXPECT_GT(countPixels(shot.picture, isMouseSessionPicture, QRect(c - QPoint(5, 5), QSize(11, 11))), 100);
    EXPECT_GT(countPixels(shot.picture, isMouseSessionPicture, QRect(0, 0, 200, 200)), 39000);
    EXPECT_EQ(countPixels(shot.picture, isMouseWhite, QRect(0, 0, wheel.left() - 1, shot.picture.height())), 0);
  }

  Shot photographCursor(const QString& state) {
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_VIRTUAL_MOUSE_SCENE_PATH), "VN_VIRTUAL_MOUSE_SCENE_STATE", state,
        u"vn-virtual-mouse-scene"_s,
        [](const QImage& picture) { return countPixels(picture, isMouseSessionPicture) > 1280 * 800 / 2; },
        u"VirtualMouseScreenTest_"_s + state);
  }
  static QRect boxOf(const Shot& shot) {
    const QJsonObject box = shot.report.value(u"box"_s).toObject();
    return QRectF(box.value(u"x"_s).toDouble(), box.value(u"y"_s).toDouble(), box.value(u"w"_s).toDouble(),
                  box.value(u"h"_s).toDouble())
        .toAlignedRect();
  }
  // The folded icon's own picture, whole in its box, and nowhere else.
  static void expectIcon(const Shot& shot, QPoint topLeft) {
    ASSERT_EQ(shot.report.value(u"state"_s).toString(), u"sleep"_s);
    const QRect box = boxOf(shot);
    ASSERT_EQ(box, QRect(topLeft, QSize(50, 50)));
    EXPECT_GT(countPixels(shot.picture, isIconBlue, box), 500);
    EXPECT_EQ(countPixels(shot.picture, isIconBlue), countPixels(shot.picture, isIconBlue, box));
    // The white mouse drawn on it.
    EXPECT_GT(countPixels(shot.picture, isMouseWhite, box.adjusted(12, 12, -12, -12)), 40);
  }
  // The unfolded mouse at `box`: the pad, both side buttons, the top and bottom buttons in light
  // grey over the picture, the picture between them.
  static void expectMouse(const Shot& shot, const QRect& box) {
    const QPoint c = box.topLeft() + QPoint(80, 80);
    for (const QPoint& part : {c, c + QPoint(-61, 0), c + QPoint(61, 0), c + QPoint(0, 61), c + QPoint(0, -61)}) {
      EXPECT_GT(countPixels(shot.picture, isPart, QRect(part - QPoint(4, 4), QSize(9, 9))), 30)
          << part.x() - box.x() << "," << part.y() - box.y();
    }
    // Between the left button's upper end and the top button the picture shows.
  EXPECT_GT(countPixels(shot.picture, isMouseSessionPicture, QRect(c + QPoint(-32, -55), QSize(5, 5))), 20) << "between parts";
    EXPECT_EQ(countPixels(shot.picture, isIconBlue), 0) << "no folded icon";
  }
  static qsizetype arrowWhite(const Shot& shot, const QRect& box) {
    return countPixels(shot.picture, isMouseWhite, QRect(box.topLeft() + QPoint(0, 0), QSize(10, 18)));
  }

  vn::test::VirtualDisplay display;
};

TEST_F(VirtualMouseScreenTest, TheRegularWheelSitsEightyFromTheRightAndBottom) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"wheelRegular"_s);
  EXPECT_FALSE(shot.report.value(u"compact"_s).toBool());
  const QRect wheel = rectFromReport(shot.report.value(u"wheel"_s).toObject());
  ASSERT_EQ(wheel, QRect(1280 - 80 - 160, 800 - 80 - 160, 160, 160));
  expectWheel(shot, wheel);
}

TEST_F(VirtualMouseScreenTest, APhoneSizedSessionGetsTheSmallerCompactWheel) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"wheelCompact"_s);
  EXPECT_TRUE(shot.report.value(u"compact"_s).toBool());
  const QRect wheel = rectFromReport(shot.report.value(u"wheel"_s).toObject());
  // 124.8 wide, 80 from the right and 12 from the bottom.
  ASSERT_EQ(wheel.width(), 125);
  EXPECT_NEAR(800 - 80 - wheel.right() - 1, 0, 1);
  EXPECT_NEAR(360 - 12 - wheel.bottom() - 1, 0, 1);
  expectWheel(shot, wheel);
}

TEST_F(VirtualMouseScreenTest, TheSleepingCursorIsTheFoldedIconInTheTopRightCorner) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  expectIcon(photographCursor(u"cursorAsleep"_s), QPoint(1280 - 50 - 20, 20));
}

TEST_F(VirtualMouseScreenTest, TheAwakeCursorShowsItsPartsTheArrowAndTheFoldButton) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photographCursor(u"cursorAwake"_s);
  ASSERT_EQ(shot.report.value(u"state"_s).toString(), u"awake"_s);
  const QRect box = boxOf(shot);
  // Carried from the corner towards the middle: whole, and well inside the session.
  ASSERT_EQ(box.size(), QSize(160, 160));
  EXPECT_TRUE(QRect(300, 200, 700, 500).contains(box)) << box.x() << "," << box.y();
  expectMouse(shot, box);
  EXPECT_GT(arrowWhite(shot, box), 25) << "the pointer arrow, its tip on the corner";
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qGray(p) < 40; }, QRect(box.topLeft(), QSize(4, 4))), 2);
  EXPECT_EQ(countPixels(shot.picture, isBadgeRed), 0) << "no latch badge, no pressed part";
  // The grey cross of the fold button in the top right corner.
  const QRect fold(box.x() + 142, box.y() - 2, 20, 20);
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return std::abs(qRed(p) - 0x99) < 20 && std::abs(qBlue(p) - 0x99) < 20; },
                        fold),
            80);
}

TEST_F(VirtualMouseScreenTest, ALatchedMiddleButtonMarksTheArrow) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photographCursor(u"cursorLatched"_s);
  ASSERT_EQ(shot.report.value(u"state"_s).toString(), u"awake"_s);
  EXPECT_TRUE(shot.report.value(u"latched"_s).toBool());
  const QRect box = boxOf(shot);
  expectMouse(shot, box);
  EXPECT_GT(arrowWhite(shot, box), 25);
  const QRect badge(box.x() + 7, box.y() + 11, 13, 13);
  EXPECT_GT(countPixels(shot.picture, isBadgeRed, badge), 30);
  EXPECT_EQ(countPixels(shot.picture, isBadgeRed), countPixels(shot.picture, isBadgeRed, badge));
}

TEST_F(VirtualMouseScreenTest, InItsWheelModeTheCursorIsARingWithTheKnobWhereTheFingerTurned) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photographCursor(u"cursorWheel"_s);
  ASSERT_TRUE(shot.report.value(u"wheelMode"_s).toBool());
  const QRect box = boxOf(shot);
  ASSERT_EQ(rectFromReport(shot.report.value(u"wheel"_s).toObject()), box);
  const QPoint c = box.topLeft() + QPoint(80, 80);
  // The knob at 60 degrees on the ring of radius 61.
  const QPoint knob = c + QPoint(53, -31);
  EXPECT_GT(countPixels(shot.picture, isMouseWhite, QRect(knob - QPoint(6, 6), QSize(13, 13))), 100);
  EXPECT_GT(countPixels(shot.picture, isRing, QRect(c + QPoint(-61, 0) - QPoint(3, 3), QSize(7, 7))), 30);
  EXPECT_EQ(arrowWhite(shot, box), 0) << "no arrow in the wheel mode";
}

TEST_F(VirtualMouseScreenTest, TheLetGoIconSnapsToTheNearerEdge) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  expectIcon(photographCursor(u"snapLeft"_s), QPoint(20, 400));
  expectIcon(photographCursor(u"snapRight"_s), QPoint(1210, 520));
}

// A real pointer on the virtual display (xdotool) turns the regular wheel 24 degrees clockwise:
// one roll of -40 reaches the core, at the remote screen's centre.
TEST_F(VirtualMouseScreenTest, ARealPointerTurningTheWheelRollsTheRemoteWheelAtTheCentre) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  qputenv("VN_VIRTUAL_MOUSE_SCENE_STATE", "wheelRegular");
  QProcess scene;
  const QJsonObject report = display.startScene(scene, QString::fromUtf8(VN_VIRTUAL_MOUSE_SCENE_PATH));
  const auto stop = qScopeGuard([&scene] {
    scene.kill();
    scene.waitForFinished(5000);
  });
  const QRect wheel = rectFromReport(report.value(u"wheel"_s).toObject());
  ASSERT_EQ(wheel.size(), QSize(160, 160));
  QList<quint32> windows;
  ASSERT_TRUE(vn::test::waitUntil([&] { return !(windows = display.findWindows(u"vn-virtual-mouse-scene"_s)).isEmpty(); }));
  const QString window = QString::number(windows.first());
  const auto xdotool = [this](const QStringList& arguments) {
    QProcess tool;
    tool.setProcessEnvironment(display.environmentFor());
    tool.start(u"xdotool"_s, arguments);
    return tool.waitForFinished(10000) && tool.exitCode() == 0;
  };
  const QPointF centre = QRectF(wheel).center();
  const double r = 160 / 2.0 - 19;
  const auto ring = [&](int degrees) {
    const double a = degrees * std::numbers::pi / 180;
    const QPointF p = centre + QPointF(r * std::sin(a), -r * std::cos(a));
    return QStringList{u"mousemove"_s, u"--window"_s, window, QString::number(qRound(p.x())), QString::number(qRound(p.y()))};
  };
  ASSERT_TRUE(xdotool(ring(0)));
  ASSERT_TRUE(xdotool({u"mousedown"_s, u"1"_s}));
  for (int degrees = 2; degrees <= 24; degrees += 2) ASSERT_TRUE(xdotool(ring(degrees)));
  ASSERT_TRUE(xdotool({u"mouseup"_s, u"1"_s}));

  QByteArray lines;
  QJsonObject roll;
  EXPECT_TRUE(vn::test::waitUntil([&] {
    scene.waitForReadyRead(50);
    lines += scene.readAllStandardOutput();
    for (const QByteArray& line : lines.split('\n')) {
      const QJsonObject object = QJsonDocument::fromJson(line).object();
      if (object.contains(u"roll"_s)) roll = object;
    }
    return !roll.isEmpty();
  }, 10000)) << lines.toStdString();
  // Twenty degrees give -40; a loaded display may hand the moves over merged, and a jump reports
  // the whole turn at once (24 degrees: -48).
  EXPECT_LE(roll.value(u"roll"_s).toInt(), -40) << lines.toStdString();
  EXPECT_GE(roll.value(u"roll"_s).toInt(), -48) << lines.toStdString();
  const QJsonObject remoteCentre = report.value(u"centre"_s).toObject();
  EXPECT_EQ(roll.value(u"x"_s).toInt(), remoteCentre.value(u"x"_s).toInt());
  EXPECT_EQ(roll.value(u"y"_s).toInt(), remoteCentre.value(u"y"_s).toInt());
  EXPECT_EQ(lines.count("\"roll\""), 1) << "one roll for a turn of 24 degrees";
}

#ifdef VN_KIT_GALLERY
// The kit gallery's scene: the four looks side by side, each where the gallery says it is.
TEST_F(VirtualMouseScreenTest, TheGallerySceneShowsTheCursorsFourLooks) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  QTemporaryDir dir;
  const QString file = dir.filePath(u"screen.png"_s);
  QProcess gallery;
  gallery.setProcessEnvironment(display.environmentFor());
  gallery.start(QString::fromUtf8(VN_KIT_GALLERY),
                {u"--scene"_s, u"virtual_mouse"_s, u"--theme"_s, u"light"_s, u"--size"_s, u"820x240"_s, u"--grab"_s, file});
  ASSERT_TRUE(gallery.waitForFinished(60000));
  ASSERT_EQ(gallery.exitCode(), 0) << gallery.readAllStandardError().toStdString();
  const QString output = QString::fromUtf8(gallery.readAllStandardOutput());
  QHash<QString, QRect> items;
  for (const QString& line : output.split(u'\n')) {
    const QStringList parts = line.split(u' ');
    if (parts.size() == 7 && parts[0] == u"[gallery]"_s && parts[1] == u"item"_s) {
      items.insert(parts[2], QRect(parts[3].toInt(), parts[4].toInt(), parts[5].toInt(), parts[6].toInt()));
    }
  }
  const QImage picture = QImage(file).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(picture.isNull());
  vn::test::saveScreen(picture, u"VirtualMouseScreenTest_gallery"_s);
  EXPECT_TRUE(output.contains(u"[gallery] midDown"_s)) << output.toStdString();
  EXPECT_TRUE(output.contains(u"[gallery] roll -40"_s)) << output.toStdString();
  for (const QString& name : {u"cursor-asleep"_s, u"cursor-awake"_s, u"cursor-latched"_s, u"cursor-wheel"_s}) {
    ASSERT_TRUE(items.contains(name)) << name.toStdString() << "\n" << output.toStdString();
  }
  // The widget is the cursor's box grown by 8 on each side.
  const auto corner = [&items](const QString& name) { return items.value(name).topLeft() + QPoint(8, 8); };
  EXPECT_GT(countPixels(picture, isIconBlue, QRect(corner(u"cursor-asleep"_s), QSize(50, 50))), 500);
  for (const QString& name : {u"cursor-awake"_s, u"cursor-latched"_s}) {
    const QPoint c = corner(name) + QPoint(80, 80);
    for (const QPoint& part : {c, c + QPoint(-61, 0), c + QPoint(61, 0), c + QPoint(0, 61), c + QPoint(0, -61)}) {
      EXPECT_GT(countPixels(picture, isPart, QRect(part - QPoint(4, 4), QSize(9, 9))), 30) << name.toStdString();
    }
  }
  EXPECT_EQ(countPixels(picture, isBadgeRed, QRect(corner(u"cursor-awake"_s), QSize(30, 30))), 0);
  EXPECT_GT(countPixels(picture, isBadgeRed, QRect(corner(u"cursor-latched"_s) + QPoint(7, 11), QSize(13, 13))), 30);
  const QPoint knob = corner(u"cursor-wheel"_s) + QPoint(80 + 53, 80 - 31);
  EXPECT_GT(countPixels(picture, isMouseWhite, QRect(knob - QPoint(6, 6), QSize(13, 13))), 100);
}
#endif

}  // namespace
