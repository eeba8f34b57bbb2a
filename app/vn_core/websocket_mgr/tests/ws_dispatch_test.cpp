#include <gtest/gtest.h>

#include "test_log_capture.h"
#include "web_socket_dispatch_handle.h"

using namespace Qt::Literals::StringLiterals;

namespace {

template <typename M>
QByteArray serialized(const M& m) {
  return QByteArray::fromStdString(m.SerializeAsString());
}

// One receiver of every kind, each call written as a line.
class AllReceivers final : public IHostStatusChangeListener,
                           public IRemoteManagerStatusChangeListener,
                           public INewClientMessageListener,
                           public ISecurityControlListener,
                           public IControlStatusChangeListener,
                           public IChannelChangeListener,
                           public IKillChannel,
                           public ISpefilyKillChannel,
                           public IUpgradeServiceListener,
                           public IRequestControlOpenListener,
                           public IRequestControlKeepAlive {
 public:
  QStringList calls;
  void remoteStateNotification(const event::RemoteState& m) override { calls << u"state %1"_s.arg(m.remoteid()); }
  void remoteNotification(const QString& id, remote_notification_dto::RemoteNotification_Action a,
                          const remote_notification_dto::Remote&) override { calls << u"notify %1 %2"_s.arg(id).arg(int(a)); }
  void fastcodeRecordNotification(const QString& f, fastcode_record::FastcodeRecordNotification_Action,
                                  const fastcode_record::FastcodeRecord&) override { calls << u"fastcode "_s + f; }
  void remoteManagerStatusChange(const pexa::vornic::remote_list_switch::service::entity::RemoteListSwitch& m) override {
    calls << u"switch "_s + QString::fromStdString(m.clientid());
  }
  void remoteManagerGrantChange(const pexa::vornic::remote_list_switch::service::entity::RemoteListSwitch& m) override {
    calls << u"grant "_s + QString::fromStdString(m.clientid());
  }
  void newClientNotification(const connection::NewClient&) override { calls << u"newClient"_s; }
  void clientLogoutNotification(qint64 code) override { calls << u"logout %1"_s.arg(code); }
  void clientLogoutSingle(const QString& id, const QString& n, bool pc) override { calls << u"single %1 %2 %3"_s.arg(id, n).arg(pc); }
  void diffLoginNotification(const connection::DiffLogin&) override { calls << u"diff"_s; }
  void onControlException(const QString& id) override { calls << u"exception "_s + id; }
  void onDisconnectPlugin(const QString& id) override { calls << u"disconnect "_s + id; }
  void onDisconnectPluginSuccess() override { calls << u"disconnectSuccess"_s; }
  void onControlSensitive() override { calls << u"sensitive"_s; }
  void onControlStatusChange(qint64 id, const QString& s) override { calls << u"control %1 %2"_s.arg(id).arg(s); }
  void onChannelOpen(const QString& id) override { calls << u"open "_s + id; }
  void onChannelRemove() override { calls << u"remove"_s; }
  void onKillChannel(qint64 serial, const pushdto::KillChannel& m) override { calls << u"kill %1 %2"_s.arg(serial).arg(m.killid()); }
  void onSpefilyKillChannel(const QString& id) override { calls << u"spefily "_s + id; }
  void onServiceSyncComplete() override { calls << u"sync"_s; }
  void onResponseOpen(const pushdto::ControlOpenResponse& r) override { calls << u"opened %1"_s.arg(r.controlid()); }
  void loginError(qint64 s, qint64 c, const QString& m) override { calls << u"error %1 %2 %3"_s.arg(s).arg(c).arg(m); }
  void onResponseKeepAlive() override { calls << u"alive"_s; }
};

class SinkRecorder final : public IWsSessionSink {
 public:
  QStringList calls;
  void brokerSession(const QString& id, qint64 ttl) override { calls << u"session %1 %2"_s.arg(id).arg(ttl); }
  void loginError(qint64 s, qint64 c, const QString&) override { calls << u"loginError %1 %2"_s.arg(s).arg(c); }
};

class WsDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handle->hostStatus = r;
    handle->remoteManager = r;
    handle->newClient = r;
    handle->securityControl = r;
    handle->controlStatus = r;
    handle->channelChange = r;
    handle->killChannel = r;
    handle->spefilyKillChannel = r;
    handle->upgradeService = r;
    handle->controlKeepAlive = r;
    handle->setSessionSink(&sink);
  }
  TestLogCapture log;
  std::shared_ptr<WebSocketDispatchHandle> handle = std::make_shared<WebSocketDispatchHandle>();
  std::shared_ptr<AllReceivers> r = std::make_shared<AllReceivers>();
  SinkRecorder sink;
};

TEST_F(WsDispatchTest, PushedKindsReachTheirReceivers) {
  event::RemoteState state;
  state.set_remoteid(42);
  remote_notification_dto::RemoteNotification notification;
  notification.set_remoteid(9'000'000'000);
  notification.set_action(remote_notification_dto::RemoteNotification_Action_Update);
  pushdto::KillChannel kill;
  kill.set_killid(18'446'744'073'709'551'615ULL);
  pushdto::ChannelChange change;
  change.set_clientid("c1");
  change.set_cctype(pushdto::cc_open);
  pushdto::ChannelChange closed;
  closed.set_cctype(pushdto::cc_close);
  pushdto::ChannelChange none;
  entity::RemoteConnect connect;
  connect.set_remoteid(5);
  connect.set_action("connect");
  entity::RemoteConnect other;
  other.set_remoteid(6);
  vo::ControlException exception;
  exception.set_clientid("cc");
  exception.set_pcname("pc");
  connection::LogoutClientSingle single;
  single.set_clientid("x");
  single.set_name("n");
  single.set_isfrompc(true);
  pexa::vornic::remote_list_switch::service::entity::RemoteListSwitch grant;
  grant.set_clientid("g");

  struct Row {
    QString description;
    QByteArray body;
    QString call;  // empty: no receiver call
  };
  const QList<Row> rows = {
      {u"remote-state/RemoteState"_s, serialized(state), u"state 42"_s},
      {u"remote/RemoteNotification"_s, serialized(notification), u"notify 9000000000 1"_s},
      {u"remote/RemoteNotification"_s, QByteArray("\x10\x06", 2), u"notify 0 0"_s},
      {u"channel/KillChannel"_s, serialized(kill), u"kill 77 18446744073709551615"_s},
      {u"channel/ChannelChange"_s, serialized(change), u"open c1"_s},
      {u"channel/ChannelChange"_s, serialized(closed), u"remove"_s},
      {u"channel/ChannelChange"_s, serialized(none), QString()},
      {u"remote-channel/connect-status"_s, serialized(connect), u"control 5 1"_s},
      {u"remote-channel/connect-status"_s, serialized(other), u"control 6 0"_s},
      {u"inherited/KillChannel"_s, serialized(exception), u"spefily cc"_s},
      {u"security/Disconnect"_s, serialized(exception), u"disconnect cc"_s},
      {u"security/DisconnectSuccess"_s, QByteArray("junk"), u"disconnectSuccess"_s},
      {u"message/LogoutClientSingle"_s, serialized(single), u"single x n 1"_s},
      {u"remote/RemoteListGrant"_s, serialized(grant), u"grant g"_s},
      {u"service/Update"_s, {}, u"sync"_s},
      {u"smartplug/OnlineStatus"_s, {}, QString()},
      {u"rbac/AclUpdate"_s, QByteArray("junk"), QString()},
      {u"message/VnUpgradeService"_s, {}, QString()},
      {u"client-message/ClientMessage"_s, {}, QString()},
  };
  for (const Row& row : rows) {
    r->calls.clear();
    handle->dispatchMessage(77, row.description, 0, row.body);
    EXPECT_EQ(r->calls, row.call.isEmpty() ? QStringList() : QStringList{row.call}) << row.description.toStdString();
  }
  EXPECT_FALSE(log.contains(u"unHandleMessage"_s));
  EXPECT_TRUE(log.contains(u"[ws_dispatch_handle] [_handleSpefilyKillChannelMessage] clientId=cc"_s));
  EXPECT_TRUE(log.contains(u"changeType: cc_none, clientId: , channelsInUse: 0"_s));
}

TEST_F(WsDispatchTest, UnknownKindsAndEmptySlotsAreDroppedWithoutCalls) {
  handle->dispatchMessage(1, u"x/Y"_s, 0, {});
  EXPECT_TRUE(log.contains(u"W [ws_dispatch_handle] [dispatchMessage] unHandleMessage x/Y"_s));
  handle->hostStatus.reset();
  event::RemoteState state;
  handle->dispatchMessage(1, u"remote-state/RemoteState"_s, 0, serialized(state));
  handle->dispatchMessage(1, u"credit-auth/credit-apply"_s, 0, QByteArray("\xff", 1));  // no receiver: not decoded
  EXPECT_TRUE(r->calls.isEmpty());
}

TEST_F(WsDispatchTest, BadBodiesThrowExceptTheGrantWhichIsCaught) {
  EXPECT_THROW(handle->dispatchMessage(1, u"remote-state/RemoteState"_s, 0, QByteArray("\xff\xff", 2)), PushFrameError);
  EXPECT_NO_THROW(handle->dispatchMessage(1, u"remote/RemoteListGrant"_s, 0, QByteArray("\xff\xff", 2)));
  EXPECT_TRUE(r->calls.isEmpty());
}

TEST_F(WsDispatchTest, AnswersAndErrorsFollowTheSentRecord) {
  pushdto::ControlOpenResponse response;
  response.set_controlid(77);
  handle->dispatchMessage(500, u"remote-state/RemoteState"_s, 2, serialized(response));  // never sent
  EXPECT_TRUE(r->calls.isEmpty());

  auto first = std::make_shared<AllReceivers>();
  auto second = std::make_shared<AllReceivers>();
  handle->saveMessageInfo(1001, {kControlOpenTarget});
  handle->saveMessageInfo(1002, {kControlOpenTarget});
  handle->setOpenReceiverFor(1001, first);
  handle->setOpenReceiverFor(1002, second);
  handle->controlOpen = second;
  handle->dispatchMessage(1002, {}, 2, serialized(response));
  response.set_controlid(78);
  handle->dispatchMessage(1001, {}, 2, serialized(response));
  EXPECT_EQ(first->calls, QStringList{u"opened 78"_s});
  EXPECT_EQ(second->calls, QStringList{u"opened 77"_s});

  handle->saveMessageInfo(1003, {kControlKeepAliveTarget});
  handle->dispatchLoginError(1003, 5, u"m"_s);
  handle->dispatchLoginError(999, 16408581, u"login"_s);
  handle->dispatchBrokerSession(0, u"sid"_s, 3000);
  EXPECT_EQ(r->calls, QStringList{u"error 1003 5 m"_s});
  EXPECT_EQ(sink.calls, (QStringList{u"loginError 999 16408581"_s, u"session sid 3000"_s}));
}

}  // namespace
