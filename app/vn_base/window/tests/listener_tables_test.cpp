/*
 * Checks how the sub-window and main-window handler tables pick a handler for a message: by exact
 * target, else the newest registration, with the two tables differing in what follows when the
 * exact handler throws. The tests build small handlers that return or record their own name,
 * register them in the shared tables and read back the answer or the run order. The close tests go
 * one step further and deliver closeWindow through the receiver held by the fake host, so the
 * outcome shows up as calls and window operations recorded there. The tables are process-wide
 * singletons, and tests that count records expect to start with empty ones.
 */
#include "await_task.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// The answer doubles as the handler's name: the same text goes back to the dispatcher and into
// ran, so one string shows who answered and who was run. ran is captured as a raw pointer and must
// outlive the last dispatch to this handler.
WindowMethod answering(QString answer, QStringList* ran = nullptr) {
  return syncWindowMethod([answer, ran](const QCborMap&) {
    if (ran != nullptr) ran->append(answer);
    return QCborValue(answer);
  });
}

// The name is recorded before the throw, so a failed run still shows in ran. The lambda spells out
// its return type because its body has no return statement to deduce QCborValue from.
WindowMethod throwing(QString name, QStringList* ran) {
  return syncWindowMethod([name, ran](const QCborMap&) -> QCborValue {
    ran->append(name);
    throw std::runtime_error("fails");
  });
}

}  // namespace

TEST_F(WindowMessagingTest, SubWindowTableChoosesExactTargetElseNewest) {
  AppSubWindowsListenerManager& table = AppSubWindowsListenerManager::share();
  table.addMethodListener(u"m"_s, answering(u"A"_s), u"A"_s);
  table.addMethodListener(u"m"_s, answering(u"B"_s), u"B"_s);
  struct Case {
    QString target;
    QString answer;
  };
  // A was registered before B. Targets A and B match exactly, while the empty target, notConfig
  // and the unregistered Z all end at B, the later of the two.
  for (const Case& c : {Case{u"A"_s, u"A"_s}, Case{u"B"_s, u"B"_s}, Case{u""_s, u"B"_s},
                        Case{u"notConfig"_s, u"B"_s}, Case{u"Z"_s, u"B"_s}}) {
    EXPECT_EQ(awaitTask(table.dispatchMessage(u"m"_s, {}, c.target)).toString(), c.answer)
        << c.target.toStdString();
  }
  EXPECT_TRUE(awaitTask(table.dispatchMessage(u"other"_s, {}, {})).isNull());
}

TEST_F(WindowMessagingTest, SubWindowExactHandlerErrorDoesNotFallBack) {
  AppSubWindowsListenerManager& table = AppSubWindowsListenerManager::share();
  QStringList ran;
  table.addMethodListener(u"m"_s, answering(u"newest"_s, &ran));
  table.addMethodListener(u"m"_s, throwing(u"exact"_s, &ran), u"T"_s);
  // The failure becomes a null answer and one printed line. The other registration under m is not
  // tried, as ran holds exact alone.
  EXPECT_TRUE(awaitTask(table.dispatchMessage(u"m"_s, {}, u"T"_s)).isNull());
  EXPECT_EQ(ran, QStringList{u"exact"_s});
  EXPECT_EQ(printed, QStringList{u"AppSubWindowsListenerManager: 子窗口执行指定Target函数 m 报错: fails"_s});
}

TEST_F(WindowMessagingTest, MainWindowExactHandlerErrorFallsBackToNewest) {
  AppMainWindowsListenerManager& table = AppMainWindowsListenerManager::share();
  QStringList ran;
  table.addMethodListener(u"m"_s, throwing(u"exact"_s, &ran), u"T"_s);
  table.addMethodListener(u"m"_s, answering(u"newest"_s, &ran));
  // In this table the handler for T runs first and throws, then the one without a target supplies
  // the answer, so ran holds both in that order.
  EXPECT_EQ(awaitTask(table.dispatchMessage(u"m"_s, {}, u"T"_s)).toString(), u"newest"_s);
  EXPECT_EQ(ran, (QStringList{u"exact"_s, u"newest"_s}));
}

TEST_F(WindowMessagingTest, RemovingByDefaultTargetRemovesEveryDefaultRegistration) {
  AppSubWindowsListenerManager& table = AppSubWindowsListenerManager::share();
  table.addMethodListener(u"m"_s, answering(u"old"_s));
  table.addMethodListener(u"m"_s, answering(u"new"_s));
  table.addMethodListener(u"m"_s, answering(u"kept"_s), u"K"_s);
  // An empty target goes to the newest registration whatever target that one was given, so kept
  // wins over old and new although it sits under K.
  EXPECT_EQ(awaitTask(table.dispatchMessage(u"m"_s, {}, {})).toString(), u"kept"_s);
  table.removeMethodListener(u"m"_s, u"K"_s);
  EXPECT_EQ(awaitTask(table.dispatchMessage(u"m"_s, {}, {})).toString(), u"new"_s);
  // Without a target argument the removal takes out old and new in one call; removing just the
  // newest would leave a count of 1.
  table.removeMethodListener(u"m"_s);
  EXPECT_EQ(table.recordCount(), 0);
}

TEST_F(WindowMessagingTest, EmptyHandlerIsRefused) {
  // WindowMethod() holds no callable. Both tables drop it at registration and it leaves a printed
  // line, so a later dispatch cannot run into an empty function.
  AppSubWindowsListenerManager::share().addMethodListener(u"m"_s, WindowMethod());
  AppMainWindowsListenerManager::share().addMethodListener(u"m"_s, WindowMethod());
  EXPECT_EQ(AppSubWindowsListenerManager::share().recordCount(), 0);
  EXPECT_EQ(AppMainWindowsListenerManager::share().recordCount(), 0);
  EXPECT_EQ(printed.size(), 2);
}

TEST_F(WindowMessagingTest, BuiltInRegistryMessagesAreServedBeforeHandlers) {
  QStringList ran;
  AppMainWindowsListenerManager& table = AppMainWindowsListenerManager::share();
  // The competing handler is registered first, so an empty ran shows that the registry's own
  // answer takes precedence over it.
  table.addMethodListener(u"getMainWindowMap"_s, answering(u"handler"_s, &ran));
  awaitTask(table.dispatchMessage(u"addOrUpdateMainWindowData"_s,
                                  cborMap(u"keyCode"_s, u"K"_s, u"windowId"_s, 2), {}));
  const QCborValue map = awaitTask(table.dispatchMessage(u"getMainWindowMap"_s, {}, {}));
  EXPECT_TRUE(ran.isEmpty());
  // The id went in as the integer 2 and comes back as text; the removal below is given an integer
  // again and still finds the entry.
  EXPECT_EQ(map.toMap().value(u"K"_s).toMap().value(u"windowId"_s).toString(), u"2"_s);
  awaitTask(table.dispatchMessage(u"removeMainWindowDataByWindowId"_s, cborMap(u"subWindowId"_s, 2), {}));
  EXPECT_TRUE(AppMainWindowManager::share().getMainWindowData().isEmpty());
}

namespace {

// throwingIndex points into interceptors and so counts from the oldest, whereas expectedRuns
// starts with the newest: with two interceptors, index 1 is i1 and comes first in expectedRuns.
struct CloseCase {
  const char* name;
  QList<bool> interceptors;  // oldest first: force flag of each
  int throwingIndex;         // -1: none throws
  QStringList expectedRuns;  // newest first
  bool closes;
};

class CloseInterceptionTest : public WindowMessagingTest, public ::testing::WithParamInterface<CloseCase> {};

}  // namespace

TEST_P(CloseInterceptionTest, DecidesWhoCloses) {
  const CloseCase& c = GetParam();
  becomeSubWindow(u"4"_s);
  QStringList ran;
  for (int i = 0; i < c.interceptors.size(); ++i) {
    const QString name = u"i"_s + QString::number(i);
    WindowMethod method = i == c.throwingIndex ? throwing(name, &ran) : answering(name, &ran);
    AppSubWindowsListenerManager::share().addMethodListener(u"closeWindow"_s, method, name,
                                                            c.interceptors.at(i));
  }
  // Sent by another engine: the window that closes is still this one.
  awaitTask(host.receiver(u"closeWindow"_s, QCborMap(), 0));
  EXPECT_EQ(ran, c.expectedRuns);
  if (c.closes) {
    // A close that nobody intercepts has two effects: one message asks for the registry entries of
    // window 4 to be removed, and window 4 gets the close operation, not the sender 0.
    ASSERT_EQ(host.calls.size(), 1);
    EXPECT_EQ(host.calls.first().method, u"removeMainWindowDataByWindowId"_s);
    EXPECT_EQ(host.calls.first().arguments.toMap().value(u"subWindowId"_s).toString(), u"4"_s);
    EXPECT_EQ(host.operationNames(4), QStringList{u"close"_s});
    EXPECT_TRUE(host.operationNames(0).isEmpty());
  } else {
    EXPECT_TRUE(host.operations.isEmpty());
  }
}

// Plain interceptors run one after the other, newest first. A force flag ends the chain after its
// own handler, so forcingNewest runs i1 alone; if that handler throws, the chain goes on to i0. In
// each row with interceptors the window stays open, even when one of them threw.
INSTANTIATE_TEST_SUITE_P(
    Interceptors, CloseInterceptionTest,
    ::testing::Values(CloseCase{"none", {}, -1, {}, true},
                      CloseCase{"twoPlain", {false, false}, -1, {u"i1"_s, u"i0"_s}, false},
                      CloseCase{"forcingNewest", {false, true}, -1, {u"i1"_s}, false},
                      CloseCase{"forcingNewestThrows", {false, true}, 1, {u"i1"_s, u"i0"_s}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowMessagingTest, SubWindowWillCloseRegistersForItsLifetime) {
  becomeSubWindow();
  int asked = 0;
  {
    auto* child = new QWidget();
    // While the guard lives it acts as an interceptor: the close reaches its callback once and no
    // window operation follows. Leaving the block destroys it, which takes its registration out of
    // the table.
    SubWindowWillClose guard(child, [&asked] { ++asked; }, u"page"_s);
    awaitTask(host.receiver(u"closeWindow"_s, QCborMap(), 4));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(host.operations.isEmpty());
  }
  EXPECT_EQ(AppSubWindowsListenerManager::share().recordCount(), 0);
}
