// The account's push receivers behind the push channel's real dispatcher, fed encoded bodies.
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include "new_client_mgr.h"
#include "remote_device_mgr.h"
#include "vn_web_socket_mgr.h"
#include "web_socket_dispatch_handle.h"

using namespace Qt::Literals::StringLiterals;

namespace {

template <class Message>
void push(const QString& description, const Message& message) {
  VNWebSocketMgr::share().dispatchHandle().dispatchMessage(
      1, description, 0, QByteArray::fromStdString(message.SerializeAsString()));
}

class AccountPushReceiversTest : public ::testing::Test {
 protected:
  void TearDown() override {
    RemoteDeviceMgr::share().detachHostStatus();
    RemoteDeviceMgr::share().detachUpgradeService();
    NewClientMgr::share().detachNewClientInfo();
  }
  QStringList heard;
};

TEST_F(AccountPushReceiversTest, HostStatusHandlersHearTheirMessagesUntilDetached) {
  RemoteDeviceMgr::share().attachHostStatus(
      [this](const QString& remoteId, remote_notification_dto::RemoteNotification_Action, const remote_notification_dto::Remote&) {
        heard << u"notification "_s + remoteId;
      },
      [this](const event::RemoteState&) { heard << u"state"_s; },
      [this](const QString& fastcode, fastcode_record::FastcodeRecordNotification_Action,
             const fastcode_record::FastcodeRecord&) { heard << u"fastcode "_s + fastcode; });
  remote_notification_dto::RemoteNotification notification;
  notification.set_remoteid(42);
  push(u"remote/RemoteNotification"_s, notification);
  push(u"remote-state/RemoteState"_s, event::RemoteState());
  ASSERT_EQ(heard.size(), 2);
  EXPECT_EQ(heard[0], u"notification 42"_s);
  EXPECT_EQ(heard[1], u"state"_s);

  RemoteDeviceMgr::share().detachHostStatus();
  push(u"remote/RemoteNotification"_s, notification);
  EXPECT_EQ(heard.size(), 2);
}

TEST_F(AccountPushReceiversTest, ALaterAttachReplacesTheEarlierReceiver) {
  RemoteDeviceMgr::share().attachUpgradeService([this] { heard << u"first a"_s; }, [this] { heard << u"second a"_s; });
  RemoteDeviceMgr::share().attachUpgradeService([this] { heard << u"first b"_s; }, [this] { heard << u"second b"_s; });
  VNWebSocketMgr::share().dispatchHandle().dispatchMessage(1, u"service/Update"_s, 0, QByteArray());
  EXPECT_EQ(heard, QStringList{u"second b"_s});
}

TEST_F(AccountPushReceiversTest, OnlyALogoutReachesTheLogoutHandler) {
  NewClientMgr::share().attachNewClientInfo([this](qint64 code) { heard << u"logout "_s + QString::number(code); });
  push(u"message/NewClient"_s, connection::NewClient());
  push(u"message/DiffLogin"_s, connection::DiffLogin());
  EXPECT_TRUE(heard.isEmpty());
  connection::LogoutClient logout;
  logout.set_code(3);
  push(u"message/LogoutClient"_s, logout);
  EXPECT_EQ(heard, QStringList{u"logout 3"_s});

  NewClientMgr::share().detachNewClientInfo();
  push(u"message/LogoutClient"_s, logout);
  EXPECT_EQ(heard.size(), 1);
}

}  // namespace
