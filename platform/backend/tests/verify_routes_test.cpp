// The stand-in's verification routes driven over HTTP: the contact send-code checksum with the
// installation's key, the second-factor send and check, and what malformed requests get.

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

}  // namespace
