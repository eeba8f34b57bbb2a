// The per-account and sign-in setters of the facade, the readers behind them and the model's
// per-account fields.

#include <gtest/gtest.h>

#include "config_rpc/general_config_rpc.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "hot_key_label.h"
#include "pexa_keyboard_define.h"
#include "rc_config_env_fixture.h"
#include "vn_rc_config.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
using K = VNRcConfigKeys;

namespace {

class ChangeRecorder final : public IVNRcConfigRpcListener {
 public:
  void callbackRpcVNRcConfigChange(VNRcConfigKeys key, const QVariantMap& change) override {
    keys.append(key);
    changes.append(change);
  }
  QList<VNRcConfigKeys> keys;
  QList<QVariantMap> changes;
};

class AccountSettersTest : public RcConfigEnvTest {
 protected:
  void SetUp() override {
    RcConfigEnvTest::SetUp();
    account->signedIn = u"alice@example"_s;
    recorder = std::make_shared<ChangeRecorder>();
    rpc.addListener(recorder);
  }
  VNRcConfigRpc rpc;
  std::shared_ptr<ChangeRecorder> recorder;
};

TEST_F(AccountSettersTest, AutoLoginWritesTheFourSignInValuesThenTheAppFlag) {
  struct Case {
    bool on;
    QString account, autologin, autoAccount, autoBind, enterAccount, appFlag;
  };
  const Case cases[] = {
      {true, u"bob"_s, u"1"_s, u"bob"_s, u"1"_s, u"0"_s, u"1"_s},
      {false, u"bob"_s, u"0"_s, u""_s, u"0"_s, u"1"_s, u"0"_s},
  };
  for (const Case& c : cases) {
    port->writes.clear();
    ASSERT_TRUE(awaitTask(rpc.setAuthLogin(c.on, c.account)));
    EXPECT_EQ(port->writes,
              (QStringList{u"base/autologin="_s + c.autologin,
                           u"base/auto_account="_s + c.autoAccount,
                           u"base/auto_bind_account="_s + c.autoBind,
                           u"base/enter_account_login="_s + c.enterAccount}));
    EXPECT_EQ(rawConfig(u"autoLogin"_s), c.appFlag);
    EXPECT_EQ(recorder->changes.last(), (QVariantMap{{u"autoLogin"_s, c.on}}));
  }
  // A dropped write leaves the app's own flag and the listeners alone.
  port->connected = false;
  const qsizetype told = recorder->changes.size();
  EXPECT_FALSE(awaitTask(rpc.setAuthLogin(true, u"bob"_s)));
  EXPECT_EQ(rawConfig(u"autoLogin"_s), u"0"_s);
  EXPECT_EQ(recorder->changes.size(), told);
}

TEST_F(AccountSettersTest, FolderSharePathsGoToTheAccountSectionAndLaterIndexesStay) {
  port->set(u"alice@example"_s, u"filepath2"_s, u"/old/2"_s);
  port->set(u"alice@example"_s, u"filepath3"_s, u"/old/3"_s);
  ASSERT_TRUE(rpc.setFolderSharePath({u"/a"_s, u"/b"_s}));
  EXPECT_EQ(port->writes, (QStringList{u"alice@example/filepath0=/a"_s,
                                       u"alice@example/filepath1=/b"_s}));
  EXPECT_EQ(GeneralConfigRpc::getFolderSharePath(),
            (QStringList{u"/a"_s, u"/b"_s, u"/old/2"_s, u"/old/3"_s}));
  EXPECT_EQ(recorder->changes.last(),
            (QVariantMap{{u"folderSharePath"_s, QStringList{u"/a"_s, u"/b"_s}}}));

  const qsizetype told = recorder->changes.size();
  ASSERT_TRUE(rpc.clearFolderSharePath({u"filepath2"_s, u"filepath3"_s}));
  EXPECT_EQ(GeneralConfigRpc::getFolderSharePath(), (QStringList{u"/a"_s, u"/b"_s}));
  EXPECT_EQ(recorder->changes.size(), told);

  port->connected = false;
  EXPECT_TRUE(GeneralConfigRpc::getFolderSharePath().isEmpty());
}

TEST_F(AccountSettersTest, BindingServiceValuesAndUnbindResults) {
  ASSERT_TRUE(rpc.setBindDeviceListService());
  EXPECT_EQ(port->get(u"base"_s, u"need_bind"_s), u"1"_s);
  EXPECT_EQ(port->get(u"need_bind"_s, u"alice@example"_s), u"1"_s);
  EXPECT_TRUE(GeneralConfigRpc::getBindStatus());
  EXPECT_EQ(recorder->changes.last(), (QVariantMap{{u"bindDevicelist"_s, true}}));

  struct Case {
    const char* name;
    bool supported, connected, serviceAnswer, autoUnbind;
    bool expected;
    QString needBind;
  };
  const Case cases[] = {
      {"connected, service unbinds", true, true, true, false, true, u"0"_s},
      {"connected, service refuses", true, true, false, true, false, u"1"_s},
      {"supported but not connected", true, false, true, false, false, u""_s},
      {"no service link at all", false, true, true, false, true, u"0"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    port->values.clear();
    port->set(u"base"_s, u"bind_account"_s, u"alice"_s);
    port->supported = c.supported;
    port->connected = c.connected;
    port->unbindAnswer = c.serviceAnswer;
    port->unbinds.clear();
    EXPECT_EQ(awaitTask(rpc.unBindDeviceList(c.autoUnbind, true)), c.expected);
    EXPECT_EQ(port->get(u"need_bind"_s, u"alice@example"_s), c.needBind);
    EXPECT_EQ(recorder->changes.last(), (QVariantMap{{u"bindDevicelist"_s, !c.expected}}));
    EXPECT_EQ(port->unbinds.size(), c.supported && c.connected ? 1 : 0);
    if (c.connected) {
      EXPECT_EQ(port->get(u"base"_s, u"bind_account"_s), u""_s);
    }
  }
  port->supported = true;
  port->connected = true;
  const qsizetype told = recorder->changes.size();
  port->unbinds.clear();
  EXPECT_TRUE(awaitTask(rpc.unBindDeviceList(false, false, false)));
  EXPECT_EQ(port->unbinds, QList<bool>{false});
  EXPECT_EQ(recorder->changes.size(), told);
  // A given result stands for the unbinding: no service call.
  EXPECT_FALSE(awaitTask(rpc.unBindDeviceList(false, true, true, false)));
  EXPECT_EQ(port->unbinds.size(), 1);
  EXPECT_EQ(recorder->changes.last(), (QVariantMap{{u"bindDevicelist"_s, true}}));
}

TEST_F(AccountSettersTest, LanguageLoginTypeAndMobileReminder) {
  ASSERT_TRUE(GeneralConfigRpc::setLanguage(3));
  EXPECT_EQ(port->get(u"base"_s, u"language"_s), u"3"_s);
  const std::pair<QString, QString> types[] = {{u"admin-wechat"_s, u"3"_s},
                                               {u"admin-mobile"_s, u"2"_s},
                                               {u"admin-code"_s, u"1"_s},
                                               {u"admin-other"_s, u"0"_s},
                                               {u""_s, u"0"_s}};
  for (const auto& [name, stored] : types) {
    ASSERT_TRUE(GeneralConfigRpc::loginType(name));
    EXPECT_EQ(port->get(u"base"_s, u"login_type"_s), stored) << name.toStdString();
  }
  awaitTask(rpc.setMobileNetworkRemind(false));
  EXPECT_EQ(preference(u"sp_key_mobile_network_remind"_s), QVariant(false));
  EXPECT_EQ(recorder->changes.last(), (QVariantMap{{u"mobileNetworkRemind"_s, false}}));
}

TEST(HotKeyLabelTest, DisplayTextOfTheFirstListWithSidedModifiersShownGeneric) {
  using namespace logical_key;
  const auto name = [](LogicalKeyId id) { return pexa_keyboard_define::getLogicalKeyShowName(id); };
  const std::pair<KeyLists, QString> cases[] = {
      {{}, u""_s},
      {{{}, {49}}, u""_s},
      {{{kAlt, 113}}, name(kAlt) + u"+"_s + name(113)},
      {{{kControlLeft, kAltRight, kMetaLeft}},
       name(kControl) + u"+"_s + name(kAlt) + u"+"_s + name(kMeta)},
      {{{kAlt}, {49, 50}}, name(kAlt)},
  };
  for (const auto& [lists, label] : cases) {
    EXPECT_EQ(hot_key::getLabel(lists), label);
  }
  EXPECT_NE(name(kAlt), QString());
}

class AccountModelTest : public RcConfigEnvTest {
 protected:
  void SetUp() override {
    RcConfigEnvTest::SetUp();
    model = VNRcConfig::create(rpc);
  }
  VNRcConfigRpc rpc;
  std::shared_ptr<VNRcConfig> model;
};

TEST_F(AccountModelTest, ALoadReadsThePerAccountValuesOfTheSignedInAccount) {
  account->signedIn = u"alice"_s;
  account->last = u"carol"_s;
  port->set(u"need_bind"_s, u"alice"_s, u"1"_s);
  port->set(u"encry_localpwd"_s, u"alice"_s, u"E[x]"_s);
  port->set(u"alice"_s, u"filepath0"_s, u"/s0"_s);
  port->set(u"alice"_s, u"filepath2"_s, u"/s2"_s);
  setPreference(u"sp_key_mobile_network_remind"_s, false);
  awaitTask(model->loadVnrcConfig(true));
  EXPECT_EQ(model->boolField(K::bindDevicelist), true);
  EXPECT_EQ(model->boolField(K::lock), true);
  EXPECT_EQ(model->folderSharePath(), (QStringList{u"/s0"_s, u"/s2"_s}));
  EXPECT_EQ(model->boolField(K::mobileNetworkRemind), false);

  // Nobody signed in: the lock belongs to the last account, the rest to the empty name.
  account->signedIn.clear();
  port->set(u"encry_localpwd"_s, u"alice"_s, u""_s);
  port->set(u"encry_localpwd"_s, u"carol"_s, u"E[y]"_s);
  awaitTask(model->loadVnrcConfig(true));
  EXPECT_EQ(model->boolField(K::bindDevicelist), false);
  EXPECT_EQ(model->boolField(K::lock), true);
}

TEST_F(AccountModelTest, WithoutTheLinkAutoLoginAndLockComeFromTheAppSettings) {
  awaitTask(VNConfig::share().setAutoLogin(false));
  awaitTask(VNConfig::share().setAppLockPwd(u"E[secret]"_s));
  awaitTask(model->loadVnrcConfig(false));
  EXPECT_EQ(model->boolField(K::autoLogin), false);
  EXPECT_EQ(model->boolField(K::lock), true);
  EXPECT_EQ(model->boolField(K::mobileNetworkRemind), true);

  awaitTask(VNConfig::share().setAutoLogin(true));
  awaitTask(VNConfig::share().setAppLockPwd(u""_s));
  awaitTask(model->loadVnrcConfig(false));
  EXPECT_EQ(model->boolField(K::autoLogin), true);
  EXPECT_EQ(model->boolField(K::lock), false);
}

TEST_F(AccountModelTest, AnEmptyFolderShareFieldIsReadAgainFromTheService) {
  account->signedIn = u"alice"_s;
  awaitTask(model->loadVnrcConfig(true));
  EXPECT_TRUE(model->folderSharePath().isEmpty());
  port->set(u"alice"_s, u"filepath1"_s, u"/late"_s);
  EXPECT_EQ(model->folderSharePath(), QStringList{u"/late"_s});
}

}  // namespace
