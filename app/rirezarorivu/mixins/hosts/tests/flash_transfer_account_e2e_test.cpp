// The row actions' own defaults with the account manager signed in on the stand-in back end: the
// flash-transfer host kept in the account's base file, and the signed-in user's auto-bind
// preference.
#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>

#include "account_mgr_fixture.h"
#include "host_row_action_services.h"
#include "mixin_flash_transfer.h"
#include "pexa_path_define.h"
#include "shared_preferences_utils.h"
#include "vn_host.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class FlashTransferAccountTest : public account_test::AccountMgrTest {
 protected:
  void SetUp() override {
    account_test::AccountMgrTest::SetUp();
    HostRowActionServices::install(nullptr);
  }
  static std::shared_ptr<VNHost> windowsHost(const QString& id) {
    auto host = VNHost::fromRemotesJson(
        QCborMap{{u"remote_id"_s, id}, {u"info"_s, QCborMap{{u"name"_s, u"desk"_s}, {u"os"_s, u"windows"_s}}}});
    host->statusCode = 0x8000;
    return host;
  }
  // The flash-transfer host as the account's base file holds it; none when the key is missing.
  std::optional<QString> storedFlashHost() const {
    const QJsonObject base = QJsonDocument::fromJson(readBase(u"a"_s)).object();
    if (!base.contains(u"fileFlashTransferRemoteId"_s)) return std::nullopt;
    return base.value(u"fileFlashTransferRemoteId"_s).toString();
  }
};

TEST_F(FlashTransferAccountTest, ChoosingAHostWritesItToTheBaseFileAndChoosingItAgainEmptiesIt) {
  ASSERT_TRUE(signIn());
  const auto host = windowsHost(u"80"_s);
  EXPECT_TRUE(vn::test::awaitTask(MixinFlashTransfer::setFlashTransferHost(host)));
  ASSERT_TRUE(vn::test::waitUntil([this] { return storedFlashHost() == u"80"_s; }));
  EXPECT_EQ(mgr().getFileFlashTransferRemoteId(), u"80"_s);

  EXPECT_TRUE(vn::test::awaitTask(MixinFlashTransfer::setFlashTransferHost(host)));
  ASSERT_TRUE(vn::test::waitUntil([this] { return storedFlashHost() == u""_s; }))
      << "choosing the flash-transfer host again clears it";
  EXPECT_EQ(mgr().getFileFlashTransferRemoteId(), u""_s);

  // Another host replaces the one chosen.
  EXPECT_TRUE(vn::test::awaitTask(MixinFlashTransfer::setFlashTransferHost(windowsHost(u"80"_s))));
  EXPECT_TRUE(vn::test::awaitTask(MixinFlashTransfer::setFlashTransferHost(windowsHost(u"81"_s))));
  ASSERT_TRUE(vn::test::waitUntil([this] { return storedFlashHost() == u"81"_s; }));
}

TEST_F(FlashTransferAccountTest, TheAutoBindPreferenceOfTheSignedInUserIsWrittenAndDeleted) {
  ASSERT_TRUE(signIn());
  ASSERT_NE(mgr().currentAccount(), nullptr);
  const QString userId = mgr().currentAccount()->userid();
  ASSERT_FALSE(userId.isEmpty());
  const QString key = u"needAutoBind_"_s + userId;
  ASSERT_TRUE(vn::test::awaitTask(SharedPreferencesUtils::setData(u"needAutoBind_other"_s, true)));

  vn::test::awaitTask(HostRowActionServices::instance().setNeedAutoBindDeviceSP(true));
  EXPECT_EQ(vn::test::awaitTask(SharedPreferencesUtils::getData(key)), QVariant(true));
  vn::test::awaitTask(HostRowActionServices::instance().setNeedAutoBindDeviceSP(false));
  EXPECT_FALSE(vn::test::awaitTask(SharedPreferencesUtils::getData(key)).isValid());
  EXPECT_EQ(vn::test::awaitTask(SharedPreferencesUtils::getData(u"needAutoBind_other"_s)), QVariant(true))
      << "another user's preference stays";
}

}  // namespace
