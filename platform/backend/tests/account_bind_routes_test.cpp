// The stand-in's sign-in method bindings over HTTP: a phone binding checks the code, refuses a
// number another account holds unless the take-over proof comes along, refuses a take-over from
// an account with no other way in, and moves the number; WeChat bindings answer as scripted and
// show in the account details until unbound.

#include <QtCore/QCryptographicHash>
#include <QtCore/QEventLoop>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include <memory>

#include "backend_standin_process.h"
#include "install_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString bindProofMd5(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

class AccountBindRoutesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir.filePath(u"backend"_s), QStringList{u"api"_s});
    addUser(u"ann"_s, u"1"_s, {{u"bindmobile"_s, u"13800000001"_s}});
    addUser(u"bo"_s, u"2"_s, {{u"bindmobile"_s, u"13700000002"_s}});
    addUser(u"cy"_s, u"3"_s, {{u"bindmobile"_s, u"13600000003"_s}, {u"isinitpw"_s, true}});
    token = standin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"ann"_s}})
                .value(u"access_token"_s)
                .toString();
  }
  void addUser(const QString& name, const QString& id, const QJsonObject& extra) {
    QJsonObject request{{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, name}, {u"password"_s, u"pw"_s},
                        {u"userid"_s, id}};
    for (auto it = extra.begin(); it != extra.end(); ++it) request.insert(it.key(), it.value());
    standin->command(request);
  }
  int call(const QByteArray& method, const QString& path, const QJsonObject& body = {},
           const QByteArray& type = "application/json") {
    QNetworkRequest request{QUrl(u"http://"_s + standin->authority(u"api"_s) + path)};
    request.setRawHeader("X-AppID", vn::platform::installSetting(u"account"_s, u"app_id"_s).toUtf8());
    request.setRawHeader("x-authorize-app", "vornicpc");
    request.setHeader(QNetworkRequest::ContentTypeHeader, type);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply* reply = manager.sendCustomRequest(request, method, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    lastBody = QJsonDocument::fromJson(reply->readAll()).object();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
  }
  int bindPhone(const QString& number, const QString& code, const QString& proof = {}) {
    QJsonObject body{{u"type"_s, u"bindmobile"_s}, {u"bindmobile"_s, number}, {u"code"_s, code}};
    if (!proof.isEmpty()) body.insert(u"isforcible"_s, proof);
    return call("PUT", u"/users/userinfo/update"_s, body);
  }
  QJsonObject user() {
    call("GET", u"/console/me-extend"_s);
    return lastBody.value(u"user"_s).toObject();
  }
  static QString proofFor(const QString& userId) {
    return bindProofMd5(userId + vn::platform::installSetting(u"account"_s, u"force_bind_key"_s));
  }

  QTemporaryDir dir;
  QNetworkAccessManager manager;
  std::unique_ptr<vn::backend::BackendStandinProcess> standin;
  QString token;
  QJsonObject lastBody;
};

TEST_F(AccountBindRoutesTest, APhoneBindingChecksTheCodeAndWhoHoldsTheNumber) {
  ASSERT_FALSE(vn::platform::installSetting(u"account"_s, u"force_bind_key"_s).isEmpty());
  EXPECT_EQ(bindPhone(u"13700000002"_s, u"000000"_s), 400);
  EXPECT_EQ(lastBody.value(u"error"_s).toString(), u"verify/code_error"_s);
  EXPECT_EQ(bindPhone(u"13700000002"_s, u"123456"_s), 403);
  EXPECT_EQ(lastBody.value(u"error"_s).toString(), u"parameter/illegal"_s);
  EXPECT_EQ(bindPhone(u"13700000002"_s, u"123456"_s, proofFor(u"9"_s)), 403);
  EXPECT_EQ(lastBody.value(u"error"_s).toString(), u"verify/invalid_authorize"_s);
  EXPECT_EQ(bindPhone(u"13600000003"_s, u"123456"_s, proofFor(u"1"_s)), 403);
  EXPECT_EQ(lastBody.value(u"error"_s).toString(), u"user/forbid_operation"_s);
  EXPECT_EQ(user().value(u"bindmobile"_s).toString(), u"13800000001"_s);

  EXPECT_EQ(bindPhone(u"13700000002"_s, u"123456"_s, proofFor(u"1"_s)), 204);
  EXPECT_EQ(user().value(u"bindmobile"_s).toString(), u"13700000002"_s);
  token = standin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"bo"_s}}).value(u"access_token"_s).toString();
  EXPECT_FALSE(user().contains(u"bindmobile"_s)) << "the number stayed with its old account";

  standin->command({{u"cmd"_s, u"register.bindCode"_s}, {u"code"_s, u"654321"_s}});
  EXPECT_EQ(bindPhone(u"13900000009"_s, u"123456"_s), 400);
  EXPECT_EQ(bindPhone(u"13900000009"_s, u"654321"_s), 204);
}

TEST_F(AccountBindRoutesTest, WechatBindingsAnswerAsScriptedAndUnbindingClearsTheFlag) {
  const QJsonObject bind{{u"authorize"_s, QJsonObject{{u"type"_s, u"wechat"_s}, {u"code"_s, u"c1"_s}}}};
  standin->command({{u"cmd"_s, u"register.wechatAnswers"_s},
                    {u"answers"_s, QJsonArray{QJsonObject{{u"status"_s, 403}, {u"error"_s, u"user/wechat_bind_exist"_s}}}}});
  EXPECT_EQ(call("POST", u"/users/third-party/authorize/bind"_s, bind), 403);
  EXPECT_EQ(lastBody.value(u"error"_s).toString(), u"user/wechat_bind_exist"_s);
  EXPECT_EQ(user().value(u"isauthorizeweixin"_s).toInt(), 0);
  EXPECT_EQ(call("POST", u"/users/third-party/authorize/bind"_s, bind), 204);
  EXPECT_EQ(user().value(u"isauthorizeweixin"_s).toInt(), 1);
  EXPECT_EQ(call("DELETE", u"/authorize/wechat"_s, {}, "application/x-www-form-urlencoded"), 200);
  EXPECT_EQ(user().value(u"isauthorizeweixin"_s).toInt(), 0);
}

// The blacklist the app adds to is what the web console's page lists, and the grant page's save
// is what the next single-point answer says; the pages' calls need a signed-in token.
TEST_F(AccountBindRoutesTest, TheBlacklistIsKeptAndTheGrantPagesSaveChangesTheSinglePointAnswer) {
  ASSERT_EQ(call("POST", u"/remote-blacklist/list"_s, {{u"token"_s, u"not-a-token"_s}}), 401);
  ASSERT_EQ(call("POST", u"/remote-blacklist/list"_s, {{u"token"_s, token}}), 200);
  EXPECT_EQ(lastBody.value(u"items"_s).toArray().size(), 2) << "the two seeded entries";

  ASSERT_EQ(call("POST", u"/remote-blacklist/user"_s, {{u"blacklist_user_id"_s, u"777"_s}}), 200);
  ASSERT_EQ(call("POST", u"/remote-blacklist/user"_s, {{u"blacklist_user_id"_s, u"777"_s}}), 200);
  ASSERT_EQ(call("POST", u"/remote-blacklist/user-client"_s,
                 {{u"blacklist_user_id"_s, u"778"_s}, {u"blacklist_client_id"_s, u"c-9"_s}}),
            200);
  EXPECT_EQ(call("POST", u"/remote-blacklist/client"_s, {{u"blacklist_client_id"_s, u""_s}}), 400);
  ASSERT_EQ(call("POST", u"/remote-blacklist/list"_s, {{u"token"_s, token}}), 200);
  const QJsonArray items = lastBody.value(u"items"_s).toArray();
  ASSERT_EQ(items.size(), 4) << "a second add of the same entry is kept once";
  EXPECT_EQ(items.at(2).toObject(), (QJsonObject{{u"kind"_s, u"user"_s}, {u"user_id"_s, u"777"_s}, {u"client_id"_s, u""_s}}));
  EXPECT_EQ(items.at(3).toObject().value(u"kind"_s).toString(), u"user-client"_s);

  ASSERT_EQ(call("GET", u"/remotes/switch/cid-1"_s), 200);
  EXPECT_FALSE(lastBody.value(u"in_grant"_s).toBool());
  EXPECT_EQ(call("POST", u"/remote-access/save"_s, {{u"token"_s, u""_s}, {u"hosts"_s, QJsonArray{u"a"_s}}}), 401);
  EXPECT_EQ(call("POST", u"/remote-access/save"_s, {{u"token"_s, token}}), 400);
  ASSERT_EQ(call("POST", u"/remote-access/save"_s, {{u"token"_s, token}, {u"hosts"_s, QJsonArray{u"a"_s, u"b"_s}}}), 200);
  ASSERT_EQ(call("GET", u"/remotes/switch/cid-1"_s), 200);
  EXPECT_TRUE(lastBody.value(u"in_grant"_s).toBool());
  EXPECT_EQ(lastBody.value(u"grant_client"_s).toInt(), 2);

  // A reset forgets both.
  standin->reset();
  addUser(u"ann"_s, u"1"_s, {});
  token = standin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"ann"_s}}).value(u"access_token"_s).toString();
  ASSERT_EQ(call("POST", u"/remote-blacklist/list"_s, {{u"token"_s, token}}), 200);
  EXPECT_EQ(lastBody.value(u"items"_s).toArray().size(), 2);
  ASSERT_EQ(call("GET", u"/remotes/switch/cid-1"_s), 200);
  EXPECT_FALSE(lastBody.value(u"in_grant"_s).toBool());
}

TEST_F(AccountBindRoutesTest, OnlyAnAccountAddedAsInvitedIsABetaProgramInviteeInItsDetails) {
  addUser(u"dee"_s, u"4"_s, {{u"beta_invited"_s, true}});
  call("GET", u"/console/me-extend"_s);
  EXPECT_FALSE(lastBody.value(u"utils"_s).toObject().contains(u"beta_invited"_s));
  EXPECT_FALSE(lastBody.value(u"utils"_s).toObject().value(u"client_api"_s).toString().isEmpty());
  token = standin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"dee"_s}}).value(u"access_token"_s).toString();
  call("GET", u"/console/me-extend"_s);
  EXPECT_EQ(lastBody.value(u"utils"_s).toObject().value(u"beta_invited"_s).toString(), u"1"_s);
  EXPECT_FALSE(lastBody.value(u"utils"_s).toObject().value(u"client_api"_s).toString().isEmpty());
}

}  // namespace
