// The rail's status dot reads the home page's client-connection view model through the source
// the start-up installs: the push channel's state and the service link's status come from there,
// whether this device is controlled from ControlUtils' list of connected controllers.

#include <gtest/gtest.h>

#include "bool_value_notifier.h"
#include "client_connect_status_source.h"
#include "client_connect_view_model.h"
#include "control_utils.h"
#include "pending.h"
#include "vn_web_socket_mgr.h"

namespace {

TEST(ClientConnectStatusSourceTest, TheDotsSourceFollowsTheConnectionViewModel) {
  ClientConnectViewModel model;
  ClientConnectStatusSource::installFor(model);
  RemoteAssistStatusSource& source = RemoteAssistStatusSource::current();
  ASSERT_NE(dynamic_cast<ClientConnectStatusSource*>(&source), nullptr) << "the start-up's source is not installed";

  int changes = 0;
  QObject::connect(&source, &RemoteAssistStatusSource::changed, [&] { ++changes; });
  EXPECT_EQ(source.rpcStatus(), RpcConnectStatus::connecting);
  EXPECT_FALSE(source.isPushConnected());

  model.onConnectionStateChanged(WebSocketConnectionState::connected);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(source.isPushConnected());
  model.onConnectionStateChanged(WebSocketConnectionState::reconnecting);
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(source.isPushConnected());

  model.rpcStatus = RpcConnectStatus::failed;
  EXPECT_EQ(source.rpcStatus(), RpcConnectStatus::failed);
  // The dot follows the list of connected controllers.
  ControlUtils::resetForTest();
  EXPECT_FALSE(source.isBeingControlled());
  const int before = changes;
  auto list = std::make_shared<UbwGroupItemList>();
  list->append(std::make_shared<UbwGroupItemModel>());
  ControlUtils::setControllingDataList(list);
  EXPECT_TRUE(source.isBeingControlled());
  EXPECT_EQ(changes, before + 1);
  ControlUtils::rpcDisconnectClearData();
  EXPECT_FALSE(source.isBeingControlled());
  EXPECT_EQ(changes, before + 2);
  EXPECT_FALSE(vn::Pending::find(QStringLiteral("RemoteAssistStatusSource.isBeingControlled")).has_value());
}

}  // namespace
