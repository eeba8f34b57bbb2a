// A session window's last folders and close setting reach the main window as window messages: the
// real store calls, with the messages recorded by the fake multi-window host.

#include <gtest/gtest.h>

#include "await_task.h"
#include "exit_gate.h"
#include "remote_file_path_store.h"
#include "wait_until.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class PathPersistMessagesTest : public WindowMessagingTest {
 protected:
  void SetUp() override {
    WindowMessagingTest::SetUp();
    host.openIds = {4};
    becomeSubWindow(u"4"_s);
    host.answer = [](const FakeMultiWindow::Call&) { return QCborValue(true); };
  }
  QList<FakeMultiWindow::Call> callsNamed(const QString& method) const {
    QList<FakeMultiWindow::Call> found;
    for (const auto& call : host.calls) {
      if (call.method == method) found << call;
    }
    return found;
  }
};

}  // namespace

TEST_F(PathPersistMessagesTest, ARemoteOpenSendsOnlyTheRemotePathForTheHost) {
  QString remoteId = u"r-7"_s;
  RemoteFilePathStore store([&remoteId] { return remoteId; }, PathPersist());
  store.persistLastRemotePath(u"/home/u"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !callsNamed(u"HostStoreSetRemoteFileLastAccessPath"_s).isEmpty(); }));
  const auto sent = callsNamed(u"HostStoreSetRemoteFileLastAccessPath"_s);
  ASSERT_EQ(sent.size(), 1);
  const QCborMap payload = sent.first().arguments.toMap();
  EXPECT_EQ(payload.value(u"remoteid"_s).toString(), u"r-7"_s);
  EXPECT_EQ(payload.value(u"lastRemotePath"_s).toString(), u"/home/u"_s);
  EXPECT_TRUE(payload.value(u"lastLocalPath"_s).isNull()) << "the other side's stored path stays";
  EXPECT_TRUE(payload.value(u"historyRemotePath"_s).isNull());
  EXPECT_FALSE(awaitTask(PathPersist().save(u""_s, std::nullopt, std::nullopt, u"/x"_s)));
  EXPECT_EQ(callsNamed(u"HostStoreSetRemoteFileLastAccessPath"_s).size(), 1) << "an empty id sends nothing";
}

TEST_F(PathPersistMessagesTest, TheExitGateReadsAndWritesTheMainWindowsSetting) {
  ExitGate gate(nullptr);
  awaitTask(gate.load());
  EXPECT_FALSE(gate.skipConfirm()) << "the main window answered true: ask before closing";
  awaitTask(gate.setSkipConfirm(true));
  EXPECT_TRUE(gate.skipConfirm());
  const auto asked = callsNamed(u"methodGetRemoteControlSettingCloseConfirm"_s);
  const auto stored = callsNamed(u"methodSetRemoteControlSettingCloseConfirm"_s);
  EXPECT_EQ(asked.size(), 1);
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored.first().arguments.toMap().value(u"isCloseConfirm"_s), QCborValue(false))
      << "skipping the confirmation stores its negation";
}
