// The connect success page with its dialog, through the real router, and the bind progress ring.
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <memory>

#include "await_task.h"
#include "button/pexa_button.h"
#include "connecting/connecting_progress_percent_widget.h"
#include "dialog/app_alert_dialog_footer.h"
#include "input/pexa_input.h"
#include "kit/kit_text.h"
#include "kit_test_support.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_navigator.h"
#include "pexa_root_router.h"
#include "pexa_router.h"
#include "pexa_router_delegate.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "scan_code_bind_progress_widget.h"
#include "smart_add_recording_services.h"
#include "smart_device_connect_success_page.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using smart_add_test::RecordingServices;

namespace {

// Puts the page into a working router above a first page, while RecordingServices takes the place
// of the outside world and logs the calls made to it. Tests drive the page through clicks or
// callbacks and then compare that log.
class ConnectSuccessTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // Must come before a page acts, since the page asks SmartAddServices::instance() at each call.
    SmartAddServices::install(services);
    RouterKitBridge::install();
    root()->resize(480, 760);
    auto* layout = new QVBoxLayout(root());
    layout->setContentsMargins(0, 0, 0, 0);
    delegate = new PexaRouterDelegate({router_test::page(u"/first"_s)}, u"successTest"_s, root());
    layout->addWidget(delegate->build(root()));
    PexaRootRouter::install(root(), delegate);
    showRoot();
  }
  void TearDown() override {
    // Puts the default services back, so the recorder does not reach into the next test.
    SmartAddServices::install(nullptr);
    KitTest::TearDown();
  }
  // The page pushed over the first page; `answers` are the finish action's answers, in order.
  SmartDeviceConnectSuccessPage* open(const QString& name, const QString& sn, QList<bool> answers = {},
                                      std::optional<QString> image = std::nullopt) {
    // The finish action is a copyable std::function, so the answers sit in a shared list that its
    // copies use up together.
    auto remaining = std::make_shared<QList<bool>>(std::move(answers));
    // Points at the fixture's own list, which therefore has to outlive the page.
    auto* names = &finished;
    auto page = std::make_shared<PexaMaterialPage>(
        [=](QWidget* parent) -> QWidget* {
          return new SmartDeviceConnectSuccessPage(
              name, sn,
              [remaining, names](QString entered) -> QCoro::Task<bool> {
                *names << entered;
                // Once the answers run out the action says no: with {false, true} the second tap
                // opens the dialog and a third would not.
                co_return remaining->isEmpty() ? false : remaining->takeFirst();
              },
              image, parent);
        },
        u"/success"_s);
    // The push resolves when the page leaves, so awaiting it here would block; settling is enough
    // for the page to be built.
    QCoro::Task<QVariant> pushing = delegate->push(page);
    Q_UNUSED(pushing);
    router_test::settle();
    return root()->findChild<SmartDeviceConnectSuccessPage*>();
  }
  QList<ConfigureSuccessDialog*> dialogs() const { return root()->findChildren<ConfigureSuccessDialog*>(); }
  QStringList pageNames() const { return router_test::names(delegate->getPages()); }

  // The expected texts below are English, so the locale is fixed for the whole fixture.
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
  PexaRouterDelegate* delegate = nullptr;
  QStringList finished;
};

// Gathers the texts of the labels at any depth below the widget, the widget itself excluded.
QStringList textsOf(const QWidget* widget) {
  QStringList shown;
  for (const vn::kit::KitText* text : widget->findChildren<vn::kit::KitText*>()) shown << text->options().text;
  return shown;
}

TEST_F(ConnectSuccessTest, TheNameFieldHoldsTheNameUpToThirtyCharactersAndDoneIsInertWhileItIsEmpty) {
  SmartDeviceConnectSuccessPage* page = open(QString(), QString());
  ASSERT_NE(page, nullptr);
  const QStringList shown = textsOf(page);
  EXPECT_TRUE(shown.contains(u"Hardware added successfully"_s));
  EXPECT_TRUE(shown.contains(u"SN:"_s)) << "an empty serial number shows the label alone";
  EXPECT_TRUE(shown.contains(u"Please set hardware name"_s));
  EXPECT_FALSE(page->hasName());
  // The name is empty, so the click must not reach the finish action, which would add an entry to
  // `finished`.
  click(page->finishButton());
  router_test::settle();
  EXPECT_TRUE(finished.isEmpty());
  QLineEdit* editor = page->nameField()->lineEdit();
  ASSERT_NE(editor, nullptr);
  editor->setFocus();
  // 33 characters are typed and 30 are kept: the final XYZ is dropped.
  QTest::keyClicks(editor, u"0123456789abcdefghij0123456789XYZ"_s);
  EXPECT_EQ(page->nameField()->text(), u"0123456789abcdefghij0123456789"_s);
  EXPECT_TRUE(page->hasName());
  page->onClear();
  EXPECT_FALSE(page->hasName());
  EXPECT_TRUE(page->nameField()->text().isEmpty());
}

TEST_F(ConnectSuccessTest, DoneHandsTheNameOverAndAYesShowsOneDialogWhoseLaterReturnsToTheFirstPage) {
  SmartDeviceConnectSuccessPage* page = open(u"Smart socketJ7"_s, u"J7AB00007101"_s, {true, true});
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(textsOf(page).contains(u"SN:J7AB00007101"_s));
  EXPECT_EQ(page->nameField()->text(), u"Smart socketJ7"_s);
  // A double tap whose answers both say yes shows one dialog.
  click(page->finishButton());
  // The second click comes before the dialog is expected, so it runs the finish action again and
  // uses up the second yes.
  click(page->finishButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return !dialogs().isEmpty(); }, 2000));
  router_test::settle();
  // Two entries show that both taps got through to the action; the second was stopped later, at
  // the page's dialog flag.
  EXPECT_EQ(finished, (QStringList{u"Smart socketJ7"_s, u"Smart socketJ7"_s}));
  EXPECT_EQ(dialogs().size(), 1);
  EXPECT_TRUE(page->dialogShowing());
  ConfigureSuccessDialog* dialog = dialogs().first();
  EXPECT_EQ(dialog->image(), u"assets/images/img_bind_to_power_on.png"_s);
  const QStringList shown = textsOf(dialog);
  EXPECT_TRUE(shown.contains(u"Hardware name set"_s));
  EXPECT_TRUE(shown.contains(u"Bind device for gentle remote power-on"_s));
  EXPECT_EQ(dialog->footer()->options().cancelText, u"Later"_s);
  EXPECT_EQ(dialog->footer()->options().sureText, u"Bind now"_s);

  // The system back action leaves the dialog open.
  PexaNavigator* navigator = PexaNavigator::of(dialog);
  ASSERT_NE(navigator, nullptr);
  // The request meets the dialog's scope, which answers false. The empty log afterwards also shows
  // that the page's own back callback, which would refresh, did not run.
  navigator->maybePop();
  router_test::settle();
  EXPECT_EQ(dialogs().size(), 1);
  EXPECT_TRUE(services->calls.isEmpty());

  // Set while the dialog is already open: the state is read when Later is chosen, not when the
  // dialog appears.
  services->online = false;
  dialog->footer()->options().cancelCallback();
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialogs().isEmpty(); }, 2000));
  EXPECT_EQ(services->calls, (QStringList{u"popUntilFirst"_s, u"refresh"_s})) << "an offline device: one refresh";
  // The flag falls only after the dialog's task has resolved, so it is checked once the dialog has
  // gone.
  EXPECT_FALSE(page->dialogShowing());
}

TEST_F(ConnectSuccessTest, BindNowOpensTheDeviceAndANoChangesNothingAndBackRefreshesTheList) {
  SmartDeviceConnectSuccessPage* page = open(u"H6"_s, u"H6SC00007102"_s, {false, true}, u"assets/images/x.png"_s);
  ASSERT_NE(page, nullptr);
  // Uses up the first answer, a no: the name is handed over but no dialog follows.
  click(page->finishButton());
  router_test::settle();
  EXPECT_TRUE(dialogs().isEmpty());
  click(page->finishButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return !dialogs().isEmpty(); }, 2000));
  // An image given to the page takes the place of the card's default one.
  EXPECT_EQ(dialogs().first()->image(), u"assets/images/x.png"_s);
  services->online = true;
  dialogs().first()->footer()->options().sureCallback();
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialogs().isEmpty(); }, 2000));
  // The one entry shows that binding neither refreshes the list nor closes pages by itself.
  EXPECT_EQ(services->calls, QStringList{u"detail H6SC00007102"_s});
  services->calls.clear();
  click(page->backButton());
  router_test::settle();
  // The order matters: the arrow starts the reload before it pops.
  EXPECT_EQ(services->calls, (QStringList{u"refresh"_s, u"pop"_s}));
  // The system back action refreshes the list before the page goes.
  services->calls.clear();
  PexaNavigator::of(page)->maybePop();
  router_test::settle();
  advance(1000);
  router_test::settle();
  // No "pop" is logged here, because the system back action goes through the navigator and not
  // through the services.
  EXPECT_EQ(services->calls, QStringList{u"refresh"_s});
}

TEST_F(ConnectSuccessTest, TheRingsPainterDrawsTheTrackAloneAtZeroHalfARingAtFiftyAndAFullRingAbove) {
  auto paint = [](double progress) {
    _HardwareBindCircularProgressPainter painter;
    painter.progress = progress;
    // Track and glow are made transparent, so any colour found on the ring comes from the progress
    // arc.
    painter.trackColor = QColor(0, 0, 0, 0);
    painter.glowColor = QColor(0, 0, 0, 0);
    QImage image(166, 166, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter canvas(&image);
    painter.paint(canvas, QSizeF(166, 166));
    return image;
  };
  // Points on the ring: right (a quarter), bottom (half), left (three quarters).
  const double r = (166 - 10) / 2.0;
  auto blue = [&](const QImage& image, double degreesFromTop) {
    const double a = degreesFromTop * std::numbers::pi / 180;
    const QRgb pixel = image.pixel(int(83 + r * std::sin(a)), int(83 - r * std::cos(a)));
    // White has full blue as well, so the limit on red is what tells the arc from the background.
    return qBlue(pixel) > 200 && qRed(pixel) < 180;
  };
  const QImage none = paint(0);
  EXPECT_FALSE(blue(none, 90) || blue(none, 180) || blue(none, 270));
  const QImage half = paint(0.5);
  EXPECT_TRUE(blue(half, 90));
  // Sampled at 170 degrees and not 180, where the half arc ends and the pixel would depend on its
  // edge.
  EXPECT_TRUE(blue(half, 170));
  EXPECT_FALSE(blue(half, 270)) << "half a ring runs clockwise from the top";
  const QImage full = paint(1.0);
  EXPECT_TRUE(blue(full, 90) && blue(full, 180) && blue(full, 270));
  // The ring keeps the percent it was given, 150, while the painter's progress is held at 1.0.
  HardwareBindCircularProgressRing over(150);
  EXPECT_DOUBLE_EQ(over.painter().progress, 1.0);
  EXPECT_EQ(over.percent(), 150);
  // rgb() leaves the alpha out, so the opacity is checked on its own in the next line.
  EXPECT_EQ(over.painter().trackColor.rgb(), QColor(0xFF3773F5).rgb());
  EXPECT_NEAR(over.painter().trackColor.alphaF(), 0.15, 0.001);
  EXPECT_NEAR(over.painter().glowColor.alphaF(), 0.08, 0.001) << "the light look's glow";

  _HardwareBindCircularProgressPainter a;
  // Each case starts again from an equal copy and changes one field, so a result can be traced to
  // that field.
  _HardwareBindCircularProgressPainter b = a;
  EXPECT_FALSE(b.shouldRepaint(a));
  b.progress = 0.5;
  EXPECT_TRUE(b.shouldRepaint(a));
  b = a;
  b.glowColor = Qt::red;
  EXPECT_TRUE(b.shouldRepaint(a));
  b = a;
  b.progress = std::nan("");
  EXPECT_TRUE(b.shouldRepaint(b)) << "a value that is not a number is always new";
  b = a;
  b.gradientEndColor = Qt::red;
  // A change of the gradient's end colour alone does not ask for a repaint.
  EXPECT_FALSE(b.shouldRepaint(a));
}

TEST_F(ConnectSuccessTest, TheRingCountsEvery250MsToEightyThenSlowsDownAndHoldsNinetyNine) {
  // The widget lives on the stack with root() as its parent; it is destroyed first, at the end of
  // the test, and takes itself off the parent's list.
  ScanCodeBindProgressWidget progress(std::chrono::seconds(60), root());
  ConnectingProgressPercentWidget* percent = progress.percentWidget();
  EXPECT_EQ(percent->calculateDelay(0), 250);
  EXPECT_EQ(percent->calculateDelay(79), 250);
  EXPECT_EQ(percent->calculateDelay(80), 210);
  EXPECT_EQ(percent->calculateDelay(98), 4000);
  EXPECT_TRUE(textsOf(&progress).contains(u"Adding device..."_s));
  // 40 steps of 250 ms make 10 seconds and 40 percent; the ring has to show the same number as the
  // label.
  advance(250 * 40);
  EXPECT_EQ(percent->percent(), 40);
  auto* ring = progress.findChild<HardwareBindCircularProgressRing*>();
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->percent(), 40);
  // That makes 80 seconds in all, beyond the 60 the widget was given, and the count still stops
  // short of 100.
  advance(70000);
  EXPECT_EQ(percent->percent(), 99);
  // Another minute changes nothing: 99 is a hold, not a slow step on the way to 100.
  advance(60000);
  EXPECT_EQ(percent->percent(), 99);
}

}  // namespace
