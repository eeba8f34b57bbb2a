#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "backend_standin_process.h"
#include "standin_call_log.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Result {
  int status = 0;
  QByteArray body;
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  QByteArray etag;
};

// The stand-in is driven from outside with a plain network client: what a test sees is what any
// client of the stand-in sees.
class StandinTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = std::make_unique<QTemporaryDir>();
    standin = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir->path(),
        QStringList{u"api"_s, u"sec=https"_s, u"bad=untrusted"_s});
  }
  static void TearDownTestSuite() {
    standin.reset();
    dir.reset();
  }
  void SetUp() override {
    standin->reset();
    standin->clearLog();
  }

  Result send(const QString& url, const QByteArray& method = "GET", const QByteArray& body = {},
              const QList<std::pair<QByteArray, QByteArray>>& headers = {}) {
    QNetworkRequest request{QUrl(url)};
    for (const auto& [name, value] : headers) {
      request.setRawHeader(name, value);
    }
    if (url.startsWith(u"https"_s)) {
      QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
      QFile ca(standin->caPem());
      ca.open(QIODevice::ReadOnly);
      tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
      request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    Result result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.error = reply->error();
    result.etag = reply->rawHeader("etag");
    reply->deleteLater();
    return result;
  }

  QString url(const QString& host, const QString& path) const {
    const QString scheme = host == u"api"_s ? u"http"_s : u"https"_s;
    return scheme + u"://127.0.0.1:"_s + QString::number(standin->port(host)) + path;
  }

  QNetworkAccessManager manager;
  static inline std::unique_ptr<QTemporaryDir> dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> standin;
};

TEST_F(StandinTest, ScriptedAnswersAndTheCallLog) {
  standin->script({{u"path"_s, u"/x"_s},
                   {u"status"_s, 404},
                   {u"body"_s, QJsonObject{{u"msg"_s, u"nope"_s}}},
                   {u"times"_s, 1}});
  const Result first = send(url(u"api"_s, u"/x?a=1"_s), "POST", R"({"password":"pw","n":1})",
                            {{"Authorization", "Bearer t"}});
  EXPECT_EQ(first.status, 404);
  EXPECT_EQ(first.body, QByteArray(R"({"msg":"nope"})"));
  EXPECT_EQ(send(url(u"api"_s, u"/x"_s)).status, 200);  // the rule was used up

  const auto calls = standin->calls();
  ASSERT_EQ(calls.size(), 2);
  const QJsonObject call = calls.at(0);
  EXPECT_EQ(call.value(u"method"_s).toString(), u"POST"_s);
  EXPECT_EQ(call.value(u"path"_s).toString(), u"/x"_s);
  EXPECT_EQ(call.value(u"query"_s).toString(), u"a=1"_s);
  EXPECT_EQ(call.value(u"headers"_s).toObject().value(u"authorization"_s).toString(),
            vn::backend::StandinCallLog::secretDigest(u"Bearer t"_s));
  const QJsonObject body =
      QJsonDocument::fromJson(call.value(u"body"_s).toString().toUtf8()).object();
  EXPECT_EQ(body.value(u"password"_s).toString(), vn::backend::StandinCallLog::secretDigest(u"pw"_s));
  EXPECT_EQ(body.value(u"n"_s).toInt(), 1);
}

// A rule without "logBody" keeps only the body's size in the log (large uploads), and only for
// the requests it answers.
TEST_F(StandinTest, ARuleCanKeepTheBodyOutOfTheLog) {
  standin->script({{u"path"_s, u"/upload"_s}, {u"logBody"_s, false}, {u"times"_s, 1}});
  const QByteArray chunk(300000, 'v');
  EXPECT_EQ(send(url(u"api"_s, u"/upload?upload_offset=0"_s), "POST", chunk).status, 200);
  EXPECT_EQ(send(url(u"api"_s, u"/upload"_s), "POST", "kept").status, 200);
  const auto calls = standin->calls();
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls.at(0).value(u"body"_s).toString(), QString());
  EXPECT_EQ(calls.at(0).value(u"bodyBytes"_s).toInteger(), chunk.size());
  EXPECT_EQ(calls.at(0).value(u"query"_s).toString(), u"upload_offset=0"_s);
  EXPECT_EQ(calls.at(1).value(u"body"_s).toString(), u"kept"_s);
  EXPECT_FALSE(calls.at(1).contains(u"bodyBytes"_s));
}

// One route answered apart per host or device ID: a rule names form fields, and a request whose
// form (body, then query) lacks one of them, or holds another value, passes to the next rule.
TEST_F(StandinTest, ARuleWithFieldsAnswersOnlyTheFormsThatCarryThem) {
  standin->script({{u"path"_s, u"/login"_s}, {u"status"_s, 201}, {u"field"_s, QJsonObject{{u"remote_id"_s, u"R1"_s}}}});
  standin->script({{u"path"_s, u"/login"_s}, {u"status"_s, 202}, {u"field"_s, QJsonObject{{u"fastcode"_s, 123456789}}}});
  standin->script({{u"path"_s, u"/login"_s},
                   {u"status"_s, 203},
                   {u"field"_s, QJsonObject{{u"remote_id"_s, u"R2"_s}, {u"type"_s, u"a b"_s}}}});
  const struct {
    const char* what;
    QByteArray body;
    QString query;
    int status;
  } cases[] = {
      {"remote id in the body", "t=1&remote_id=R1&x=2", {}, 201},
      {"remote id in the query", {}, u"remote_id=R1"_s, 201},
      {"device id as a number", "fastcode=123456789", {}, 202},
      {"every field must hold", "remote_id=R2&type=a%20b", {}, 203},
      {"one field missing", "remote_id=R2", {}, 200},
      {"another host", "remote_id=R11", {}, 200},
      {"the first occurrence counts", "remote_id=R3&remote_id=R1", {}, 200},
      {"a JSON body has no fields", R"({"remote_id":"R1"})", {}, 200},
  };
  for (const auto& c : cases) {
    const QString target = u"/login"_s + (c.query.isEmpty() ? QString() : u"?"_s + c.query);
    EXPECT_EQ(send(url(u"api"_s, target), "POST", c.body).status, c.status) << c.what;
  }
  for (const QJsonValue& bad : {QJsonValue(QJsonArray{u"remote_id"_s}), QJsonValue(u"remote_id"_s),
                                QJsonValue(QJsonObject{{u"remote_id"_s, QJsonArray{}}})}) {
    EXPECT_THROW(standin->script({{u"path"_s, u"/login"_s}, {u"field"_s, bad}}), std::runtime_error);
  }
}

// Secrets wherever a client puts them: headers, the query, JSON, form and multipart bodies, under
// names the stand-in has never heard of. The log file holds their digests and none in clear.
TEST_F(StandinTest, TheCallLogHoldsSecretsOnlyAsDigests) {
  const QByteArray json =
      R"({"licensepwd":"lp-1","proxy_password":"pp-2","user":{"encry_pwd":"ep-3","pin":1},)"
      R"("tokens":["tk-4",987654],"data":"{\"access_token\":\"at-5\"}","name":"kept"})";
  send(url(u"api"_s, u"/j?token=q-6&a=1"_s), "POST", json,
       {{"Content-Type", "application/json"}, {"EX-Client-Auth", "xa-7"}, {"Cookie", "sid=ck-8"},
        {"Proxy-Authorization", "Basic pa-9"}});
  send(url(u"api"_s, u"/f"_s), "POST", "user=u&password=fp-10&verify_code=vc-11",
       {{"Content-Type", "application/x-www-form-urlencoded"}});
  const QByteArray multipart =
      "--b\r\nContent-Disposition: form-data; name=\"secret\"\r\n\r\nmp-12\r\n"
      "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f.zip\"\r\n\r\nzip\r\n--b--\r\n";
  send(url(u"api"_s, u"/console/upload"_s), "POST", multipart,
       {{"Content-Type", "multipart/form-data; boundary=b"}});

  QFile file(dir->path() + u"/calls.jsonl"_s);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray log = file.readAll();
  for (const char* secret : {"lp-1", "pp-2", "ep-3", "tk-4", "987654", "at-5", "q-6", "xa-7", "ck-8",
                             "pa-9", "fp-10", "vc-11", "mp-12"}) {
    EXPECT_FALSE(log.contains(secret)) << secret;
  }
  for (const char* secret : {"lp-1", "tk-4", "987654", "q-6", "xa-7", "fp-10", "mp-12"}) {
    EXPECT_TRUE(log.contains(vn::backend::StandinCallLog::secretDigest(QString::fromLatin1(secret)).toUtf8()))
        << secret;
  }
  // The body is logged as a text: its own quotes are escaped.
  EXPECT_TRUE(log.contains(R"(\"name\":\"kept\")"));
  EXPECT_TRUE(log.contains("user=u&password=sha256:"));
}

TEST_F(StandinTest, EtagAnswers304ToAMatchingConditionalRequest) {
  standin->script({{u"path"_s, u"/e"_s}, {u"etag"_s, u"\"v1\""_s}, {u"body"_s, QJsonObject{{u"k"_s, 1}}}});
  const Result first = send(url(u"api"_s, u"/e"_s));
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.etag, QByteArray("\"v1\""));
  EXPECT_EQ(send(url(u"api"_s, u"/e"_s), "GET", {}, {{"If-None-Match", "\"v1\""}}).status, 304);
  EXPECT_EQ(send(url(u"api"_s, u"/e"_s), "GET", {}, {{"If-None-Match", "\"old\""}}).status, 200);
}

TEST_F(StandinTest, ClosesWithoutAnswerAndRejectsBadRequests) {
  standin->script({{u"path"_s, u"/gone"_s}, {u"close"_s, true}});
  EXPECT_NE(send(url(u"api"_s, u"/gone"_s)).error, QNetworkReply::NoError);

  QTcpSocket raw;
  raw.connectToHost(QHostAddress::LocalHost, standin->port(u"api"_s));
  ASSERT_TRUE(raw.waitForConnected(5000));
  raw.write("NONSENSE\r\n\r\n");
  ASSERT_TRUE(raw.waitForReadyRead(5000));
  EXPECT_TRUE(raw.readAll().startsWith("HTTP/1.1 400"));
}

TEST_F(StandinTest, TlsHostsLogTheServerNameAndUntrustedOnesFailVerification) {
  const Result secure = send(u"https://localhost:"_s + QString::number(standin->port(u"sec"_s)) + u"/s"_s);
  EXPECT_EQ(secure.status, 200) << secure.error;
  const auto calls = standin->calls();
  ASSERT_EQ(calls.size(), 1);
  EXPECT_TRUE(calls.at(0).value(u"tls"_s).toBool());
  EXPECT_EQ(calls.at(0).value(u"serverName"_s).toString(), u"localhost"_s);

  EXPECT_EQ(send(url(u"bad"_s, u"/s"_s)).error, QNetworkReply::SslHandshakeFailedError);
}

TEST_F(StandinTest, BadControlCommandsAreRefused) {
  EXPECT_THROW(standin->command({{u"cmd"_s, u"bogus"_s}}), std::runtime_error);
  EXPECT_THROW(standin->script({{u"status"_s, 200}}), std::runtime_error);
  EXPECT_THROW(standin->script({{u"path"_s, u"/p"_s}, {u"status"_s, 1000}}), std::runtime_error);
}

}  // namespace
