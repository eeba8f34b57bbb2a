#include <QtCore/QCryptographicHash>

#include "await_task.h"
#include "client_bind.h"
#include "client_mgr_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The service's configuration file as a map, every write kept in order.
class FakeBindService final : public IClientBindService {
 public:
  struct Write {
    QString section, key, value;
    bool operator==(const Write&) const = default;
  };

  bool isConnect() override {
    ++connectChecks;
    return connected && (dropAfterChecks < 0 || connectChecks <= dropAfterChecks);
  }
  QString getConfig(const QString& key, const QString& section, const QString& def) override {
    return file.value(section + u'/' + key, def);
  }
  void setConfig(const QString& key, const QString& section, const QString& value) override {
    writes.append({section, key, value});
    file.insert(section + u'/' + key, value);
  }
  bool logoutNodisconnectplugin() override {
    calls << u"logoutNodisconnectplugin"_s;
    return true;
  }
  bool loginWithConfig() override {
    calls << u"loginWithConfig"_s;
    return true;
  }

  bool connected = true;
  int connectChecks = 0;
  int dropAfterChecks = -1;  // the link goes down after this many checks
  QMap<QString, QString> file;
  QList<Write> writes;
  QStringList calls;
};

class FakeBindAccount final : public IClientBindAccount {
 public:
  QString accountName() override { return name; }
  QString clientId() override { return id; }
  QMap<QString, QString> localRemoteIdMap() override { return map; }
  void setLocalRemoteIdMap(const QMap<QString, QString>& next) override {
    map = next;
    ++stores;
  }

  QString name = u"alice@example"_s;
  QString id = u"cid-9"_s;
  QMap<QString, QString> map;
  int stores = 0;
};

const QJsonObject kAddOk{{u"code"_s, 0},
                         {u"datas"_s, QJsonObject{{u"remoteid"_s, u"77"_s}, {u"key"_s, u"K"_s}}}};

QJsonObject prelogonAnswer(bool withExpiry = true) {
  QJsonObject license{{u"code"_s, u"LC"_s}, {u"auth"_s, u"LP"_s}, {u"classid"_s, 3}};
  if (withExpiry) {
    license.insert(u"expiredate"_s, u"2030-01-01"_s);
  }
  return {{u"code"_s, 0},
          {u"data"_s,
           QJsonObject{{u"address"_s, QJsonObject{{u"http"_s, u"h.example"_s}, {u"vnapi"_s, u"v.example"_s},
                                                  {u"login"_s, u"x"_s}}},
                       {u"license"_s, license},
                       {u"service"_s, QJsonObject{{u"account"_s, u"acc"_s}, {u"servicename"_s, u"Pro"_s},
                                                  {u"channel"_s, 12}}},
                       {u"modules"_s, QJsonObject{{u"istransfer"_s, true}}}}}};
}

const QJsonObject kFastcodeOk{
    {u"code"_s, 0}, {u"data"_s, QJsonObject{{u"fastcode"_s, u"123456789"_s}, {u"password"_s, u"pw"_s}}}};

class ClientBindTest : public ClientMgrHttpTest {
 protected:
  void SetUp() override {
    ClientMgrHttpTest::SetUp();
    ClientBind::share().resetForTest();
    ClientBind::share().setService(service);
    ClientBind::share().setAccount(account);
  }
  void TearDown() override {
    ClientBind::share().setService(nullptr);
    ClientBind::share().setAccount(nullptr);
    ClientBind::share().resetForTest();
    ClientMgrHttpTest::TearDown();
  }

  void answerAll(bool withExpiry = true) {
    answer(u"/vornic/remote.add"_s, 200, kAddOk);
    answer(u"/vornic/prelogon"_s, 200, prelogonAnswer(withExpiry));
    answer(u"/remote/get-fastcode"_s, 200, kFastcodeOk);
  }
  ClientBindResult bind() {
    return vn::test::awaitTask(ClientBind::share().clientBind(u"pc-1"_s, u"00:11"_s, u"1.2.3"_s));
  }
  QList<FakeBindService::Write> baseWrites() const {
    QList<FakeBindService::Write> found;
    for (const auto& write : service->writes) {
      if (write.section == u"base"_s) {
        found << write;
      }
    }
    return found;
  }

  std::shared_ptr<FakeBindService> service = std::make_shared<FakeBindService>();
  std::shared_ptr<FakeBindAccount> account = std::make_shared<FakeBindAccount>();
};

}  // namespace

TEST_F(ClientBindTest, AFullBindingWritesTheServiceValuesAndSignsItInAgain) {
  answerAll();
  EXPECT_EQ(bind(), ClientBindResult::success());

  const QUrlQuery add = queryOf(callsTo(u"/vornic/remote.add"_s).value(0));
  EXPECT_EQ(add.queryItemValue(u"name"_s), u"pc-1"_s);
  EXPECT_EQ(add.queryItemValue(u"mac"_s), u"00:11"_s);
  EXPECT_EQ(add.queryItemValue(u"clientid"_s), u"1"_s);
  EXPECT_EQ(add.queryItemValue(u"clientid2"_s), u"cid-9"_s);
  EXPECT_EQ(add.queryItemValue(u"newmethod"_s), u"1"_s);
  EXPECT_EQ(add.queryItemValue(u"_format"_s), u"json"_s);
  const QUrlQuery prelogon = queryOf(callsTo(u"/vornic/prelogon"_s).value(0));
  // The device key reaches the stand-in's log only as its digest.
  EXPECT_EQ(prelogon.queryItemValue(u"key"_s),
            u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash("K", QCryptographicHash::Sha256).toHex()));
  EXPECT_EQ(prelogon.queryItemValue(u"version"_s), u"1.2.3"_s);
  EXPECT_EQ(prelogon.queryItemValue(u"client"_s), u"windows"_s);
  EXPECT_EQ(prelogon.queryItemValue(u"lang"_s), u"zh_CN"_s);
  const QUrlQuery fastcode = queryOf(callsTo(u"/remote/get-fastcode"_s).value(0));
  EXPECT_EQ(fastcode.queryItemValue(u"code"_s), u"LC"_s);
  EXPECT_EQ(fastcode.queryItemValue(u"isforced"_s), u"0"_s);
  EXPECT_TRUE(fastcode.hasQueryItem(u"fastcodepwd"_s));

  using W = FakeBindService::Write;
  const QList<W> expected{
      {u"base"_s, u"account"_s, u"acc"_s},          {u"base"_s, u"level"_s, QString()},
      {u"base"_s, u"levelname"_s, u"Pro"_s},        {u"base"_s, u"levelchanel"_s, u"12"_s},
      {u"base"_s, u"istransfer"_s, u"true"_s},      {u"base"_s, u"ismessage"_s, QString()},
      {u"base"_s, u"expires"_s, u"2030-01-01"_s},   {u"base"_s, u"vorniccode"_s, u"K"_s},
      {u"base"_s, u"logintype"_s, u"0"_s},          {u"base"_s, u"license"_s, u"LC"_s},
      {u"base"_s, u"licensepsw"_s, u"LP"_s},        {u"base"_s, u"fastcode"_s, u"123456789"_s},
      {u"base"_s, u"fastcodepsw"_s, u"pw"_s},       {u"base"_s, u"vornicserver"_s, u"h.example"_s},
      {u"base"_s, u"vnapiserver"_s, u"v.example"_s}, {u"base"_s, u"isfastcodelogin"_s, u"0"_s},
      {u"base"_s, u"need_bind"_s, u"1"_s},          {u"need_bind"_s, u"alice@example"_s, u"1"_s},
  };
  EXPECT_EQ(service->writes, expected);
  EXPECT_EQ(service->calls, (QStringList{u"logoutNodisconnectplugin"_s, u"loginWithConfig"_s}));
  EXPECT_EQ(account->map.value(u"alice@example"_s), u"77"_s);
  EXPECT_EQ(account->stores, 1);
}

TEST_F(ClientBindTest, RegistrationFailuresGiveTheirCode) {
  struct Case {
    int status;
    QJsonValue body;
    int code;
  };
  const QList<Case> cases{
      {500, QJsonObject{{u"code"_s, 0}}, 500},
      {200, QJsonObject{{u"code"_s, 5}}, 5},
      {200, QJsonObject{{u"code"_s, u"five"_s}}, -1},
      {200, QJsonArray{1}, -1},
      {200, u"{broken"_s, -1},
      {200, QJsonObject{{u"code"_s, 0}}, -1},  // no datas and no key yet
  };
  for (const Case& item : cases) {
    answer(u"/vornic/remote.add"_s, item.status, item.body);
    EXPECT_EQ(bind(), ClientBindResult::failure(item.code)) << item.status;
  }
  EXPECT_TRUE(callsTo(u"/vornic/prelogon"_s).isEmpty());
  EXPECT_TRUE(service->writes.isEmpty());
}

TEST_F(ClientBindTest, ARefusedPrelogonOrPartnerIdFailsAndWritesNothing) {
  answerAll();
  answer(u"/vornic/prelogon"_s, 200, QJsonObject{{u"code"_s, 3}, {u"data"_s, prelogonAnswer()[u"data"_s]}});
  EXPECT_EQ(bind(), ClientBindResult::failure(-1));
  EXPECT_TRUE(callsTo(u"/remote/get-fastcode"_s).isEmpty());
  EXPECT_EQ(ClientBind::share().licenseInfo().license, QString());

  answerAll();
  answer(u"/remote/get-fastcode"_s, 200, QJsonObject{{u"code"_s, 7}, {u"data"_s, kFastcodeOk[u"data"_s]}});
  EXPECT_EQ(bind(), ClientBindResult::failure(-1));
  answer(u"/remote/get-fastcode"_s, 502, QJsonObject{});
  EXPECT_EQ(bind(), ClientBindResult::failure(-1));
  EXPECT_TRUE(service->writes.isEmpty());
  EXPECT_TRUE(service->calls.isEmpty());
}

TEST_F(ClientBindTest, TheServiceLostBeforeSigningInGivesMinusTwo) {
  answerAll();
  service->dropAfterChecks = 1;  // up when the partner ID is read, gone after the writes
  EXPECT_EQ(bind(), ClientBindResult::failure(-2));
  EXPECT_EQ(baseWrites().size(), 16);
  EXPECT_TRUE(service->calls.isEmpty());
  EXPECT_TRUE(account->map.isEmpty());
}

TEST_F(ClientBindTest, AKnownPartnerIdSkipsItsRequest) {
  answerAll();
  service->file.insert(u"base/fastcode"_s, u"555"_s);
  service->file.insert(u"base/fastcodepsw"_s, u"old"_s);
  EXPECT_EQ(bind(), ClientBindResult::success());
  EXPECT_TRUE(callsTo(u"/remote/get-fastcode"_s).isEmpty());
  EXPECT_EQ(service->file.value(u"base/fastcode"_s), u"555"_s);
  EXPECT_EQ(service->file.value(u"base/fastcodepsw"_s), u"old"_s);
}

TEST_F(ClientBindTest, MissingPrelogonTextsBecomeABlank) {
  answerAll(/*withExpiry=*/false);
  EXPECT_EQ(bind(), ClientBindResult::success());
  EXPECT_EQ(service->file.value(u"base/expires"_s), u" "_s);
}

TEST_F(ClientBindTest, AnotherHostsLicenseIsClearedFirstTheSameIsKept) {
  answerAll();
  service->file.insert(u"base/license"_s, u"LC"_s);
  EXPECT_EQ(bind(), ClientBindResult::success());
  EXPECT_EQ(service->writes.first().key, u"account"_s);

  service->writes.clear();
  service->file.insert(u"base/license"_s, u"OTHER"_s);
  EXPECT_EQ(bind(), ClientBindResult::success());
  ASSERT_GE(service->writes.size(), 27 + 16);
  EXPECT_EQ(service->writes.at(0), (FakeBindService::Write{u"Common"_s, u"serviceonly"_s, u"0"_s}));
  EXPECT_EQ(service->writes.at(26),
            (FakeBindService::Write{u"Security"_s, u"show_wrong_process"_s, u"2"_s}));
  EXPECT_EQ(service->writes.at(27).key, u"account"_s);
}

TEST_F(ClientBindTest, WithoutAnAccountNothingGoesIntoTheRemoteIdMap) {
  answerAll();
  account->name.clear();
  account->id.clear();
  EXPECT_EQ(bind(), ClientBindResult::success());
  EXPECT_EQ(queryOf(callsTo(u"/vornic/remote.add"_s).value(0)).queryItemValue(u"clientid2"_s), QString());
  EXPECT_EQ(service->writes.last(), (FakeBindService::Write{u"need_bind"_s, QString(), u"1"_s}));
  EXPECT_EQ(account->stores, 0);
  ClientBind::share().resetRemoteId();
  EXPECT_FALSE(ClientBind::share().remoteId());
}
