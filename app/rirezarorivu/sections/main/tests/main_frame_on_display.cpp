// The wide frame in a real window under a window manager: the rail expanded and collapsed with
// the signed-out account block, and the caption buttons at rest, after a maximise from outside
// (wmctrl) and under the pointer on the close button (xdotool). Each state is photographed into
// <build folder>/screens and checked for what must show: ink where the texts and glyphs go, the
// rail's width and colours, the hover red. Run by main_frame_screen_test.cpp on its own display.

#include <QtCore/QProcess>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include "base_navigation_rail.h"
#include "build_land_space.h"
#include "build_land_space_services.h"
#include "hover/pexa_icon_button.h"
#include "index_page.h"
#include "index_page_services.h"
#include "kit/kit_theme.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "nav_account_block.h"
#include "nav_item_widget.h"
#include "pexa_navigation_rail.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "pexa_navigation_trailing.h"
#include "remote_assist_status_dot.h"
#include "remote_assist_status_source.h"
#include "rail_fixture.h"
#include "theme_utils.h"
#include "top_bar_widget.h"
#include "virtual_display.h"
#include "window_management.h"
#include "windows_top_bar.h"

using namespace Qt::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;
using vn::test::waitUntil;
using vn::toolkit::WindowManagement;

namespace {

// Shows the wide frame in an X11 window and checks it by reading pixels back from the screen. Each
// test calls showFrame, brings the frame into a state, takes a picture with grab and measures it
// through inWindow, which turns widget rectangles into picture coordinates, and ink, which counts
// pixels unlike the background. The maximise and hover states come from outside programs, so the
// test waits until the widgets report them before it grabs. This title is how wmctrl finds the
// window.
const QString kTitle = u"main frame screen"_s;

// Blocks until the program ends and ignores its exit code; callers wait for the effect on the
// widgets instead.
void run(const QString& program, const QStringList& arguments) { QProcess::execute(program, arguments); }

class MainFrameOnDisplay : public RailFixture {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but TearDown still runs, which is why it has to
    // cope with a shell that was never made.
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s) << "runs on the virtual display of the screen test";
    RailFixture::SetUp();
    IndexPage::clearBuildersForTest();
    IndexPageServices::reset();
    BuildLandSpaceServices::reset();
    BuildLandSpaceServices::hooks().sendAnalytics = [](const TrackLog::Event&) {};
    BuildLandSpace::install();
    _locale = std::make_unique<LocalizationScope>(vn::l10n::Locale(u"en"));
    // The socket path does not exist, so no brightness setting of the desktop can reach the theme
    // and the colours stay comparable with the light palette.
    _brightness = std::make_unique<vn::platform::PlatformBrightness>(u"unix:path=/nonexistent"_s);
  }
  void TearDown() override {
    // Done while the window still exists, before reset() deletes it, and skipped when showFrame
    // never ran.
    if (shell) WindowManagement::instance().ensureInitialized(nullptr);
    shell.reset();
    IndexPage::clearBuildersForTest();
    IndexPageServices::reset();
    BuildLandSpaceServices::reset();
    _locale.reset();
    RailFixture::TearDown();
  }

  // Returns void because the ASSERT macros leave the function with a plain return. Anything the
  // frame reads while opening, such as a stored preference, must be set before this call.
  void showFrame() {
    shell = std::make_unique<QWidget>();
    shell->setWindowTitle(kTitle);
    shell->setWindowFlag(Qt::FramelessWindowHint);
    new PexaTheme(shell.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                  _brightness.get());
    WindowManagement::instance().ensureInitialized(shell.get());
    auto* layout = new QVBoxLayout(shell.get());
    layout->setContentsMargins(0, 0, 0, 0);
    page = new IndexPage(shell.get());
    layout->addWidget(page);
    // The maximise test relies on this width: it takes anything above 1000 as proof that the
    // window grew.
    shell->resize(1000, 640);
    shell->move(100, 80);
    shell->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.get(), 15000));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<BuildLandSpace*>(page->frame()) != nullptr; }, 10000));
    frame = qobject_cast<BuildLandSpace*>(page->frame());
    ASSERT_TRUE(waitUntil([&] { return frame->firstFrameDone(); }, 10000));
    settle();
    // The widgets being ready does not mean that the X server already shows them, so the painting
    // gets a moment more.
    QTest::qWait(300);
  }

  QImage grab(const QString& name) {
    QApplication::processEvents();
    QTest::qWait(150);
    // Reads the window from the screen instead of rendering the widget again, so the checks see
    // what is really displayed. RGB32 gives every pixel full alpha, which keeps colour comparisons
    // simple.
    QImage image = shell->screen()->grabWindow(shell->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    vn::test::saveScreen(image, name);
    return image;
  }
  QRect inWindow(const QWidget* w, QRect r = {}) const {
    // A default QRect is null and stands for the whole widget; any other rectangle is taken in the
    // widget's own coordinates.
    if (r.isNull()) r = w->rect();
    return QRect(w->mapTo(shell.get(), r.topLeft()), r.size());
  }
  // Pixels of `area` that differ clearly from the colour most of it has: glyphs and letters.
  static qsizetype ink(const QImage& image, QRect area) {
    // The background is measured from the area itself, so the same count works on plain, selected
    // and coloured entries.
    const QRgb ground = vn::test::dominantColor(image, area);
    return countPixels(image, [ground](QRgb p) { return !nearColor(p, ground, 60); }, area);
  }
  void checkRail(const QImage& image, BaseNavigationRail* rail, int width);
  WindowsTopBar* captionButtons() const {
    TopBarWidget* bar = frame->topBar();
    return bar == nullptr ? nullptr : bar->captionButtons();
  }

  std::unique_ptr<QWidget> shell;
  IndexPage* page = nullptr;
  BuildLandSpace* frame = nullptr;

 private:
  std::unique_ptr<LocalizationScope> _locale;
  std::unique_ptr<vn::platform::PlatformBrightness> _brightness;
};

using Rail = MainFrameOnDisplay;
using Caption = MainFrameOnDisplay;
using RailDot = MainFrameOnDisplay;

// The width also selects the layout to check: 180 means expanded with labels, and any other value
// is treated as collapsed.
void MainFrameOnDisplay::checkRail(const QImage& image, BaseNavigationRail* rail, int width) {
  const PexaThemeExtension colors = PexaThemeExtension::light();
  ASSERT_EQ(rail->width(), width);
  // The rail's fill stops at its width, where the divider stands.
  EXPECT_TRUE(nearColor(vn::test::dominantColor(image, QRect(2, rail->height() - 60, width - 14, 10)), colors.fill1.rgb(), 3));
  // Columns count from 0, so a rail 180 wide fills 0 to 179 and its divider is column 180. Twenty
  // columns further on, the page background must show.
  EXPECT_TRUE(nearColor(image.pixel(width, 300), colors.border1.rgb(), 3));
  EXPECT_TRUE(nearColor(image.pixel(width + 20, 300), colors.bg2.rgb(), 3));
  // Every destination shows its glyph, and in the expanded rail its label too.
  for (NavItemWidget* item : rail->items()) {
    const QRect box = inWindow(item, item->bodyRect());
    const QString name = destinationHandlerTypeName(item->options().destination.handlerType);
    if (width == 180) {
      // The glyph is looked for in columns 10 to 31 of the entry and the label from column 36 on.
      // As the two areas do not overlap, a glyph alone cannot pass for a label.
      EXPECT_GT(ink(image, QRect(box.left() + 10, box.top() + 8, 22, 24)), 15) << name.toStdString() << " glyph";
      EXPECT_GT(ink(image, QRect(box.left() + 36, box.top() + 8, box.width() - 40, 24)), 20)
          << name.toStdString() << " label";
    } else {
      EXPECT_GT(ink(image, box.adjusted(8, 8, -8, -8)), 15) << name.toStdString() << " glyph";
      // Nothing spills out beside the square.
      EXPECT_LT(ink(image, QRect(box.right() + 3, box.top(), 6, box.height())), 3) << name.toStdString();
    }
  }
}

// Rail, Caption and RailDot are aliases of one fixture. GoogleTest takes the suite name from the
// alias, so a filter can run each group separately.
TEST_F(Rail, ExpandedSignedOutWithTheAccountBlock) {
  showFrame();
  BaseNavigationRail* rail = frame->rail()->base();
  const QImage image = grab(u"main_frame_rail_expanded_signed_out"_s);
  checkRail(image, rail, 180);
  NavAccountBlock* block = rail->accountBlock();
  // "Login/Register" in bold beside the service icon, no plan line, no arrow.
  ASSERT_NE(block->nameArea(), nullptr);
  EXPECT_FALSE(block->showsSubtitle());
  EXPECT_FALSE(block->showsArrow());
  EXPECT_EQ(rail->options().account.destination.label, u"Login/Register"_s);
  const QRect name = inWindow(block->nameArea());
  EXPECT_GT(ink(image, name), 60);
  // The name starts right of the icon and is not cut: it ends before the rail's edge.
  EXPECT_GT(name.left(), inWindow(block->serviceIcon()).right());
  // The name has to end at least 12 pixels before the edge of the 180 wide rail.
  EXPECT_LE(name.right(), 180 - 12);
  EXPECT_GT(ink(image, inWindow(block->serviceIcon())), 30);
  // The selected home entry has its background.
  NavItemWidget* home = rail->items().first();
  // Four pixels in from the left lies before the glyph area, which starts at 10, so the sample is
  // pure background.
  EXPECT_TRUE(nearColor(image.pixel(inWindow(home, home->bodyRect()).topLeft() + QPoint(4, 20)),
                        PexaThemeExtension::light().fill3.rgb(), 3));
}

TEST_F(Rail, CollapsedAfterAStoredHideSidebar) {
  // Written before showFrame, so that the rail is already collapsed when it first appears.
  vn::test::awaitTask(SharedPreferencesUtils::setData(QString::fromLatin1(NavigationRecord::kLeftNavMenuTypeKey), u"rail"_s));
  showFrame();
  BaseNavigationRail* rail = frame->rail()->base();
  const QImage image = grab(u"main_frame_rail_collapsed"_s);
  checkRail(image, rail, 66);
  // The collapsed rail has no name area at all, so code that uses nameArea() has to allow for
  // null.
  EXPECT_EQ(rail->accountBlock()->nameArea(), nullptr);
  // The service icon is centred.
  EXPECT_LE(std::abs(inWindow(rail->accountBlock()->serviceIcon()).center().x() - 33), 1);
}

// The window state is changed through the window manager, not by clicking the buttons, so the bar
// has to notice a change that it did not start.
TEST_F(Caption, NormalMaximisedAndCloseHover) {
  showFrame();
  WindowsTopBar* bar = captionButtons();
  ASSERT_NE(bar, nullptr);
  const QList<PexaIconButton*> buttons{bar->minimizeButton(), bar->maximizeButton(), bar->closeButton()};
  // Shared by the normal and the maximised state; it reads the window width afresh, so the same
  // distances are checked at both sizes.
  auto checkButtons = [&](const QImage& image, const char* state) {
    for (PexaIconButton* button : {bar->minimizeButton(), bar->maximizeButton(), bar->closeButton()}) {
      const QRect square = inWindow(button);
      EXPECT_EQ(square.size(), QSize(32, 32)) << state;
      EXPECT_GT(ink(image, square), 6) << state << " glyph at " << square.x();
    }
    // 8 from the right edge, centred in the 56-high bar, left to right.
    EXPECT_EQ(inWindow(bar->closeButton()).right(), shell->width() - 1 - 8) << state;
    // A 32 high button centred in 56 starts at (56 - 32) / 2 = 12. In a window 1000 wide its last
    // column is 1000 - 1 - 8 = 991.
    EXPECT_EQ(inWindow(bar->closeButton()).top(), 12) << state;
  };
  checkButtons(grab(u"main_frame_caption_normal"_s), "normal");
  // The glyph doubles as the state signal: 59076 while the window is normal, 59058 while it is
  // maximised. The waits below rely on it.
  EXPECT_EQ(bar->maximizeGlyph(), 59076);

  run(u"wmctrl"_s, {u"-r"_s, kTitle, u"-b"_s, u"add,maximized_vert,maximized_horz"_s});
  ASSERT_TRUE(waitUntil([&] { return bar->maximizeGlyph() == 59058; }, 5000));
  EXPECT_EQ(bar->maximizeTooltip(), u"Restore"_s);
  // The glyph value can change before the new size is painted, so the picture is taken a little
  // later.
  QTest::qWait(300);
  checkButtons(grab(u"main_frame_caption_maximised"_s), "maximised");
  // Shows that the window really grew and that the bar did not just swap its glyph.
  EXPECT_GT(shell->width(), 1000);

  run(u"wmctrl"_s, {u"-r"_s, kTitle, u"-b"_s, u"remove,maximized_vert,maximized_horz"_s});
  ASSERT_TRUE(waitUntil([&] { return bar->maximizeGlyph() == 59076; }, 5000));
  EXPECT_EQ(bar->maximizeTooltip(), u"Maximize"_s);
  // The button's screen position is read next, so the window must have settled at its restored
  // size first.
  QTest::qWait(300);

  // xdotool moves the pointer in screen coordinates, not in those of the window.
  const QPoint closeCentre = bar->closeButton()->mapToGlobal(bar->closeButton()->rect().center());
  run(u"xdotool"_s, {u"mousemove"_s, QString::number(closeCentre.x()), QString::number(closeCentre.y())});
  ASSERT_TRUE(waitUntil([&] { return bar->closeButton()->isHovered(); }, 5000));
  const QImage hovered = grab(u"main_frame_caption_close_hover"_s);
  const QRect close = inWindow(bar->closeButton());
  const QRgb red = PexaThemeExtension::light().danger.rgb();
  // Red must be the most common colour in the button, and enough near-white pixels must remain for
  // the glyph to stay readable on it.
  EXPECT_TRUE(nearColor(vn::test::dominantColor(hovered, close), red, 4));
  EXPECT_GT(countPixels(hovered, [](QRgb p) { return nearColor(p, qRgb(255, 255, 255), 40); }, close), 6);
}

// The home page's service link as signing in, for the dot.
class ConnectingService final : public RemoteAssistStatusSource {
 public:
  // A constant answer keeps the dot's state fixed, so the only thing that changes during the test
  // is the page.
  RpcConnectStatus rpcStatus() const override { return RpcConnectStatus::connecting; }
};

TEST_F(RailDot, TheFootAndTheOrangeDotAwayFromHome) {
  ConnectingService service;
  RemoteAssistStatusDot::resetForTest();
  RemoteAssistStatusSource::install(&service);
  PexaNavigationRail::services().hasPublish = [] { return true; };
  showFrame();
  NavItemWidget* home = frame->rail()->base()->items().first();
  ASSERT_NE(home->statusDot(), nullptr);
  // The dot widget exists on the home page too; an empty colour is what marks it as not shown.
  EXPECT_FALSE(home->statusDot()->shownColor().has_value()) << "no dot on the home page";

  frame->selectNavigation(DestinationHandlerType::setup);
  settle();
  ASSERT_TRUE(waitUntil([&] { return notifier().handlerType() == DestinationHandlerType::setup; }, 5000));
  // Fetched again instead of reusing the earlier pointer, so the check does not depend on the
  // entry surviving the navigation.
  home = frame->rail()->base()->items().first();
  ASSERT_NE(home->statusDot(), nullptr);
  const QImage image = grab(u"main_frame_rail_foot_and_dot"_s);
  const QRect dot = inWindow(home->statusDot());
  EXPECT_TRUE(nearColor(image.pixel(dot.center()), RemoteAssistStatusDot::kWarning.rgb(), 40)) << "orange dot";
  auto* foot = frame->rail()->base()->findChild<PexaNavigationTrailing*>();
  ASSERT_NE(foot, nullptr);
  // Every entry at the foot must show ink; the blue and the badge checks apply only to the entry
  // of the matching type.
  for (NavItemWidget* item : foot->items()) {
    const QRect box = inWindow(item, item->bodyRect());
    const DestinationHandlerType type = item->options().destination.handlerType;
    EXPECT_GT(ink(image, box), 20) << destinationHandlerTypeName(type).toStdString();
    if (type == DestinationHandlerType::enterprise) {
      const qsizetype blue = countPixels(
          image, [](QRgb p) { return nearColor(p, PexaNavigationTrailing::kEnterpriseColor.rgb(), 60); }, box);
      EXPECT_GT(blue, 20) << "the enterprise entry is blue";
    }
    if (type == DestinationHandlerType::newVersionFound) {
      // The badge rectangle has fractional coordinates; toAlignedRect() gives the smallest
      // whole-pixel rectangle around it, whose centre is then sampled.
      const QRect badge = inWindow(item, item->badgeRect().toAlignedRect());
      EXPECT_TRUE(nearColor(image.pixel(badge.center()), NavItemWidget::kBadgeColor.rgb(), 40)) << "red badge";
    }
  }
  RemoteAssistStatusSource::install(nullptr);
}

}  // namespace
