// The main window as a user sees it under a virtual display set up as scripts/run sets one up: the
// plain progress page while the theme mode is being read (reads held back by the test seam), then
// the dark look of a fresh installation's first start on the sign-in destination, then the light
// look the settings would choose.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtNetwork/QLocalServer>

#include <cstdio>

#include "main_window_process_fixture.h"
#include "virtual_display.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::dominantColor;
using vn::test::nearColor;

namespace {

constexpr QRgb kDarkPage = 0xFF17171A;
constexpr QRgb kLightPage = 0xFFFFFFFF;
constexpr QRgb kBlue = 0xFF3773F5;

class MainWindowScreenTest : public vn::test::MainWindowProcessTest {
 protected:
  void SetUp() override {
    MainWindowProcessTest::SetUp();
    if (HasFatalFailure()) return;
    environment.insert(u"VN_TEST_THEME_READ_DELAY_MS"_s, u"4000"_s);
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

  // First start of a fresh installation: dark, on the sign-in destination (the install guide is
  // due and the sign-in page has not been shown yet), which has no top bar. Its web page has no
  // account site to reach here, so what fills the content area is the web view's own.
  const QRect rail(0, 60, 170, 380);
  // The rail's names and icons: whatever differs clearly from the rail's own fill.
  const auto railMarks = [&rail](const QImage& picture) {
    const QRgb fill = dominantColor(picture, rail);
    return countPixels(picture, [fill](QRgb p) { return !nearColor(p, fill, 40); }, rail);
  };
  // The web view may cover the whole content area (the strip above the page included) once its
  // error page is in, so the app's own look is judged on the rail.
  const auto railFill = [&rail](const QImage& picture) { return qGray(dominantColor(picture, rail)); };
  const QImage dark = grabWhen([&](const QImage& picture) { return railFill(picture) < 64 && railMarks(picture) > 200; });
  vn::test::saveScreen(dark, u"MainWindowScreenTest_dark"_s);
  ASSERT_LT(railFill(dark), 64) << "the rail is not in the dark look";
  EXPECT_GT(railMarks(dark), 200) << "the rail's names";
  EXPECT_NE(dominantColor(dark, QRect(0, 450, 170, 60)), kDarkPage) << "no rail";

  // The user's choice of light repaints the same window.
  ASSERT_TRUE(setMode(u"light"_s));
  const QImage light = grabWhen([&](const QImage& picture) { return railFill(picture) > 200 && railMarks(picture) > 200; });
  vn::test::saveScreen(light, u"MainWindowScreenTest_light"_s);
  ASSERT_GT(railFill(light), 200) << "the rail is not in the light look";
  EXPECT_GT(railMarks(light), 200) << "the rail's names";
  // The caption buttons follow the switch: their glyphs stay visible on the light page (dark grey,
  // not the light grey of the dark look).
  EXPECT_GT(countPixels(light, [](QRgb p) { return qGray(p) < 160; }, QRect(896, 12, 96, 32)), 20)
      << "caption buttons";
  // Nothing of the dark look is left in the rail.
  EXPECT_EQ(countPixels(light, [](QRgb p) { return nearColor(p, kDarkPage, 8); }, rail), 0);
  // Choosing it again saves nothing.
  EXPECT_FALSE(setMode(u"light"_s));
}
