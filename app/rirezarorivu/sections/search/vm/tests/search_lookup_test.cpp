#include "search_fixture.h"

namespace search_test {
namespace {

using LookupTest = SearchTest;

TEST_F(LookupTest, AnAccountHostWinsOverAPartnerIdHostOfTheSameId) {
  mgr.addFastcodeHost(fastcodeHost(u"123456789"_s));
  setRemotes(mgr, {{u"r1"_s, u"office"_s, true, u"windows"_s, u"123456789"_s}});
  const auto found = provider->getHostByFsCode(u"123456789"_s);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->remoteId(), u"r1"_s);
  EXPECT_FALSE(provider->getHostByFsCode(u"999999999"_s));
  EXPECT_FALSE(provider->getHostByFsCode(u"12345678"_s)) << "only the exact ID counts";
}

TEST_F(LookupTest, RemoteFilesAreOfferedExceptForKvmAndIos) {
  setRemotes(mgr, {{u"r1"_s, u"kvm"_s, true, u"pexakvm"_s, u"111111111"_s},
                   {u"r2"_s, u"phone"_s, true, u"ios"_s, u"222222222"_s},
                   {u"r3"_s, u"pc"_s, true, u"linux"_s, u"333333333"_s}});
  EXPECT_FALSE(provider->needShowRemoteFile(u"111111111"_s));
  EXPECT_FALSE(provider->needShowRemoteFile(u"222222222"_s));
  EXPECT_TRUE(provider->needShowRemoteFile(u"333333333"_s));
  EXPECT_TRUE(provider->needShowRemoteFile(u"444444444"_s)) << "an unknown ID";
}

}  // namespace
}  // namespace search_test
