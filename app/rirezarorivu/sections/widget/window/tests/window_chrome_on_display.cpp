// The window chrome in a real window under a window manager: what the caption buttons show and
// do to the window, the floating title of full screen under the real pointer, the resize band of
// a maximised and a restored window, the focus when the window loses the system focus, and the
// dialog title bar. Run by window_chrome_screen_test.cpp on its own virtual display with openbox;
// the time seam is manual, the pointer is moved with xdotool.

#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtGui/QCursor>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include "app_localizations.h"
#include "app_sub_window_manger.h"
#include "await_task.h"
#include "cbor_frame.h"
#include "custom_dialog_title_bar.h"
#include "custom_title_bar.h"
#include "full_screen_title_floating_widget.h"
#include "hover/pexa_icon_button.h"
#include "l10n.h"
#include "manual_time_source.h"
#include "multi_window.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "theme_utils.h"
#include "time_source.h"
#include "title_bar_buttons_widget.h"
#include "wait_until.h"
#include "window_drag_resize_widget.h"
#include "window_management.h"
#include "virtual_display.h"
#include "window_manager_listener.h"
#include "window_operations.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::waitUntil;
using vn::toolkit::MultiWindow;
using vn::toolkit::WindowManagement;
using Button = TitleBarButtonsWidget::Button;

namespace {

// The multi-window host as the chrome sees it: records the operations it is told and, given a
// window, carries them out on it as the engine owning that window does.
class RecordingHost final : public MultiWindow {
 public:
  // One line for each windowOperation() call, in order: the window id, the operation and its
  // flags, such as "7 setFullScreen on" or "4 setFullScreen off native".
  QStringList operations;
  // The canned answer to isFullScreen, used only while no window is set.
  bool fullScreen = false;
  // When set, operations run on this widget and their result goes back to the caller. If the
  // widget is destroyed the pointer turns null and the canned answers apply again.
  QPointer<QWidget> window;

  // This and the next four overrides only satisfy the interface: they give empty or zero results
  // and leave no line in operations.
  QCoro::Task<qint64> createWindow(QString) override { co_return 0; }
  QCoro::Task<qint64> createAttachedWindow(vn::toolkit::AttachedWindowOptions) override { co_return 0; }
  QCoro::Task<QList<qint64>> getAllSubWindowIds() override { co_return QList<qint64>{}; }
  QCoro::Task<QCborValue> invokeMethod(qint64, QString, QCborValue) override { co_return {}; }
  void setMethodReceiver(vn::toolkit::WindowMethodReceiver) override {}
  QCoro::Task<QCborValue> windowOperation(qint64 id, QString operation, QCborMap arguments) override {
    QString line = QString::number(id) + u' ' + operation;
    // "on" is written as on or off whenever it is present, while "native" leaves a mark only when
    // it is true.
    if (arguments.contains(u"on"_s)) line += arguments.value(u"on"_s).toBool() ? u" on"_s : u" off"_s;
    if (arguments.contains(u"native"_s)) line += arguments.value(u"native"_s).toBool() ? u" native"_s : u""_s;
    operations.append(line);
    if (window) co_return vn::toolkit::runWindowOperation(*window, operation, arguments);
    if (operation == u"isFullScreen"_s) co_return QCborValue(fullScreen);
    co_return QCborValue(QCborValue::Null);
  }
};

// Returns once the tool has exited. The events it caused may still be on their way to the window,
// so callers follow it with settle() or waitUntil().
void xdotool(const QStringList& arguments) { QProcess::execute(u"xdotool"_s, arguments); }

// Takes screen coordinates; points inside a widget go through mapToGlobal() first.
void movePointer(QPoint global) {
  xdotool({u"mousemove"_s, QString::number(global.x()), QString::number(global.y())});
}

// Fixture with a frameless window that is built but not yet shown, a recording host installed as
// the multi-window instance, and a clock that stands still until a test advances it. Tests that
// need a layout add it first and then call showWindow(). The sub-window record is shared by the
// whole process, so it is cleared both before and after each test.
class ChromeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests rely on X11 pointer moves and window manager states, so on another platform the
    // set-up stops before it creates anything.
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s) << "runs on the virtual display of the screen test";
    // Installed before the widgets exist, so that the timers they take from the time seam run on
    // the manual clock.
    _timeScope = std::make_unique<vn::toolkit::ScopedTimeSource>(time);
    // An address with no bus behind it keeps the brightness setting of the surrounding desktop out
    // of the test.
    _brightness = std::make_unique<vn::platform::PlatformBrightness>(u"unix:path=/nonexistent"_s);
    window = std::make_unique<QWidget>();
    window->setWindowTitle(u"chrome test"_s);
    window->setWindowFlag(Qt::FramelessWindowHint);
    new PexaTheme(window.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                  _brightness.get());
    WindowManagement::instance().ensureInitialized(window.get());
    MultiWindow::setInstance(&host);
    AppSubWindowManger::share().clear();
  }
  void TearDown() override {
    // The process-wide references to the host and the window are taken back before either object
    // goes, so nothing is left pointing at a dead one.
    MultiWindow::setInstance(nullptr);
    AppSubWindowManger::share().clear();
    WindowManagement::instance().ensureInitialized(nullptr);
    // The window goes while the clock and _brightness, which its theme was given, still exist.
    // Left to the members' own destruction, _brightness would go first, since members are
    // destroyed in reverse order.
    window.reset();
    _timeScope.reset();
  }

  // Shows the window at a fixed place and returns once it is exposed and active, because key focus
  // and real pointer input depend on both. Sizes such as window->width() are final for the test
  // from here on.
  void showWindow(QSize size = {640, 400}) {
    window->resize(size);
    window->move(200, 150);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 15000));
    window->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }, 5000));
  }

  // Runs the event loop for real milliseconds; the manual clock does not move. It is used where
  // something must not happen and there is no condition to wait for.
  static void settle(int ms = 100) { QTest::qWait(ms); }

  // Fills the shared record as if this process were the sub-window with that id. The id is text,
  // so a test can also pass one that is not a number.
  static void setWindowId(const QString& id) {
    AppSubWindowManger::share().initData(AppWindowBaseModel(false, u"desktop"_s, u"k"_s, id), id);
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> time = std::make_shared<vn::toolkit::ManualTimeSource>();
  RecordingHost host;
  std::unique_ptr<QWidget> window;

 private:
  std::unique_ptr<vn::toolkit::ScopedTimeSource> _timeScope;
  std::unique_ptr<vn::platform::PlatformBrightness> _brightness;
};

using TitleBarButtons = ChromeTest;
using FullScreen = ChromeTest;
using FloatingTitle = ChromeTest;
using DragResize = ChromeTest;
using Focus = ChromeTest;
using DialogTitleBar = ChromeTest;
using SubWindowTitleBar = ChromeTest;

// Adds a shown button row that starts 200 pixels before the window's right edge. The window owns
// it, and it should already have its final size, since the place is worked out only once.
TitleBarButtonsWidget* buttonsIn(QWidget* window, TitleBarButtonsWidget::Options options) {
  auto* buttons = new TitleBarButtonsWidget(std::move(options), window);
  buttons->move(window->width() - 200, 0);
  buttons->resize(buttons->sizeHint());
  buttons->show();
  // Laid out and painted before the first click lands on it.
  QTest::qWait(50);
  return buttons;
}

TEST_F(TitleBarButtons, ShownButtonsFollowTheOptions) {
  showWindow();
  const AppLocalizations& t = l10n();
  struct Case {
    const char* name;
    TitleBarButtonsWidget::Options options;
    QStringList tooltips;
  };
  // Fields left out keep their defaults. The close button is there in every case; the full-screen
  // button appears as soon as isFullScreen has a value, true or false; and in full screen the
  // maximise button shows even with showMaximize off.
  const Case cases[] = {
      {"only minimise", {.showMinimize = true}, {t.minimize(), t.close()}},
      {"nothing asked", {}, {t.close()}},
      {"full screen without maximise",
       {.isFullScreen = true, .showMaximize = false},
       {t.exitFullScreen(), t.maximize(), t.close()}},
      {"windowed, all", {.isFullScreen = false, .showMaximize = true, .showMinimize = true},
       {t.enterFullScreen(), t.minimize(), t.maximize(), t.close()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A local object, so each row is gone from the window before the next one is made.
    TitleBarButtonsWidget buttons(c.options, window.get());
    EXPECT_EQ(buttons.tooltips(), c.tooltips);
    for (const QString& tooltip : buttons.tooltips()) EXPECT_FALSE(tooltip.isEmpty());
  }
}

// A caption button's tooltip shows once the pointer has rested on it for 500 ms, on the tree's
// clock, and goes when the pointer leaves.
TEST_F(TitleBarButtons, TooltipShowsAfterHalfASecondOnTheButton) {
  showWindow();
  TitleBarButtonsWidget* buttons = buttonsIn(window.get(), {.showMinimize = true});
  PexaIconButton* close = buttons->button(Button::close);
  movePointer(close->mapToGlobal(close->rect().center()));
  // The delay starts when the button notices the pointer. Advancing the clock before that would
  // not count towards the 500 ms.
  ASSERT_TRUE(waitUntil([&] { return close->underMouse(); }, 5000));
  // One millisecond short of the delay; settle() then gives a tooltip that came too early real
  // time to show up.
  time->advance(499);
  settle();
  EXPECT_FALSE(QToolTip::isVisible());
  time->advance(1);
  ASSERT_TRUE(waitUntil([] { return QToolTip::isVisible(); }, 3000));
  EXPECT_EQ(QToolTip::text(), l10n().close());
  movePointer(window->mapToGlobal(QPoint(100, 200)));
  EXPECT_TRUE(waitUntil([] { return !QToolTip::isVisible(); }, 3000));
}

TEST_F(TitleBarButtons, MaximiseButtonFollowsTheWindowAndRestoresIt) {
  showWindow();
  TitleBarButtonsWidget* buttons = buttonsIn(window.get(), {.showMaximize = true});
  // The glyph tells which action the button offers: 0xE6C4 while the window is normal, 0xE6B2
  // while it is maximised.
  EXPECT_EQ(buttons->maximizeGlyph(), 0xE6C4);
  QTest::mouseClick(buttons->button(Button::maximize), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return window->isMaximized(); }, 5000));
  ASSERT_TRUE(waitUntil([&] { return buttons->maximizeGlyph() == 0xE6B2; }, 5000));
  // Neither full screen nor minimise was asked for, so the maximise button comes first in the
  // list.
  EXPECT_EQ(buttons->tooltips().at(0), l10n().rdMenuDesktopRestored());
  // The record is empty in this test, and the question then goes out with id 0. The host answers
  // false, so the tap goes on to maximise.
  EXPECT_TRUE(host.operations.contains(u"0 isFullScreen"_s)) << "the host is asked first";
  QTest::mouseClick(buttons->button(Button::maximize), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !window->isMaximized(); }, 5000));
  EXPECT_TRUE(waitUntil([&] { return buttons->maximizeGlyph() == 0xE6C4; }, 5000));
}

TEST_F(TitleBarButtons, MaximiseLeavesTheHostsFullScreenFirst) {
  showWindow();
  setWindowId(u"4"_s);
  host.fullScreen = true;
  TitleBarButtonsWidget* buttons = buttonsIn(window.get(), {.showMaximize = true});
  QTest::mouseClick(buttons->button(Button::maximize), Qt::LeftButton);
  // The host says it is in full screen, so the tap sends a second call to leave that state and
  // ends there.
  ASSERT_TRUE(waitUntil([&] { return host.operations.size() == 2; }, 3000));
  EXPECT_EQ(host.operations, (QStringList{u"4 isFullScreen"_s, u"4 setFullScreen off native"_s}));
  // Leaves time for a maximise that should not follow to become visible.
  settle();
  EXPECT_FALSE(window->isMaximized());
}

TEST_F(TitleBarButtons, MinimiseRunsUnlessTheHandlerTookIt) {
  showWindow();
  int asked = 0;
  TitleBarButtonsWidget* buttons = buttonsIn(window.get(), {.showMinimize = true, .onMinimize = [&asked] {
                                                              ++asked;
                                                              // True means the handler has dealt with the tap, so
                                                              // the window is left as it is.
                                                              return true;
                                                            }});
  QTest::mouseClick(buttons->button(Button::minimize), Qt::LeftButton);
  settle(300);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(window->isMinimized());
  // The same row gets a new handler, and asked goes on counting: 1 from the first tap, 2 after the
  // next.
  buttons->setOptions({.showMinimize = true, .onMinimize = [&asked] {
                         ++asked;
                         return false;
                       }});
  QTest::mouseClick(buttons->button(Button::minimize), Qt::LeftButton);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(waitUntil([&] { return window->isMinimized(); }, 5000)) << "a false answer still minimises";
}

TEST_F(TitleBarButtons, FullScreenButtonsNeedANumericWindowId) {
  showWindow();
  // The empty string stands for a cleared record; "main" is an id that is present but not a whole
  // number.
  for (const QString& id : {QString(), u"main"_s}) {
    SCOPED_TRACE(id.toStdString());
    AppSubWindowManger::share().clear();
    if (!id.isEmpty()) setWindowId(id);
    TitleBarButtonsWidget* windowed = buttonsIn(window.get(), {.isFullScreen = false});
    QTest::mouseClick(windowed->button(Button::fullScreen), Qt::LeftButton);
    TitleBarButtonsWidget* full = buttonsIn(window.get(), {.isFullScreen = true});
    QTest::mouseClick(full->button(Button::maximize), Qt::LeftButton);
    QTest::mouseClick(full->button(Button::fullScreen), Qt::LeftButton);
    settle(300);
    EXPECT_TRUE(host.operations.isEmpty()) << host.operations.join(u", "_s).toStdString();
    EXPECT_FALSE(window->isFullScreen());
    // A window could fill the screen without having the full-screen state, so its geometry is
    // checked as well.
    EXPECT_NE(window->geometry(), window->screen()->geometry());
    delete windowed;
    delete full;
  }

  setWindowId(u"7"_s);
  TitleBarButtonsWidget* windowed = buttonsIn(window.get(), {.isFullScreen = false});
  QTest::mouseClick(windowed->button(Button::fullScreen), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !host.operations.isEmpty(); }, 3000)) << "the tap went through";
  const QRect screen = window->screen()->geometry();
  // host.window is not set here, so the recording host only notes the call and cannot be what
  // changes the window.
  EXPECT_TRUE(waitUntil([&] { return window->isFullScreen() && window->geometry() == screen; }, 5000))
      << "state " << int(window->windowState()) << " " << window->width() << "x" << window->height();
  EXPECT_EQ(host.operations, QStringList{u"7 setFullScreen on"_s});
}

TEST_F(TitleBarButtons, AFullScreenHandlerReplacesTheSwitch) {
  showWindow();
  setWindowId(u"7"_s);
  QList<bool> wished;
  TitleBarButtonsWidget* buttons =
      buttonsIn(window.get(), {.isFullScreen = true, .onFullScreenChanged = [&wished](bool on) { wished.append(on); }});
  QTest::mouseClick(buttons->button(Button::fullScreen), Qt::LeftButton);
  settle();
  // The handler gets the state wished for and not the present one: a tap while in full screen
  // passes false.
  EXPECT_EQ(wished, QList<bool>{false});
  EXPECT_TRUE(host.operations.isEmpty());
}

// What the screen shows now, kept under the build folder's screens.
QImage photographScreen(const QString& name) {
  // Window id 0 stands for the whole screen, so the picture also shows what lies around the test
  // window.
  const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  vn::test::saveScreen(shot, name);
  return shot;
}

// Its only requirement is that little else on the screen comes near it, since pageShare() counts
// pixels by this colour.
constexpr QRgb kPageColor = 0xFF2E7D5B;

// The window's page in one colour, so that a picture shows how much of the screen it covers.
void paintPage(QWidget& window) {
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor::fromRgb(kPageColor));
  window.setPalette(palette);
  window.setAutoFillBackground(true);
}

// Share of the picture within 8 of the page colour, from 0 to 1. A picture without pixels gives
// not-a-number, which fails both the lower and the upper bounds used below.
double pageShare(const QImage& shot) {
  const qsizetype page = vn::test::countPixels(shot, [](QRgb rgb) { return vn::test::nearColor(rgb, kPageColor, 8); });
  return double(page) / double(qsizetype(shot.width()) * shot.height());
}

// Full screen as the window manager keeps it: the session window asks the window host, which
// carries it out on this very window; the caption buttons then see the real state.
TEST_F(FullScreen, TheHostEntersTheStateAndTheMaximiseButtonLeavesIt) {
  paintPage(*window);
  showWindow();
  setWindowId(u"7"_s);
  // From here on the host acts on this very window, and its answer to isFullScreen is the real
  // state instead of the canned flag.
  host.window = window.get();
  // Kept from before full screen, to check that leaving it brings the old size back.
  const QRect normal = window->geometry();
  const QRect screen = window->screen()->geometry();

  vn::toolkit::WindowController controller(host, 7);
  QCoro::Task<> entered = controller.setFullScreen(true, true);
  vn::test::awaitTask(std::move(entered));
  // The state and the geometry can change in separate events, so both are waited for together.
  ASSERT_TRUE(waitUntil([&] { return window->isFullScreen() && window->geometry() == screen; }, 5000))
      << "state " << int(window->windowState()) << " " << window->width() << "x" << window->height();
  // Gives the window manager time to undo the change if it does not accept it; the state is then
  // checked a second time.
  settle(500);
  EXPECT_TRUE(window->isFullScreen()) << "the state holds once the window manager has acted";
  EXPECT_EQ(window->geometry(), screen);
  const QImage full = photographScreen(u"WindowChrome_FullScreen"_s);
  EXPECT_GT(pageShare(full), 0.97) << "the page covers the screen";

  // The caption of a window that does not know its state asks the host, which says full screen:
  // the maximise button leaves it instead of maximising.
  host.operations.clear();
  TitleBarButtonsWidget* caption = buttonsIn(window.get(), {.showMaximize = true});
  QTest::mouseClick(caption->button(Button::maximize), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !window->isFullScreen(); }, 5000));
  ASSERT_TRUE(waitUntil([&] { return window->size() == normal.size(); }, 5000)) << window->width() << "x"
                                                                                 << window->height();
  settle(300);
  EXPECT_FALSE(window->isMaximized());
  EXPECT_FALSE(window->isFullScreen());
  // Exactly two calls: the question and the leaving. A maximise sent through the host would add a
  // third line.
  EXPECT_EQ(host.operations, (QStringList{u"7 isFullScreen"_s, u"7 setFullScreen off native"_s}));
  const QImage restored = photographScreen(u"WindowChrome_FullScreenLeft"_s);
  // The restored window has 640 x 400 = 256000 pixels, so the bounds of 0.5 and 0.05 fit screens
  // from about half a million to five million pixels.
  EXPECT_LT(pageShare(restored), 0.5) << "the window is back to its own size";
  EXPECT_GT(pageShare(restored), 0.05);
}

TEST_F(FullScreen, InFullScreenTheButtonsRestoreOrMaximise) {
  paintPage(*window);
  showWindow();
  setWindowId(u"7"_s);
  host.window = window.get();
  const QRect normal = window->geometry();
  const QRect screen = window->screen()->geometry();
  struct Case {
    const char* name;
    Button button;
    bool maximized;
  };
  for (const Case& c : {Case{"full-screen button", Button::fullScreen, false},
                        Case{"maximise button", Button::maximize, true}}) {
    SCOPED_TRACE(c.name);
    // Enters the state directly on the window, so that each case begins in full screen whatever
    // the buttons would do.
    vn::toolkit::runWindowOperation(*window, u"setFullScreen"_s, vn::toolkit::cborMap(u"on"_s, true));
    ASSERT_TRUE(waitUntil([&] { return window->isFullScreen() && window->geometry() == screen; }, 5000));
    TitleBarButtonsWidget* buttons = buttonsIn(window.get(), {.isFullScreen = true});
    QTest::mouseClick(buttons->button(c.button), Qt::LeftButton);
    // The full-screen button leads back to the normal window, the maximise button from full screen
    // straight to a maximised one.
    ASSERT_TRUE(waitUntil([&] { return !window->isFullScreen() && window->isMaximized() == c.maximized; }, 5000))
        << "state " << int(window->windowState());
    settle(300);
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_EQ(window->isMaximized(), c.maximized);
    if (!c.maximized) {
      EXPECT_EQ(window->size(), normal.size());
    }
    delete buttons;
    // Undoes the maximising, so that a case added after this one would start from a normal window
    // like the first.
    if (c.maximized) {
      window->showNormal();
      ASSERT_TRUE(waitUntil([&] { return !window->isMaximized(); }, 5000));
    }
  }
}

// The floating title at the window's top edge, over a content page.
class FloatingTitleScene {
 public:
  // The title is taken over by the floating widget, and that one belongs to the window. The scene
  // deletes nothing itself, and its pointers hold only as long as the window lives.
  explicit FloatingTitleScene(QWidget* window) {
    title = new QWidget;
    title->setFixedHeight(32);
    title->setAutoFillBackground(true);
    floating = new FullScreenTitleFloatingWidget({.isFullScreen = true, .showFloatingTitle = true, .child = title},
                                                 window);
    floating->setGeometry(0, 0, window->width(), 32);
    floating->show();
  }
  QWidget* title;
  FullScreenTitleFloatingWidget* floating;
};

TEST_F(FloatingTitle, ShowsAfterThePointerRestsOnTheTopRowAndHidesAtOnceWhenItLeaves) {
  showWindow();
  FloatingTitleScene scene(window.get());
  // Starts with the pointer down in the content, so that the move to the top row is a real entry
  // into the floating widget.
  movePointer(window->mapToGlobal(QPoint(300, 200)));
  settle();
  EXPECT_FALSE(scene.title->isVisible());
  movePointer(scene.floating->mapToGlobal(QPoint(300, 0)));
  // The wait begins when the pointer event arrives, not when the tool returns; the clock must not
  // be advanced earlier.
  ASSERT_TRUE(waitUntil([&] { return scene.floating->isShowPending(); }, 3000));
  // 999 and then 1 make up kRestMs, which pins the moment of showing to the millisecond.
  time->advance(999);
  EXPECT_FALSE(scene.title->isVisible());
  time->advance(1);
  EXPECT_TRUE(scene.title->isVisible());
  // Moving within the title keeps it; leaving the area downwards hides it at once.
  movePointer(scene.floating->mapToGlobal(QPoint(300, 20)));
  settle();
  EXPECT_TRUE(scene.title->isVisible());
  movePointer(window->mapToGlobal(QPoint(300, 200)));
  EXPECT_TRUE(waitUntil([&] { return !scene.title->isVisible(); }, 3000));
  EXPECT_FALSE(scene.floating->isShowPending());
}

TEST_F(FloatingTitle, LeavingWithinTheSecondShowsNothing) {
  showWindow();
  FloatingTitleScene scene(window.get());
  movePointer(window->mapToGlobal(QPoint(300, 200)));
  settle();
  movePointer(scene.floating->mapToGlobal(QPoint(300, 0)));
  ASSERT_TRUE(waitUntil([&] { return scene.floating->isShowPending(); }, 3000));
  // Half of the wait has passed when the pointer leaves. Another 1000 ms take the clock to 1500,
  // well past the time at which a timer left running would have shown the title.
  time->advance(500);
  movePointer(window->mapToGlobal(QPoint(300, 200)));
  ASSERT_TRUE(waitUntil([&] { return !scene.floating->isShowPending(); }, 3000));
  time->advance(1000);
  EXPECT_FALSE(scene.title->isVisible());
}

TEST_F(FloatingTitle, BelowTheTopRowTheContentKeepsThePointer) {
  showWindow();
  FloatingTitleScene scene(window.get());
  auto* content = new QWidget(window.get());
  content->setGeometry(0, 0, window->width(), window->height());
  content->show();
  // The content was added later and so lies on top. Raising the floating widget leaves its mask as
  // the only reason why childAt() finds the content at y = 10.
  scene.floating->raise();
  EXPECT_EQ(window->childAt(300, 10), content) << "the hidden title takes only its top row";
  EXPECT_EQ(window->childAt(300, 0), scene.floating);
}

TEST_F(FloatingTitle, SwitchingFullScreenShowsOrHidesTheTitleAtOnce) {
  showWindow();
  FloatingTitleScene scene(window.get());
  EXPECT_FALSE(scene.title->isVisible());
  // The same title pointer is passed in every call, since setOptions() deletes the old title when
  // a different one arrives.
  scene.floating->setOptions({.isFullScreen = false, .showFloatingTitle = true, .child = scene.title});
  EXPECT_TRUE(scene.title->isVisible());
  scene.floating->setOptions({.isFullScreen = true, .showFloatingTitle = true, .child = scene.title});
  EXPECT_FALSE(scene.title->isVisible());
  scene.floating->setOptions({.isFullScreen = true, .showFloatingTitle = false, .child = scene.title});
  EXPECT_EQ(scene.floating->sizeHint(), QSize(0, 0)) << "no floating title: nothing at all";
}

TEST_F(DragResize, AMaximisedWindowHasNoBandARestoredOneAllEdges) {
  showWindow();
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  auto* resize = new WindowDragResizeWidget(new QWidget, window.get());
  layout->addWidget(resize);
  settle();
  // Four sides and four corners.
  EXPECT_EQ(resize->enabledEdges().size(), 8);
  // Two pixels in from a side is within the band, (2, 2) touches two sides at once, and (300, 200)
  // is far inside, where the content keeps the pointer.
  EXPECT_EQ(resize->edgesAt(QPoint(resize->width() - 2, 200)), Qt::Edges(Qt::RightEdge));
  EXPECT_EQ(resize->edgesAt(QPoint(2, 2)), Qt::Edges(Qt::TopEdge | Qt::LeftEdge));
  EXPECT_EQ(resize->edgesAt(QPoint(300, 200)), Qt::Edges());

  // A drag on the right band resizes the window through the window manager.
  const int before = window->width();
  const QPoint edge = resize->mapToGlobal(QPoint(resize->width() - 2, 200));
  movePointer(edge);
  settle();
  // The button is pressed and released by the tool, because the window manager does the resizing
  // and would not see events made inside Qt.
  xdotool({u"mousedown"_s, u"1"_s});
  settle();
  movePointer(edge + QPoint(60, 0));
  settle();
  xdotool({u"mouseup"_s, u"1"_s});
  // The pointer moved by 60, and a growth of more than 30 is enough, as the window manager settles
  // the exact width.
  EXPECT_TRUE(waitUntil([&] { return window->width() > before + 30; }, 5000)) << window->width();

  window->showMaximized();
  // Waits for the resize widget's own view of the state, because that is what its edges depend on.
  ASSERT_TRUE(waitUntil([&] { return resize->isWindowMaximized(); }, 5000));
  EXPECT_TRUE(resize->enabledEdges().isEmpty());
  EXPECT_EQ(resize->edgesAt(QPoint(resize->width() - 2, 200)), Qt::Edges());
  window->showNormal();
  ASSERT_TRUE(waitUntil([&] { return !resize->isWindowMaximized(); }, 5000));
  EXPECT_EQ(resize->enabledEdges().size(), 8);
}

TEST_F(Focus, AFieldLosesTheFocusWhenTheWindowLosesTheSystemFocus) {
  showWindow();
  auto* field = new QLineEdit(window.get());
  field->setGeometry(20, 20, 200, 30);
  field->show();
  field->setFocus();
  ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }, 3000));
  QWidget other;
  other.setWindowTitle(u"other"_s);
  other.resize(200, 100);
  // The first window ends at x = 200 + 640 = 840, so the two do not overlap.
  other.move(900, 150);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, 15000));
  auto switchAway = [&] {
    other.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return other.isActiveWindow(); }, 5000));
    settle();
  };
  // Without the listener the window keeps the field as its focus for when it comes back.
  switchAway();
  // focusWidget() is the focus the window remembers while it is inactive. hasFocus() would be
  // false here with or without the listener and could not tell the two apart.
  EXPECT_EQ(window->focusWidget(), field);
  // Brings the field back into focus first, so that the second switch starts from the same state
  // as the first.
  window->activateWindow();
  ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow() && field->hasFocus(); }, 5000));

  new WindowManagerListener(window.get());
  switchAway();
  EXPECT_EQ(window->focusWidget(), nullptr) << "the field gave the focus up when the window lost it";
}

TEST_F(DialogTitleBar, DoubleClickKeepsTheSizeAndOnlyCloseShows) {
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  // A line edit serves as the title row; the bar takes it over.
  auto* bar = new CustomDialogTitleBar({.title = new QLineEdit(u"Title"_s), .windowId = 3}, window.get());
  layout->addWidget(bar);
  layout->addStretch(1);
  showWindow({480, 320});
  EXPECT_EQ(bar->height(), CustomDialogTitleBar::kHeight);
  EXPECT_EQ(bar->buttons()->tooltips(), QStringList{l10n().close()});
  const QSize before = window->size();
  // The middle of the bar, which is 480 wide and 52 high.
  movePointer(bar->mapToGlobal(QPoint(240, 26)));
  settle();
  // Two real clicks 80 ms apart make a double click. They pass through the window manager as a
  // user's would, so a reaction on its side would show as well.
  xdotool({u"click"_s, u"--repeat"_s, u"2"_s, u"--delay"_s, u"80"_s, u"1"_s});
  settle(500);
  EXPECT_EQ(window->size(), before);
  EXPECT_FALSE(window->isMaximized());
}

// The title bar of the web sub-windows: the logo and the title on the left, minimise and close on
// the right; without a close callback its close button closes the window.
TEST_F(SubWindowTitleBar, WithoutACloseCallbackTheCloseButtonClosesItsWindow) {
  // Set before the bar is made, because the constructor loads the logo.
  qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new CustomTitleBar({.title = l10n().accountCtrledRules(), .windowId = 3}, window.get());
  layout->addWidget(bar);
  layout->addStretch(1);
  showWindow({480, 320});
  EXPECT_EQ(bar->height(), CustomTitleBar::kHeight);
  EXPECT_EQ(bar->width(), 480);
  EXPECT_EQ(bar->buttons()->tooltips(), (QStringList{l10n().minimize(), l10n().close()}));
  ASSERT_FALSE(bar->logo()->pixmap().isNull()) << "assets/images/logo_32x32.png";
  EXPECT_EQ(bar->logo()->size(), QSize(32, 32));
  EXPECT_EQ(bar->logo()->x(), 0);
  EXPECT_EQ(bar->titleLabel()->text(), l10n().accountCtrledRules());
  EXPECT_EQ(bar->titleLabel()->font().pixelSize(), 12);
  // The drag area fills what the buttons leave.
  EXPECT_EQ(bar->dragArea()->width() + bar->buttons()->width(), bar->width());
  PexaIconButton* close = bar->buttons()->button(Button::close);
  ASSERT_NE(close, nullptr);
  QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
  // Closing only hides the window; the fixture still owns it and deletes it in TearDown().
  EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }, 5000));
}

TEST_F(SubWindowTitleBar, ACloseCallbackTakesTheCloseAndMaximiseShowsWhenAsked) {
  int closes = 0;
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new CustomTitleBar(
      {.title = l10n().addAccount(), .windowId = 4, .showMaximize = true, .onClose = [&closes] { ++closes; }},
      window.get());
  layout->addWidget(bar);
  layout->addStretch(1);
  showWindow({480, 320});
  EXPECT_EQ(bar->buttons()->tooltips(), (QStringList{l10n().minimize(), l10n().maximize(), l10n().close()}));
  PexaIconButton* close = bar->buttons()->button(Button::close);
  ASSERT_NE(close, nullptr);
  QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
  settle();
  EXPECT_EQ(closes, 1);
  // With a callback the tap ends there, and whether the window closes is left to the caller.
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
