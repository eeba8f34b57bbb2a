// The index page's push handlers on a recording host manager: which host changes, what is shown,
// and what a message about this PC itself does.

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QHash>

#include <gtest/gtest.h>

#include <stdexcept>

#include "await_task.h"
#include "wait_until.h"
#include "index_host_manager.h"
#include "index_host_services.h"
#include "app_localizations.h"
#include "l10n.h"
#include "recording_logger.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"
#include "web_socket_dispatch_handle.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class RecordingHosts final : public IndexHostServices {
 public:
  QStringList calls;
  QHash<QString, std::shared_ptr<VNHost>> account;
  QHash<QString, std::shared_ptr<VNHost>> fastcodes;
  std::shared_ptr<VNHost> self = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, u"900"_s}});
  bool messages = true;
  std::optional<QCborValue> detail;  // none: the request fails

  std::shared_ptr<VNHost> accountHost(const QString& id) override { return account.value(id); }
  std::shared_ptr<VNHost> fastcodeHost(const QString& key) override { return fastcodes.value(key); }
  std::shared_ptr<VNHost> selfHost() override { return self; }
  bool isLocalHost(const QString& id) override { return id == u"900"_s; }
  void updateState(const std::shared_ptr<VNHost>& host, const event::RemoteState& state) override {
    calls << u"state "_s + host->remoteId() + u" "_s + QString::number(state.state());
  }
  void addFastcodeHost(const std::shared_ptr<VNHost>& host) override {
    calls << u"addFastcode "_s + host->remoteId();
    fastcodes.insert(host->remoteId(), host);
  }
  void deleteFastcodeHost(const std::shared_ptr<VNHost>& host) override {
    calls << u"deleteFastcode "_s + host->remoteId();
    fastcodes.remove(host->remoteId());
  }
  void updateFastCodeDeviceMemo(const std::shared_ptr<VNHost>& host, const QString& memo, bool fromPush) override {
    calls << u"memo "_s + host->remoteId() + u" "_s + memo + (fromPush ? u" push"_s : QString());
  }
  QCoro::Task<> loadDetail(std::shared_ptr<VNHost> host) override {
    calls << u"loadDetail "_s + host->remoteId();
    if (!detail) throw std::runtime_error("detail failed");
    co_return;
  }
  void addRemoteHost(const std::shared_ptr<VNHost>& host) override { calls << u"addRemote "_s + host->remoteId(); }
  void deleteRemoteHost(const std::shared_ptr<VNHost>& host) override {
    calls << u"deleteRemote "_s + host->remoteId();
  }
  void updateDetail(const std::shared_ptr<VNHost>& host, const std::optional<QString>& description,
                    const std::optional<QString>& name, const std::optional<qint64>& statusCode) override {
    calls << u"detail "_s + host->remoteId() + u" "_s + name.value_or(u"-"_s) + u" "_s + description.value_or(u"-"_s) +
                 u" "_s + (statusCode ? QString::number(*statusCode) : u"-"_s);
  }
  void notifyHostDetailChanged(const std::shared_ptr<VNHost>& host) override { calls << u"changed "_s + host->remoteId(); }
  void updatePexaPluginEnabled(const std::shared_ptr<VNHost>& host, bool qfl, bool fnc) override {
    calls << u"plugins "_s + host->remoteId() + (qfl || fnc ? u" on"_s : u" off"_s);
  }
  QCoro::Task<QCborValue> fetchHostDetail(QString id) override {
    calls << u"fetch "_s + id;
    if (!detail) throw std::runtime_error("HTTP 500");
    const QCborValue answer = *detail;
    co_return answer;
  }
  QString localRemoteId() override { return u"900"_s; }
  QString serviceRemoteId() override { return u"900"_s; }
  void handleServerUnbind() override { calls << u"unbind"_s; }
  bool deviceMessageOn() override { return messages; }
  QCoro::Task<> showNotification(QString title, QString body) override {
    calls << u"notify "_s + title + u" | "_s + body;
    co_return;
  }
  void setVisitCode(const QString& fastcode, const QString& code) override {
    calls << u"visitCode "_s + fastcode + u" '"_s + code + u"'"_s;
  }
  void qflUpdateState(const QString& id, bool connected, const QString&) override {
    calls << u"qfl "_s + id + (connected ? u" connected"_s : u" not connected"_s);
  }
  void fncSetEnabled(const QString& id, bool enabled) override {
    calls << u"fnc "_s + id + (enabled ? u" on"_s : u" off"_s);
  }
};

class IndexHostManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    IndexHostServices::install(hosts);
  }
  void TearDown() override {
    IndexHostServices::install(nullptr);
    VnLogger::setImpl(nullptr);
  }
  static std::shared_ptr<VNHost> host(const QString& id, const QString& name = {}) {
    QCborMap map{{u"remote_id"_s, id}};
    if (!name.isEmpty()) map.insert(u"info"_s, QCborMap{{u"name"_s, name}, {u"description"_s, u"d"_s}});
    return VNHost::fromRemotesJson(map);
  }
  static event::RemoteState state(qint64 id, int value) {
    event::RemoteState message;
    message.set_remoteid(id);
    message.set_state(value);
    return message;
  }
  static fastcode_record::FastcodeRecord record(qint64 id, const std::string& memo = "m") {
    fastcode_record::FastcodeRecord made;
    made.set_recordid(id);
    made.set_fastcode("123");
    made.set_memo(memo);
    made.set_createtime(1700000000);
    return made;
  }

  vn::test::RecordingLogger log;
  std::shared_ptr<RecordingHosts> hosts = std::make_shared<RecordingHosts>();
};

TEST_F(IndexHostManagerTest, AStateOfAnUnknownHostShowsTheBackEndsNameAndThisPcsOwnChangesNothing) {
  hosts->detail = QCborMap{{u"remote"_s, QCborMap{{u"info"_s, QCborMap{{u"name"_s, u"Box"_s}}}}}};
  awaitTask(_handleRemoteStateChange(state(77, 1)));
  EXPECT_EQ(hosts->calls, (QStringList{u"fetch 77"_s, u"notify "_s + l10n().hostOnlineMessage() + u" | Box"_s +
                                                          l10n().onlineTip()}));
  hosts->calls.clear();
  awaitTask(_handleRemoteStateChange(state(900, 0)));
  EXPECT_TRUE(hosts->calls.isEmpty());

  hosts->account.insert(u"5"_s, host(u"5"_s, u"PC5"_s));
  awaitTask(_handleRemoteStateChange(state(5, 0)));
  EXPECT_EQ(hosts->calls, (QStringList{u"state 5 0"_s, u"notify "_s + l10n().hostOfflineMessage() + u" | PC5"_s +
                                                           l10n().offlineTip()}));
  hosts->calls.clear();
  hosts->messages = false;
  awaitTask(_handleRemoteStateChange(state(5, 1)));
  EXPECT_EQ(hosts->calls, QStringList{u"state 5 1"_s}) << "the setting off still updates the state";
}

TEST_F(IndexHostManagerTest, ABackEndWithoutANameOrAFailingFetch) {
  hosts->detail = QCborMap();
  awaitTask(_handleRemoteStateChange(state(77, 1)));
  EXPECT_EQ(hosts->calls.last(), u"notify "_s + l10n().hostOnlineMessage() + u" | "_s + l10n().onlineTip());
  hosts->calls.clear();
  hosts->detail.reset();
  awaitTask(_handleRemoteStateChange(state(77, 1)));
  EXPECT_EQ(hosts->calls, QStringList{u"fetch 77"_s});
  EXPECT_TRUE(log.contains(
      u"[index_host_manager] [_showNotification] failed to fetch host details for notification, error: HTTP 500"_s));
}

TEST_F(IndexHostManagerTest, FastCodeRecordsAddOnlyRealNewOnesAndADeleteForgetsTheVisitCode) {
  using A = fastcode_record::FastcodeRecordNotification_Action;
  _handleFastcodeRecordNotification(u"123"_s, A::FastcodeRecordNotification_Action_Create, record(0));
  EXPECT_TRUE(hosts->calls.isEmpty()) << "record id 0 adds nothing";
  _handleFastcodeRecordNotification(u"123"_s, A::FastcodeRecordNotification_Action_Create, record(5));
  ASSERT_EQ(hosts->calls, QStringList{u"addFastcode k123"_s});
  _handleFastcodeRecordNotification(u"123"_s, A::FastcodeRecordNotification_Action_Create, record(6));
  _handleFastcodeRecordNotification(u"k123"_s, A::FastcodeRecordNotification_Action_Update, record(5, "new"));
  _handleFastcodeRecordNotification(u"K123"_s, A::FastcodeRecordNotification_Action_Update, record(5, "x"));
  _handleFastcodeRecordNotification(u"123"_s, A::FastcodeRecordNotification_Action_Delete, record(5));
  _handleFastcodeRecordNotification(u"123"_s, A::FastcodeRecordNotification_Action_Delete, record(5));
  EXPECT_EQ(hosts->calls, (QStringList{u"addFastcode k123"_s, u"memo k123 new push"_s, u"deleteFastcode k123"_s,
                                       u"visitCode 123 ''"_s}))
      << "a second create, a capital-K key nobody has and a second delete do nothing";
}

TEST_F(IndexHostManagerTest, HostUpdatesReadTheStatusBitsOnlyWhenTheCodeIsThere) {
  using A = remote_notification_dto::RemoteNotification_Action;
  hosts->account.insert(u"5"_s, host(u"5"_s, u"PC5"_s));
  remote_notification_dto::Remote remote;
  remote.set_statuscode(0x100000);  // port mapping online, networking not
  _handleRemoteNotification(u"5"_s, A::RemoteNotification_Action_Update, remote);
  EXPECT_EQ(hosts->calls, (QStringList{u"detail 5 - - 1048576"_s, u"changed 5"_s, u"qfl 5 not connected"_s}));
  EXPECT_TRUE(log.contains(u"statusCode: 1048576, qflOnline: false, qflWorking: false, fncOnline: true, fncWorking: false"_s));
  hosts->calls.clear();
  remote_notification_dto::Remote named;
  named.mutable_info()->set_name("PC5");
  named.mutable_info()->set_description("d");
  _handleRemoteNotification(u"5"_s, A::RemoteNotification_Action_Update, named);
  EXPECT_EQ(hosts->calls, QStringList{u"detail 5 PC5 d -"_s}) << "nothing changed, no status code, no networking state";
  hosts->calls.clear();
  for (const A action : {A::RemoteNotification_Action_ShareAdd, A::RemoteNotification_Action_ShareRemove,
                         A::RemoteNotification_Action_ConfigUpdate}) {
    _handleRemoteNotification(u"5"_s, action, remote);
  }
  _handleRemoteNotification(u"404"_s, A::RemoteNotification_Action_Update, remote);
  EXPECT_TRUE(hosts->calls.isEmpty());
}

TEST_F(IndexHostManagerTest, DeletesRemoveAHostButUnbindThisPc) {
  using A = remote_notification_dto::RemoteNotification_Action;
  hosts->account.insert(u"5"_s, host(u"5"_s));
  hosts->account.insert(u"900"_s, host(u"900"_s));
  _handleRemoteNotification(u"5"_s, A::RemoteNotification_Action_Delete, {});
  _handleRemoteNotification(u"6"_s, A::RemoteNotification_Action_Delete, {});
  EXPECT_EQ(hosts->calls, QStringList{u"deleteRemote 5"_s});
  hosts->calls.clear();
  _handleRemoteNotification(u"900"_s, A::RemoteNotification_Action_Delete, {});
  EXPECT_EQ(hosts->calls, (QStringList{u"unbind"_s, u"plugins 900 off"_s, u"plugins 900 off"_s,
                                       u"qfl 900 not connected"_s, u"fnc 900 off"_s}));
}

TEST_F(IndexHostManagerTest, ACreatedHostIsAddedOnlyAfterItsDetailLoaded) {
  using A = remote_notification_dto::RemoteNotification_Action;
  hosts->detail = QCborMap();
  _handleRemoteNotification(u"8"_s, A::RemoteNotification_Action_Create, {});
  EXPECT_EQ(hosts->calls, (QStringList{u"loadDetail 8"_s, u"addRemote 8"_s}));
  hosts->calls.clear();
  hosts->detail.reset();
  _handleRemoteNotification(u"9"_s, A::RemoteNotification_Action_Create, {});
  EXPECT_EQ(hosts->calls, QStringList{u"loadDetail 9"_s});
  EXPECT_TRUE(log.contains(u"[index_host_manager] [_addRemoteHost] failed to add new remote host, remoteId: 9, error: "_s));
  hosts->account.insert(u"5"_s, host(u"5"_s));
  hosts->calls.clear();
  _handleRemoteNotification(u"5"_s, A::RemoteNotification_Action_Create, {});
  EXPECT_TRUE(hosts->calls.isEmpty());
}

// What the push channel's dispatcher hands over, from the encoded bodies on: the receiver the index
// page attaches reaches the handlers, and a body that does not decode reaches none of them.
TEST_F(IndexHostManagerTest, PushedBodiesReachTheHandlersThroughTheDispatcher) {
  WebSocketDispatchHandle dispatch;
  dispatch.hostStatus = std::make_shared<IndexHostStatusListener>();
  hosts->account.insert(u"5"_s, host(u"5"_s, u"PC5"_s));
  const auto bytes = [](const google::protobuf::MessageLite& message) {
    return QByteArray::fromStdString(message.SerializeAsString());
  };
  dispatch.dispatchMessage(1, u"remote-state/RemoteState"_s, 0, bytes(state(5, 1)));
  fastcode_record::FastcodeRecordNotification created;
  created.set_fastcode("123");
  created.set_action(fastcode_record::FastcodeRecordNotification_Action_Create);
  *created.mutable_fastcoderecord() = record(3);
  dispatch.dispatchMessage(2, u"fastcode/FastcodeRecordNotification"_s, 0, bytes(created));
  remote_notification_dto::RemoteNotification removed;
  removed.set_remoteid(5);
  removed.set_action(remote_notification_dto::RemoteNotification_Action_Delete);
  dispatch.dispatchMessage(3, u"remote/RemoteNotification"_s, 0, bytes(removed));
  // The dispatcher refuses a body that does not decode (its reader logs and drops it) before any
  // handler runs.
  EXPECT_ANY_THROW(dispatch.dispatchMessage(4, u"remote/RemoteNotification"_s, 0, QByteArray("\xff\xff\xff", 3)));
  ASSERT_TRUE(vn::test::waitUntil([&] { return hosts->calls.size() >= 4; }));
  EXPECT_EQ(hosts->calls, (QStringList{u"state 5 1"_s, u"notify "_s + l10n().hostOnlineMessage() + u" | PC5"_s +
                                                           l10n().onlineTip(),
                                       u"addFastcode k123"_s, u"deleteRemote 5"_s}));
}

// The defaults reach the host manager itself: a pushed memo lands in the partner-ID record (not
// in the host's name), and a pushed state keeps the host's IP.
TEST(IndexHostServicesDefaultsTest, PushedMemosAndStatesReachTheHostManager) {
  VNHostMgr::share().clearData();
  VNHostMgr::share().addFastcodeHost(VNHost::fromFastCodeRecodeJson(
      u"123456789"_s, QCborMap{{u"record_id"_s, u"5"_s}, {u"memo"_s, u"old"_s}}));
  const auto partner = IndexHostServices::instance().fastcodeHost(u"k123456789"_s);
  ASSERT_TRUE(partner);
  IndexHostServices::instance().updateFastCodeDeviceMemo(partner, u"new"_s, true);
  EXPECT_EQ(partner->fcRecord->memo, u"new"_s);
  EXPECT_EQ(partner->name(), u""_s);

  VNHostMgr::share()._handleRemotes(QCborMap{
      {u"remotes"_s, QCborArray{QCborMap{{u"remote_id"_s, u"77"_s},
                                         {u"state"_s, QCborMap{{u"state"_s, true}, {u"ip"_s, u"10.0.0.7"_s}}}}}}});
  const auto host = IndexHostServices::instance().accountHost(u"77"_s);
  event::RemoteState offline;
  offline.set_remoteid(77);
  offline.set_state(0);
  IndexHostServices::instance().updateState(host, offline);
  EXPECT_FALSE(host->isOnline());
  EXPECT_EQ(host->ip(), u"10.0.0.7"_s);
  VNHostMgr::share().clearData();
}

}  // namespace
