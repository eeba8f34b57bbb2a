// The stand-in's verification routes driven over HTTP: the contact send-code checksum with the
// installation's key, the second-factor send and check, the unlock page's account password and
// contact code checks, and what malformed requests get.

#include <QtCore/QCryptographicHash>
#include <QtCore/QEventLoop>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include <memory>

#include "backend_standin_process.h"
#include "install_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString md5Hex(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

class VerifyRoutesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = std::make_unique<QTemporaryDir>();
    standin = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir->filePath(u"backend"_s), QStringList{u"api"_s});
  }
  static void TearDownTestSuite() {
    standin.reset();
    dir.reset();
  }
  void SetUp() override {
    standin->reset();
    standin->clearLog();
  }

  static int post(const QString& path, const QByteArray& body, const QByteArray& verb = "POST") {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(u"http://"_s + standin->authority(u"api"_s) + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    QNetworkReply* reply = network.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
  }
  static QByteArray json(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }
  static QString lastVerdict(const QString& route, const QString& field) {
    QString verdict;
    for (const QJsonObject& call : standin->calls()) {
      if (call.value(u"route"_s).toString() == route) verdict = call.value(field).toString();
    }
    return verdict;
  }

  static inline std::unique_ptr<QTemporaryDir> dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> standin;
};

TEST_F(VerifyRoutesTest, TheSendCodeChecksumHoldsOnlyWithTheInstallationKey) {
  const QString key = vn::platform::installSetting(u"verify_form"_s, u"send_code_key"_s);
  ASSERT_EQ(key.size(), 15);
  const QString time = u"1734400000"_s;
  const auto request = [&](const QString& checksum, const QJsonValue& method = u"mobile"_s) {
    return json({{u"checksum"_s, checksum}, {u"method"_s, method}, {u"target"_s, u"138"_s}, {u"time"_s, time}});
  };
  const struct {
    const char* name;
    QByteArray body;
    int status;
    QString verdict;
  } cases[] = {
      {"the agreed key", request(md5Hex(key + u"mobile"_s + md5Hex(u"138"_s + time))), 200, u"valid"_s},
      {"another key", request(md5Hex(u"x"_s + u"mobile"_s + md5Hex(u"138"_s + time))), 403, u"checksum/invalid"_s},
      {"the method outside the hash", request(md5Hex(key + md5Hex(u"138"_s + time))), 403, u"checksum/invalid"_s},
      {"no checksum", request(u""_s), 403, u"checksum/missing"_s},
      {"unknown method", request(u"sum"_s, u"fax"_s), 403, u"params/invalid"_s},
      {"not JSON", "{checksum", 403, u"params/invalid"_s},
      {"time not digits", json({{u"checksum"_s, u"x"_s}, {u"method"_s, u"email"_s}, {u"target"_s, u"a"_s},
                                {u"time"_s, u"12a"_s}}),
       403, u"checksum/missing"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(post(u"/users/verify/send-code"_s, c.body), c.status);
    EXPECT_EQ(lastVerdict(u"users/verify/send-code"_s, u"checksum"_s), c.verdict);
  }
}

TEST_F(VerifyRoutesTest, TheSecondFactorCheckAcceptsTheSetCodeWith204) {
  const auto check = [](const QString& code) {
    return json({{u"client_id"_s, u"c"_s}, {u"method"_s, u"mobile"_s}, {u"account"_s, u"a"_s}, {u"code"_s, code}});
  };
  EXPECT_EQ(post(u"/twice/checkcode"_s, check(u"123456"_s), "PUT"), 204);
  EXPECT_EQ(post(u"/twice/checkcode"_s, check(u"654321"_s), "PUT"), 400);
  EXPECT_EQ(lastVerdict(u"twice/checkcode"_s, u"code"_s), u"invalid"_s);
  standin->command({{u"cmd"_s, u"verify.twice_code"_s}, {u"code"_s, u"654321"_s}});
  EXPECT_EQ(post(u"/twice/checkcode"_s, check(u"654321"_s), "PUT"), 204);
  standin->reset();
  EXPECT_EQ(post(u"/twice/checkcode"_s, check(u"654321"_s), "PUT"), 400) << "reset puts the default code back";

  EXPECT_EQ(post(u"/twice/checkcode"_s, "[1,2]", "PUT"), 400);
  EXPECT_EQ(lastVerdict(u"twice/checkcode"_s, u"code"_s), u"params/invalid"_s);
  EXPECT_THROW(standin->command({{u"cmd"_s, u"verify.twice_code"_s}, {u"code"_s, 5}}), std::exception);
}

TEST_F(VerifyRoutesTest, TheSecondFactorSendNeedsClientMethodAndCount) {
  EXPECT_EQ(post(u"/twice/sendcode"_s, json({{u"client_id"_s, u"c"_s}, {u"method"_s, u"email"_s},
                                             {u"with_count"_s, false}})),
            200);
  EXPECT_EQ(lastVerdict(u"twice/sendcode"_s, u"params"_s), u""_s) << "an accepted send adds no entry";
  EXPECT_EQ(post(u"/twice/sendcode"_s, json({{u"client_id"_s, u"c"_s}, {u"method"_s, u"email"_s}})), 400);
  EXPECT_EQ(post(u"/twice/sendcode"_s, "not json"), 400);
  EXPECT_EQ(lastVerdict(u"twice/sendcode"_s, u"params"_s), u"invalid"_s);
}

TEST_F(VerifyRoutesTest, TheAccountPasswordMatchesOnlyAsItsDigestAndTheLogKeepsNoPassword) {
  standin->command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"lockuser"_s}, {u"password"_s, u"s3cret-pw"_s},
                    {u"userid"_s, u"900001"_s}, {u"nick"_s, u"L"_s}});
  const auto verify = [](const QString& account, const QString& password, bool isMd5) {
    return json({{u"account"_s, account}, {u"password"_s, password}, {u"ismd5"_s, isMd5}, {u"type"_s, u"password"_s}});
  };
  const struct {
    const char* name;
    QByteArray body;
    int status;
  } cases[] = {
      {"the digest", verify(u"lockuser"_s, md5Hex(u"s3cret-pw"_s), true), 200},
      {"another digest", verify(u"lockuser"_s, md5Hex(u"s3cret-px"_s), true), 403},
      {"the digest not marked as one", verify(u"lockuser"_s, md5Hex(u"s3cret-pw"_s), false), 403},
      {"the plain password", verify(u"lockuser"_s, u"s3cret-pw"_s, true), 403},
      {"an unknown account", verify(u"nobody"_s, md5Hex(u"s3cret-pw"_s), true), 403},
      {"not JSON", "{account", 403},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(post(u"/password/verification"_s, c.body), c.status);
  }
  bool logged = false;
  for (const QJsonObject& call : standin->calls()) {
    const QByteArray line = QJsonDocument(call).toJson(QJsonDocument::Compact);
    EXPECT_FALSE(line.contains(md5Hex(u"s3cret-pw"_s).toUtf8())) << line.constData();
    EXPECT_FALSE(line.contains("s3cret-pw")) << line.constData();
    if (call.value(u"route"_s) == u"password/verification"_s && call.value(u"matched"_s).toBool()) {
      logged = call.value(u"account"_s) == u"lockuser"_s && call.value(u"ismd5"_s).toBool();
    }
  }
  EXPECT_TRUE(logged);
}

TEST_F(VerifyRoutesTest, TheContactCheckAcceptsTheSetCodeWith204) {
  const auto check = [](const QString& code) {
    return json({{u"checkcode"_s, code}, {u"method"_s, u"mobile"_s}, {u"target"_s, u"13800138000"_s}});
  };
  EXPECT_EQ(post(u"/users/verify/check-code"_s, check(u"246810"_s)), 204);
  EXPECT_EQ(post(u"/users/verify/check-code"_s, check(u"111111"_s)), 400);
  EXPECT_EQ(lastVerdict(u"users/verify/check-code"_s, u"code"_s), u"verify/code_error"_s);
  EXPECT_EQ(post(u"/users/verify/check-code"_s, check(QString())), 400);
  EXPECT_EQ(lastVerdict(u"users/verify/check-code"_s, u"code"_s), u"verify/empty_code"_s);
  EXPECT_EQ(post(u"/users/verify/check-code"_s, "[1]"), 400);
  standin->command({{u"cmd"_s, u"verify.contact_code"_s}, {u"code"_s, u"111111"_s}});
  EXPECT_EQ(post(u"/users/verify/check-code"_s, check(u"111111"_s)), 204);
  standin->reset();
  EXPECT_EQ(post(u"/users/verify/check-code"_s, check(u"111111"_s)), 400) << "reset puts the default code back";
  EXPECT_THROW(standin->command({{u"cmd"_s, u"verify.contact_code"_s}, {u"code"_s, 5}}), std::exception);
}

}  // namespace
