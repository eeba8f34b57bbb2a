// The binding against the stand-in service Tarvel, reached through the stand-in RPC library
// loaded in this process, and the stand-in back end.
#include "await_task.h"
#include "client_bind.h"
#include "client_mgr_fixture.h"
#include "main_client_e2e.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;

namespace {

class ServiceBindAccount final : public IClientBindAccount {
 public:
  QString accountName() override { return u"alice@example"_s; }
  QString clientId() override { return u"cid-9"_s; }
  QMap<QString, QString> localRemoteIdMap() override { return map; }
  void setLocalRemoteIdMap(const QMap<QString, QString>& next) override { map = next; }
  QMap<QString, QString> map;
};

class ClientBindServiceTest : public ClientMgrHttpTest {
 protected:
  static void SetUpTestSuite() {
    ClientMgrHttpTest::SetUpTestSuite();
    service = vn::service_e2e::startServiceWithMainClient();
    ASSERT_NE(service, nullptr);
  }
  static void TearDownTestSuite() {
    vn::service_e2e::stopServiceWithMainClient(service);
    ClientMgrHttpTest::TearDownTestSuite();
  }
  void SetUp() override {
    ClientMgrHttpTest::SetUp();
    ASSERT_NE(service, nullptr);
    ClientBind::share().resetForTest();
    ClientBind::share().setService(makeRpcClientBindService());
    ClientBind::share().setAccount(account);
    logMark = service->requests().size();
    answer(u"/vornic/remote.add"_s, 200,
           QJsonObject{{u"code"_s, 0}, {u"datas"_s, QJsonObject{{u"remoteid"_s, u"77"_s}, {u"key"_s, u"K"_s}}}});
    answer(u"/vornic/prelogon"_s, 200,
           QJsonObject{{u"code"_s, 0},
                       {u"data"_s,
                        QJsonObject{{u"address"_s, QJsonObject{{u"http"_s, u"h.example"_s}, {u"vnapi"_s, u"v.example"_s}}},
                                    {u"license"_s, QJsonObject{{u"code"_s, u"LC"_s}, {u"auth"_s, u"LP"_s},
                                                               {u"expiredate"_s, u"2030-01-01"_s}}},
                                    {u"service"_s, QJsonObject{{u"account"_s, u"acc"_s}, {u"servicename"_s, u"Pro"_s},
                                                               {u"channel"_s, 12}}},
                                    {u"modules"_s, QJsonObject{{u"istransfer"_s, true}}}}}});
    answer(u"/remote/get-fastcode"_s, 200,
           QJsonObject{{u"code"_s, 0}, {u"data"_s, QJsonObject{{u"fastcode"_s, u"123456789"_s}, {u"password"_s, u"pw"_s}}}});
  }
  void TearDown() override {
    ClientBind::share().setService(nullptr);
    ClientBind::share().setAccount(nullptr);
    ClientBind::share().resetForTest();
    ClientMgrHttpTest::TearDown();
  }

  ClientBindResult bind() {
    return vn::test::awaitTask(ClientBind::share().clientBind(u"pc-1"_s, u"00:11"_s, u"1.2.3"_s));
  }
  QJsonValue stored(const QString& section, const QString& key) const {
    return service->command({{u"cmd"_s, u"config"_s}, {u"section"_s, section}, {u"key"_s, key}}).value("value"_L1);
  }
  // What reached the service since the test began: "fn" or "set_config section/key".
  QStringList served() const {
    QStringList found;
    const QList<QJsonObject> lines = service->requests();
    for (qsizetype i = logMark; i < lines.size(); ++i) {
      const QString fn = lines[i].value("fn"_L1).toString();
      const QJsonArray args = lines[i].value("args"_L1).toArray();
      if (fn == u"set_config"_s) {
        found << fn + u' ' + args.at(0).toString() + u'/' + args.at(1).toString();
      } else if (fn == u"logout_nodisconnectplugin"_s || fn == u"login_with_config"_s) {
        found << fn;
      }
    }
    return found;
  }
  void store(const QString& section, const QString& key, const QString& value) {
    VNRpcclientMgr::share().setConfig(section, key, value);
    logMark = service->requests().size();
  }

  static inline ServiceRun* service = nullptr;
  std::shared_ptr<ServiceBindAccount> account = std::make_shared<ServiceBindAccount>();
  qsizetype logMark = 0;
};

const QStringList kBaseKeys{u"account"_s,  u"level"_s,       u"levelname"_s,    u"levelchanel"_s,
                            u"istransfer"_s, u"ismessage"_s,  u"expires"_s,      u"vorniccode"_s,
                            u"logintype"_s, u"license"_s,     u"licensepsw"_s,   u"fastcode"_s,
                            u"fastcodepsw"_s, u"vornicserver"_s, u"vnapiserver"_s, u"isfastcodelogin"_s};

}  // namespace

TEST_F(ClientBindServiceTest, TheServiceFileGetsTheBindingAndTheServiceSignsInAgain) {
  EXPECT_EQ(bind(), ClientBindResult::success());

  QStringList expected;
  for (const QString& key : kBaseKeys) expected << u"set_config base/"_s + key;
  expected << u"logout_nodisconnectplugin"_s << u"login_with_config"_s << u"set_config base/need_bind"_s
           << u"set_config need_bind/alice@example"_s;
  EXPECT_EQ(served(), expected);
  const QList<std::pair<QString, QString>> values{
      {u"account"_s, u"acc"_s},         {u"levelname"_s, u"Pro"_s},       {u"levelchanel"_s, u"12"_s},
      {u"istransfer"_s, u"true"_s},     {u"expires"_s, u"2030-01-01"_s},  {u"vorniccode"_s, u"K"_s},
      {u"logintype"_s, u"0"_s},         {u"license"_s, u"LC"_s},          {u"licensepsw"_s, u"LP"_s},
      {u"fastcode"_s, u"123456789"_s},  {u"fastcodepsw"_s, u"pw"_s},      {u"vornicserver"_s, u"h.example"_s},
      {u"vnapiserver"_s, u"v.example"_s}, {u"isfastcodelogin"_s, u"0"_s}, {u"need_bind"_s, u"1"_s}};
  for (const auto& [key, value] : values) {
    EXPECT_EQ(stored(u"base"_s, key), QJsonValue(value)) << key.toStdString();
  }
  EXPECT_EQ(stored(u"need_bind"_s, u"alice@example"_s), QJsonValue(u"1"_s));
  EXPECT_EQ(account->map.value(u"alice@example"_s), u"77"_s);
}

TEST_F(ClientBindServiceTest, APartnerIdHeldByTheServiceIsKept) {
  store(u"base"_s, u"fastcode"_s, u"555"_s);
  store(u"base"_s, u"fastcodepsw"_s, u"old"_s);
  EXPECT_EQ(bind(), ClientBindResult::success());
  EXPECT_TRUE(callsTo(u"/remote/get-fastcode"_s).isEmpty());
  EXPECT_EQ(stored(u"base"_s, u"fastcode"_s), QJsonValue(u"555"_s));
  EXPECT_EQ(stored(u"base"_s, u"fastcodepsw"_s), QJsonValue(u"old"_s));
}

TEST_F(ClientBindServiceTest, AnotherHostsLicenseInTheServiceResetsItsSettingsFirst) {
  store(u"Security"_s, u"show_wrong_process"_s, u"0"_s);
  store(u"base"_s, u"license"_s, u"OTHER"_s);
  EXPECT_EQ(bind(), ClientBindResult::success());
  const QStringList writes = served();
  ASSERT_GE(writes.size(), 27 + 16);
  EXPECT_EQ(writes.at(0), u"set_config Common/serviceonly"_s);
  EXPECT_EQ(writes.at(27), u"set_config base/account"_s);
  EXPECT_EQ(stored(u"Security"_s, u"show_wrong_process"_s), QJsonValue(u"2"_s));
  EXPECT_EQ(stored(u"base"_s, u"license"_s), QJsonValue(u"LC"_s));
}

TEST_F(ClientBindServiceTest, AFailedPrelogonLeavesTheServiceUntouched) {
  store(u"base"_s, u"license"_s, u"OLD"_s);
  answer(u"/vornic/prelogon"_s, 200, QJsonObject{{u"code"_s, 3}});
  EXPECT_EQ(bind(), ClientBindResult::failure(-1));
  EXPECT_TRUE(served().isEmpty());
  EXPECT_EQ(stored(u"base"_s, u"license"_s), QJsonValue(u"OLD"_s));
}

TEST_F(ClientBindServiceTest, TheServiceGoneBeforeSigningInGivesMinusTwo) {
  // New connections are held and the current one dropped: the link stays down.
  ASSERT_TRUE(service->command({{u"cmd"_s, u"refuse"_s}, {u"on"_s, true}}).value("ok"_L1).toBool());
  service->command({{u"cmd"_s, u"drop"_s}});
  ASSERT_TRUE(vn::service_e2e::waitUntil([] {
    QCoreApplication::processEvents();
    return !VNRpcclientMgr::share().isConnect();
  }));
  EXPECT_EQ(bind(), ClientBindResult::failure(-2));
  EXPECT_TRUE(served().isEmpty());
  EXPECT_TRUE(account->map.isEmpty());
  service->command({{u"cmd"_s, u"refuse"_s}, {u"on"_s, false}});
}
