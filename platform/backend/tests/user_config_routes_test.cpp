// The stand-in's user configuration over HTTP: modules kept per account, malformed modules
// refused whole, and the control commands that read and forget what was stored.

#include <QtCore/QCryptographicHash>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QMessageAuthenticationCode>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include <memory>

#include "backend_standin_process.h"
#include "install_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct ConfigReply {
  int status = 0;
  QJsonObject body;
};

class UserConfigRoutesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = std::make_unique<QTemporaryDir>();
    QFile secrets(dir->filePath(u"secrets.json"_s));
    ASSERT_TRUE(secrets.open(QIODevice::WriteOnly));
    secrets.write(R"({"accounts": {"demo": {"password": "pw-demo-cfg"}, "lin": {"password": "pw-lin-cfg"}}})");
    secrets.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    secrets.close();
    standin = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir->filePath(u"backend"_s), QStringList{u"api"_s},
        QStringList{u"--seed"_s, QString::fromUtf8(VN_DEMO_SEED), u"--secrets"_s, secrets.fileName()});
  }
  static void TearDownTestSuite() {
    standin.reset();
    dir.reset();
  }
  void SetUp() override {
    standin->reset();
    standin->command({{u"cmd"_s, u"account.addUser"_s},
                      {u"name"_s, u"eve"_s},
                      {u"password"_s, u"pw-eve-cfg"_s},
                      {u"userid"_s, u"998"_s}});
    demo = signIn(u"demo"_s, u"pw-demo-cfg"_s);
    eve = signIn(u"eve"_s, u"pw-eve-cfg"_s);
    ASSERT_FALSE(demo.isEmpty());
    ASSERT_FALSE(eve.isEmpty());
  }

  static ConfigReply send(const QByteArray& method, const QString& target, const QByteArray& body, const QString& bearer,
                    bool sign = false) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(u"http://"_s + standin->authority(u"api"_s) + target));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setRawHeader("X-AppID", vn::platform::installSetting(u"account"_s, u"app_id"_s).toUtf8());
    if (!bearer.isEmpty()) request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    if (sign) {
      const QByteArray timestamp = "1700000000";
      const QByteArray nonce = "abcdef0123456789";
      const QByteArray hash = QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex();
      const QByteArray key = vn::platform::installSetting(u"user_config"_s, u"signing_key"_s).toUtf8();
      request.setRawHeader("X-Ca-Timestamp", timestamp);
      request.setRawHeader("X-Ca-Nonce", nonce);
      request.setRawHeader("X-Ca-Signature",
                           QMessageAuthenticationCode::hash("timestamp=" + timestamp + "&nonce=" + nonce +
                                                                "&content_hash=" + hash,
                                                            key, QCryptographicHash::Sha256)
                               .toHex());
    }
    QNetworkReply* reply = network.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    ConfigReply result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                 QJsonDocument::fromJson(reply->readAll()).object()};
    reply->deleteLater();
    return result;
  }
  static QString signIn(const QString& name, const QString& password) {
    const QByteArray md5 = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex();
    return send("POST", u"/authorization"_s,
                QJsonDocument(QJsonObject{{u"loginname"_s, name}, {u"password"_s, QString::fromLatin1(md5)}, {u"ismd5"_s, true}})
                    .toJson(),
                {})
        .body.value(u"access_token"_s)
        .toString();
  }
  static ConfigReply write(const QString& bearer, const QByteArray& body) { return send("POST", u"/configs/v2"_s, body, bearer, true); }
  static QJsonArray read(const QString& bearer) {
    return send("GET", u"/configs/v2?type=user&modules=remote-template"_s, {}, bearer).body.value(u"configurations"_s).toArray();
  }
  static QJsonObject get(const QString& account) {
    return standin->command({{u"cmd"_s, u"configs.get"_s}, {u"module"_s, u"remote-template"_s}, {u"account"_s, account}});
  }

  QString demo;
  QString eve;
  static inline std::unique_ptr<QTemporaryDir> dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> standin;
};

TEST_F(UserConfigRoutesTest, ModulesAreKeptPerAccountAndReadBackAsSent) {
  const QByteArray body =
      R"({"configurations":[{"type":"user","module":"remote-template","config_data":{"fps":"fps60","clarity":"hd"}}]})";
  ASSERT_EQ(write(demo, body).status, 200);
  const QJsonArray mine = read(demo);
  ASSERT_EQ(mine.size(), 1);
  EXPECT_EQ(mine[0].toObject().value(u"config_data"_s).toObject().value(u"fps"_s).toString(), u"fps60"_s);
  EXPECT_TRUE(read(eve).isEmpty()) << "another account sees nothing";

  const QJsonObject stored = get(u"demo"_s);
  EXPECT_EQ(stored.value(u"config_text"_s).toString(), uR"({"fps":"fps60","clarity":"hd"})"_s) << "keys as sent";
  EXPECT_TRUE(get(u"eve"_s).value(u"config_data"_s).isNull());

  standin->command({{u"cmd"_s, u"configs.clear"_s}, {u"module"_s, u"remote-template"_s}, {u"account"_s, u"demo"_s}});
  EXPECT_TRUE(get(u"demo"_s).value(u"config_data"_s).isNull());
  EXPECT_TRUE(read(demo).isEmpty());
}

TEST_F(UserConfigRoutesTest, AModuleWhoseDataIsNoObjectIsRefusedAndNothingOfTheWriteIsKept) {
  for (const QByteArray& data : {QByteArray("\"text\""), QByteArray("null"), QByteArray("[1]")}) {
    SCOPED_TRACE(data.toStdString());
    const QByteArray body = R"({"configurations":[{"type":"user","module":"little-z","config_data":{}},)"
                            R"({"type":"user","module":"remote-template","config_data":)" + data + "}]}";
    const ConfigReply reply = write(demo, body);
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.body.value(u"error"_s).toString(), u"configs/invalid_module"_s);
    EXPECT_TRUE(get(u"demo"_s).value(u"config_data"_s).isNull());
  }
  // The server's reset forgets what was stored.
  ASSERT_EQ(write(demo, R"({"configurations":[{"type":"user","module":"remote-template","config_data":{"a":1}}]})").status, 200);
  standin->reset();
  EXPECT_TRUE(get(u"demo"_s).value(u"config_data"_s).isNull());
}

}  // namespace
