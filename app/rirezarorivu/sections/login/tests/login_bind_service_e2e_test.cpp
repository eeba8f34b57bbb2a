// What a finished sign-in binds, seen in the stand-in service Tarvel's own call log (reached
// through the stand-in RPC library loaded in this process) and the stand-in back end.
#include "account_mgr_seams.h"
#include "client_bind.h"
#include "client_bind_environment.h"
#include "client_mgr_fixture.h"
#include "credit_app_auth_model.h"
#include "login_fixture.h"
#include "main_client_e2e.h"
#include "vn_rpcclient_mgr.h"

using vn::service_e2e::ServiceRun;

namespace {

class BoundAccount final : public IClientBindAccount {
 public:
  QString accountName() override { return u"alice@example"_s; }
  QString clientId() override { return u"cid-9"_s; }
  QMap<QString, QString> localRemoteIdMap() override { return map; }
  void setLocalRemoteIdMap(const QMap<QString, QString>& next) override { map = next; }
  QMap<QString, QString> map;
};

class LoginBindServiceTest : public ClientMgrHttpTest {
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
    // The start-up's seams, so the sign-in's bind goes the app's way to the binder.
    account_mgr_seams::install();
    ClientBind::share().resetForTest();
    ClientBind::share().setService(makeRpcClientBindService());
    ClientBind::share().setAccount(account);
    LoginServices::reset();
    LoginViewModel::resetProcessStateForTest();
    ILoginAccountMgr::install(&mgr);
    mgr.signIn(u"alice@example"_s);
    LoginServices& s = LoginServices::get();
    s.sendToMain = [](QString, QCborMap) -> QCoro::Task<QCborValue> { co_return QCborValue(); };
    s.sendToSub = [](QString, QString, QCborMap) -> QCoro::Task<QCborValue> { co_return QCborValue(); };
    s.windowId = [](QString) -> QCoro::Task<QString> { co_return u"-1"_s; };
    s.mainWindows = []() -> QCoro::Task<QList<QPair<QString, QString>>> {
      co_return QList<QPair<QString, QString>>();
    };
    s.appContext = [] { return nullptr; };
    s.loadFastCodeGroup = [](std::shared_ptr<VNAccount>) {};
    s.readPreference = [](QString) -> QCoro::Task<QVariant> { co_return QVariant(); };
    answer(u"/vornic/remote.add"_s, 200,
           QJsonObject{{u"code"_s, 0}, {u"datas"_s, QJsonObject{{u"remoteid"_s, u"77"_s}, {u"key"_s, u"K"_s}}}});
    answer(u"/vornic/prelogon"_s, 200,
           QJsonObject{{u"code"_s, 0},
                       {u"data"_s, QJsonObject{{u"license"_s, QJsonObject{{u"code"_s, u"LC"_s}}}}}});
    answer(u"/remote/get-fastcode"_s, 200,
           QJsonObject{{u"code"_s, 0}, {u"data"_s, QJsonObject{{u"fastcode"_s, u"123456789"_s}}}});
    logMark = service->requests().size();
    // Last, so that no set-up step installs its own logger over it.
    log = std::make_unique<LoginLogCapture>();
  }
  void TearDown() override {
    log.reset();
    setServiceLoginInfo(u"standin-account"_s, u"1001"_s);
    ILoginAccountMgr::install(nullptr);
    LoginServices::reset();
    account_mgr_seams::uninstall();
    ClientBind::share().setService(nullptr);
    ClientBind::share().resetForTest();
    ClientMgrHttpTest::TearDown();
  }

  // The need_bind writes that reached the service since the test's start.
  QStringList needBindWrites() const {
    QStringList found;
    const QList<QJsonObject> lines = service->requests();
    for (qsizetype i = logMark; i < lines.size(); ++i) {
      const QJsonArray args = lines[i].value("args"_L1).toArray();
      if (lines[i].value("fn"_L1).toString() == u"set_config"_s &&
          (args.at(0).toString() == u"need_bind"_s || args.at(1).toString() == u"need_bind"_s)) {
        found << args.at(0).toString() + u'/' + args.at(1).toString();
      }
    }
    return found;
  }
  void storeInService(const QString& section, const QString& key, const QString& value) {
    VNRpcclientMgr::share().setConfig(section, key, value);
    logMark = service->requests().size();
  }

  // What the service answers get_login_info with: this PC's sign-in record.
  static void setServiceLoginInfo(const QString& name, const QString& remoteId) {
    const QJsonObject record{{u"account"_s, name}, {u"fastcode"_s, u"k123456789"_s}, {u"remoteid"_s, remoteId}};
    service->command(QJsonObject{{u"cmd"_s, u"set"_s}, {u"login_info"_s, record}});
  }

  static inline ServiceRun* service = nullptr;
  std::unique_ptr<LoginLogCapture> log;
  std::shared_ptr<BoundAccount> account = std::make_shared<BoundAccount>();
  FakeAccountMgr mgr;
  qsizetype logMark = 0;
};

}  // namespace

TEST_F(LoginBindServiceTest, AnInteractiveSignInAddsThisPcAndTellsTheService) {
  CreditAppAuthModel::_instance().bindAction = PersonalCreditBindAction::personalCreditBindServer;
  LoginViewModel model;
  awaitTask(model.successFunction(false, false));
  // The authorisation dialogs that the bind opens know the sign-in bound this PC.
  EXPECT_EQ(CreditAppAuthModel::_instance().bindAction, PersonalCreditBindAction::personalCreditBindAuto);
  EXPECT_EQ(callsTo(u"/vornic/remote.add"_s).size(), 1);
  EXPECT_EQ(needBindWrites(), (QStringList{u"base/need_bind"_s, u"need_bind/alice@example"_s}));
  EXPECT_EQ(account->map.value(u"alice@example"_s), u"77"_s);
}

TEST_F(LoginBindServiceTest, AnAutomaticSignInFollowsTheServicesNeedBind) {
  storeInService(u"need_bind"_s, u"alice@example"_s, u"0"_s);
  {
    LoginViewModel model;
    awaitTask(model.successFunction(true, false));
  }
  EXPECT_TRUE(callsTo(u"/vornic/remote.add"_s).isEmpty());
  EXPECT_TRUE(needBindWrites().isEmpty());

  storeInService(u"need_bind"_s, u"alice@example"_s, u"1"_s);
  {
    LoginViewModel model;
    awaitTask(model.successFunction(true, false));
  }
  EXPECT_EQ(callsTo(u"/vornic/remote.add"_s).size(), 1);
  EXPECT_FALSE(needBindWrites().isEmpty());
}

// Both refusals mean this account has used up its unattended hosts: the user is asked, and a
// confirmation leads to the device list.
TEST_F(LoginBindServiceTest, AnAutomaticBindRefusedForTheUnattendedLimitAsksTheUser) {
  for (const int code : {1213, 1217}) {
    answer(u"/vornic/remote.add"_s, 200, QJsonObject{{u"code"_s, code}});
    storeInService(u"need_bind"_s, u"alice@example"_s, u"1"_s);
    int asked = 0;
    int toDeviceList = 0;
    LoginServices& s = LoginServices::get();
    s.showUnattendedLimitDialog = [&asked]() -> QCoro::Task<bool> {
      ++asked;
      co_return true;
    };
    s.navigateToDeviceList = [&toDeviceList] { ++toDeviceList; };
    s.showUnattendedNetworkDialog = [] { ADD_FAILURE() << "the network dialog for a refusal"; };
    {
      LoginViewModel model;
      awaitTask(model.successFunction(true, false));
    }
    EXPECT_FALSE(callsTo(u"/vornic/remote.add"_s).isEmpty()) << code;
    EXPECT_EQ(asked, 1) << code;
    EXPECT_EQ(toDeviceList, 1) << code;
    EXPECT_FALSE(account->map.contains(u"alice@example"_s)) << code;
  }
}

// The service already holds this account (its name in other letter case) with a real remote
// id: nothing is bound again. A remote id of "-1" means not bound, so the bind goes ahead.
TEST_F(LoginBindServiceTest, AnAutomaticSignInOfTheServicesOwnAccountDoesNotBindAgain) {
  struct Case {
    QString remoteId;
    bool bound;
  };
  // "-1" first: the log is kept across the cases.
  for (const Case& c : {Case{u"-1"_s, false}, Case{u"55"_s, true}}) {
    setServiceLoginInfo(u"Alice@Example"_s, c.remoteId);
    storeInService(u"need_bind"_s, u"alice@example"_s, u"1"_s);
    const qsizetype addsBefore = callsTo(u"/vornic/remote.add"_s).size();
    {
      LoginViewModel model;
      awaitTask(model.successFunction(true, false));
    }
    const qsizetype adds = callsTo(u"/vornic/remote.add"_s).size() - addsBefore;
    EXPECT_EQ(log->contains(u"[login_vm][successFunction] device is already binded"_s), c.bound) << c.remoteId.toStdString();
    EXPECT_EQ(adds, c.bound ? 0 : 1) << c.remoteId.toStdString();
    EXPECT_EQ(needBindWrites().isEmpty(), c.bound) << c.remoteId.toStdString();
  }
}
