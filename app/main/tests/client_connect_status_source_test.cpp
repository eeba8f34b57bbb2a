// The rail's status dot reads the home page's client-connection view model through the source
// the start-up installs: the push channel's state and the service link's status come from there.

#include <gtest/gtest.h>

#include "client_connect_status_source.h"
#include "client_connect_view_model.h"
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
  // Nobody owns "being controlled" yet: it reads as nobody, and says so in the pending list.
  EXPECT_FALSE(source.isBeingControlled());
  EXPECT_TRUE(vn::Pending::find(QStringLiteral("RemoteAssistStatusSource.isBeingControlled")).has_value());
}

}  // namespace
