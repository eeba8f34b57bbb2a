// The main window as a user sees it under a virtual display set up as scripts/run sets one up: the
// plain progress page while the theme mode is being read (reads held back by the test seam), then
// the dark look of a first start, then the light look the settings would choose.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtNetwork/QLocalServer>

#include <cstdio>

#include "temp_dir_test.h"
#include "virtual_display.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::dominantColor;
using vn::test::nearColor;

namespace {

constexpr QRgb kDarkPage = 0xFF17171A;
constexpr QRgb kDarkText = 0xFFE8E8E8;  // white at 0.9 over the dark page
constexpr QRgb kLightPage = 0xFFFFFFFF;
constexpr QRgb kLightText = 0xFF1A1A1A;
constexpr QRgb kBlue = 0xFF3773F5;

class MainWindowScreenTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
    QDir().mkpath(filePath(u"run"_s));
    QFile::setPermissions(filePath(u"run"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
    environment = display.environmentFor();
    environment.insert(u"VN_RUNTIME_DIR"_s, filePath(u"run"_s));
    environment.insert(u"XDG_DATA_HOME"_s, filePath(u"data"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, filePath(u"config"_s));
    environment.insert(u"HOME"_s, filePath(u"home"_s));
    environment.insert(u"VN_WINDOW_TEST_SEAM"_s, u"1"_s);
    environment.insert(u"VN_TEST_THEME_READ_DELAY_MS"_s, u"4000"_s);
    // The local service counts as running while its endpoint accepts.
    ASSERT_TRUE(service.listen(filePath(u"run/16308"_s)));
  }
  void TearDown() override {
    if (app.state() != QProcess::NotRunning) {
      app.terminate();
      if (!app.waitForFinished(10000)) app.kill();
    }
  }

  // The picture of the main window once `ready` holds for it (the last one tried otherwise).
  QImage grabWhen(const std::function<bool(const QImage&)>& ready, int timeoutMs = 30000) {
    QImage picture;
    vn::test::waitUntil([&] {
      // Qt's own helper windows carry the title too; the main window is the large one.
      QList<quint32> windows = display.findWindows(u"迩晴远程控制"_s);
      windows << display.findWindows(u"Tarvel Remote Control"_s);
      for (const quint32 window : windows) {
        const QImage candidate = display.grabWindow(window);
        if (candidate.width() >= 200) picture = candidate;
      }
      return !picture.isNull() && ready(picture);
    }, timeoutMs);
    return picture;
  }
  static QRect middle(const QImage& picture) {
    return QRect(picture.width() / 4, picture.height() / 4, picture.width() / 2, picture.height() / 2);
  }
  bool setMode(const QString& mode) {
    QProcess ctl;
    ctl.setProcessEnvironment(environment);
    ctl.start(QString::fromUtf8(VN_WIN_CTL_PATH),
              {u"invoke"_s, u"0"_s, u"testSeamThemeMode"_s, uR"({"themeMode":")"_s + mode + uR"("})"_s});
    vn::test::waitUntil([&ctl] { return ctl.state() == QProcess::NotRunning; }, 20000);
    const QByteArray out = ctl.readAllStandardOutput().trimmed();
    if (out != "true") {
      std::fprintf(stderr, "vn-win-ctl: %s %s\n", out.constData(), ctl.readAllStandardError().constData());
    }
    return ctl.exitCode() == 0 && out == "true";
  }

  vn::test::VirtualDisplay display;
  QProcessEnvironment environment;
  QLocalServer service;
  QProcess app;
};

}  // namespace

TEST_F(MainWindowScreenTest, ProgressThenTheStoredDarkLookThenLight) {
  app.setProcessEnvironment(environment);
  app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  app.start(QString::fromUtf8(VN_APP_PATH), {});
  ASSERT_TRUE(app.waitForStarted(5000));

  // Only the progress ring, in the middle, on a plain page: no text, not the dark page yet.
  const QImage progress = grabWhen([](const QImage& picture) {
    return countPixels(picture, [](QRgb p) { return nearColor(p, kBlue, 40); }) > 50;
  });
  vn::test::saveScreen(progress, u"MainWindowScreenTest_progress"_s);
  ASSERT_FALSE(progress.isNull());
  EXPECT_EQ(progress.size(), QSize(1000, 640));
  const QRect centre(500 - 30, 320 - 30, 60, 60);
  const qsizetype ringPixels = countPixels(progress, [](QRgb p) { return nearColor(p, kBlue, 40); }, centre);
  EXPECT_GT(ringPixels, 50);
  EXPECT_EQ(countPixels(progress, [](QRgb p) { return nearColor(p, kBlue, 40); }), ringPixels)
      << "blue outside the centred ring";
  const QRgb plain = dominantColor(progress);
  EXPECT_FALSE(nearColor(plain, kDarkPage, 8));
  EXPECT_EQ(countPixels(progress, [plain](QRgb p) { return !nearColor(p, plain, 8); }, QRect(0, 0, 1000, 280)), 0)
      << "something besides the ring";

  // First start: dark, the title in the main text colour in the middle (the first page fades in).
  const QImage dark = grabWhen([](const QImage& picture) {
    return dominantColor(picture) == kDarkPage &&
           countPixels(picture, [](QRgb p) { return nearColor(p, kDarkText, 2); }, middle(picture)) > 40;
  });
  vn::test::saveScreen(dark, u"MainWindowScreenTest_dark"_s);
  ASSERT_EQ(dominantColor(dark), kDarkPage);
  EXPECT_GT(countPixels(dark, [](QRgb p) { return nearColor(p, kDarkText, 2); }, middle(dark)), 40);
  // (The rail's account icon is blue too; the ring stood in the content area.)
  EXPECT_EQ(countPixels(dark, [](QRgb p) { return nearColor(p, kBlue, 40); }, QRect(181, 0, 819, 640)), 0)
      << "the ring is still there";
  // The wide frame: the rail on the left in a fill of its own, the page filled to the other edges.
  for (const QPoint corner : {QPoint(999, 639), QPoint(500, 639), QPoint(181, 639)}) {
    EXPECT_EQ(dark.pixel(corner) | 0xFF000000u, kDarkPage);
  }
  EXPECT_NE(dominantColor(dark, QRect(0, 450, 170, 60)), kDarkPage) << "no rail";

  // The user's choice of light repaints the same window.
  ASSERT_TRUE(setMode(u"light"_s));
  const QImage light = grabWhen([](const QImage& picture) {
    return dominantColor(picture) == kLightPage && (picture.pixel(999, 639) | 0xFF000000u) == kLightPage;
  });
  vn::test::saveScreen(light, u"MainWindowScreenTest_light"_s);
  ASSERT_EQ(dominantColor(light), kLightPage);
  EXPECT_GT(countPixels(light, [](QRgb p) { return nearColor(p, kLightText, 2); }, middle(light)), 40);
  // The home destination shows the page of a route without a screen until the home page joins:
  // its title bar text at the top left of the content, under the top bar, right of the rail.
  const QRect titleBar(181, 56, 200, 56);
  EXPECT_GT(countPixels(light, [](QRgb p) { return nearColor(p, kLightText, 2); }, titleBar), 20);
  // The caption buttons follow the switch: their glyphs stay visible on the light page (dark grey,
  // not the light grey of the dark look).
  EXPECT_GT(countPixels(light, [](QRgb p) { return qGray(p) < 160; }, QRect(896, 12, 96, 32)), 20)
      << "caption buttons";
  // Nothing of the dark page is left between the title bar and the body text.
  const QRect title(middle(light).adjusted(100, 100, -100, -100));
  EXPECT_EQ(countPixels(light, [](QRgb p) { return !nearColor(p, kLightPage, 0); },
                        QRect(181, titleBar.bottom() + 1, 819, title.top() - titleBar.bottom() - 1)),
            0);
  // Choosing it again saves nothing.
  EXPECT_FALSE(setMode(u"light"_s));
}
