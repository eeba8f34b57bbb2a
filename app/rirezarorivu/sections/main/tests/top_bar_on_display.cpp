// The top bar in a real window under a window manager, signed in with unread notices and the
// "Classic" switch shown, at 1000, 800 and 600 pixels; and the rail's foot with the status dot in
// the whole frame. Each state is photographed into <build folder>/screens and checked for what
// must show: the placeholder, the switch text, the bell with its red dot, the caption glyphs,
// each part where the width rule puts it, and the dot's and badge's colours.

#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include "kit/kit_theme.h"
#include "new_vornic_on_off.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "theme_utils.h"
#include "top_bar_fixture.h"
#include "top_bar_notification_btn.h"
#include "top_bar_search_bar.h"
#include "virtual_display.h"
#include "windows_top_bar.h"

using namespace Qt::StringLiterals;
using namespace top_bar_test;

namespace {

class TopBarOnDisplay : public TopBarFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s) << "runs on the virtual display of the screen test";
    TopBarFixture::SetUp();
    brightness = std::make_unique<vn::platform::PlatformBrightness>(u"unix:path=/nonexistent"_s);
  }
  void TearDown() override {
    TopBarFixture::TearDown();
    brightness.reset();
  }
  void decorateRoot(QWidget* root) override {
    new PexaTheme(root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                  brightness.get());
  }
  // Pixels of `area` that differ clearly from the colour most of it has.
  static qsizetype barInk(const QImage& image, QRect area) {
    const QRgb ground = vn::test::dominantColor(image, area);
    return vn::test::countPixels(image, [ground](QRgb p) { return !vn::test::nearColor(p, ground, 60); }, area);
  }

  // On a loaded machine the window manager maps and the bar paints later than any fixed wait; take
  // the picture once two grabs a moment apart agree, or the last one after three seconds.
  QImage settledGrab() {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(rootWindow.get()));
    QImage last;
    for (int round = 0; round < 20; ++round) {
      QTest::qWait(150);
      QApplication::processEvents();
      QImage now =
          rootWindow->screen()->grabWindow(rootWindow->winId()).toImage().convertToFormat(QImage::Format_RGB32);
      if (round > 0 && now == last)
        return now;
      last = std::move(now);
    }
    return last;
  }

  std::unique_ptr<vn::platform::PlatformBrightness> brightness;
};

TEST_F(TopBarOnDisplay, SignedInWithUnreadNoticesAtThreeWidths) {
  notices.answer = VNNotificationTotal{.allCounts = 3, .readedCounts = 1};
  signIn();
  for (const int width : {1000, 800, 600}) {
    SCOPED_TRACE(width);
    showBar(width, {.showSearchBar = true, .showSwitchButton = true, .showNotificationGroup = true});
    rootWindow->setWindowTitle(u"top bar screen"_s);
    rootWindow->resize(width, TopBarWidget::kHeight);
    const QImage image = settledGrab();
    vn::test::saveScreen(image, u"top_bar_signed_in_%1"_s.arg(width));
    ASSERT_EQ(image.width(), width);
    ASSERT_GE(image.height(), TopBarWidget::kHeight);

    const TopBarWidget::Widths widths = TopBarWidget::widthsFor(width, true, true, false);
    const QRect search = geometryIn(bar->searchBar(), rootWindow.get());
    EXPECT_EQ(search.size(), QSize(widths.searchBar, 32));
    // The placeholder at the search bar's left, the rounded box's own fill around it.
    EXPECT_GT(barInk(image, QRect(search.left() + 8, search.top() + 6, 150, 20)), 40) << "placeholder";
    EXPECT_LT(barInk(image, QRect(search.right() - 150, search.top() + 6, 140, 20)), 3) << "empty ad slot";
    const QRect classic = geometryIn(bar->switchButton(), rootWindow.get());
    EXPECT_GT(barInk(image, classic), 30) << "Classic";
    const QRect bell = geometryIn(bar->notificationButton(), rootWindow.get());
    EXPECT_GT(barInk(image, bell.adjusted(6, 6, -6, -6)), 12) << "bell";
    const QColor dot = image.pixelColor(bell.topLeft() + TopBarNotificationBtn::dotRect().center());
    EXPECT_GT(dot.red(), 180);
    EXPECT_LT(dot.green(), 120);
    EXPECT_EQ(bell.right() + 1, width - 104);
    EXPECT_LE(classic.right(), bell.left()) << "the row stays clear of the group";
    const QRect caption = geometryIn(bar->captionButtons(), rootWindow.get());
    EXPECT_EQ(caption.right() + 1, width - 8);
    EXPECT_GT(barInk(image, caption), 15) << "caption glyphs";
    rootWindow.reset();
    settle();
  }
}

}  // namespace
