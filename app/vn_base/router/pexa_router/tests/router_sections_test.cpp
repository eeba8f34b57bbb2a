// Sections of a delegate (one stack each) with their enter, leave and re-enter callbacks, and the
// chain of delegates from a page's content pane up to the outermost one.

#include <QtWidgets/QLabel>

#include <functional>

#include "pexa_router.h"
#include "pexa_router_view.h"
#include "router_dialog.h"
#include "router_test_support.h"

using namespace Qt::Literals::StringLiterals;
using router_test::names;
using router_test::page;
using router_test::settle;
using router_test::watch;

namespace {

class RouterSectionsTest : public router_test::RouterTest {
 protected:
  // Registers the three kinds of callback of `name` for `state`, each writing to the log.
  void registerAll(const QString& name, const QObject* state, const QString& who) {
    const auto note = [this](QString line) {
      return [this, line](const PexaNavigatorKeyPtr& key, const QVariant& arguments) {
        log << line + u" "_s + arguments.toString() + (key ? u""_s : u" (no key)"_s);
      };
    };
    PexaRouterDelegate::registerInRouteCallback(name, state, note(u"enter "_s + name + u" "_s + who));
    PexaRouterDelegate::registerPopRouteCallback(name, state, note(u"leave "_s + name + u" "_s + who));
    PexaRouterDelegate::registerForceInRouteCallback(name, state, note(u"again "_s + name + u" "_s + who));
  }

  QStringList log;
  QObject screenA;
  QObject screenB;
};

TEST_F(RouterSectionsTest, SwitchingRunsLeaveThenEnterAndAskingAgainRunsReEnter) {
  PexaRouterDelegate* delegate = makeDelegate({u"/home"_s, u"/device"_s, u"/appSetup"_s});
  registerAll(u"/home"_s, &screenA, u"A"_s);
  registerAll(u"/device"_s, &screenA, u"A"_s);
  registerAll(u"/device"_s, &screenB, u"B"_s);

  PexaRouter::changeIndexRouter(delegate, u"/device"_s, u"x"_s);
  EXPECT_EQ(log, (QStringList{u"leave /home A x"_s, u"enter /device A x"_s, u"enter /device B x"_s}));
  EXPECT_TRUE(delegate->isCurrentPage(u"/device"_s));
  log.clear();

  PexaRouter::changeIndexRouter(delegate, u"/device"_s, u"y"_s);
  EXPECT_EQ(log, (QStringList{u"again /device A y"_s, u"again /device B y"_s}));
  log.clear();

  // The same screen registering again keeps its place and only the later callback.
  PexaRouterDelegate::registerInRouteCallback(
      u"/home"_s, &screenA, [this](const PexaNavigatorKeyPtr&, const QVariant&) { log << u"newer"_s; });
  PexaRouterDelegate::removePopRouteCallback(u"/device"_s, &screenB);
  PexaRouter::changeIndexRouter(delegate, u"/home"_s);
  EXPECT_EQ(log, (QStringList{u"leave /device A "_s, u"newer"_s}));
}

TEST_F(RouterSectionsTest, ANameWithAnUnderscoreNeverMatchesItsCallbacks) {
  PexaRouterDelegate* delegate = makeDelegate({u"/home"_s, u"/my_page"_s});
  registerAll(u"/my_page"_s, &screenA, u"A"_s);
  PexaRouter::changeIndexRouter(delegate, u"/my_page"_s);
  PexaRouter::changeIndexRouter(delegate, u"/my_page"_s);
  PexaRouter::changeIndexRouter(delegate, u"/home"_s);
  EXPECT_TRUE(log.isEmpty()) << log.join(u", "_s).toStdString();
}

TEST_F(RouterSectionsTest, CallbacksAreEngineWideWhateverDelegateSwitches) {
  PexaRouterDelegate* first = makeDelegate({u"/home"_s, u"/device"_s}, u"first"_s);
  PexaRouterDelegate* second = makeDelegate({u"/home"_s, u"/device"_s}, u"second"_s);
  registerAll(u"/device"_s, &screenA, u"A"_s);
  PexaRouter::changeIndexRouter(second, u"/device"_s);
  EXPECT_EQ(log, (QStringList{u"enter /device A "_s}));
  EXPECT_TRUE(first->isCurrentPage(u"/home"_s));
}

// The main window's start defers the pages of the destinations it does not show until its first
// frame; what those pages register as they are built must still hear what concerns them.
class DeferredStacksTest : public RouterSectionsTest {
 protected:
  void SetUp() override {
    RouterSectionsTest::SetUp();
    PexaRouterView::setHiddenStacksDefer([this](std::function<void()> build) {
      ++handed;
      deferred = std::move(build);
    });
  }
  void TearDown() override {
    PexaRouterView::setHiddenStacksDefer({});
    RouterSectionsTest::TearDown();
  }
  // A stack whose page, as it is built, registers for its route's entry as the destinations do.
  PexaPagePtr registeringPage(const QString& name) {
    return std::make_shared<PexaMaterialPage>(
        [this, name](QWidget* parent) -> QWidget* {
          auto* label = new QLabel(name, parent);
          label->setObjectName(name);
          log << u"built "_s + name;
          PexaRouterDelegate::registerInRouteCallback(name, label, [this, name](const PexaNavigatorKeyPtr&, const QVariant& arguments) {
            log << u"enter "_s + name + u" "_s + arguments.toString();
          });
          return label;
        },
        name);
  }
  PexaRouterDelegate* makeRegisteringDelegate(const QStringList& stacks) {
    QList<PexaPagePtr> pages;
    for (const QString& stack : stacks) pages << registeringPage(stack);
    auto* delegate = new PexaRouterDelegate(pages, u"childDelegate"_s, window.get());
    layout->addWidget(delegate->build(window.get()));
    window->show();
    return delegate;
  }
  QWidget* built(const QString& name) const { return window->findChild<QWidget*>(name); }

  int handed = 0;
  std::function<void()> deferred;
};

TEST_F(DeferredStacksTest, HiddenStacksWaitForTheOneDeferredBuildAndAStackShownFirstIsBuiltAsItShows) {
  PexaRouterDelegate* delegate = makeRegisteringDelegate({u"/home"_s, u"/device"_s});
  delegate->addRoutes({registeringPage(u"/appSetup"_s), registeringPage(u"/projection"_s)});
  EXPECT_EQ(log, (QStringList{u"built /home"_s}));
  EXPECT_EQ(handed, 1) << "one build for every hidden stack, the later ones too";

  // Shown before the deferred build: built at once, and it hears its own entry with the arguments.
  PexaRouter::changeIndexRouter(delegate, u"/appSetup"_s, u"section"_s);
  EXPECT_EQ(log, (QStringList{u"built /home"_s, u"built /appSetup"_s, u"enter /appSetup section"_s}));
  ASSERT_NE(built(u"/appSetup"_s), nullptr);
  EXPECT_TRUE(built(u"/appSetup"_s)->isVisible());
  // Shown and left again before the deferred build, a stack keeps what it showed.
  PexaRouter::changeIndexRouter(delegate, u"/device"_s);
  watch(delegate->push(page(u"/device/detail"_s)));
  PexaRouter::changeIndexRouter(delegate, u"/home"_s);
  log.clear();

  ASSERT_TRUE(deferred);
  deferred();
  EXPECT_EQ(log, (QStringList{u"built /projection"_s}));
  EXPECT_NE(built(u"/device"_s), nullptr);
  EXPECT_NE(built(u"/device/detail"_s), nullptr);
  EXPECT_FALSE(built(u"/projection"_s)->isVisible());
  EXPECT_TRUE(built(u"/home"_s)->isVisible());
  EXPECT_EQ(handed, 1);

  // Built by then, a destination hears its entry as it did before the deferral.
  log.clear();
  PexaRouter::changeIndexRouter(delegate, u"/projection"_s, u"x"_s);
  EXPECT_EQ(log, (QStringList{u"enter /projection x"_s}));
}

TEST_F(DeferredStacksTest, ADeferredBuildThatRunsAfterItsViewWentDoesNothing) {
  makeRegisteringDelegate({u"/home"_s, u"/device"_s});
  ASSERT_TRUE(deferred);
  window.reset();
  deferred();
  EXPECT_EQ(log, (QStringList{u"built /home"_s}));
}

// The main window's shape: the root page's delegate "homeDelegate" shows "/index", whose content
// pane holds "childDelegate".
class MainWindowShapeTest : public RouterSectionsTest {
 protected:
  void SetUp() override {
    RouterSectionsTest::SetUp();
    home = makeDelegate({u"/root"_s}, u"homeDelegate"_s);
    child = new PexaRouterDelegate({page(u"/home"_s)}, u"childDelegate"_s, window.get());
    auto* index = new QWidget();
    auto* indexLayout = new QVBoxLayout(index);
    indexLayout->addWidget(child->build(index));
    watch(home->pushReplacement(std::make_shared<PexaMaterialPage>(index, u"/index"_s)));
    home->setChildDelegate(child);
    settle();
    inPane = shown(child, *child->getPages().first());
    ASSERT_NE(inPane, nullptr);
  }
  PexaRouterDelegate* home = nullptr;
  PexaRouterDelegate* child = nullptr;
  QWidget* inPane = nullptr;
};

TEST_F(MainWindowShapeTest, TheRootOfTheContentPaneIsTheHomeDelegate) {
  EXPECT_EQ(PexaRouterDelegate::findRouterDelegate(inPane), child);
  EXPECT_EQ(PexaRouter::getRootRouterDelegate(inPane), home);
  EXPECT_EQ(PexaRouterDelegate::getChildRouterDelegate(shown(home, *home->getPages().first())), child);
  EXPECT_EQ(child->delegateChain(), (QList<PexaRouterDelegate*>{home, child}));
  EXPECT_EQ(home->delegateNamed(u"childDelegate"_s), child);
  EXPECT_EQ(child->delegateNamed(u"homeDelegate"_s), home);
  // A delegate that was never linked is its own root.
  auto* lone = makeDelegate({u"/lone"_s}, u"lone"_s);
  EXPECT_EQ(PexaRouter::getRootRouterDelegate(shown(lone, *lone->getPages().first())), lone);

  // Ordinary pushes stay in the pane; full-screen ones go to the home delegate.
  watch(PexaRouter::push(inPane, page(u"/detail"_s)));
  watch(PexaRouter::push(inPane, page(u"/full"_s), true));
  EXPECT_EQ(names(child->getPages()), (QStringList{u"/home"_s, u"/detail"_s}));
  EXPECT_EQ(names(home->getPages()), (QStringList{u"/index"_s, u"/full"_s}));
  PexaRouter::pop(inPane, true);
  EXPECT_EQ(names(home->getPages()), (QStringList{u"/index"_s}));
}

TEST_F(MainWindowShapeTest, ADialogFromThePaneCoversTheWholeIndexPage) {
  auto result = watch(RouterDialog::showDialog(
      [](QWidget* context) -> QWidget* { return new QLabel(u"dialog"_s, context); }, inPane));
  EXPECT_EQ(names(home->getPages()), (QStringList{u"/index"_s, u"/dialog"_s}));
  EXPECT_EQ(names(child->getPages()), (QStringList{u"/home"_s}));
  EXPECT_TRUE(PexaRouter::isContainsNamed(shown(home, *home->getPages().last()), u"/dialog"_s));
  // From the pane the dialog is not on the nearest delegate.
  EXPECT_FALSE(PexaRouter::isContainsNamed(inPane, u"/dialog"_s));
  QWidget* dialog = shown(home, *home->getPages().last());
  EXPECT_EQ(dialog->geometry(), QRect(QPoint(0, 0), window->size()));
  EXPECT_TRUE(inPane->isVisible()) << "a dialog keeps the page below painted";
  EXPECT_FALSE(result->done);
}

}  // namespace
