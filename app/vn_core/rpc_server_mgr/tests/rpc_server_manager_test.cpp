#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include "rpc_server_listener.h"
#include "rpc_server_manager.h"
#include "rpc_server_test_support.h"
#include "vn_rpc_server_events.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class FakeServerBackend final : public IRpcServerBackend {
 public:
  void startService(uint32_t id, const QString& name) override {
    calls << u"start %1 %2"_s.arg(id).arg(name);
  }
  void writeData(uint32_t id, const QString& text) override { calls << u"write %1 %2"_s.arg(id).arg(text); }
  void stopService(uint32_t id) override { calls << u"stop %1"_s.arg(id); }
  QStringList calls;
};

class RpcServerManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { RpcServerManager::instance().setBackend(backend); }
  void TearDown() override { RpcServerManager::instance().setBackend(nullptr); }

  void dispatch(uint32_t scope, uint32_t type, uint32_t id, const QVariantList& items) {
    vNRpcServerEventDispatch(QVariant(notices.make(scope, type, id, items)));
    QCoreApplication::processEvents();
  }

  std::shared_ptr<FakeServerBackend> backend = std::make_shared<FakeServerBackend>();
  vn::test::NoticeMaker notices;
};

}  // namespace

// One case: the numbering of a run starts at 1, so it must run before any other start here.
TEST_F(RpcServerManagerTest, IdsCountUpAndAreNeverReused) {
  RpcServerManager& manager = RpcServerManager::instance();
  const uint32_t first = manager.startRpcServer();
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(manager.getTypeById(first), RpcServerType::cloudStorage);
  manager.sendData(first, u"{\"command\":\"x\"}"_s);
  manager.stopRpcServer(first);
  EXPECT_FALSE(manager.getTypeById(first));
  const uint32_t second = manager.startRpcServer();
  EXPECT_EQ(second, 2u);
  manager.stopRpcServer(second);
  const QString name = QString::fromUtf8(RpcServerManager::kEndpointName);
  EXPECT_EQ(name, u"Ivrfwu\\N9JY0240-P0YQ-4490-B53B-T48L0TA09199"_s);
  EXPECT_EQ(backend->calls, (QStringList{u"start 1 "_s + name, u"write 1 {\"command\":\"x\"}"_s,
                                         u"stop 1"_s, u"start 2 "_s + name, u"stop 2"_s}));
  EXPECT_EQ(toString(RpcServerType::cloudStorage), u"RpcServerType.cloudStorage"_s);
}

TEST_F(RpcServerManagerTest, NoticesGoToTheOwnerThatPublishedTheService) {
  RpcServerManager& manager = RpcServerManager::instance();
  auto ownerA = std::make_shared<vn::test::RecordingServiceOwner>();
  auto ownerB = std::make_shared<vn::test::RecordingServiceOwner>();
  const uint32_t a = manager.startRpcServer(ownerA);
  const uint32_t b = manager.startRpcServer(ownerB);
  dispatch(11, 0, b, {u"0"_s});
  dispatch(11, 1, a, {u"0"_s, u"hello"_s});
  dispatch(11, 0, a, {42});  // not a text: counts as 0
  EXPECT_EQ(ownerA->steps, (QStringList{u"data"_s, u"connected"_s}));
  EXPECT_EQ(ownerB->steps, (QStringList{u"connected"_s}));
  manager.stopRpcServer(a);
  manager.stopRpcServer(b);
}

TEST_F(RpcServerManagerTest, NoticesThatChangeNothing) {
  RpcServerManager& manager = RpcServerManager::instance();
  auto owner = std::make_shared<vn::test::RecordingServiceOwner>();
  const uint32_t id = manager.startRpcServer(owner);
  dispatch(11, 2, id, {u"0"_s});           // unknown type
  dispatch(11, 0, id, {u"-3"_s});          // failure
  dispatch(11, 0, id, {});                 // one-item list
  dispatch(10, 0, id, {u"0"_s});           // another scope: printed only
  dispatch(11, 0, id + 100, {u"0"_s});     // an id nobody published
  vNRpcServerEventDispatch(QVariant(u"not a list"_s));
  vNRpcServerEventDispatch(QVariant(QVariantList{u"not an address"_s, u"0"_s}));
  vNRpcServerEventDispatch(QVariant(QVariantList{0, u"0"_s}));
  EXPECT_TRUE(owner->steps.isEmpty());
  manager.stopRpcServer(id);
  dispatch(11, 0, id, {u"0"_s});  // late notice for a stopped service
  EXPECT_TRUE(owner->steps.isEmpty());

  // An owner that is gone is not driven, and nothing fails.
  auto gone = std::make_shared<vn::test::RecordingServiceOwner>();
  const uint32_t orphan = manager.startRpcServer(gone);
  gone.reset();
  EXPECT_NO_THROW(dispatch(11, 0, orphan, {u"0"_s}));
  manager.stopRpcServer(orphan);
}

TEST(RpcServerListenerResult, ItemOneAsInteger) {
  EXPECT_EQ(RpcServerListener::resultOf({1}), std::nullopt);
  EXPECT_EQ(RpcServerListener::resultOf({1, u"12"_s}), 12);
  EXPECT_EQ(RpcServerListener::resultOf({1, u"-1"_s}), -1);
  EXPECT_EQ(RpcServerListener::resultOf({1, u"abc"_s}), 0);
  EXPECT_EQ(RpcServerListener::resultOf({1, 5}), 0);
  EXPECT_EQ(RpcServerListener::resultOf({1, QVariant()}), 0);
}

TEST(RpcServerEventsTest, ListenersAreHeldWeaklyAndToldNewestFirstOnce) {
  VNRpcServerEvents events;
  struct Listener final : IVNRPCServerMsgListener {
    Listener(QStringList& seen, QString name) : seen(seen), name(std::move(name)) {}
    void callbackVNRPCServerMsgNotify(const QVariantList&, const vn::core_link::VNMsgHeaderView&) override {
      seen << name;
      if (name == u"thrower"_s) throw std::runtime_error("listener failed");
    }
    QStringList& seen;
    QString name;
  };
  QStringList seen;
  auto first = std::make_shared<Listener>(seen, u"first"_s);
  auto thrower = std::make_shared<Listener>(seen, u"thrower"_s);
  auto last = std::make_shared<Listener>(seen, u"last"_s);
  events.addListener(first);
  events.addListener(thrower);
  events.addListener(first);
  events.addListener(last);
  vn::test::NoticeMaker notices;
  events.dispatchEvents(QVariant(notices.make(11, 1, 7, {u"0"_s})));
  EXPECT_EQ(seen, (QStringList{u"last"_s, u"thrower"_s, u"first"_s}));
  last.reset();
  seen.clear();
  events.dispatchEvents(QVariant(notices.make(11, 0, 7, {u"0"_s})));
  EXPECT_EQ(seen, (QStringList{u"thrower"_s, u"first"_s}));
  EXPECT_EQ(events.listenerCount(), 2u);
}
