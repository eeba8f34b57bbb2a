// Dialogs and sheets as router pages: the open lock, the barrier and its top inset, the standard
// alert's values, the install points for the kit's routes, and the toolkit's own mode.

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "pexa_route.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "router_test_support.h"

using namespace Qt::Literals::StringLiterals;
using router_test::names;
using router_test::settle;
using router_test::watch;

namespace {

// Exercises dialogs, alerts and bottom sheets in a real window, with a delegate whose stack starts
// at "/root". A test opens something from `base`, and `watch` records whether the returned result
// is done and with what value. The checks then compare that result with the delegate's page names
// and the widgets found in the window. Steps that depend on the open lock move `clock` by hand, so
// a request made before `clock->advance(300)` counts as coming within the lock.
QWidget* card(QWidget* context, const QString& name = u"card"_s) {
  auto* label = new QLabel(u"dialog body"_s, context);
  label->setObjectName(name);
  label->setFixedSize(200, 100);
  return label;
}

// Puts a button over the top 32 pixels of the root page, so a test can tell from `titleBarClicks`
// whether a press passed the barrier or was stopped by it.
class RouterDialogTest : public router_test::RouterTest {
 protected:
  void SetUp() override {
    RouterTest::SetUp();
    delegate = makeDelegate({u"/root"_s});
    base = shown(delegate, *delegate->getPages().first());
    titleBarButton = new QPushButton(u"title"_s, base);
    titleBarButton->setGeometry(0, 0, 800, 32);
    titleBarButton->show();
    QObject::connect(titleBarButton, &QPushButton::clicked, [this] { ++titleBarClicks; });
  }
  void TearDown() override {
    // Both installs outlive a single test, and the installed lambdas capture locals of the test
    // body by reference. Without this reset a later test would call into variables that no longer
    // exist.
    RouterDialog::installAlertDialog({});
    PexaRouteFactories::installDialogRoute({});
    RouterTest::TearDown();
  }
  // Looks up the last page at the time of the call, so after a dialog closes it gives the page
  // below. Keep the returned pointer no longer than the dialog is open.
  QWidget* top() { return shown(delegate, *delegate->getPages().last()); }
  // A click as the window system delivers it: to whatever child lies under the point.
  void clickAt(QPoint position) {
    // The event goes to the window handle, so Qt does its own hit testing. Sent straight to a
    // widget, it would arrive even with a barrier lying over that widget.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, position);
    settle();
  }

  PexaRouterDelegate* delegate = nullptr;
  QWidget* base = nullptr;
  QPushButton* titleBarButton = nullptr;
  int titleBarClicks = 0;
};

TEST_F(RouterDialogTest, TwoDialogsWithin300MillisecondsShowOne) {
  auto first = watch(RouterDialog::showDialog([](QWidget* c) { return card(c); }, base));
  auto second = watch(RouterDialog::showDialog([](QWidget* c) { return card(c, u"second"_s); }, base));
  // The clock has not moved since the first dialog, so this one is refused: its result is done at
  // once with an invalid value, the same outcome as a dialog closed without an answer.
  EXPECT_TRUE(second->done);
  EXPECT_FALSE(second->value.isValid());
  EXPECT_EQ(names(delegate->getPages()), (QStringList{u"/root"_s, u"/dialog"_s}));
  EXPECT_EQ(window->findChild<QLabel*>(u"second"_s), nullptr);
  EXPECT_TRUE(PexaRouter::isContainsNamed(base, u"/dialog"_s));

  // Exactly 300 already lies outside the lock. The third dialog is then stacked on the first under
  // the same name, and both results stay open.
  clock->advance(300);
  auto third = watch(RouterDialog::showDialog([](QWidget* c) { return card(c, u"third"_s); }, base));
  EXPECT_EQ(names(delegate->getPages()), (QStringList{u"/root"_s, u"/dialog"_s, u"/dialog"_s}));
  EXPECT_FALSE(third->done);
  EXPECT_FALSE(first->done);
}

TEST_F(RouterDialogTest, HideDialogClosesALockedDialogThatABackRequestCannot) {
  auto result = watch(RouterDialog::showDialog([](QWidget* c) { return card(c); }, base));
  // The key goes to the label inside the dialog, so the request has to travel up from the focused
  // content before the dialog can handle or refuse it.
  QTest::keyClick(top()->findChild<QLabel*>(u"card"_s), Qt::Key_Back);
  settle();
  EXPECT_TRUE(PexaRouter::isContainsNamed(base, u"/dialog"_s)) << "the back request came within the lock";

  // The clock still stands at the opening time, which shows that `hideDialog` does not ask the
  // lock.
  PexaRouter::hideDialog(top()->findChild<QLabel*>(u"card"_s));
  settle();
  EXPECT_FALSE(PexaRouter::isContainsNamed(base, u"/dialog"_s));
  EXPECT_TRUE(result->done);
  EXPECT_FALSE(result->value.isValid());
}

TEST_F(RouterDialogTest, TheBarrierTopInsetLeavesTheTitleBarUsable) {
  RouterDialog::DialogOptions options;
  // Equal to the height of the title button, so the barrier begins right below it: a click at y 10
  // lands on the button, one at y 40 on the barrier.
  options.barrierTopInset = 32;
  options.barrierColor = QColor(0, 0, 0, 128);
  auto result = watch(RouterDialog::showDialog([](QWidget* c) { return card(c); }, base, options));
  settle();
  QWidget* dialog = top();
  ASSERT_NE(dialog, nullptr);

  clickAt(QPoint(100, 10));
  EXPECT_EQ(titleBarClicks, 1) << "the press at y 10 reached the title bar below the barrier";
  EXPECT_FALSE(result->done);
  // Outside the card the hit widget is the dialog's own top widget, so that widget itself acts as
  // the barrier.
  EXPECT_EQ(window->childAt(100, 40), dialog);

  // The barrier's colour starts at 32; the strip above shows the page.
  const QImage picture = window->grab().toImage();
  EXPECT_NE(picture.pixelColor(400, 20), picture.pixelColor(400, 45));

  // The card does not count as barrier.
  QLabel* content = window->findChild<QLabel*>(u"card"_s);
  clickAt(content->mapTo(window.get(), content->rect().center()));
  EXPECT_FALSE(result->done);

  clickAt(QPoint(100, 40));
  EXPECT_FALSE(result->done) << "the barrier obeys the open lock";
  // The same point is clicked before and after this step, so the lock is the one thing that
  // changes between the two outcomes.
  clock->advance(300);
  clickAt(QPoint(100, 40));
  EXPECT_EQ(titleBarClicks, 1);
  EXPECT_TRUE(result->done) << "a tap on the dismissible barrier closed the dialog";
  EXPECT_FALSE(PexaRouter::isContainsNamed(base, u"/dialog"_s));
}

TEST_F(RouterDialogTest, ABarrierThatIsNotDismissibleKeepsTheDialog) {
  RouterDialog::DialogOptions options;
  options.barrierDismissible = false;
  // With the lock off, the dialog surviving the click is due to `barrierDismissible` alone, and
  // the back request below needs no clock step.
  options.useLock = false;
  auto result = watch(RouterDialog::showDialog([](QWidget* c) { return card(c); }, base, options));
  clickAt(QPoint(100, 10));
  settle();
  EXPECT_EQ(titleBarClicks, 0) << "without an inset the barrier covers the title bar";
  EXPECT_FALSE(result->done);
  // Without the lock a back request closes it at once.
  QTest::keyClick(top(), Qt::Key_Back);
  settle();
  EXPECT_TRUE(result->done);
}

TEST_F(RouterDialogTest, TheStandardDialogShowsAButtonOnlyWithItsFlagAndText) {
  // A button needs both its flag and its text. In the second row the text "OK" is given but the
  // flag is false, so no `alertSure` exists; in the third the flag is true but the text is
  // `nullopt`, so no `alertCancel` exists.
  struct Case {
    const char* what;
    bool showSure;
    std::optional<QString> sure;
    bool showCancel;
    std::optional<QString> cancel;
    bool sureShown;
    bool cancelShown;
  };
  const Case cases[] = {
      {"both", true, u"OK"_s, true, u"Cancel"_s, true, true},
      {"sure flag off", false, u"OK"_s, true, u"Cancel"_s, false, true},
      {"no cancel text", true, u"OK"_s, true, std::nullopt, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All rows share one clock, so each round first steps past the lock of the previous opening.
    // If a dialog were refused, `top()` would be the root page and the title lookup below would
    // return null.
    clock->advance(300);
    RouterDialog::ModalDialogOptions options;
    options.title = u"Title"_s;
    options.content = u"Text"_s;
    options.showSureBtn = c.showSure;
    options.sureText = c.sure;
    options.showCancelBtn = c.showCancel;
    options.cancelText = c.cancel;
    watch(RouterDialog::showModalDialog(base, options));
    QWidget* dialog = top();
    EXPECT_EQ(dialog->findChild<QPushButton*>(u"alertSure"_s) != nullptr, c.sureShown);
    EXPECT_EQ(dialog->findChild<QPushButton*>(u"alertCancel"_s) != nullptr, c.cancelShown);
    EXPECT_EQ(dialog->findChild<QLabel*>(u"alertTitle"_s)->text(), u"Title"_s);
    PexaRouter::hideDialog(dialog);
  }
}

TEST_F(RouterDialogTest, TheStandardDialogHandsItsValuesToTheInstalledAlert) {
  std::optional<PexaAlertDialogValues> seen;
  RouterDialog::installAlertDialog([&seen](const PexaAlertDialogValues& values, QWidget* parent) -> QWidget* {
    seen = values;
    auto* alert = new QWidget(parent);
    auto* sure = new QPushButton(u"sure"_s, alert);
    sure->setObjectName(u"kitSure"_s);
    // The action is copied into the slot, and `alert` as context object ends the connection when
    // the alert is deleted. The check matters because calling an empty `std::function` throws.
    QObject::connect(sure, &QPushButton::clicked, alert, [action = values.onSure] {
      if (action) action();
    });
    return alert;
  });
  QWidget* sureContext = nullptr;
  QWidget* builtContext = nullptr;
  int willPop = 0;
  auto* foot = new QLabel(u"foot"_s);
  RouterDialog::ModalDialogOptions options;
  options.sureText = u"OK"_s;
  options.showSureBtn = false;
  options.width = 420;
  options.footWidget = foot;
  options.sureCallback = [&sureContext](QWidget* context) { sureContext = context; };
  options.onBuilt = [&builtContext](QWidget* context) { builtContext = context; };
  options.onWillPop = [&willPop] { ++willPop; };
  options.useLock = false;
  auto result = watch(RouterDialog::showModalDialog(base, options));

  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->title, QString()) << "no title shows as the empty text";
  // The flag and the text arrive separately and unmerged, so an installed alert has to combine
  // them itself. This one ignores the flag, which is why its button can still be clicked below.
  EXPECT_FALSE(seen->showSureBtn);
  EXPECT_EQ(seen->sureText, std::optional<QString>(u"OK"_s));
  EXPECT_EQ(seen->width, std::optional<qreal>(420));
  EXPECT_TRUE(seen->showCancelBtn);
  EXPECT_FALSE(bool(seen->onCancel)) << "no callback, no action";
  EXPECT_TRUE(seen->showHeader);
  EXPECT_TRUE(seen->showButtons);
  EXPECT_EQ(seen->footWidget, foot);
  ASSERT_NE(builtContext, nullptr);
  EXPECT_EQ(seen->context, builtContext);

  QTest::mouseClick(top()->findChild<QPushButton*>(u"kitSure"_s), Qt::LeftButton);
  EXPECT_EQ(sureContext, builtContext) << "the action runs the callback with the dialog's context";
  EXPECT_FALSE(result->done) << "the dialog does not close itself";

  // A back request tells onWillPop and closes the dialog anyway.
  QTest::keyClick(top()->findChild<QPushButton*>(u"kitSure"_s), Qt::Key_Back);
  settle();
  EXPECT_EQ(willPop, 1);
  EXPECT_TRUE(result->done);
}

TEST_F(RouterDialogTest, WithABuilderTheStandardDialogIsNotUsed) {
  RouterDialog::ModalDialogOptions options;
  options.builder = [](QWidget* context) { return card(context, u"own"_s); };
  options.title = u"Ignored"_s;
  options.sureText = u"OK"_s;
  // A `QPointer` turns null when the label is deleted, so the check at the end can be made without
  // touching freed memory.
  QPointer<QLabel> header = new QLabel(u"header"_s);
  options.headerWidget = header;
  watch(RouterDialog::showModalDialog(base, options));
  QWidget* dialog = top();
  EXPECT_NE(dialog->findChild<QLabel*>(u"own"_s), nullptr);
  EXPECT_EQ(dialog->findChild<QLabel*>(u"alertTitle"_s), nullptr);
  EXPECT_EQ(dialog->findChild<QPushButton*>(u"alertSure"_s), nullptr);
  EXPECT_TRUE(header.isNull()) << "the unused header widget was not kept";
}

TEST_F(RouterDialogTest, WidgetsOfARefusedDialogAreDeleted) {
  watch(RouterDialog::showDialog([](QWidget* c) { return card(c); }, base));
  // The label has no parent, so when the dialog is refused nothing else would delete it. Options
  // that were passed in once therefore must not be used again with the same widgets.
  QPointer<QLabel> body = new QLabel(u"body"_s);
  RouterDialog::ModalDialogOptions options;
  options.bodyWidget = body;
  auto refused = watch(RouterDialog::showModalDialog(base, options));
  EXPECT_TRUE(refused->done);
  EXPECT_TRUE(body.isNull());
}

// A kit route: it sees the page's values and keeps its widget until its exit transition ends.
class SlowExitRoute final : public PexaRoute {
 public:
  // Keeps a reference and a raw pointer, so both the page and the caller's function object must
  // outlive the route.
  SlowExitRoute(DialogPage& page, std::function<void()>* finishExit) : _page(page), _finishExit(finishExit) {}
  bool opaque() const override { return false; }
  QWidget* createWidget(QWidget* navigator) override {
    auto* layer = new QWidget(navigator);
    layer->setObjectName(u"kitDialogRoute"_s);
    _page.buildContent(layer);
    return layer;
  }
  // Stores `done` instead of calling it, which holds the route in its exit until the test runs the
  // stored function.
  void didRemove(std::function<void()> done) override { *_finishExit = std::move(done); }

 private:
  DialogPage& _page;
  std::function<void()>* _finishExit;
};

TEST_F(RouterDialogTest, AnInstalledDialogRouteGetsThePageAndEndsItsOwnExit) {
  std::function<void()> finishExit;
  // Starts at a value no inset would have, so 32 can only come from the page handed to the
  // factory.
  qreal inset = -1;
  PexaRouteFactories::installDialogRoute([&](DialogPage& page) -> std::unique_ptr<PexaRoute> {
    inset = page.barrierTopInset();
    return std::make_unique<SlowExitRoute>(page, &finishExit);
  });
  RouterDialog::DialogOptions options;
  options.barrierTopInset = 32;
  options.name = u"/confirm"_s;
  watch(RouterDialog::showDialog([](QWidget* c) { return card(c); }, base, options));
  EXPECT_EQ(inset, 32);
  QPointer<QWidget> route = window->findChild<QWidget*>(u"kitDialogRoute"_s);
  ASSERT_FALSE(route.isNull());
  EXPECT_TRUE(PexaRouter::isCurrentPage(base, u"/confirm"_s));

  PexaRouter::hideDialog(base);
  settle();
  ASSERT_FALSE(route.isNull()) << "kept for its exit transition";
  EXPECT_TRUE(route->isVisible());
  // While it exits, the layer is still visible but lets the mouse through, so the page below can
  // be used again before the transition ends.
  EXPECT_TRUE(route->testAttribute(Qt::WA_TransparentForMouseEvents));
  ASSERT_TRUE(bool(finishExit));
  finishExit();
  settle();
  EXPECT_TRUE(route.isNull());
}

TEST_F(RouterDialogTest, ABottomSheetIsALockedPageOfItsOwnName) {
  RouterDialog::BottomSheetOptions options;
  options.constraints = PexaBoxConstraints{0, 300, 0, 120};
  auto sheet = watch(RouterDialog::showModalBottomSheet(
      QColor(Qt::white), [](QWidget* c) { return card(c, u"sheet"_s); }, base, options));
  auto again = watch(RouterDialog::showModalBottomSheet(
      std::nullopt, [](QWidget* c) { return card(c); }, base));
  EXPECT_TRUE(again->done);
  EXPECT_EQ(names(delegate->getPages()), (QStringList{u"/root"_s, u"/modalBottomSheet"_s}));
  settle();
  auto* content = window->findChild<QLabel*>(u"sheet"_s);
  ASSERT_NE(content, nullptr);
  const QRect onWindow(content->mapTo(window.get(), QPoint(0, 0)), content->size());
  // `QRect::bottom()` is top plus height minus 1. In a window 600 high, a card of 100 flush with
  // the edge starts at 500 and has its bottom at 599.
  EXPECT_EQ(onWindow.bottom(), window->height() - 1) << "at the bottom";
  EXPECT_LE(onWindow.width(), 300);
  // The value passed to `pop` becomes the sheet's result. No clock step comes before it, so the
  // lock does not hold back a pop made by code.
  PexaRouter::pop(base, false, u"chosen"_s);
  settle();
  EXPECT_EQ(sheet->value, QVariant(u"chosen"_s));
}

TEST_F(RouterDialogTest, TheToolkitModeShowsTheDialogOutsideTheStack) {
  RouterDialog::DialogOptions options;
  options.isRouterMode = false;
  auto result = watch(RouterDialog::showDialog([](QWidget* c) { return card(c); }, base, options));
  EXPECT_EQ(names(delegate->getPages()), (QStringList{u"/root"_s}));
  auto* navigator = qobject_cast<PexaNavigator*>(delegate->context());
  ASSERT_NE(navigator, nullptr);
  // The dialog is counted by the navigator instead of being listed among the delegate's pages, so
  // code that looks for it by page name will not find it.
  EXPECT_EQ(navigator->pagelessRouteCount(), 1);
  QLabel* content = window->findChild<QLabel*>(u"card"_s);
  ASSERT_NE(content, nullptr);
  EXPECT_TRUE(content->isVisible());

  // A back request closes it although the stack has a single page.
  QTest::keyClick(content, Qt::Key_Back);
  settle();
  EXPECT_EQ(navigator->pagelessRouteCount(), 0);
  EXPECT_TRUE(result->done);
}

TEST_F(RouterDialogTest, ADialogWithoutARouterAboveResumesWithNone) {
  // No delegate lies above this widget. The result must still finish at once, or a caller waiting
  // for it would never resume.
  QWidget outside;
  auto result = watch(RouterDialog::showDialog([](QWidget* c) { return card(c); }, &outside));
  EXPECT_TRUE(result->done);
  EXPECT_FALSE(result->value.isValid());
}

}  // namespace
