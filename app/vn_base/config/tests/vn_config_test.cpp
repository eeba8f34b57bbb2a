#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <stdexcept>

#include "config_test_fixture.h"
#include "i_vn_config_listener.h"
#include "k_client.h"
#include "p_file_store.h"
#include "pexa_path_define.h"
#include "vn_config.h"
#include "vn_config_default.h"
#include "vn_path_provider.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

using VNConfigTest = ConfigTest;

class ConfigCountingListener final : public IVNConfigListener {
 public:
  void onVNConfigChanged() override { ++count; }
  int count = 0;
};

VNConfig& config() { return VNConfig::share(); }

}  // namespace

TEST_F(VNConfigTest, KeepsItsValuesInTheConfigStore) {
  awaitTask(config().setMcpPort(8123));
  EXPECT_TRUE(QFileInfo(filePath(u"configHive"_s)).isFile());
  awaitTask(config().close());
  EXPECT_EQ(awaitTask(config().getMcpPort()), 8123);
}

TEST_F(VNConfigTest, PortsFallBackWhenTheTextIsNotAnInteger) {
  const struct {
    std::optional<QString> stored;
    int mcp;
    int http;
  } cases[] = {{std::nullopt, 8080, 8908}, {u"abc"_s, 8080, 8908}, {u"9000"_s, 9000, 9000},
               {u""_s, 8080, 8908},        {u"12.5"_s, 8080, 8908}, {u"99999999999"_s, 8080, 8908}};
  for (const auto& c : cases) {
    setRawConfig(u"mcpPort"_s, c.stored);
    setRawConfig(u"httpPort"_s, c.stored);
    EXPECT_EQ(awaitTask(config().getMcpPort()), c.mcp) << c.stored.value_or(u"<unset>"_s).toStdString();
    EXPECT_EQ(awaitTask(config().getHttpPort()), c.http) << c.stored.value_or(u"<unset>"_s).toStdString();
  }
  awaitTask(config().setHttpPort(9001));
  EXPECT_EQ(rawConfig(u"httpPort"_s), u"9001"_s);
}

TEST_F(VNConfigTest, UnsetTextsGiveTheirDefaults) {
  EXPECT_EQ(awaitTask(config().getMcpTransport()), u"stdio"_s);
  EXPECT_EQ(awaitTask(config().getLanguage()).language(), QLocale::Chinese);
  EXPECT_EQ(awaitTask(config().getAppLockPwd()), std::nullopt);
  EXPECT_EQ(awaitTask(config().getUpgradeRemindTime()), std::nullopt);
  EXPECT_FALSE(awaitTask(config().getMcpEnabled()));
  EXPECT_FALSE(awaitTask(config().getBetaInviteShown()));
  EXPECT_EQ(awaitTask(config().getLogPath()), u""_s);
  setRawConfig(u"language"_s, u"en"_s);
  EXPECT_EQ(awaitTask(config().getLanguage()).language(), QLocale::English);
}

TEST_F(VNConfigTest, FlagsAreTrueOnlyForOne) {
  const struct {
    QString stored;
    bool expected;
  } cases[] = {{u"1"_s, true}, {u"0"_s, false}, {u"true"_s, false}, {u""_s, false}};
  for (const auto& c : cases) {
    setRawConfig(u"mcpEnabled"_s, c.stored);
    setRawConfig(u"beta_invite_shown"_s, c.stored);
    EXPECT_EQ(awaitTask(config().getMcpEnabled()), c.expected) << c.stored.toStdString();
    EXPECT_EQ(awaitTask(config().getBetaInviteShown()), c.expected) << c.stored.toStdString();
  }
  awaitTask(config().setMcpEnabled(false));
  EXPECT_EQ(rawConfig(u"mcpEnabled"_s), u"0"_s);
  awaitTask(config().setBetaInviteShown());
  EXPECT_EQ(rawConfig(u"beta_invite_shown"_s), u"1"_s);
}

TEST_F(VNConfigTest, AppLockPasswordIsStoredAsItsDigestAndEmptyStaysEmpty) {
  awaitTask(config().setAppLockPwd(u""_s));
  EXPECT_EQ(rawConfig(u"appLockPwd"_s), u""_s);
  awaitTask(config().setAppLockPwd(u"abc"_s));
  EXPECT_EQ(rawConfig(u"appLockPwd"_s), u"900150983cd24fb0d6963f7d28e17f72"_s);
  awaitTask(config().setAppLockPwd(u"密码"_s));
  EXPECT_EQ(awaitTask(config().getAppLockPwd()), u"a8105204604a0b11e916f3879aae3b0b"_s);
}

TEST_F(VNConfigTest, SavedSignInFlagDecidesAutoLoginBeforeTheStoredText) {
  setRawConfig(u"autoLogin"_s, u"1"_s);
  config().setSavedAutoLoginReader([]() -> QCoro::Task<std::optional<bool>> { co_return false; });
  EXPECT_FALSE(awaitTask(config().getAutoLogin()));

  config().setSavedAutoLoginReader(
      []() -> QCoro::Task<std::optional<bool>> { co_return std::nullopt; });
  const struct {
    std::optional<QString> stored;
    bool expected;
  } cases[] = {{std::nullopt, true}, {u"1"_s, true}, {u"0"_s, false}, {u"true"_s, false}};
  for (const auto& c : cases) {
    setRawConfig(u"autoLogin"_s, c.stored);
    EXPECT_EQ(awaitTask(config().getAutoLogin()), c.expected)
        << c.stored.value_or(u"<unset>"_s).toStdString();
  }
  awaitTask(config().setAutoLogin(false));
  EXPECT_EQ(rawConfig(u"autoLogin"_s), u"0"_s);
}

TEST_F(VNConfigTest, ListenersHearOnlyTheMarkedWritesAndGoneOnesAreDropped) {
  auto listener = std::make_shared<ConfigCountingListener>();
  auto gone = std::make_shared<ConfigCountingListener>();
  config().addListener(listener);
  config().addListener(gone);
  gone.reset();

  awaitTask(config().setAutoLogin(true));
  awaitTask(config().setUpgradeRemindTime(u"t"_s));
  awaitTask(config().setAppKey(u"k"_s));
  EXPECT_EQ(listener->count, 0);

  awaitTask(config().setAppLockPwd(u"x"_s));
  awaitTask(config().setMcpTransport(u"http"_s));
  awaitTask(config().setMcpPort(1));
  awaitTask(config().setMcpEnabled(true));
  awaitTask(config().setHttpPort(2));
  awaitTask(config().setBetaInviteShown());
  awaitTask(config().setLogPath(u"/l"_s));
  EXPECT_EQ(listener->count, 7);
}

TEST_F(VNConfigTest, DefaultLogFolderNeedsThePathDefinitions) {
  try {
    awaitTask(VNConfigDefault::initVNConfigDefault());
    FAIL() << "expected the state error";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "VnPathProvider not initialized: call init() first");
  }
  EXPECT_EQ(rawConfig(u"logPath"_s), std::nullopt);
  // The app key step ran all the same.
  EXPECT_EQ(awaitTask(config().getAppKey()), u"VORNIC_X_WINDOWS"_s);

  PathRoots roots;
  roots.appDataRoaming = filePath(u"roaming"_s);
  roots.installDir = filePath(u"install/bin"_s);
  VnPathProvider::init(roots);
  awaitTask(VNConfigDefault::initVNConfigDefault());
  const QString expected = awaitTask(PPathDefine::getLogDir());
  EXPECT_EQ(rawConfig(u"logPath"_s), expected);
  EXPECT_EQ(expected, filePath(u"roaming/Pexa/Tarvel/log"_s));
}

TEST_F(VNConfigTest, DefaultsNeverReplaceStoredValues) {
  PathRoots roots;
  roots.appDataRoaming = filePath(u"roaming"_s);
  VnPathProvider::init(roots);
  setRawConfig(u"appkey"_s, u"STORED_KEY"_s);
  setRawConfig(u"logPath"_s, u"/my/logs"_s);
  awaitTask(VNConfigDefault::initVNConfigDefault());
  EXPECT_EQ(rawConfig(u"appkey"_s), u"STORED_KEY"_s);
  EXPECT_EQ(rawConfig(u"logPath"_s), u"/my/logs"_s);

  setRawConfig(u"appkey"_s, u""_s);
  awaitTask(VNConfigDefault::initVNConfigDefault());
  EXPECT_EQ(rawConfig(u"appkey"_s), u"VORNIC_X_WINDOWS"_s);
  EXPECT_EQ(VNConfigDefault::appKey(), u"VORNIC_X_WINDOWS"_s);
  EXPECT_EQ(KClient::clientKey(), u"VORNIC_X_WINDOWS"_s);
}

TEST_F(VNConfigTest, AccountKeysWithoutAnAccountGiveUnsetAndWriteNothing) {
  EXPECT_TRUE(awaitTask(config().getHostListShowGroup()));
  EXPECT_EQ(awaitTask(config().getHostListGroupNavWidth()), std::nullopt);
  EXPECT_EQ(awaitTask(config().getHostListConfigColumns()), std::nullopt);
  EXPECT_EQ(awaitTask(config().getHardwareListShowType()), std::nullopt);
  EXPECT_EQ(awaitTask(config().getDeviceListIsListStyle()), std::nullopt);
  awaitTask(config().setHostListShowGroup(false));
  awaitTask(config().setHostListConfigColumns(u"a,b"_s));

  config().setAccountConfigStore(std::make_shared<PFileStore>(filePath(u"account"_s), u"config"_s));
  EXPECT_TRUE(awaitTask(config().getHostListShowGroup()));
  EXPECT_EQ(awaitTask(config().getHostListConfigColumns()), std::nullopt);
  EXPECT_FALSE(QFileInfo::exists(filePath(u"account/config"_s)));
}

TEST_F(VNConfigTest, AccountKeysReadAndWriteTheAccountsStore) {
  writeFile(u"account/config"_s,
            R"({"hostListShowGroup":"false","hostListGroupNavWidth":"x","hardwareListShowType":"1",)"
            R"("deviceListShowType":"yes"})");
  config().setAccountConfigStore(std::make_shared<PFileStore>(filePath(u"account"_s), u"config"_s));
  EXPECT_FALSE(awaitTask(config().getHostListShowGroup()));
  EXPECT_EQ(awaitTask(config().getHostListGroupNavWidth()), std::nullopt);
  EXPECT_EQ(awaitTask(config().getHardwareListShowType()), true);
  EXPECT_EQ(awaitTask(config().getDeviceListIsListStyle()), false);

  awaitTask(config().setHostListGroupNavWidth(240.5));
  awaitTask(config().setHostListShowGroup(true));
  awaitTask(config().setDeviceListIsListStyle(true));
  EXPECT_EQ(awaitTask(config().getHostListGroupNavWidth()), 240.5);
  const QByteArray written = readFile(u"account/config"_s);
  EXPECT_TRUE(written.contains(R"("hostListGroupNavWidth":"240.5")")) << written.toStdString();
  EXPECT_TRUE(written.contains(R"("hostListShowGroup":"true")")) << written.toStdString();
  EXPECT_TRUE(written.contains(R"("deviceListShowType":"true")")) << written.toStdString();
}
