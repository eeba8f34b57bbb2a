// A window's root delegate as the kit's root router: the kit's window-wide dialogs and popups go
// through the real router of the window they are in, their results reach their callers, the open
// lock holds, and no window hands out a router that is gone.

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "kit_test_support.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "pexa_navigator.h"
#include "pexa_root_router.h"
#include "pexa_router.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "route/root_router.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "theme_config.h"
#include "time_picker/pexa_time_picker_manage.h"
#include "time_picker/pexa_time_range_picker.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using router_test::names;
using router_test::page;
using router_test::settle;
using router_test::watch;

constexpr QRgb kGuideBarrier = 0x80000000;

// A card as the feature guide builds one: no header, a body, Cancel and a confirm button that pop
// the card's page with false and true through the window's root router.
vn::kit::DialogPageRequest guideRequest(vn::kit::RootRouter* router) {
  vn::kit::DialogPageRequest request;
  request.builder = [router](QWidget* page) -> QWidget* {
    auto card = std::make_shared<QPointer<QWidget>>();
    auto close = [router, card](bool result) {
      if (*card) router->pop(*card, result);
    };
    auto* body = new QLabel(u"Sessions can now be recorded"_s);
    body->setObjectName(u"guideBody"_s);
    body->setAlignment(Qt::AlignCenter);
    body->setMinimumHeight(240);
    auto* dialog = new PexaAlertDialog({.showHeader = false,
                                        .bodyWidget = body,
                                        .bodyPadding = QMargins(),
                                        .cancelText = u"Cancel"_s,
                                        .sureText = u"Try it"_s,
                                        .cancelCallback = [close] { close(false); },
                                        .sureCallback = [close] { close(true); },
                                        .footerHeight = 80,
                                        .footerPadding = QMargins(0, 0, 28, 0),
                                        .padding = QMargins(),
                                        .width = 600},
                                       page);
    *card = dialog;
    return dialog;
  };
  request.barrierColor = QColor::fromRgba(kGuideBarrier);
  request.name = u"/featureGuide"_s;
  return request;
}

// A shown window whose whole area is a root delegate with the window adapter installed, as the
// main window and every sub-window have them after start-up.
class RootRouterBridgeTest : public vn::kit::test::KitTest {
 public:
  void SetUp() override {
    KitTest::SetUp();
    PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
    PexaRouterDelegate::clearEngineCallbacks();
    RouterKitBridge::install();
    root()->resize(800, 600);
    auto* layout = new QVBoxLayout(root());
    layout->setContentsMargins(0, 0, 0, 0);
    delegate = new PexaRouterDelegate({page(u"/root"_s)}, u"rootDelegate"_s, root());
    router = PexaRootRouter::install(root(), delegate);
    ASSERT_NE(router, nullptr);
    layout->addWidget(delegate->build(root()));
    showRoot();
    passLock();
    base = root()->findChild<QLabel*>(u"/root"_s);
    ASSERT_NE(base, nullptr);
  }
  void TearDown() override {
    PexaTimePickerManage::dismiss();
    PexaRouterDelegate::clearEngineCallbacks();
    KitTest::TearDown();
  }

  void passLock() {
    advance(PexaRouterDelegate::kOpenLockMs + 1);
    settle();
  }
  PexaAlertDialog* card() const { return root()->findChild<PexaAlertDialog*>(); }
  PexaAlertDialogFooter* footer() const { return qobject_cast<PexaAlertDialogFooter*>(card()->footer()); }
  QWidget* window() const { return root(); }
  bool guideShown() const { return PexaRouter::isContainsNamed(base, u"/featureGuide"_s); }

  PexaRouterDelegate* delegate = nullptr;
  PexaRootRouter* router = nullptr;
  QLabel* base = nullptr;
};

TEST_F(RootRouterBridgeTest, GuideDialogShowsItsCardAndItsCallerGetsTheAnswer) {
  struct Case {
    const char* how;
    std::function<void(RootRouterBridgeTest&)> close;
    QVariant expected;
  };
  const Case cases[] = {
      {"confirm", [](RootRouterBridgeTest& test) { click(test.footer()->sureButton()); }, true},
      {"cancel", [](RootRouterBridgeTest& test) { click(test.footer()->cancelButton()); }, false},
      {"barrier press once the lock has passed",
       [](RootRouterBridgeTest& test) {
         test.passLock();
         QTest::mouseClick(test.window()->windowHandle(), Qt::LeftButton, {}, QPoint(20, 300));
         settle();
       },
       QVariant()},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.how);
    ASSERT_EQ(vn::kit::RootRouter::of(base), router);
    auto result = watch(router->showDialog(guideRequest(router)));
    settle();
    ASSERT_NE(card(), nullptr) << "the guide's card";
    EXPECT_EQ(names(delegate->getPages()), (QStringList{u"/root"_s, u"/featureGuide"_s}));
    QWidget* box = card()->card();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->width(), 600);
    const QRect onWindow(box->mapTo(root(), QPoint()), box->size());
    EXPECT_LE(std::abs(onWindow.center().x() - 400), 1) << "centred on the window";
    EXPECT_LE(std::abs(onWindow.center().y() - 300), 1);
    EXPECT_NE(card()->findChild<QLabel*>(u"guideBody"_s), nullptr);
    EXPECT_FALSE(result->done);

    item.close(*this);
    EXPECT_TRUE(vn::test::waitUntil([&] { return result->done; }, 2000));
    EXPECT_EQ(result->value, item.expected);
    EXPECT_EQ(names(delegate->getPages()), QStringList{u"/root"_s});
    passLock();
    EXPECT_EQ(card(), nullptr) << "the card left with its page";
  }
}

TEST_F(RootRouterBridgeTest, GuideDialogPictureShowsTheCardOverTheBarrier) {
  watch(router->showDialog(guideRequest(router)));
  passLock();
  ASSERT_NE(card(), nullptr);
  const QImage shot = picture(root());
  const QString path = qEnvironmentVariable("VN_SHOT_DIR");
  if (!path.isEmpty()) shot.save(path + u"/root_router_guide.png"_s);
  QWidget* box = card()->card();
  const QRect onWindow(box->mapTo(root(), QPoint()), box->size());
  const QRgb barrier = shot.pixel(20, 20);
  const QRgb inCard = shot.pixel(onWindow.left() + 10, onWindow.top() + 10);
  EXPECT_LT(qGray(barrier), 200) << "the page under the barrier is dimmed";
  EXPECT_GT(qGray(inCard), qGray(barrier) + 40) << "the card stands out from the barrier";
  EXPECT_TRUE(footer()->sureButton()->isVisible());
  EXPECT_EQ(footer()->sureButton()->options().text, u"Try it"_s);
  EXPECT_TRUE(root()->rect().contains(onWindow)) << "the card is whole inside the window";
}

TEST_F(RootRouterBridgeTest, PopWithTheOpenLockHeldIsRefused) {
  auto result = watch(router->showDialog(guideRequest(router)));
  settle();
  ASSERT_NE(card(), nullptr);
  QPointer<QWidget> shown = card();

  // The push took the lock: a locked pop is refused and leaves the dialog and its caller waiting.
  router->pop(shown, 1, true);
  settle();
  EXPECT_TRUE(guideShown());
  EXPECT_FALSE(result->done);

  passLock();
  router->pop(shown, 2, true);
  EXPECT_TRUE(vn::test::waitUntil([&] { return result->done; }, 2000));
  EXPECT_EQ(result->value, QVariant(2));

  // That pop took the lock again: a second dialog is refused at once, with none.
  auto refused = watch(router->showDialog(guideRequest(router)));
  settle();
  EXPECT_TRUE(refused->done);
  EXPECT_FALSE(refused->value.isValid());
  EXPECT_EQ(names(delegate->getPages()), QStringList{u"/root"_s});

  // A pop without the flag ignores the lock.
  passLock();
  auto second = watch(router->showDialog(guideRequest(router)));
  settle();
  ASSERT_NE(card(), nullptr);
  router->pop(card(), 3, false);
  EXPECT_TRUE(vn::test::waitUntil([&] { return second->done; }, 2000));
  EXPECT_EQ(second->value, QVariant(3));
}

TEST_F(RootRouterBridgeTest, TimePickerOpensInTheRoutersContext) {
  // The page hosts an overlay of its own: without the window's router the popup would float only
  // over that page, under every dialog of the window.
  auto* pageHost = new QWidget(base);
  pageHost->setGeometry(0, 0, 400, 300);
  vn::kit::KitOverlay::install(pageHost);
  auto* picker = new PexaTimeRangePicker({.startPlaceholder = u"Start"_s, .endPlaceholder = u"End"_s}, pageHost);
  picker->setGeometry(20, 20, 300, PexaTimeRangePicker::kHeight);
  pageHost->show();
  settle();

  ASSERT_EQ(vn::kit::RootRouter::of(picker), router);
  click(picker->startHalf());
  settle();
  ASSERT_TRUE(PexaTimePickerManage::manageOptions().has_value());
  EXPECT_EQ(PexaTimePickerManage::manageOptions()->context.data(), router->context());
  EXPECT_EQ(router->context(), delegate->context()) << "the current root navigator";
  vn::kit::OverlayEntry* entry = PexaTimePickerManage::overlayEntry();
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->widget(), nullptr);
  EXPECT_FALSE(pageHost->isAncestorOf(entry->widget())) << "not in the page's own overlay";
  EXPECT_EQ(vn::kit::KitOverlay::of(router->context()), vn::kit::KitOverlay::of(entry->widget()->parentWidget()));
  EXPECT_TRUE(entry->widget()->isVisible());
}

TEST_F(RootRouterBridgeTest, EachWindowFindsItsOwnRouterAndNoneOnceItGoes) {
  QWidget* deep = new QWidget(new QWidget(base));
  EXPECT_EQ(vn::kit::RootRouter::of(deep), router);

  // A second window with its own root delegate, the delegate owned by the window as the engines
  // own theirs.
  auto other = std::make_unique<QWidget>();
  auto* otherLayout = new QVBoxLayout(other.get());
  auto* otherDelegate = new PexaRouterDelegate({page(u"/other"_s)}, u"newWindowsRoot"_s, other.get());
  QPointer<PexaRootRouter> otherRouter = PexaRootRouter::install(other.get(), otherDelegate);
  otherLayout->addWidget(otherDelegate->build(other.get()));
  QWidget* otherDeep = new QWidget(other->findChild<QLabel*>(u"/other"_s));
  EXPECT_EQ(vn::kit::RootRouter::of(otherDeep), otherRouter.data());
  EXPECT_EQ(vn::kit::RootRouter::of(deep), router) << "the first window keeps its own";

  other.reset();
  EXPECT_TRUE(otherRouter.isNull()) << "the router went with its window";

  // A delegate that outlives its window: the router leaves with the window all the same.
  auto third = std::make_unique<QWidget>();
  auto* looseDelegate = new PexaRouterDelegate({page(u"/loose"_s)}, u"loose"_s);
  QPointer<PexaRouterDelegate> loose(looseDelegate);
  QPointer<PexaRootRouter> looseRouter = PexaRootRouter::install(third.get(), looseDelegate);
  new QVBoxLayout(third.get());
  third->layout()->addWidget(looseDelegate->build(third.get()));
  ASSERT_EQ(vn::kit::RootRouter::of(third->findChild<QLabel*>(u"/loose"_s)), looseRouter.data());
  third.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(looseRouter.isNull());
  delete loose.data();

  // The delegate goes while the window stays: the window has no router any more.
  delete delegate;
  delegate = nullptr;
  EXPECT_EQ(vn::kit::RootRouter::of(root()), nullptr);
}

TEST_F(RootRouterBridgeTest, CallsWithoutAWindowOrStacksDoNothing) {
  EXPECT_EQ(PexaRootRouter::install(nullptr, delegate), nullptr);
  EXPECT_EQ(PexaRootRouter::install(root(), nullptr), nullptr);
  EXPECT_EQ(vn::kit::RootRouter::of(base), router) << "a refused install leaves the one in place";

  // A router whose stacks are not built yet has no context: a dialog is neither built nor shown.
  QWidget lonely;
  auto* unbuilt = new PexaRouterDelegate({page(u"/unbuilt"_s)}, u"unbuilt"_s, &lonely);
  PexaRootRouter* early = PexaRootRouter::install(&lonely, unbuilt);
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early->context(), nullptr);
  bool built = false;
  vn::kit::DialogPageRequest request;
  request.builder = [&built](QWidget* page) -> QWidget* {
    built = true;
    return new QLabel(u"never"_s, page);
  };
  auto result = watch(early->showDialog(std::move(request)));
  settle();
  EXPECT_TRUE(result->done);
  EXPECT_FALSE(result->value.isValid());
  EXPECT_FALSE(built);

  // Pops from nowhere, or with the bottom page alone, keep that page.
  router->pop(nullptr, 1);
  router->pop(base, 1);
  settle();
  EXPECT_EQ(names(delegate->getPages()), QStringList{u"/root"_s});
}

}  // namespace
