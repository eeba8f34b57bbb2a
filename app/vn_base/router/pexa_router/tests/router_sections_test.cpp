// Sections of a delegate (one stack each) with their enter, leave and re-enter callbacks, and the
// chain of delegates from a page's content pane up to the outermost one.

#include <QtWidgets/QLabel>

#include "pexa_router.h"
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
