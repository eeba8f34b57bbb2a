// A window that pushed a route name nobody registered, as a user sees it under a virtual display:
// the unknown page covers the root page, its title bar reads "待上线" and "功能开发中..." sits in
// the middle of the page.

#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include "virtual_display.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;

namespace {

constexpr QRgb kLightPage = 0xFFFFFFFF;

// The box around the pixels of `area` that are not the page colour: the painted text.
QRect inkBox(const QImage& picture, QRect area) {
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (!nearColor(picture.pixel(x, y), kLightPage, 40)) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

TEST(RouterScreenTest, AnUnknownNameShowsTheUnknownPage) {
  vn::test::VirtualDisplay display;
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  QProcess scene;
  const QJsonObject labels = display.startScene(scene, QString::fromUtf8(VN_ROUTER_SCENE_PATH));
  ASSERT_TRUE(labels.contains(u"title"_s)) << "the scene reported no labels";
  const QRect title = vn::test::rectFromReport(labels.value(u"title"_s).toObject());
  const QRect body = vn::test::rectFromReport(labels.value(u"body"_s).toObject());

  QImage picture;
  vn::test::waitUntil(
      [&] {
        const QList<quint32> windows = display.findWindows(u"vn-router-scene"_s);
        if (!windows.isEmpty()) picture = display.grabWindow(windows.first());
        return !picture.isNull() &&
               countPixels(picture, [](QRgb p) { return !nearColor(p, kLightPage, 40); }) > 50;
      },
      20000);
  vn::test::saveScreen(picture, u"RouterScreenTest_unknown_page"_s);
  scene.kill();
  scene.waitForFinished(5000);
  ASSERT_EQ(picture.size(), QSize(800, 500));

  // The page is painted to every edge in the page colour; the root page's text is covered.
  for (const QPoint corner : {QPoint(0, 499), QPoint(799, 499), QPoint(799, 0)}) {
    EXPECT_TRUE(nearColor(picture.pixel(corner), kLightPage, 2)) << corner.x() << "," << corner.y();
  }
  // The title in its bar at the top left, the body text in the middle of the rest.
  EXPECT_EQ(title.top(), 0);
  EXPECT_EQ(title.height(), 56);
  const QRect titleInk = inkBox(picture, title);
  ASSERT_FALSE(titleInk.isEmpty()) << "no title text";
  EXPECT_LT(titleInk.left(), 60);
  EXPECT_GT(titleInk.width(), 40) << "three characters at 20 pixels";
  const QRect bodyInk = inkBox(picture, body);
  ASSERT_FALSE(bodyInk.isEmpty()) << "no body text";
  EXPECT_NEAR(bodyInk.center().x(), 400, 6);
  EXPECT_NEAR(bodyInk.center().y(), body.center().y(), 6);
  EXPECT_GT(bodyInk.width(), 60);
  // Nothing else on the page.
  EXPECT_EQ(inkBox(picture, QRect(0, 56, 800, 444)), bodyInk);
}

}  // namespace
