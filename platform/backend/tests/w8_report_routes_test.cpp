// The KVM box's usage report: signed records are accepted and logged, a bad body or sign is 400.

#include <QtCore/QCryptographicHash>
#include <QtCore/QEventLoop>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include <memory>

#include "backend_standin_process.h"
#include "install_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class W8ReportRoutesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = std::make_unique<QTemporaryDir>();
    standin = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir->filePath(u"backend"_s), QStringList{u"api"_s}, QStringList{});
  }
  static void TearDownTestSuite() {
    standin.reset();
    dir.reset();
  }
  // The stand-in lives for the whole suite and a reset keeps its call log: each case counts only
  // its own report lines.
  void SetUp() override {
    standin->reset();
    standin->clearLog();
  }

  static std::pair<int, QJsonObject> post(const QByteArray& body) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(u"http://"_s + standin->authority(u"api"_s) + u"/wakeup/report/w8"_s));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    QNetworkReply* reply = network.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const std::pair<int, QJsonObject> result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                                             QJsonDocument::fromJson(reply->readAll()).object()};
    reply->deleteLater();
    return result;
  }
  static QString sign(const QString& sn) {
    const QString suffix = vn::platform::installSetting(u"w8"_s, u"report_sign_suffix"_s);
    return QString::fromLatin1(QCryptographicHash::hash((sn + suffix).toUtf8(), QCryptographicHash::Md5).toHex());
  }
  static QList<QJsonObject> reports() {
    QList<QJsonObject> lines;
    for (const QJsonObject& call : standin->calls()) {
      if (call.contains(u"w8_report"_s)) lines << call;
    }
    return lines;
  }

  static inline std::unique_ptr<QTemporaryDir> dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> standin;
};

}  // namespace

TEST_F(W8ReportRoutesTest, SignedRecordsAreAcceptedAndLogged) {
  ASSERT_EQ(vn::platform::installSetting(u"w8"_s, u"report_sign_suffix"_s).size(), 7);
  const QJsonArray records{QJsonObject{{u"event"_s, u"in"_s}, {u"sn"_s, u"SN1"_s}, {u"sign"_s, sign(u"SN1"_s)}},
                           QJsonObject{{u"event"_s, u"out"_s}, {u"sn"_s, u"SN1"_s}, {u"sign"_s, sign(u"SN1"_s)}}};
  const auto [status, body] = post(QJsonDocument(QJsonObject{{u"report_w8s"_s, records}}).toJson());
  EXPECT_EQ(status, 200);
  EXPECT_EQ(body.value(u"code"_s).toInt(-1), 0);
  const QList<QJsonObject> logged = reports();
  ASSERT_EQ(logged.size(), 1);
  EXPECT_EQ(logged.first().value(u"w8_report"_s).toString(), u"accepted"_s);
  EXPECT_EQ(logged.first().value(u"records"_s).toArray().size(), 2);
}

TEST_F(W8ReportRoutesTest, BadBodiesAndSignsAreRefused) {
  const QList<QByteArray> bad = {
      "not json", "[1]", R"({"report_w8s":[]})", R"({"report_w8s":[1]})",
      QJsonDocument(QJsonObject{{u"report_w8s"_s, QJsonArray{QJsonObject{{u"sn"_s, u"SN1"_s}, {u"sign"_s, sign(u"SN2"_s)}}}}})
          .toJson()};
  for (const QByteArray& body : bad) {
    EXPECT_EQ(post(body).first, 400) << body.toStdString();
  }
  const QList<QJsonObject> logged = reports();
  ASSERT_EQ(logged.size(), bad.size());
  for (const QJsonObject& line : logged) EXPECT_EQ(line.value(u"w8_report"_s).toString(), u"refused"_s);
}
