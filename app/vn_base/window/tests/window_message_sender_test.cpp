#include "window_message_sender.h"
#include "await_task.h"
#include "time_source.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

void registerWindow(const QString& keyCode, const QString& windowId, const QString& rootType) {
  AppMainWindowManager::share().addOrUpdateMainWindowData(
      cborMap(u"keyCode"_s, keyCode, u"windowId"_s, windowId, u"rootType"_s, rootType));
}

}  // namespace

// A session sender is a window the main window started with root type "remote": what the
// registry says of a window, which any window can write, does not count.
TEST_F(WindowMessagingTest, OnlyTheMainEngineAndWindowsStartedAsSessionsCountAsSessionSenders) {
  WindowIdentity& identity = WindowIdentity::share();
  identity.assign(3, u"remote"_s);
  identity.assign(5, u"badgeChat"_s);
  identity.assign(7, u"aiConversationList"_s);
  registerWindow(u"remoteScreen?remoteId=A&pluginType=0"_s, u"3"_s, u"remote"_s);
  // Entries claiming "remote" for windows that were started as something else.
  registerWindow(u"remoteScreen?remoteId=B&pluginType=0"_s, u"7"_s, u"remote"_s);
  registerWindow(u"remoteScreen?remoteId=C&pluginType=0"_s, u"9"_s, u"remote"_s);
  const std::initializer_list<std::pair<qint64, bool>> cases = {
      {0, true}, {3, true}, {5, false}, {7, false}, {9, false}, {-1, false}};
  for (const auto& [sender, expected] : cases) {
    EXPECT_EQ(isSessionWindowSender(sender), expected) << "sender " << sender;
  }
  identity.forget(3);
  EXPECT_FALSE(isSessionWindowSender(3));
}

TEST_F(WindowMessagingTest, HandlersSeeTheHubsSenderAndLocalDispatchesSeeTheMainEngine) {
  becomeMainWindow();
  QList<qint64> seen;
  AppMainWindowsListenerManager::share().addMethodListener(u"inner"_s,
                                                           [&seen](QCborMap) -> QCoro::Task<QCborValue> {
                                                             seen.append(currentWindowMessageSender());
                                                             co_return QCborValue(QCborValue::Null);
                                                           });
  AppMainWindowsListenerManager::share().addMethodListener(
      u"outer"_s, [&seen](QCborMap) -> QCoro::Task<QCborValue> {
        const qint64 sender = currentWindowMessageSender();
        seen.append(sender);
        // A local dispatch inside a handler is the main engine's own.
        QString inner = u"inner"_s;
        co_await AppWindowManager::share().sendMessageToMain(inner);
        seen.append(currentWindowMessageSender());
        co_await vn::toolkit::sleepFor(1);
        co_return QCborValue(sender);
      });
  ASSERT_TRUE(host.receiver);
  const QCborValue answer = awaitTask(host.receiver(u"outer"_s, QCborMap(), 7));
  EXPECT_EQ(answer.toInteger(), 7);
  EXPECT_EQ(seen, (QList<qint64>{7, 0, 7}));
  EXPECT_EQ(currentWindowMessageSender(), 0);
}
