// The page stacks of a router delegate: named pages, the open lock on the clock seam, back
// requests, and the results of pages that leave their stack in every way there is.

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include "app_page_config.h"
#include "await_task.h"
#include "pexa_router.h"
#include "router_test_support.h"
#include "vn_unknown_page.h"

using namespace Qt::Literals::StringLiterals;
using router_test::names;
using router_test::page;
using router_test::ResultProbe;
using router_test::settle;
using router_test::watch;

namespace {

// Works on the real delegate and its widgets, with the clock moved by hand. The helpers address
// the top page of the current stack, so that stack must not be empty when they are called.
class RouterDelegateTest : public router_test::RouterTest {
 protected:
  void TearDown() override {
    // The route table is shared by all delegates. Emptied here, it cannot let a name registered by
    // one test resolve in the next, where tests count on names being unknown.
    PexaRoutersList::setRouters({});
    RouterTest::TearDown();
  }
  QWidget* topWidget(PexaRouterDelegate* delegate) { return shown(delegate, *delegate->getPages().last()); }
  // The key is sent straight to the page's widget, so the test does not depend on focus; it then
  // climbs the parents to the router view.
  void back(PexaRouterDelegate* delegate) { QTest::keyClick(topWidget(delegate), Qt::Key_Back); }
};

TEST_F(RouterDelegateTest, AnUnknownNameShowsTheUnknownPage) {
  PexaRouterDelegate* delegate = makeDelegate({u"/root"_s});
  auto result = watch(delegate->pushNamed(u"/nowhere"_s, u"ignored"_s));

  // The whole page is replaced, not only its content: the stack holds the name "/unknown" instead
  // of the requested one, and the argument is dropped.
  ASSERT_EQ(names(delegate->getPages()), (QStringList{u"/root"_s, u"/unknown"_s}));
  EXPECT_FALSE(delegate->getPages().last()->arguments().isValid());
  QWidget* page = topWidget(delegate);
  ASSERT_NE(page, nullptr);
  auto* title = page->findChild<QLabel*>(u"unknownPageTitle"_s);
  auto* body = page->findChild<QLabel*>(u"unknownPageBody"_s);
  ASSERT_NE(title, nullptr);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(title->text(), u"待上线"_s);
  EXPECT_EQ(body->text(), u"功能开发中..."_s);
  // Asks whether anything between the label and the window hides it, which does not depend on the
  // window itself being on screen.
  EXPECT_TRUE(body->isVisibleTo(window.get()));
  EXPECT_TRUE(body->alignment() & Qt::AlignCenter);
  // It covers the root page, which keeps its widget.
  QWidget* root = shown(delegate, *delegate->getPages().first());
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(root->isVisible());
  EXPECT_FALSE(result->done);
}

TEST_F(RouterDelegateTest, ANamedPageComesFromTheRouteTableWithItsArguments) {
  int built = 0;
  // The builder counts its calls, to tell one shared screen from one screen per page.
  PexaRoutersList::setRouters({router::createPage(u"/desktop"_s, [&built](QWidget* parent) -> QWidget* {
    ++built;
    auto* label = new QLabel(u"desktop"_s, parent);
    label->setObjectName(u"desktopScreen"_s);
    return label;
  })});
  PexaRouterDelegate* delegate = makeDelegate({u"/root"_s});
  // The probes are not needed here. Both pushes pass although they follow each other at once,
  // because neither asks for the lock.
  watch(delegate->pushNamed(u"/desktop"_s, 42));
  watch(delegate->pushNamed(u"/desktop"_s, 43));

  const QList<PexaPagePtr> pages = delegate->getPages();
  ASSERT_EQ(names(pages), (QStringList{u"/root"_s, u"/desktop"_s, u"/desktop"_s}));
  EXPECT_EQ(pages.at(1)->arguments(), QVariant(42));
  EXPECT_EQ(pages.at(2)->arguments(), QVariant(43));
  // One entry, a screen of its own for each page.
  EXPECT_EQ(built, 2);
  EXPECT_NE(topWidget(delegate)->findChild<QLabel*>(u"desktopScreen"_s), nullptr);
  EXPECT_TRUE(delegate->isCurrentPage(u"/desktop"_s));
}

// On the test clock the first push takes the lock at 0; a push and a pop that ask for it are
// refused at 299, and a push passes at 300. The refusals do not prolong the lock, or the last push
// would fail too.
TEST_F(RouterDelegateTest, TheOpenLockKeepsOutRepeatsFor300Milliseconds) {
  PexaRouterDelegate* delegate = makeDelegate({u"/root"_s});
  // No routes are registered, so "/a" and "/c" both appear on the stack as "/unknown".
  auto first = watch(delegate->pushNamed(u"/a"_s, {}, true));
  auto second = watch(delegate->pushNamed(u"/a"_s, {}, true));
  EXPECT_TRUE(second->done) << "an ignored push resumes at once";
  EXPECT_FALSE(second->value.isValid());
  // Without the flag the lock does not apply.
  auto unlocked = watch(delegate->push(page(u"/free"_s)));
  EXPECT_EQ(names(delegate->getPages()), (QStringList{u"/root"_s, u"/unknown"_s, u"/free"_s}));

  clock->advance(299);
  auto early = watch(delegate->push(page(u"/b"_s), true));
  EXPECT_TRUE(early->done);
  // The second argument makes the pop respect the lock; all three pages stay.
  delegate->pop(u"ignored"_s, true);
  EXPECT_EQ(delegate->getPages().size(), 3);

  clock->advance(1);
  auto third = watch(delegate->pushNamed(u"/c"_s, {}, true));
  EXPECT_EQ(names(delegate->getPages()), (QStringList{u"/root"_s, u"/unknown"_s, u"/free"_s, u"/unknown"_s}));
  // Pages still on the stack keep their callers waiting, whatever was pushed above them.
  EXPECT_FALSE(third->done);
  EXPECT_FALSE(first->done);
  EXPECT_FALSE(unlocked->done);
}

// The back request at 0 pops "/three" and takes the lock, the one at 250 is refused, and the one
// at 300 pops "/two". A refused request therefore does not start a new 300 milliseconds.
TEST_F(RouterDelegateTest, ABackRequestWithin300MillisecondsOfOneThatPoppedIsRefused) {
  PexaRouterDelegate* delegate = makeDelegate({u"/root"_s});
  // Pushed without the lock flag, so that the first back request finds the lock open.
  watch(delegate->push(page(u"/one"_s)));
  auto two = watch(delegate->push(page(u"/two"_s)));
  auto three = watch(delegate->push(page(u"/three"_s)));

  back(delegate);
  settle();
  EXPECT_EQ(names(delegate->getPages()), (QStringList{u"/root"_s, u"/one"_s, u"/two"_s}));
  EXPECT_TRUE(three->done);
  EXPECT_FALSE(three->value.isValid());
  EXPECT_TRUE(delegate->isOpenLocked());

  clock->advance(250);
  back(delegate);
  settle();
  EXPECT_EQ(delegate->getPages().size(), 3) << "refused while locked";
  EXPECT_FALSE(two->done);

  clock->advance(50);
  back(delegate);
  settle();
  EXPECT_EQ(names(delegate->getPages()), (QStringList{u"/root"_s, u"/one"_s}));
  EXPECT_TRUE(two->done);
}

TEST_F(RouterDelegateTest, ABackRequestOnTheLastPageGoesOnToTheOuterRouter) {
  PexaRouterDelegate* outer = makeDelegate({u"/root"_s}, u"homeDelegate"_s);
  // Owned by the test and not by the pane, because its stack is still checked after the pane's
  // page has been popped.
  auto inner =
      std::make_unique<PexaRouterDelegate>(QList<PexaPagePtr>{page(u"/inner"_s)}, u"childDelegate"_s);
  auto* pane = new QWidget();
  auto* paneLayout = new QVBoxLayout(pane);
  paneLayout->addWidget(inner->build(pane));
  auto holder = std::make_shared<PexaMaterialPage>(pane, u"/index"_s);
  watch(outer->push(holder));
  settle();

  // The key starts inside the inner router, whose single page cannot be popped, and climbs on to
  // the outer view. That one holds two pages and pops "/index", which carries the whole inner
  // router.
  QTest::keyClick(shown(inner.get(), *inner->getPages().first()), Qt::Key_Back);
  settle();
  EXPECT_EQ(names(outer->getPages()), (QStringList{u"/root"_s})) << "the outer router took the key";
  EXPECT_EQ(inner->getPages().size(), 1);
  // `inner`'s view went with the popped page, after the event loop ran.
  inner.reset();
}

TEST_F(RouterDelegateTest, PopCompletesWithItsValueAndLeavesTheLastPage) {
  PexaRouterDelegate* delegate = makeDelegate({u"/root"_s});
  auto pushed = watch(delegate->push(page(u"/form"_s)));
  EXPECT_TRUE(delegate->canPop());
  delegate->pop(u"saved"_s);
  settle();
  EXPECT_TRUE(pushed->done);
  EXPECT_EQ(pushed->value, QVariant(u"saved"_s));

  EXPECT_FALSE(delegate->canPop());
  // Popping the only page changes nothing, so the root page remains and the value goes nowhere.
  delegate->pop(u"x"_s);
  EXPECT_EQ(names(delegate->getPages()), (QStringList{u"/root"_s}));
  // Typed reading of a result.
  auto typed = pageResultAs<int>(delegate->push(page(u"/n"_s)));
  // The pop comes before anyone awaits the task, so the value has to be kept until it is read.
  delegate->pop(7);
  EXPECT_EQ(vn::test::awaitTask(std::move(typed)), std::optional<int>(7));
}

// Every way a page leaves its stack resumes its caller; the ones that were not popped with a
// value resume with none.
TEST_F(RouterDelegateTest, PagesRemovedFromTheStackResumeTheirCallersWithNone) {
  // `act` runs on the stack "/root", "/a", "/b", "/b", "/c"; `left` holds the names expected
  // afterwards, bottom first.
  struct Case {
    const char* what;
    std::function<void(PexaRouterDelegate*)> act;
    QStringList left;
  };
  // The same test that never answers true has two outcomes: popUtil stops at the bottom page and
  // keeps "/root", while pushAndRemoveUntil clears the stack and leaves only the new page. Removal
  // by name takes both "/b" pages, and a replacement takes just the top one.
  const Case cases[] = {
      {"popUtil never true",
       [](PexaRouterDelegate* d) { d->popUtil([](const PexaBasePage&) { return false; }); },
       {u"/root"_s}},
      {"popUtil until /a",
       [](PexaRouterDelegate* d) { d->popUtil([](const PexaBasePage& p) { return p.name() == u"/a"_s; }); },
       {u"/root"_s, u"/a"_s}},
      {"pushAndRemoveUntil never true",
       [](PexaRouterDelegate* d) {
         watch(d->pushAndRemoveUntil(page(u"/new"_s), [](const PexaBasePage&) { return false; }));
       },
       {u"/new"_s}},
      {"pushAndRemoveUntil until /a",
       [](PexaRouterDelegate* d) {
         watch(d->pushAndRemoveUntil(page(u"/new"_s),
                                     [](const PexaBasePage& p) { return p.name() == u"/a"_s; }));
       },
       {u"/root"_s, u"/a"_s, u"/new"_s}},
      {"removeWhereNamed /b",
       [](PexaRouterDelegate* d) { d->removeWhereNamed(u"/b"_s); },
       {u"/root"_s, u"/a"_s, u"/c"_s}},
      {"pushReplacement",
       [](PexaRouterDelegate* d) { watch(d->pushReplacement(page(u"/new"_s))); },
       {u"/root"_s, u"/a"_s, u"/b"_s, u"/b"_s, u"/new"_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with a new window, so no view of the previous case is left. `layout` has to
    // be set again because the old one went with its window.
    window.reset();
    window = std::make_unique<QWidget>();
    layout = new QVBoxLayout(window.get());
    PexaRouterDelegate* delegate = makeDelegate({u"/root"_s});
    QHash<QString, std::shared_ptr<ResultProbe>> probes;
    for (const QString& name : {u"/a"_s, u"/b"_s, u"/b"_s, u"/c"_s}) {
      auto pushed = page(name);
      // Two pages are called "/b", so the name alone would let one probe overwrite the other; the
      // page's key makes each entry distinct.
      probes.insert(name + QString::number(pushed->key()), watch(delegate->push(pushed)));
    }
    const QList<PexaPagePtr> before = delegate->getPages();
    c.act(delegate);
    settle();
    EXPECT_EQ(names(delegate->getPages()), c.left);
    // Skips "/root", which was there from the start and has no probe.
    for (const PexaPagePtr& item : before.mid(1)) {
      const auto& probe = probes.value(item->name() + QString::number(item->key()));
      // Looks for the page itself and not its name, so the two "/b" pages are told apart.
      const bool gone = !delegate->getPages().contains(item);
      // Checks both directions: a removed page must have resumed its caller, and a page that
      // stayed must not have.
      EXPECT_EQ(probe->done, gone) << item->name().toStdString();
      if (gone) {
        EXPECT_FALSE(probe->value.isValid());
      }
    }
    // The navigator shows what the stack holds.
    for (const PexaPagePtr& item : delegate->getPages()) EXPECT_NE(shown(delegate, *item), nullptr);
  }
}

TEST_F(RouterDelegateTest, AnEmptyOrMissingStackAnswersQueriesAndCompletesPushes) {
  // Each page listed here starts a stack of its own. Removing "/home" therefore empties the
  // current stack, while "/device" lives on in the other.
  PexaRouterDelegate* delegate = makeDelegate({u"/home"_s, u"/device"_s});
  const PexaPagePtr bottom = delegate->getPages().first();
  EXPECT_TRUE(delegate->isFirst(*bottom));
  delegate->removeWhereNamed(u"/home"_s);
  EXPECT_TRUE(delegate->getPages().isEmpty());
  EXPECT_FALSE(delegate->isCurrentPage(u"/home"_s));
  EXPECT_FALSE(delegate->isFirst(*bottom));
  EXPECT_FALSE(delegate->canPop());
  // Nothing to compare afterwards: the call only has to get through on an empty stack.
  delegate->pop();

  // A stack name nobody added: no current stack, the first navigator stays on show.
  delegate->setNavigatorKey(u"/missing"_s);
  EXPECT_EQ(delegate->navigatorKey(), nullptr);
  EXPECT_EQ(delegate->context(), nullptr);
  EXPECT_TRUE(delegate->getPages().isEmpty());
  // The search covers the current stack only; "/device" still exists, but in a stack that is not
  // current.
  EXPECT_FALSE(delegate->isContainsNamed(u"/device"_s));
  auto pushed = watch(delegate->push(page(u"/x"_s)));
  settle();
  // With no stack to hold the page, the push has to complete, or its caller would wait forever.
  EXPECT_TRUE(pushed->done);
  EXPECT_EQ(delegate->view()->currentNavigator(), nullptr);
}

// What is refused is the same page object. Two different pages may share a name, as other tests
// here rely on.
TEST_F(RouterDelegateTest, APageOnItsStackCannotBePushedAgain) {
  PexaRouterDelegate* delegate = makeDelegate({u"/root"_s});
  auto once = page(u"/once"_s);
  auto first = watch(delegate->push(once));
  auto again = watch(delegate->push(once));
  EXPECT_TRUE(again->done);
  EXPECT_FALSE(first->done);
  EXPECT_EQ(delegate->getPages().size(), 2);
}

TEST_F(RouterDelegateTest, PageTypeCallbacksRunAfterEveryPushAndPopOfTheirName) {
  QStringList log;
  // The log records the page below as well, which shows that each callback gets the neighbour and
  // not just the page.
  PexaRouter::registerPageTypeCallback(
      [&log](const PexaBasePage& route, const PexaBasePage* previous) {
        log << u"push "_s + route.name() + u" over "_s + (previous ? previous->name() : u"none"_s);
      },
      u"/desktop"_s,
      [&log](const PexaBasePage& route, const PexaBasePage* previous) {
        log << u"pop "_s + route.name() + u" over "_s + (previous ? previous->name() : u"none"_s);
      });
  // Adds to the callbacks of the name instead of replacing them, and runs after the first. It has
  // no pop callback, so "second" follows the two pushes but not the pop.
  PexaRouter::registerPageTypeCallback(
      [&log](const PexaBasePage&, const PexaBasePage*) { log << u"second"_s; }, u"/desktop"_s);
  PexaRouterDelegate* delegate = makeDelegate({u"/root"_s});
  watch(delegate->push(page(u"/desktop"_s)));
  watch(delegate->push(page(u"/other"_s)));
  // Takes "/desktop" from under "/other", which still counts as a pop over "/root". "/other"
  // itself never appears in the log, having no callbacks.
  delegate->removeWhereNamed(u"/desktop"_s);
  // Replaces "/other", so the page below the new one is "/root" again.
  watch(delegate->pushReplacement(page(u"/desktop"_s)));
  EXPECT_EQ(log, (QStringList{u"push /desktop over /root"_s, u"second"_s, u"pop /desktop over /root"_s,
                              u"push /desktop over /root"_s, u"second"_s}));
}

TEST_F(RouterDelegateTest, AddedStacksAreBuiltAndTheLastNameWins) {
  PexaRouterDelegate* delegate = makeDelegate({u"/home"_s});
  int notified = 0;
  QObject::connect(delegate, &PexaRouterDelegate::changed, [&notified] { ++notified; });
  // The second page repeats the name of the existing stack on purpose.
  delegate->addRoutes({page(u"/device"_s), page(u"/home"_s)});
  // Adding stacks leaves the current one alone and emits no change, yet the view must already have
  // their navigators. There are three, because the earlier "/home" stack keeps its own after the
  // later one takes over the name.
  EXPECT_EQ(notified, 0);
  EXPECT_EQ(delegate->view()->findChildren<PexaNavigator*>().size(), 3);
  // Taken before any switch, so this is still the first page of the original "/home" stack.
  const PexaPagePtr oldHome = delegate->getPages().first();

  delegate->setNavigatorKey(u"/device"_s);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(names(delegate->getPages()), (QStringList{u"/device"_s}));
  EXPECT_TRUE(shown(delegate, *delegate->getPages().first())->isVisible());
  delegate->setNavigatorKey(u"/home"_s);
  EXPECT_NE(delegate->getPages().first(), oldHome) << "the later stack of a name replaces the earlier one";
}

}  // namespace
