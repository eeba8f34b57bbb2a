// The manager's listener lists, the flash-transfer settings and the local remote-id map.

#include <QtCore/QJsonDocument>

#include "account_mgr_fixture.h"
#include "shared_preferences_utils.h"
#include "vnrc_login_info.h"

using namespace Qt::Literals::StringLiterals;

namespace account_test {
namespace {

class RecordingFlashListener final : public IFileFlashTransferListener {
 public:
  void callbackFileFlashTransferEnableModify(const QVariant& enable) override { calls << enable; }
  QVariantList calls;
};

class RecordingLoginInfoListener final : public IVnrcLoginInfoListener {
 public:
  void callbackVnrcLoginInfoModify(const VnrcLoginInfo& info) override { remoteIds << info.remoteid; }
  QStringList remoteIds;
};

TEST_F(AccountMgrTest, StateListenersAreCalledNewestFirstOnceAndDroppedWhenGone) {
  QStringList order;
  auto older = std::make_shared<RecordingStateListener>(u"older"_s, &order);
  auto newer = std::make_shared<RecordingStateListener>(u"newer"_s, &order);
  auto gone = std::make_shared<RecordingStateListener>(u"gone"_s, &order);
  mgr().addWeakListener(older);
  mgr().addWeakListener(gone);
  mgr().addWeakListener(newer);
  mgr().addWeakListener(older);  // already there: stays one entry
  gone.reset();
  ASSERT_TRUE(signIn());
  EXPECT_EQ(order, (QStringList{u"newer"_s, u"older"_s, u"newer"_s, u"older"_s}));
  EXPECT_EQ(older->states, (QList<LoginState>{LoginState::logging, LoginState::success}));
}

TEST_F(AccountMgrTest, RemovingADualListenerTakesItOffBothLists) {
  auto listener = std::make_shared<RecordingStateListener>();
  mgr().addWeakListener(listener);
  mgr().removeWeakListener(listener);
  ASSERT_TRUE(signIn());
  vn::test::awaitTask(mgr().updateDetail());
  EXPECT_TRUE(listener->states.isEmpty());
  EXPECT_EQ(listener->infoCount, 0);
}

TEST_F(AccountMgrTest, FlashTransferSettingsOfAFreshAccount) {
  EXPECT_FALSE(mgr().getFileFlashTransferEnable());  // nobody signed in
  EXPECT_EQ(mgr().getFileFlashTransferRemoteId(), std::nullopt);
  ASSERT_TRUE(signIn());
  EXPECT_TRUE(mgr().getFileFlashTransferEnable());
  EXPECT_EQ(mgr().getFileFlashTransferRemoteId(), std::nullopt);

  vn::test::awaitTask(mgr().setFileFlashTransferRemoteId(std::nullopt));
  EXPECT_EQ(mgr().getFileFlashTransferRemoteId(), u""_s);
  vn::test::awaitTask(mgr().setFileFlashTransferRemoteId(u"r-7"_s));
  EXPECT_EQ(mgr().getFileFlashTransferRemoteId(), u"r-7"_s);
  EXPECT_TRUE(observer->events.contains(u"save a set_file_flash_transfer_remote_id auth"_s));
}

TEST_F(AccountMgrTest, FlashTransferSwitchIsSavedAndToldToLiveListenersOnce) {
  ASSERT_TRUE(signIn());
  auto live = std::make_shared<RecordingFlashListener>();
  auto gone = std::make_shared<RecordingFlashListener>();
  mgr().addFileFlashTransferWeakListener(live);
  mgr().addFileFlashTransferWeakListener(live);
  mgr().addFileFlashTransferWeakListener(gone);
  gone.reset();

  vn::test::awaitTask(mgr().setFileFlashTransferEnable(false));
  StoreIoQueue::share().waitForIdle();
  EXPECT_EQ(live->calls, QVariantList{false});
  EXPECT_FALSE(mgr().getFileFlashTransferEnable());
  const QJsonObject base = QJsonDocument::fromJson(readBase(u"a"_s)).object();
  EXPECT_EQ(base.value(u"fileFlashTransferEnable"_s), QJsonValue(false));

  // Signed out the switch reads off and listeners hear null; nothing is stored.
  vn::test::awaitTask(mgr().logout({.clearAuth = false}));
  EXPECT_FALSE(mgr().getFileFlashTransferEnable());
  vn::test::awaitTask(mgr().setFileFlashTransferEnable(true));
  ASSERT_EQ(live->calls.size(), 2);
  EXPECT_FALSE(live->calls.at(1).isValid());
  mgr().removeFileFlashTransferListener(live);
  vn::test::awaitTask(mgr().setFileFlashTransferEnable(true));
  EXPECT_EQ(live->calls.size(), 2);
}

TEST_F(AccountMgrTest, RpcLoginInfoIsKeptAndToldOnlyWhenAsked) {
  auto listener = std::make_shared<RecordingLoginInfoListener>();
  mgr().addVnrcLoginInfoWeakListener(listener);
  VnrcLoginInfo info;
  info.remoteid = u"111"_s;
  mgr().updateRpcLoginInfo(info, false);
  EXPECT_TRUE(listener->remoteIds.isEmpty());
  info.remoteid = u"222"_s;
  mgr().updateRpcLoginInfo(info, true);
  EXPECT_EQ(listener->remoteIds, QStringList{u"222"_s});
  EXPECT_EQ(mgr().rpcLoginInfo()->remoteid, u"222"_s);
  mgr().removeVnrcLoginInfoListener(listener);
  mgr().updateRpcLoginInfo(info, true);
  EXPECT_EQ(listener->remoteIds.size(), 1);
}

TEST_F(AccountMgrTest, LocalRemoteIdMapRoundTripsAndMalformedReadsEmpty) {
  vn::test::awaitTask(mgr().setLocalRemoteIdMap({{u"a"_s, u"100"_s}, {u"b"_s, u"200"_s}}));
  EXPECT_EQ(mgr().localRemoteIdMap().value(u"b"_s), u"200"_s);
  const auto stored = vn::test::awaitTask(VNAccountMgr::loadLocalRemoteIdMap());
  EXPECT_EQ(stored, (QMap<QString, QString>{{u"a"_s, u"100"_s}, {u"b"_s, u"200"_s}}));

  for (const QString& bad : {u"not json"_s, u"[1,2]"_s, u"{\"a\":5}"_s}) {
    vn::test::awaitTask(SharedPreferencesUtils::setData(u"accountLocalRemoteIdMap"_s, bad));
    EXPECT_TRUE(vn::test::awaitTask(VNAccountMgr::loadLocalRemoteIdMap()).isEmpty()) << bad.toStdString();
  }
}

}  // namespace
}  // namespace account_test
