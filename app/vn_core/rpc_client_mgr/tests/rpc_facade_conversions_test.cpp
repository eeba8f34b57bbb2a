// The facade's conversions and guards without a library: property records by tag, and the
// guards' defaults (any touch of the library would throw here, the test folder has none).

#include <gtest/gtest.h>

#include <cstring>

#include "../extension/rpc_facade_support.h"
#include "service_property_value.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

VN_PropertyParam_ record(int32_t type, int64_t bits) {
  VN_PropertyParam_ value{};
  value.type = type;
  value.data.asInt64 = bits;
  return value;
}

TEST(ServicePropertyValueTest, TheTagSelectsTheConversion) {
  for (int32_t tag : {0, 1, 2, 3, 10}) {
    const auto value = servicePropertyFromRecord(record(tag, -5000000000LL));
    ASSERT_TRUE(value) << tag;
    EXPECT_EQ(std::get<qint64>(*value), -5000000000LL) << tag;
  }
  for (int32_t tag : {4, 5}) {
    VN_PropertyParam_ number{};
    number.type = tag;
    number.data.asDouble = 2.25;
    EXPECT_EQ(std::get<double>(*servicePropertyFromRecord(number)), 2.25) << tag;
  }
  VN_PropertyParam_ text{};
  text.type = 6;
  text.data.asText = "名字";
  EXPECT_EQ(std::get<QString>(*servicePropertyFromRecord(text)), u"名字"_s);
  text.data.asText = nullptr;
  EXPECT_EQ(std::get<QString>(*servicePropertyFromRecord(text)), QString());

  VN_PropertyParam_ pair{};
  pair.type = 7;
  pair.data.asPoint = VN_POINT_{-3, 9};
  const VN_POINT_ point = std::get<VN_POINT_>(*servicePropertyFromRecord(pair));
  EXPECT_EQ(point.x, -3);
  EXPECT_EQ(point.y, 9);
  pair.type = 8;
  const VN_SIZE_ size = std::get<VN_SIZE_>(*servicePropertyFromRecord(pair));
  EXPECT_EQ(size.width, -3);
  EXPECT_EQ(size.height, 9);
  EXPECT_EQ(std::get<VN_POSITION_>(*servicePropertyFromRecord(record(9, 77))).value, 77);

  for (int32_t tag : {-1, 11, 12, 1000}) {
    EXPECT_FALSE(servicePropertyFromRecord(record(tag, 1))) << tag;
  }
}

TEST(RpcFacadeGuardTest, GuardsRunTheCallOnlyWhileTheLinkIsSupported) {
  VNRpcclientMgr& mgr = VNRpcclientMgr::share();
  mgr.init(false);
  int runs = 0;
  EXPECT_EQ(_rpcGuard(mgr, -1, [&] { return ++runs; }), -1);
  _rpcVoidGuard(mgr, [&] { ++runs; });
  EXPECT_EQ(runs, 0);

  EXPECT_EQ(mgr.getConfig(u"base"_s, u"k"_s, u"d"_s), QString());
  EXPECT_EQ(mgr.setConfig(u"base"_s, u"k"_s, u"v"_s), 0);
  EXPECT_EQ(mgr.isSupportExtendscreen(), -1);
  EXPECT_FALSE(mgr.getServiceProperty(5));
  EXPECT_FALSE(mgr.getRpcLoginInfo(true));
  EXPECT_NO_THROW(mgr.switchVersion());
  EXPECT_EQ(mgr.pluginStateQfl(u"{}"_s), QString());

  // Without a text there is nothing to give back, and nothing touches the library.
  EXPECT_EQ(_releaseRpcString(mgr, nullptr), QString());
  EXPECT_EQ(copyRpcString(nullptr), QString());
  EXPECT_EQ(copyRpcString("abc"), u"abc"_s);
}

}  // namespace
