// The access password, the lock passwords, the system-account rule, sensitive processes and the
// domain-access setting over the in-memory service file and a readable cipher.

#include <gtest/gtest.h>

#include <QtCore/QCryptographicHash>

#include "config_rpc/domain_access_config_rpc.h"
#include "config_rpc/security_config_rpc.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "base_request.h"
#include "install_settings.h"
#include "p_http_error.h"
#include "rc_config_env_fixture.h"
#include "vn_rc_config.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
using K = VNRcConfigKeys;

namespace {

class SecurityRecorder final : public IVNRcConfigRpcListener {
 public:
  void callbackRpcVNRcConfigChange(VNRcConfigKeys, const QVariantMap& change) override {
    changes.append(change);
  }
  QList<QVariantMap> changes;
};

class SecuritySecretsTest : public RcConfigEnvTest {
 protected:
  void SetUp() override {
    RcConfigEnvTest::SetUp();
    recorder = std::make_shared<SecurityRecorder>();
    rpc.addListener(recorder);
  }
  QString factor() const { return rc_security_env::accessPasswordFactor().value_or(QString()); }

  VNRcConfigRpc rpc;
  std::shared_ptr<SecurityRecorder> recorder;
};

TEST_F(SecuritySecretsTest, TheFactorIsTheInstallationsTwentyFiveCharacterValue) {
  const QString installed = vn::platform::installSetting(u"rc_security"_s,
                                                         u"access_password_factor"_s);
  ASSERT_EQ(installed.size(), 25);
  EXPECT_EQ(rc_security_env::accessPasswordFactor(), installed);
}

TEST_F(SecuritySecretsTest, AccessPasswordIsEncryptedWrittenAndAppliedWithGroupSix) {
  EXPECT_EQ(rpc.setAccessPwd(true, u"abc12!"_s, u"hint"_s), std::nullopt);
  EXPECT_EQ(port->writes,
            (QStringList{u"security/usecustompassword=1"_s,
                         u"security/custompassword=E[p|"_s + factor() + u"|abc12!]"_s,
                         u"security/custompasswordtips=E[c|"_s + factor() + u"|hint]"_s}));
  EXPECT_EQ(port->groups, QList<int>{6});
  EXPECT_EQ(recorder->changes.last(), (QVariantMap{{u"useCustomPassword"_s, true}}));
}

TEST_F(SecuritySecretsTest, FailedEncryptionWritesNothingAndTellsNobody) {
  struct Case {
    const char* name;
    bool use;
    QString password, tips;
  };
  const Case cases[] = {{"password in use", true, u""_s, u""_s},
                        {"password given", false, u"pw"_s, u""_s},
                        {"tips given", false, u""_s, u"tip"_s}};
  cipher->failing = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rpc.setAccessPwd(c.use, c.password, c.tips),
              u"Access password encryption failed"_s);
  }
  EXPECT_TRUE(port->writes.isEmpty());
  EXPECT_TRUE(port->groups.isEmpty());
  EXPECT_TRUE(recorder->changes.isEmpty());

  // Nothing to encrypt: switching the password off still works with a failing cipher.
  EXPECT_EQ(rpc.setAccessPwd(false, u""_s, u""_s), std::nullopt);
  EXPECT_EQ(port->get(u"Security"_s, u"usecustomPassword"_s), u"0"_s);
  EXPECT_EQ(port->get(u"Security"_s, u"CustomPassword"_s), u""_s);
  EXPECT_EQ(recorder->changes.last(), (QVariantMap{{u"useCustomPassword"_s, false}}));
}

TEST_F(SecuritySecretsTest, AccessPasswordWithoutTheInstallationFactorIsRefused) {
  qputenv("VN_INSTALL_SETTINGS", QByteArray(QFile::encodeName(dirPath() + u"/none.ini"_s)));
  rc_security_env::reloadAccessPasswordFactor();
  qunsetenv("VN_INSTALL_SETTINGS");
  EXPECT_EQ(rc_security_env::accessPasswordFactor(), std::nullopt);
  EXPECT_EQ(rpc.setAccessPwd(true, u"pw"_s, u""_s), u"Access password encryption failed"_s);
  EXPECT_TRUE(port->writes.isEmpty());
  rc_security_env::reloadAccessPasswordFactor();
  EXPECT_TRUE(rc_security_env::accessPasswordFactor().has_value());
}

TEST_F(SecuritySecretsTest, LockPasswordGoesEncryptedToTheServiceAndAsItsMd5ToTheApp) {
  port->set(u"base"_s, u"encry_lock_pwd_key"_s, u"lockfactor"_s);
  ASSERT_TRUE(awaitTask(rpc.setLockClientPwd(u"alice"_s, u"1234"_s)));
  const QString encrypted = u"E[p|lockfactor|1234]"_s;
  EXPECT_EQ(SecurityConfigRpc::getLockPwd(u"alice"_s), encrypted);
  EXPECT_EQ(SecurityConfigRpc::decryptLockPwd(encrypted), u"1234"_s);
  // The app keeps the MD5 of the encrypted text, not the text the service file holds.
  const QString md5 = QString::fromLatin1(
      QCryptographicHash::hash(encrypted.toUtf8(), QCryptographicHash::Md5).toHex());
  EXPECT_EQ(awaitTask(SecurityConfigRpc::getVnccLockPwd()), md5);
  EXPECT_TRUE(awaitTask(SecurityConfigRpc::getVnccLockStatus()));
  EXPECT_EQ(recorder->changes.last(), (QVariantMap{{u"lock"_s, true}}));

  ASSERT_TRUE(awaitTask(rpc.setLockClientPwd(u"alice"_s, u""_s)));
  EXPECT_FALSE(SecurityConfigRpc::getLockStatus(u"alice"_s));
  EXPECT_EQ(awaitTask(SecurityConfigRpc::getVnccLockPwd()), u""_s);
  EXPECT_EQ(recorder->changes.last(), (QVariantMap{{u"lock"_s, false}}));
}

TEST_F(SecuritySecretsTest, AFailedLockEncryptionKeepsTheOldLock) {
  ASSERT_TRUE(awaitTask(rpc.setLockClientPwd(u"alice"_s, u"1234"_s)));
  const QString before = SecurityConfigRpc::getLockPwd(u"alice"_s);
  const qsizetype told = recorder->changes.size();
  cipher->failing = true;
  EXPECT_FALSE(awaitTask(rpc.setLockClientPwd(u"alice"_s, u"5678"_s)));
  EXPECT_EQ(SecurityConfigRpc::getLockPwd(u"alice"_s), before);
  EXPECT_TRUE(awaitTask(SecurityConfigRpc::getVnccLockStatus()));
  EXPECT_EQ(recorder->changes.size(), told);
}

TEST_F(SecuritySecretsTest, AppPreferenceReadersOfCertificateAndAdverts) {
  EXPECT_TRUE(awaitTask(SecurityConfigRpc::getVnccCertificateVerify()));
  EXPECT_TRUE(awaitTask(SecurityConfigRpc::getAdvertMessagevncc()));
  setPreference(u"keyCertificateVerify"_s, u"1"_s);
  setPreference(u"keyAdvertMessage"_s, u"0"_s);
  EXPECT_FALSE(awaitTask(SecurityConfigRpc::getVnccCertificateVerify()));
  EXPECT_FALSE(awaitTask(SecurityConfigRpc::getAdvertMessagevncc()));
}

TEST_F(SecuritySecretsTest, SystemAccountAnswerIsAskedOnceAndCached) {
  const std::pair<bool, QString> cases[] = {{true, u"0"_s}, {false, u"1"_s}};
  for (const auto& [available, cached] : cases) {
    port->values.clear();
    shell->asked = 0;
    shell->available = available;
    EXPECT_EQ(awaitTask(SecurityConfigRpc::curuserHavePwd()), available);
    EXPECT_EQ(awaitTask(SecurityConfigRpc::curuserHavePwd()), available);
    EXPECT_EQ(shell->asked, 1);
    EXPECT_EQ(port->get(u"base"_s, u"no_window_user_pwd"_s), cached);
  }
  rc_security_env::installShellChannel(nullptr);
  port->values.clear();
  EXPECT_EQ(awaitTask(SecurityConfigRpc::curuserHavePwd()), std::nullopt);
  EXPECT_FALSE(port->has(u"base"_s, u"no_window_user_pwd"_s));
}

TEST_F(SecuritySecretsTest, ALoadSwitchesTheSystemAccountOnOnlyWhenNoSignInMethodIsOn) {
  auto model = VNRcConfig::create(rpc);
  for (const QString& key : {u"usewindowuser"_s, u"usecustomPassword"_s, u"useappauthorization"_s}) {
    port->set(u"Security"_s, key, u"0"_s);
  }
  awaitTask(model->loadVnrcConfig(true));
  EXPECT_EQ(port->get(u"Security"_s, u"usewindowuser"_s), u"1"_s);
  EXPECT_TRUE(port->groups.contains(6));
  EXPECT_EQ(port->get(u"base"_s, u"no_window_user_pwd"_s), u"0"_s);
  EXPECT_EQ(model->boolField(K::useSystemUser), true);
  EXPECT_EQ(model->haveSysPwd(), true);
  EXPECT_EQ(shell->asked, 1);
  awaitTask(model->loadVnrcConfig(true));
  EXPECT_EQ(shell->asked, 1);

  // With one method on nothing is written.
  port->set(u"Security"_s, u"usewindowuser"_s, u"0"_s);
  port->set(u"Security"_s, u"useappauthorization"_s, u"1"_s);
  port->groups.clear();
  awaitTask(model->loadVnrcConfig(true));
  EXPECT_EQ(port->get(u"Security"_s, u"usewindowuser"_s), u"0"_s);
  EXPECT_FALSE(port->groups.contains(6));
  EXPECT_EQ(model->boolField(K::useSystemUser), false);
}

TEST_F(SecuritySecretsTest, SensitiveProcessesAndControlledSignIn) {
  const std::pair<SensitiveConfig, QString> names[] = {
      {SensitiveConfig::process_run, u"process_run"_s},
      {SensitiveConfig::process_run_list, u"process_run_list"_s},
      {SensitiveConfig::sensitive_process, u"sensitive_process"_s},
      {SensitiveConfig::sensitive_process_list, u"sensitive_process_list"_s},
      {SensitiveConfig::show_sensitive_process, u"show_sensitive_process"_s}};
  for (const auto& [config, name] : names) {
    port->groups.clear();
    ASSERT_TRUE(SecurityConfigRpc::setSensitiveProcess(config, name + u"-v"_s));
    EXPECT_EQ(port->get(u"Security"_s, name), name + u"-v"_s);
    EXPECT_EQ(SecurityConfigRpc::getSensitiveProcess(config), name + u"-v"_s);
    EXPECT_EQ(port->groups, QList<int>{12});
  }
  SecurityConfigRpc::reloginControled();
  port->connected = false;
  SecurityConfigRpc::reloginControled();
  EXPECT_EQ(port->relogins, 1);
  EXPECT_FALSE(SecurityConfigRpc::setSensitiveProcess(SensitiveConfig::process_run, u"x"_s));
}

class DomainAccessTest : public RcConfigEnvTest {
 protected:
  void SetUp() override {
    RcConfigEnvTest::SetUp();
    DomainAccessConfigRpc::setRequestSender([this](std::shared_ptr<BaseRequest> request)
                                                -> QCoro::Task<> {
      sent.append(request);
      if (failWith) {
        throw PHttpError(500, *failWith, request);
      }
      co_return;
    });
    DomainAccessConfigRpc::setVersionSource([] { return u"VornicUA/1.0"_s; });
  }
  void TearDown() override {
    DomainAccessConfigRpc::setRequestSender({});
    DomainAccessConfigRpc::setVersionSource({});
    DomainAccessConfigRpc::setLoginInfoSource({});
    RcConfigEnvTest::TearDown();
  }
  void useLogin(std::optional<VnrcLoginInfo> info) {
    DomainAccessConfigRpc::setLoginInfoSource([info] { return info; });
  }
  static VnrcLoginInfo validLogin() {
    VnrcLoginInfo info;
    info.license = u"L-100"_s;
    info.licensepwd = u"s3cr3t-pw"_s;
    info.remoteid = u"1001"_s;
    return info;
  }
  void storeOpenDomain() {
    DomainAccessConfigRpc::saveDomainAccessConfig({true, true, u"share.example"_s});
    port->groups.clear();
  }
  QStringList logLines(const QString& part) const {
    QStringList found;
    for (const QString& line : log.lines()) {
      if (line.contains(part)) found << line;
    }
    return found;
  }

  QList<std::shared_ptr<BaseRequest>> sent;
  std::optional<QString> failWith;
};

TEST_F(DomainAccessTest, SaveReadAndClear) {
  storeOpenDomain();
  const DomainAccessConfig config = DomainAccessConfigRpc::getDomainAccessConfig();
  EXPECT_TRUE(config.isopen);
  EXPECT_TRUE(config.isbuy);
  EXPECT_EQ(config.domain, u"share.example"_s);
  EXPECT_EQ(port->get(u"Common"_s, u"openshareurl"_s), u"1"_s);
  EXPECT_EQ(logLines(u"[getDomainAccessConfig]"_s),
            QStringList{u"info:[domain_access_config_rpc] [getDomainAccessConfig] isOpen=true, "
                        "isBuy=true, hasDomain=true"_s});
  DomainAccessConfigRpc::clearDomainAccessConfig();
  EXPECT_FALSE(DomainAccessConfigRpc::getDomainAccessConfig().hasDomain());
  EXPECT_EQ(port->get(u"Common"_s, u"buyshareurl"_s), u""_s);
}

TEST_F(DomainAccessTest, CloseWithoutAUsableRecordClearsAndSynchronisesOnly) {
  struct Case {
    const char* name;
    std::optional<VnrcLoginInfo> info;
    QString warning;
  };
  VnrcLoginInfo noRemote = validLogin();
  noRemote.remoteid = u"-1"_s;
  VnrcLoginInfo noPassword = validLogin();
  noPassword.licensepwd.clear();
  const Case cases[] = {
      {"no record", std::nullopt, u"No login info, skip server delete"_s},
      {"remote id -1", noRemote, u"Invalid login info, skip server delete"_s},
      {"no login password", noPassword, u"Invalid login info, skip server delete"_s}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storeOpenDomain();
    useLogin(c.info);
    awaitTask(DomainAccessConfigRpc::closeDomainAccess());
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(port->get(u"Common"_s, u"openshareurl"_s), u""_s);
    EXPECT_EQ(port->get(u"Common"_s, u"shareurl"_s), u""_s);
    EXPECT_EQ(port->groups, QList<int>{-1});
    EXPECT_TRUE(log.lines().contains(u"warning:[domain_access_config_rpc] [closeDomainAccess] "_s +
                                     c.warning));
  }
}

TEST_F(DomainAccessTest, CloseWithAValidRecordAsksTheBackEndAndNeverLogsTheAuth) {
  storeOpenDomain();
  useLogin(validLogin());
  awaitTask(DomainAccessConfigRpc::closeDomainAccess());
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0]->getHttpMethod(), HttpMethod::get);
  EXPECT_EQ(sent[0]->getPath(), u"/share/delete"_s);
  EXPECT_EQ(sent[0]->getParams(), (QCborMap{{u"code"_s, u"L-100"_s},
                                            {u"auth"_s, u"s3cr3t-pw"_s},
                                            {u"client"_s, u"VNRC_WINDOWS"_s},
                                            {u"version"_s, u"VornicUA/1.0"_s},
                                            {u"remoteid"_s, u"1001"_s}}));
  EXPECT_EQ(port->groups, QList<int>{-1});
  EXPECT_EQ(logLines(u"[closeDomainAccess]"_s),
            (QStringList{
                u"info:[domain_access_config_rpc] [closeDomainAccess] Starting close domain access flow"_s,
                u"info:[domain_access_config_rpc] [closeDomainAccess] Requesting server to delete share url"_s,
                u"info:[domain_access_config_rpc] [closeDomainAccess] Server delete share url success"_s,
                u"info:[domain_access_config_rpc] [closeDomainAccess] Close domain access flow completed"_s}));

  storeOpenDomain();
  failWith = u"share gone"_s;
  awaitTask(DomainAccessConfigRpc::closeDomainAccess());
  EXPECT_EQ(port->get(u"Common"_s, u"shareurl"_s), u""_s);
  EXPECT_EQ(port->groups, QList<int>{-1});
  EXPECT_EQ(logLines(u"Server delete share url failed: "_s).size(), 1);
  EXPECT_TRUE(logLines(u"s3cr3t-pw"_s).isEmpty());
}

}  // namespace
