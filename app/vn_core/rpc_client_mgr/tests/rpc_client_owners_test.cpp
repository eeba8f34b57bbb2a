// The client owners with the link off: nothing may reach the library. The tests run from a
// folder without the RPC library, so any touch of it would throw.

#include <gtest/gtest.h>

#include "vn_rpc_helperclient_mgr.h"
#include "vn_rpcclient_mgr.h"
#include "vn_usbip_rpc_client_mgr.h"

namespace {

TEST(RpcClientOwnersTest, WithTheLinkOffEveryOperationGivesFalseWithoutTheLibrary) {
  VNRpcclientMgr& main = VNRpcclientMgr::share();
  EXPECT_TRUE(main.supportRpc());
  EXPECT_EQ(main.clientIdx(), -1);
  EXPECT_NO_THROW(main.init(false));
  EXPECT_FALSE(main.supportRpc());
  EXPECT_EQ(main.clientIdx(), -1);
  EXPECT_FALSE(main.start());
  EXPECT_FALSE(main.waitConnect());
  EXPECT_FALSE(main.isConnect());
  EXPECT_NO_THROW(main.uninit());
  EXPECT_NO_THROW(main.unInitRpcClient());

  VNUsbipRpcClientMgr& usbip = VNUsbipRpcClientMgr::share();
  usbip.init(false);
  EXPECT_FALSE(usbip.startUsbipClient());

  VNRpcHelperclientMgr& helper = VNRpcHelperclientMgr::share();
  helper.init(false);
  EXPECT_NO_THROW(helper.setService(false));
}

TEST(RpcClientOwnersTest, StoppingAnOwnerWithoutClientDoesNotTouchTheLibrary) {
  // The helper client is never given an index; with the link on, uninit still leaves the
  // library alone.
  VNRpcHelperclientMgr& helper = VNRpcHelperclientMgr::share();
  EXPECT_EQ(helper.clientIdx(), -1);
  EXPECT_NO_THROW(helper.uninit());
}

}  // namespace
