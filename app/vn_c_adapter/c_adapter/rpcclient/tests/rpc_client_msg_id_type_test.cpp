#include <gtest/gtest.h>

#include "rpc_client_msg_id_type.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(RpcClientMsgIDTypeTest, NamedIdsMapToTheirValueAndOthersToUnknown) {
  EXPECT_EQ(toString(toRpcClientMsgIDType(1202)), u"RpcClientMsgIDType.wmOpenClientCloudDisk"_s);
  EXPECT_EQ(toRpcClientMsgIDType(1027), RpcClientMsgIDType::wmClientStatusChanged);
  EXPECT_EQ(toRpcClientMsgIDType(1562), RpcClientMsgIDType::wmInitEncryptKey);
  for (int id : {1026, 1023, 1563, 0, -1, 9999}) {
    EXPECT_EQ(toRpcClientMsgIDType(id), RpcClientMsgIDType::unknown) << id;
  }
  EXPECT_EQ(toString(RpcClientMsgIDType::unknown), u"RpcClientMsgIDType.unknown"_s);
}

TEST(RpcClientMsgIDTypeTest, EveryIdFrom1024To1562RoundTripsOrIsUnknown) {
  int named = 0;
  for (int id = 1024; id <= 1562; ++id) {
    const RpcClientMsgIDType type = toRpcClientMsgIDType(id);
    if (type != RpcClientMsgIDType::unknown) {
      ++named;
      EXPECT_EQ(static_cast<int>(type), id);
      EXPECT_TRUE(toString(type).startsWith(u"RpcClientMsgIDType.wm"_s));
    }
  }
  EXPECT_EQ(named, 45);
  EXPECT_EQ(rpcClientMsgIDTypeCount(), 45);
}

}  // namespace
