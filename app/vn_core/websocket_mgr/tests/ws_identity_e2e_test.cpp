#include "push_test_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Stand-alone engines (sub-windows) have no local service to take the identity from.
class StandAloneIdentityTest : public PushChannelTest {
 protected:
  void SetUp() override {
    PushChannelTest::SetUp();
    WSStore::setLocalServiceMode(false);
  }
};

TEST_F(StandAloneIdentityTest, NothingStoredAsksTheBackEndOnceAndKeepsTheAnswer) {
  EXPECT_EQ(awaitTaskFor(WSStore::getClientId()), u"cid-new"_s);
  EXPECT_EQ(requests->calls, QStringList{u"clients"_s});
  EXPECT_EQ(env->store.value(u"client_id"_s), u"cid-new"_s);
  const QString storedSecret = env->store.value(u"secret"_s);
  EXPECT_TRUE(SecretProtector::isProtected(storedSecret));
  EXPECT_FALSE(storedSecret.contains(u"sec-new"_s));

  // Later reads, and a helper that starts from nothing cached, use what was stored.
  EXPECT_EQ(awaitTaskFor(WSStore::getClientId()), u"cid-new"_s);
  WebSocketConnectHelper::share().clear();
  const auto info = awaitTaskFor(WebSocketConnectHelper::share().getClientInfo());
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->clientId, u"cid-new"_s);
  EXPECT_EQ(info->secret, u"sec-new"_s);
  EXPECT_EQ(requests->calls.size(), 1);
  EXPECT_FALSE(env->store.contains(u"client_id_pcclient"_s));
}

TEST_F(StandAloneIdentityTest, OverlappingReadsShareOneRequest) {
  requests->holdIdentity = true;
  auto first = WSStore::getClientId();
  auto second = WSStore::getClientId();
  ASSERT_TRUE(waitUntil([this] { return requests->calls.size() == 1; }));
  requests->holdIdentity = false;
  EXPECT_EQ(awaitTaskFor(std::move(first)), u"cid-new"_s);
  clock->advance(10);  // the joined read looks for the shared answer on the clock
  EXPECT_EQ(awaitTaskFor(std::move(second)), u"cid-new"_s);
  EXPECT_EQ(requests->calls, QStringList{u"clients"_s});
}

TEST_F(StandAloneIdentityTest, AFailedRequestGivesNoneAndStoresNothing) {
  requests->identity = std::nullopt;
  EXPECT_FALSE(awaitTaskFor(WSStore::getClientId()).has_value());
  EXPECT_FALSE(env->store.contains(u"client_id"_s));
  EXPECT_FALSE(env->store.contains(u"secret"_s));
  // Nothing was kept, so the next read asks again.
  requests->identity = ClientInfo{u"cid-2"_s, u"sec-2"_s};
  EXPECT_EQ(awaitTaskFor(WSStore::getClientId()), u"cid-2"_s);
  EXPECT_EQ(requests->calls.size(), 2);
}

}  // namespace
