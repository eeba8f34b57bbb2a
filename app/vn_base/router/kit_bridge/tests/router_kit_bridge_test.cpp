// The kit's dialogs, sheets and pages shown by the app's router: what the caller waiting on a
// dialog or sheet gets back, what pages removed under a dialog give their callers, how the kit's
// options reach the router, and calls from outside any router.

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <functional>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "dialog/modify_value_dialog.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "dialog/pexa_alert_dialog_header.h"
#include "kit/kit_router.h"
#include "kit_test_support.h"
#include "l10n.h"
#include "pexa_custom_page.h"
#include "pexa_material_page.h"
#include "pexa_navigator.h"
#include "pexa_router.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "router_dialog.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "stand_by_alert_dialog.h"
#include "theme_config.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using router_test::names;
using router_test::page;
using router_test::settle;
using router_test::watch;

// Turns a task without a value into a probe that a test can poll. The lambda captures nothing and
// takes the task and the probe as parameters, because a coroutine copies its parameters into its
// own frame, while captures would vanish with the temporary lambda at the end of this statement.
std::shared_ptr<router_test::ResultProbe> watchVoid(QCoro::Task<> task) {
  auto probe = std::make_shared<router_test::ResultProbe>();
  [](QCoro::Task<> result, std::shared_ptr<router_test::ResultProbe> into) -> QCoro::Task<> {
    co_await std::move(result);
    // Reached only when the awaited task has finished, so a caller that is still waiting shows as
    // done == false.
    into->done = true;
  }(std::move(task), probe);
  return probe;
}

// The fixed size keeps the card well away from the window's edges, where the tests click to hit
// the barrier. The object name is how the tests find it again.
QWidget* kitCard(QWidget* context) {
  auto* label = new QLabel(u"dialog body"_s, context);
  label->setObjectName(u"card"_s);
  label->setFixedSize(200, 100);
  return label;
}

// A shown window whose whole area is a root delegate, with the kit installed on the router, as an
// engine has them after start-up; the clock is the kit test's manual one.
class RouterKitBridgeTest : public vn::kit::test::KitTest {
 public:
  // The kit is installed before any dialog is opened, so its routes are the ones used. The window
  // is 800 by 600 without margins, which the click points and the sheet's rectangle below rely on.
  void SetUp() override {
    KitTest::SetUp();
    PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
    PexaRouterDelegate::clearEngineCallbacks();
    RouterKitBridge::install();
    root()->resize(800, 600);
    auto* layout = new QVBoxLayout(root());
    layout->setContentsMargins(0, 0, 0, 0);
    delegate = new PexaRouterDelegate({page(u"/root"_s)}, u"rootDelegate"_s, root());
    layout->addWidget(delegate->build(root()));
    showRoot();
    // Time moves past the open lock here, so the first dialog of a test is not refused.
    passLock();
    base = root()->findChild<QLabel*>(u"/root"_s);
    ASSERT_NE(base, nullptr);
  }
  // The callbacks are shared by the whole process, so they are cleared again for whatever test
  // runs next.
  void TearDown() override {
    PexaRouterDelegate::clearEngineCallbacks();
    KitTest::TearDown();
  }

  // Transitions and the open lock run out.
  void passLock() {
    // One millisecond more than the lock, so the clock stands past its end and not on it.
    advance(PexaRouterDelegate::kOpenLockMs + 1);
    settle();
  }
  // The widget of the route that shows the last page in the stack. It needs a stack that is not
  // empty, and a delegate whose context is a PexaNavigator.
  QWidget* topRoute() const {
    auto* navigator = qobject_cast<PexaNavigator*>(delegate->context());
    return navigator->widgetFor(*delegate->getPages().last());
  }
  // A click as the window system delivers it: to whatever lies under the point.
  void clickAt(QPoint position) {
    // The click goes to the native window and not to a widget, so Qt does the hit test. Sent
    // straight to a widget, it would go past a barrier lying above it.
    QTest::mouseClick(root()->windowHandle(), Qt::LeftButton, {}, position);
    settle();
  }
  // Null when no alert is in the window, which is how a test sees that the card has gone.
  PexaAlertDialog* alert() const { return root()->findChild<PexaAlertDialog*>(); }

  PexaRouterDelegate* delegate = nullptr;
  QLabel* base = nullptr;
};

// The sure button closes the dialog itself, by popping with "deleted"; that value is what the
// waiting caller should receive.
RouterDialog::ModalDialogOptions deleteHost() {
  RouterDialog::ModalDialogOptions options;
  options.title = u"Delete host"_s;
  options.content = u"The host leaves every group."_s;
  options.cancelText = u"Cancel"_s;
  options.sureText = u"Delete"_s;
  options.sureCallback = [](QWidget* context) { vn::kit::popKitRoute(context, u"deleted"_s); };
  return options;
}

// Runs the same dialog through three ways of closing. Each case opens its own dialog and must
// leave the root page alone, as the next one starts from there.
TEST_F(RouterKitBridgeTest, AlertDialogResumesItsCallerWithWhatClosedIt) {
  struct Case {
    const char* how;
    // Gets the fixture as well as the dialog, because the barrier case has to click in the window
    // and move the clock.
    std::function<void(RouterKitBridgeTest&, PexaAlertDialog*)> close;
    QVariant expected;
  };
  const Case cases[] = {
      {"sure button pops with a value",
       [](RouterKitBridgeTest&, PexaAlertDialog* dialog) {
         click(qobject_cast<PexaAlertDialogFooter*>(dialog->footer())->sureButton());
       },
       u"deleted"_s},
      {"close glyph pops with none",
       [](RouterKitBridgeTest&, PexaAlertDialog* dialog) {
         click(qobject_cast<PexaAlertDialogHeader*>(dialog->header())->closeButton());
       },
       QVariant()},
      {"barrier tap after the lock pops with none",
       [](RouterKitBridgeTest& test, PexaAlertDialog*) {
         // The point is at the left edge, outside the card. The same tap is made twice: within the
         // lock it must leave the dialog open, and after passLock() it must close it.
         test.clickAt(QPoint(20, 300));
         // A failed ASSERT in a lambda leaves only the lambda, so the loop body below still runs
         // its own checks.
         ASSERT_TRUE(PexaRouter::isContainsNamed(test.base, u"/dialog"_s)) << "a back request within the lock";
         test.passLock();
         test.clickAt(QPoint(20, 300));
       },
       QVariant()},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.how);
    auto result = watch(RouterDialog::showModalDialog(base, deleteHost()));
    settle();
    ASSERT_NE(alert(), nullptr) << "the kit's alert card";
    // The stand-by card would mean that the router had fallen back to its own dialog and not used
    // the kit's.
    EXPECT_EQ(root()->findChild<StandByAlertDialog*>(), nullptr);
    EXPECT_EQ(names(delegate->getPages()), (QStringList{u"/root"_s, u"/dialog"_s}));
    EXPECT_STREQ(topRoute()->metaObject()->className(), "vn::kit::ModalBarrier");
    EXPECT_EQ(alert()->options().title, u"Delete host"_s);
    EXPECT_EQ(alert()->options().content, u"The host leaves every group."_s);
    // Checked before closing, so that done becoming true below can only come from the way this
    // case closes the dialog.
    EXPECT_FALSE(result->done);

    item.close(*this, alert());
    EXPECT_TRUE(vn::test::waitUntil([&] { return result->done; }, 2000));
    // For the two cases without a value both sides are invalid QVariants, which compare equal.
    EXPECT_EQ(result->value, item.expected);
    EXPECT_EQ(names(delegate->getPages()), QStringList{u"/root"_s});
    // The page leaves the list at once, but the card stays for its exit transition. Running the
    // clock on removes it and also frees the lock for the next case.
    passLock();
    EXPECT_EQ(alert(), nullptr) << "the card left with its page";
  }
}

// Sets options away from what deleteHost() gives and reads them back from the card, then checks
// that two of them show in the widgets too.
TEST_F(RouterKitBridgeTest, TheStandardDialogsValuesReachTheKitsCard) {
  RouterDialog::ModalDialogOptions options = deleteHost();
  options.showSureBtn = false;
  options.showCloseButton = false;
  options.width = 360;
  options.bgColor = QColor(Qt::yellow);
  options.showDontRemind = true;
  options.dontRemindText = u"Do not ask again"_s;
  options.dontRemindValue = true;
  QList<bool> reminded;
  // The callback holds the list by reference, so it may run only while this test's body does.
  options.onDontRemindChanged = [&reminded](bool value) { reminded << value; };
  // Made without a parent; the card has to take it in, which the isAncestorOf check below proves.
  auto* body = new QLabel(u"body"_s);
  options.bodyWidget = body;
  watch(RouterDialog::showModalDialog(base, std::move(options)));
  settle();
  ASSERT_NE(alert(), nullptr);
  const PexaAlertDialog::Options& shown = alert()->options();
  EXPECT_FALSE(shown.showSureBtn);
  EXPECT_FALSE(shown.showCloseButton);
  EXPECT_EQ(shown.width, 360.0);
  EXPECT_EQ(shown.bgColor, QColor(Qt::yellow));
  EXPECT_TRUE(shown.showDontRemind && shown.dontRemindValue);
  EXPECT_EQ(shown.dontRemindText, u"Do not ask again"_s);
  EXPECT_EQ(shown.bodyWidget, body);
  EXPECT_TRUE(alert()->isAncestorOf(body)) << "the caller's body widget is in the card";
  // The test sets none of these three, so this checks the values the options have by default.
  EXPECT_TRUE(shown.isRouterMode && shown.showHeader && shown.showFooter);
  // Called directly on the card's options, to show that the caller's own callback arrived and not
  // just its flag.
  shown.onDontRemindChanged(false);
  EXPECT_EQ(reminded, QList<bool>{false});

  auto* footer = qobject_cast<PexaAlertDialogFooter*>(alert()->footer());
  ASSERT_NE(footer, nullptr);
  // The card may either make no confirm button or hide it; both count as switched off.
  EXPECT_TRUE(footer->sureButton() == nullptr || !footer->sureButton()->isVisibleTo(root()))
      << "the confirm button's flag is off";
  ASSERT_NE(footer->cancelButton(), nullptr);
  EXPECT_TRUE(footer->cancelButton()->isVisibleTo(root()));
}

// Checks the sheet's place and its barrier's colour, then that the value popped from inside
// reaches the caller.
TEST_F(RouterKitBridgeTest, BottomSheetResumesItsCallerWithThePoppedValue) {
  RouterDialog::BottomSheetOptions options;
  options.constraints = PexaBoxConstraints{.maxWidth = 400};
  QPointer<QPushButton> pick;
  auto result = watch(RouterDialog::showModalBottomSheet(
      QColor(Qt::white),
      [&pick](QWidget* context) -> QWidget* {
        pick = new QPushButton(u"Pick"_s, context);
        pick->setFixedHeight(120);
        // The button is also the connection's context object, so the connection ends with it. The
        // pop starts from a widget inside the sheet and carries 42.
        QObject::connect(pick, &QPushButton::clicked, pick, [&pick] { PexaRouter::pop(pick, false, 42); });
        return pick;
      },
      base, options));
  settle();
  ASSERT_TRUE(pick);
  EXPECT_EQ(names(delegate->getPages()), (QStringList{u"/root"_s, u"/modalBottomSheet"_s}));
  EXPECT_STREQ(topRoute()->metaObject()->className(), "vn::kit::ModalBarrier");
  // The kit's sheet: at the bottom edge, centred at the page's width limit, over its own barrier.
  const QRect sheet(pick->parentWidget()->mapTo(root(), QPoint(0, 0)), pick->parentWidget()->size());
  // With a limit of 400 in a window 800 wide, the left edge is (800 - 400) / 2 = 200. The button's
  // height of 120 puts the top at 600 - 120 = 480.
  EXPECT_EQ(sheet, QRect(200, 600 - 120, 400, 120));
  // The barrier is black with alpha 0x8A, 138 of 255, so the expected pixel is the page's own
  // colour darkened by about 54 percent.
  EXPECT_RGB(pixel(root(), QPoint(20, 20)), vn::kit::test::over(QColor::fromRgba(0x8A000000), pixel(base, {20, 20})));

  click(pick);
  EXPECT_TRUE(vn::test::waitUntil([&] { return result->done; }, 2000));
  EXPECT_EQ(result->value, 42);
  EXPECT_EQ(names(delegate->getPages()), QStringList{u"/root"_s});
}

// Each case starts with the stack /root, /detail, /dialog and removes /detail in another way. Its
// caller must be resumed without a value, whether or not the dialog above survives.
TEST_F(RouterKitBridgeTest, PagesRemovedUnderAnOpenDialogResumeTheirCallersWithNone) {
  struct Case {
    const char* how;
    std::function<void(PexaRouterDelegate*)> remove;
    QStringList left;
    bool dialogStays;
  };
  const auto isRoot = [](const PexaBasePage& item) { return item.name() == u"/root"_s; };
  const Case cases[] = {
      {"removeWhereNamed", [](PexaRouterDelegate* d) { d->removeWhereNamed(u"/detail"_s); },
       {u"/root"_s, u"/dialog"_s}, true},
      {"popUtil", [isRoot](PexaRouterDelegate* d) { d->popUtil(isRoot); }, {u"/root"_s}, false},
      {"pushAndRemoveUntil", [isRoot](PexaRouterDelegate* d) { watch(d->pushAndRemoveUntil(page(u"/next"_s), isRoot)); },
       {u"/root"_s, u"/next"_s}, false},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.how);
    auto detail = watch(delegate->push(page(u"/detail"_s)));
    // Lets the page finish its entry and the lock run out, so that the dialog can open over it.
    passLock();
    // A QPointer turns null when the widget is deleted, which tells a page still leaving from one
    // that has gone.
    QPointer<QWidget> detailLabel = root()->findChild<QLabel*>(u"/detail"_s);
    ASSERT_TRUE(detailLabel);
    auto dialog = watch(RouterDialog::showDialog(&kitCard, base));
    settle();
    ASSERT_NE(root()->findChild<QLabel*>(u"card"_s), nullptr);

    item.remove(delegate);
    EXPECT_TRUE(vn::test::waitUntil([&] { return detail->done; }, 2000)) << "the caller of the page is resumed";
    EXPECT_FALSE(detail->value.isValid());
    EXPECT_EQ(names(delegate->getPages()), item.left);
    settle();
    // With removeWhereNamed the dialog is still open, so its caller keeps waiting; the other two
    // take the dialog away with the page and resume both callers.
    EXPECT_EQ(dialog->done, !item.dialogStays);
    EXPECT_FALSE(dialog->value.isValid());
    // The kit's page route leaves through its exit transition, then the page goes.
    EXPECT_TRUE(detailLabel) << "still painting its exit";
    passLock();
    EXPECT_FALSE(detailLabel);

    // Back to the root page alone for the next case.
    delegate->popUtil(isRoot);
    // The dialog of the first case and the /next page of the third are leaving now; their
    // transitions and the lock must be over before another page is pushed.
    passLock();
    EXPECT_EQ(names(delegate->getPages()), QStringList{u"/root"_s});
  }
}

// Covers the top inset, the name, the lock and the dismissible flag, each seen through what the
// router then does.
TEST_F(RouterKitBridgeTest, KitDialogOptionsReachTheRouter) {
  auto* titleBar = new QPushButton(u"title"_s, base);
  titleBar->setGeometry(0, 0, 800, 32);
  titleBar->show();
  int titleClicks = 0;
  QObject::connect(titleBar, &QPushButton::clicked, [&titleClicks] { ++titleClicks; });

  auto result = watch(vn::kit::showKitDialog(&kitCard, base, {.barrierTopInset = 32, .name = u"/named"_s}));
  settle();
  EXPECT_TRUE(PexaRouter::isContainsNamed(base, u"/named"_s));
  auto second = watch(vn::kit::showKitDialog(&kitCard, base));
  // Opened while the lock still holds, the second call finishes at once and adds no page, so its
  // caller is not left waiting.
  EXPECT_TRUE(second->done) << "the kit's dialogs take the router's open lock";
  EXPECT_EQ(names(delegate->getPages()), (QStringList{u"/root"_s, u"/named"_s}));

  passLock();
  // At y = 10 the click is within the free 32 pixels and reaches the button. At y = 40 it meets
  // the barrier, which closes the dialog and keeps the click from the page.
  clickAt(QPoint(100, 10));
  EXPECT_EQ(titleClicks, 1) << "the strip above the barrier reaches the title bar";
  EXPECT_FALSE(result->done);
  clickAt(QPoint(100, 40));
  EXPECT_EQ(titleClicks, 1);
  EXPECT_TRUE(vn::test::waitUntil([&] { return result->done; }, 2000));
  EXPECT_FALSE(result->value.isValid());

  // Not dismissible: the barrier keeps it; the kit's pop closes it.
  passLock();
  auto kept = watch(vn::kit::showKitDialog(&kitCard, base, {.barrierDismissible = false, .useLock = false}));
  settle();
  clickAt(QPoint(20, 300));
  EXPECT_FALSE(kept->done);
  // The card serves as the context because it lies inside the dialog, so the pop applies to that
  // dialog.
  vn::kit::popKitRoute(root()->findChild<QLabel*>(u"card"_s), true);
  EXPECT_TRUE(vn::test::waitUntil([&] { return kept->done; }, 2000));
  EXPECT_EQ(kept->value, true);
}

TEST_F(RouterKitBridgeTest, ValueDialogsCancelClosesItsPage) {
  auto shown = watchVoid(showModifyValueDialog([](const QString&, auto) {}, base, u"pc-1"_s, u"Rename"_s, {}));
  settle();
  ASSERT_TRUE(PexaRouter::isContainsNamed(base, u"/dialog"_s));
  PexaButton* cancel = nullptr;
  for (PexaButton* button : root()->findChildren<PexaButton*>()) {
    // The button is found by its translated text, so the test does not depend on the language in
    // use.
    if (button->options().text == l10n().cancel()) cancel = button;
  }
  ASSERT_NE(cancel, nullptr);
  click(cancel);
  EXPECT_TRUE(vn::test::waitUntil([&] { return shown->done; }, 2000));
  EXPECT_FALSE(PexaRouter::isContainsNamed(base, u"/dialog"_s));
}

// With isRouterMode off the alert is a route of the navigator without a page: the navigator counts
// it, but the delegate's page list never changes.
TEST_F(RouterKitBridgeTest, AnAlertOutsideTheStacksClosesOnItsNavigator) {
  RouterDialog::ModalDialogOptions options = deleteHost();
  options.isRouterMode = false;
  auto result = watch(RouterDialog::showModalDialog(base, std::move(options)));
  settle();
  auto* navigator = qobject_cast<PexaNavigator*>(delegate->context());
  EXPECT_EQ(navigator->pagelessRouteCount(), 1);
  EXPECT_EQ(names(delegate->getPages()), QStringList{u"/root"_s});
  ASSERT_NE(alert(), nullptr);
  EXPECT_FALSE(alert()->options().isRouterMode);

  click(qobject_cast<PexaAlertDialogHeader*>(alert()->header())->closeButton());
  EXPECT_TRUE(vn::test::waitUntil([&] { return result->done; }, 2000));
  EXPECT_FALSE(result->value.isValid());
  EXPECT_EQ(navigator->pagelessRouteCount(), 0);
  EXPECT_EQ(names(delegate->getPages()), QStringList{u"/root"_s}) << "the stack below is untouched";
}

// Opening or popping from a widget that no router contains must neither fail nor leave a caller
// waiting.
TEST_F(RouterKitBridgeTest, CallsFromOutsideEveryRouterDoNothing) {
  RouterKitBridge::install();
  vn::kit::KitRouter* installed = vn::kit::KitRouter::instance();
  ASSERT_NE(installed, nullptr);
  RouterKitBridge::install();
  EXPECT_EQ(vn::kit::KitRouter::instance(), installed) << "a second install keeps the one router";

  QWidget lone;
  bool built = false;
  auto result = watch(vn::kit::showKitDialog(
      [&built](QWidget* context) {
        built = true;
        return kitCard(context);
      },
      &lone));
  settle();
  // The task ends although nothing was shown, and the builder never ran.
  EXPECT_TRUE(result->done);
  EXPECT_FALSE(built);
  // These four calls have no result to compare; the test passes them by getting through, with a
  // foreign widget and with null.
  vn::kit::popKitRoute(&lone, 1);
  vn::kit::maybePopKitNavigator(&lone);
  vn::kit::popKitRoute(nullptr);
  vn::kit::maybePopKitNavigator(nullptr);
  // A pop from inside the router with only the bottom page left keeps it.
  vn::kit::popKitRoute(base, 1);
  vn::kit::maybePopKitNavigator(base);
  settle();
  EXPECT_EQ(names(delegate->getPages()), QStringList{u"/root"_s});
  EXPECT_TRUE(base->isVisible());
}

}  // namespace

namespace {

// A page with its own transition: 300 ms in and out through the page's builder, the page below
// neither rebuilt nor shown while it covers it, and a tap anywhere never closing it.
TEST_F(RouterKitBridgeTest, ACustomPageRunsItsOwnTransitionBothWaysAndCoversThePageBelow) {
  QList<double> painted;
  int built = 0;
  auto custom = std::make_shared<PexaCustomPage>(
      [&built](QWidget* parent) -> QWidget* {
        ++built;
        auto* label = new QLabel(u"custom"_s, parent);
        label->setObjectName(u"custom"_s);
        return label;
      },
      [&painted](QPainter& painter, const QRect& area, const QPixmap& snapshot, double animation) {
        // Records the progress of each painted frame; the size of the list later shows when
        // painting stopped.
        painted << animation;
        painter.drawPixmap(area, snapshot);
      },
      u"/custom"_s);
  // Follows the page's label without owning it, so a label deleted and rebuilt under the custom
  // page would be noticed.
  QPointer<QLabel> below = base;
  const auto pushed = watch(PexaRouter::push(base, custom));
  settle();
  ASSERT_EQ(built, 1);
  // Half of the 300 ms. The bounds from 0.2 to 0.8 ask only for a value well inside the
  // transition, not for an exact one.
  advance(150);
  settle();
  ASSERT_FALSE(painted.isEmpty()) << "the way in runs the page's transition";
  EXPECT_GT(painted.last(), 0.2);
  EXPECT_LT(painted.last(), 0.8);
  // Brings the total to 301 ms, just past the end. Another 100 ms must then add no frame.
  advance(151);
  settle();
  const int frames = int(painted.size());
  advance(100);
  settle();
  EXPECT_EQ(painted.size(), frames) << "the transition ended after 300 ms";
  QLabel* shownCustom = root()->findChild<QLabel*>(u"custom"_s);
  ASSERT_NE(shownCustom, nullptr);
  EXPECT_TRUE(shownCustom->isVisible());
  // The tap below must fall after the lock, or its being ignored would prove nothing about the
  // page.
  passLock();
  // The page below keeps its widget, hidden, and is not built again.
  ASSERT_FALSE(below.isNull());
  EXPECT_FALSE(below->isVisible());
  clickAt(QPoint(5, 5));
  EXPECT_EQ(names(delegate->getPages()), (QStringList{u"/root"_s, u"/custom"_s}));
  PexaRouter::pop(root()->findChild<QLabel*>(u"custom"_s));
  settle();
  advance(150);
  settle();
  // The list drops the page as soon as it is popped, while its exit is only half way through.
  EXPECT_EQ(names(delegate->getPages()), QStringList{u"/root"_s});
  advance(151);
  settle();
  advance(300);
  settle();
  EXPECT_TRUE(vn::test::waitUntil([&] { return pushed->done; }, 2000));
  EXPECT_EQ(names(delegate->getPages()), QStringList{u"/root"_s});
  EXPECT_EQ(built, 1);
  EXPECT_TRUE(below->isVisible());
}

}  // namespace
