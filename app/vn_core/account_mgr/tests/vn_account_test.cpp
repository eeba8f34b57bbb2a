#include <stdexcept>

#include "account_test_support.h"
#include "p_file_store.h"
#include "qstring_print.h"
#include "vn_account.h"

using namespace Qt::Literals::StringLiterals;
using namespace account_test;

namespace {

std::shared_ptr<VNAccount> accountWithToken(const QByteArray& payload) {
  return VNAccount::fromAuth(
      AuthToken::fromJson(QVariantMap{{u"access_token"_s, jwt(payload)}}), u"stored"_s);
}

TEST(VNAccountTest, FactoriesFixTheKindOnce) {
  struct Case {
    std::shared_ptr<VNAccount> account;
    VNAccount::AccountType type;
    QString text;
  };
  const Case cases[] = {
      {VNAccount::fromAuth(AuthToken(), u"a"_s), VNAccount::AccountType::auth, u"_AccountType.auth"_s},
      {VNAccount::fromPwd(u"a"_s, u"abc"_s), VNAccount::AccountType::accPwd, u"_AccountType.accPwd"_s},
      {VNAccount::fromMd5Pwd(u"m"_s, u"a"_s), VNAccount::AccountType::accPwd, u"_AccountType.accPwd"_s},
      {VNAccount::fromAuthCode(u"c"_s), VNAccount::AccountType::authCode, u"_AccountType.authCode"_s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.account->type(), c.type);
    EXPECT_EQ(toString(c.account->type()), c.text);
    EXPECT_EQ(c.account->state(), LoginState::logout);
    EXPECT_TRUE(c.account->isAutoLogin());
    EXPECT_THROW(c.account->_assignType(VNAccount::AccountType::auth), std::logic_error);
    EXPECT_EQ(c.account->type(), c.type);
  }
}

TEST(VNAccountTest, ConstructorsKeepWhatTheyAreGiven) {
  EXPECT_EQ(VNAccount::fromPwd(u"a"_s, u"abc"_s)->md5Password(),
            u"900150983cd24fb0d6963f7d28e17f72"_s);
  const auto md5 = VNAccount::fromMd5Pwd(u"0123"_s, u"name"_s);
  EXPECT_EQ(md5->md5Password(), u"0123"_s);
  EXPECT_EQ(md5->name(), u"name"_s);
  const auto code = VNAccount::fromAuthCode(u"the-code"_s);
  EXPECT_EQ(code->authCode(), u"the-code"_s);
  EXPECT_EQ(code->name(), QString());
  EXPECT_FALSE(code->token());
  EXPECT_FALSE(code->md5Password());
}

TEST(VNAccountTest, NamePrefersTheUserMapsAccount) {
  const auto account = VNAccount::fromMd5Pwd(u"m"_s, u"stored"_s);
  EXPECT_EQ(account->name(), u"stored"_s);
  account->setUserMap(cborObject(R"({"nick":"n"})"));
  EXPECT_EQ(account->name(), u"stored"_s);
  account->setUserMap(cborObject(R"({"account":"from-user"})"));
  EXPECT_EQ(account->name(), u"from-user"_s);
  EXPECT_EQ(account->userAccount(), u"from-user"_s);
}

TEST(VNAccountTest, UseridTakesServiceThenDetailThenToken) {
  struct Case {
    const char* service;
    const char* detail;
    QString expected;
  };
  const Case cases[] = {
      {R"({"userid":"s"})", R"({"userid":"d"})", u"s"_s},
      {R"({"userid":7})", nullptr, u"7"_s},
      {nullptr, R"({"userid":"d"})", u"d"_s},
      {R"({"other":1})", R"({"userid":"d"})", u"d"_s},
      {R"({})", R"({})", u"from-token"_s},
      {nullptr, nullptr, u"from-token"_s},
  };
  for (const Case& c : cases) {
    const auto account = accountWithToken(R"({"uid":"from-token"})");
    if (c.service != nullptr) account->setServiceMap(cborObject(c.service));
    if (c.detail != nullptr) account->setDetailMap(cborObject(c.detail));
    EXPECT_EQ(account->userid(), c.expected) << (c.service ? c.service : "-");
  }
  EXPECT_EQ(VNAccount::fromAuthCode(u"c"_s)->userid(), QString());
}

TEST(VNAccountTest, DetailGettersReadTolerantly) {
  const auto account = accountWithToken("{}");
  EXPECT_FALSE(account->isAuthorizeWechat());
  EXPECT_EQ(account->nick(), QString());
  EXPECT_FALSE(account->userAccount());

  struct FlagCase {
    const char* user;
    bool expected;
  };
  const FlagCase flags[] = {
      {R"({"isauthorizeweixin":"1"})", true},   {R"({"isauthorizeweixin":"yes"})", false},
      {R"({"isauthorizeweixin":"true"})", true}, {R"({"isauthorizeweixin":true})", true},
      {R"({"isauthorizeweixin":2})", true},      {R"({"isauthorizeweixin":0})", false},
      {R"({"isauthorizeweixin":{"a":1}})", false},
  };
  for (const FlagCase& c : flags) {
    account->setUserMap(cborObject(c.user));
    EXPECT_EQ(account->isAuthorizeWechat(), c.expected) << c.user;
  }

  account->setUserMap(cborObject(
      R"({"nick":5,"email":{"a":1},"mobile":"138","bindemail":"e","bindmobile":"m","avatar":"p","isinitpw":1})"));
  EXPECT_EQ(account->nick(), u"5"_s);
  EXPECT_EQ(account->email(), QString());
  EXPECT_EQ(account->mobile(), u"138"_s);
  EXPECT_EQ(account->bindEmail(), u"e"_s);
  EXPECT_EQ(account->bindMobile(), u"m"_s);
  EXPECT_EQ(account->avatar(), u"p"_s);
  EXPECT_TRUE(account->isInitPw());

  account->setUtilsMap(cborObject(
      R"({"client_api":"127.0.0.1:1","beta_invited":"1","llmgw_base_url":"https://g"})"));
  EXPECT_EQ(account->clientapi(), u"127.0.0.1:1"_s);
  EXPECT_TRUE(account->betaInvited());
  EXPECT_EQ(account->llmgwBaseUrl(), u"https://g"_s);
  account->setDetailMap(cborObject(R"({"is_personal_service":1})"));
  EXPECT_TRUE(account->isPersonalService());
}

TEST(VNAccountTest, StateChangesReachTheLinkedManagerOncePerChange) {
  const auto account = VNAccount::fromAuthCode(u"c"_s);
  account->_state(LoginState::logging);  // nobody linked yet: nothing to tell
  const auto listener = linkCounting(*account);

  account->_state(LoginState::logging);
  EXPECT_EQ(listener->stateCalls, 0);
  account->_state(LoginState::success);
  account->_state(LoginState::success);
  EXPECT_EQ(listener->stateCalls, 1);
  EXPECT_EQ(listener->lastState, LoginState::success);
  EXPECT_EQ(toString(account->state()), u"LoginState.success"_s);

  account->_notifyListenersInfoModify();
  EXPECT_EQ(listener->infoCalls, 1);
  EXPECT_EQ(listener->stateCalls, 1);
}

TEST(VNAccountTest, AGoneManagerIsNotCalled) {
  const auto account = VNAccount::fromAuthCode(u"c"_s);
  {
    const auto listener = linkCounting(*account);
  }
  EXPECT_FALSE(account->stateListener());
  account->_state(LoginState::failure);
  account->_notifyListenersInfoModify();
  EXPECT_EQ(account->state(), LoginState::failure);
}

TEST(VNAccountTest, ServiceGettersWithoutAServiceGiveTheFreeService) {
  const auto account = accountWithToken("{}");
  EXPECT_EQ(account->serviceProductid(), -1);
  EXPECT_EQ(account->serviceId(), 0);
  EXPECT_EQ(account->serviceLevel(), 0);
  EXPECT_EQ(account->serviceExpireDate(), 0);
  EXPECT_EQ(account->serviceProductGroup(), QString());
  EXPECT_FALSE(account->isPersonal());
  EXPECT_EQ(account->serviceGradeName(), u"free"_s);
  EXPECT_EQ(account->serviceName().toVariantMap(),
            cborObject(R"({"zh_cn":"免费版","en":"Free.","zh_tw":"免費版"})").toVariantMap());
  EXPECT_FALSE(account->isTeamCreator());
  EXPECT_EQ(account->serviceIcon(), QString());
  EXPECT_FALSE(account->needMobGrant());
}

TEST(VNAccountTest, ServiceGettersReadTheBlocks) {
  const auto account = accountWithToken("{}");
  account->setServiceMap(cborObject(R"({"serviceid":"12","productid":3.9,"level":2,
      "expiredate":1700000000,"product_group":"personal",
      "extends":{"grade_name":"pro","product_name":{"en":"Pro"},
                 "teaminfo":{"member":{"is_creator":"true"}}}})"));
  account->setServiceExtMap(cborObject(R"({"icon":"i.png"})"));
  account->setUtilsMap(cborObject(R"({"need_mob_grant":1})"));
  EXPECT_EQ(account->serviceId(), 12);
  EXPECT_EQ(account->serviceProductid(), 3);
  EXPECT_EQ(account->serviceLevel(), 2);
  EXPECT_EQ(account->serviceExpireDate(), T);
  EXPECT_TRUE(account->isPersonal());
  EXPECT_EQ(account->serviceGradeName(), u"pro"_s);
  EXPECT_EQ(account->serviceName().toVariantMap(), cborObject(R"({"en":"Pro"})").toVariantMap());
  EXPECT_TRUE(account->isTeamCreator());
  EXPECT_EQ(account->serviceIcon(), u"i.png"_s);
  EXPECT_TRUE(account->needMobGrant());

  // Values of another kind give the defaults.
  account->setServiceMap(cborObject(
      R"({"productid":"abc","serviceid":[1],"extends":"pro","product_group":"team"})"));
  EXPECT_EQ(account->serviceProductid(), -1);
  EXPECT_EQ(account->serviceId(), 0);
  EXPECT_FALSE(account->isPersonal());
  EXPECT_EQ(account->serviceGradeName(), u"free"_s);
  EXPECT_FALSE(account->isTeamCreator());
  account->setServiceMap(cborObject(R"({"extends":{"product_name":"Pro","teaminfo":[]}})"));
  EXPECT_EQ(account->serviceName().value(u"en"_s).toString(), u"Free."_s);
  EXPECT_FALSE(account->isTeamCreator());
}

TEST(VNAccountTest, LocalDataAccessorsTakeOnlyTheirKinds) {
  const auto account = VNAccount::fromAuthCode(u"c"_s);
  EXPECT_EQ(account->configStore(), nullptr);
  EXPECT_FALSE(account->localHostName());

  account->setLocalData(u"configStore"_s, u"not a store"_s);
  EXPECT_EQ(account->configStore(), nullptr);
  const auto store = std::make_shared<PFileStore>(u"/nonexistent"_s, u"config"_s);
  account->setConfigStore(store);
  EXPECT_EQ(account->configStore(), store);
  account->setConfigStore(nullptr);
  EXPECT_FALSE(account->localData().contains(u"configStore"_s));

  account->setLocalData(u"localHostName"_s, u"pc-1"_s);
  account->setLocalData(u"localCreditSignature"_s, 5);
  account->setLocalData(u"localCreditPublicKey"_s, u"{\"k\":1}"_s);
  EXPECT_EQ(account->localHostName(), u"pc-1"_s);
  EXPECT_FALSE(account->localCreditSignature());
  EXPECT_EQ(account->localCreditPublic(), u"{\"k\":1}"_s);
  account->removeLocalData(u"localHostName"_s);
  EXPECT_FALSE(account->localHostName());
}

}  // namespace
