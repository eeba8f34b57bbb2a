// The account back end as a real one behaves across restarts: with a state file the accounts and
// every issued token survive a stop, a reset forgets them, and revoked or expired tokens are
// refused. Driven from outside, through its control socket and plain HTTP.

#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "backend_standin_process.h"
#include "install_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class AccountStateTest : public ::testing::Test {
 protected:
  void start() {
    standin.reset();
    standin = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir.path(), QStringList{u"api"_s},
        QStringList{u"--account-state"_s, stateFile(), u"--token-domain-without-port"_s});
  }
  QString stateFile() const { return dir.filePath(u"accounts.json"_s); }

  // Status of a call to the api host with the installation's application id.
  int call(const QByteArray& method, const QString& path, const QJsonObject& body = {},
           const QString& bearer = {}) {
    QNetworkRequest request{QUrl(u"http://127.0.0.1:"_s + QString::number(standin->port(u"api"_s)) + path)};
    request.setRawHeader("X-AppID", vn::platform::installSetting(u"account"_s, u"app_id"_s).toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!bearer.isEmpty()) request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    QNetworkReply* reply = manager.sendCustomRequest(
        request, method, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    lastBody = QJsonDocument::fromJson(reply->readAll()).object();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
  }
  int refresh(const QJsonObject& pair) {
    return call("POST", u"/authorize/refreshing"_s,
                {{u"access_token"_s, pair.value(u"access_token"_s)},
                 {u"refresh_token"_s, pair.value(u"refresh_token"_s)}});
  }
  int details(const QJsonObject& pair) {
    return call("GET", u"/console/me-extend"_s, {}, pair.value(u"access_token"_s).toString());
  }
  QJsonObject issue() { return standin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"a"_s}}); }
  static QJsonObject claims(const QJsonObject& pair) {
    const QByteArray payload = pair.value(u"access_token"_s).toString().toLatin1().split('.').value(1);
    return QJsonDocument::fromJson(QByteArray::fromBase64(payload, QByteArray::Base64UrlEncoding)).object();
  }

  QTemporaryDir dir;
  QNetworkAccessManager manager;
  QJsonObject lastBody;
  std::unique_ptr<vn::backend::BackendStandinProcess> standin;
};

TEST_F(AccountStateTest, IssuedTokensOutliveARestartUntilRevokedOrReset) {
  start();
  standin->command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"a"_s}, {u"password"_s, u"pw"_s},
                    {u"userid"_s, u"42"_s}});
  const QJsonObject first = issue();
  // The token names its service host as a deployment on fixed host names does: without a port.
  EXPECT_EQ(claims(first).value(u"ser"_s).toString(), u"127.0.0.1"_s);
  EXPECT_EQ(QFile(stateFile()).permissions() & 0x0077, 0) << "the state file is readable by others";

  start();  // a new process on a new port, the same state file
  EXPECT_EQ(details(first), 200) << "the access token was forgotten";
  ASSERT_EQ(refresh(first), 200) << "the refresh token was forgotten";
  const QJsonObject second = lastBody;
  EXPECT_EQ(refresh(first), 401) << "a used refresh token was accepted again";

  start();
  EXPECT_EQ(details(second), 200) << "a refreshed token was forgotten";
  standin->command({{u"cmd"_s, u"account.expire"_s}, {u"name"_s, u"a"_s}});
  EXPECT_EQ(details(second), 401);
  ASSERT_EQ(refresh(second), 200) << "an expired access token took its refresh token along";
  const QJsonObject third = lastBody;
  standin->command({{u"cmd"_s, u"account.revoke"_s}, {u"name"_s, u"a"_s}});
  EXPECT_EQ(details(third), 401);
  EXPECT_EQ(refresh(third), 401);
  EXPECT_THROW(standin->command({{u"cmd"_s, u"account.revoke"_s}, {u"name"_s, u"nobody"_s}}),
               std::runtime_error);

  const QJsonObject fourth = issue();
  standin->reset();
  start();
  EXPECT_EQ(refresh(fourth), 401) << "a reset did not forget the issued tokens";
  EXPECT_THROW(issue(), std::runtime_error) << "a reset did not forget the added account";
}

// A state file that is not one of ours stops the back end with the reason and stays as it was:
// nothing a user kept is overwritten by a fresh start.
TEST_F(AccountStateTest, AFileThatIsNotOursIsRefusedAndKept) {
  for (const QByteArray& content : {QByteArray("{not json"), QByteArray(R"({"version":99})"),
                                    QByteArray(R"({"version":1,"users":[{}],"accessTokens":{},"refreshTokens":{}})")}) {
    QFile file(stateFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    EXPECT_THROW(start(), std::runtime_error) << content.constData();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
  }
}

}  // namespace
