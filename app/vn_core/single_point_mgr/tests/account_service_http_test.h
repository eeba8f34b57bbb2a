#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include "http_test_support.h"
#include "vn_http.h"
#include "vn_http_config.h"

// The app's HTTP entry with the standard API host on the stand-in back end and every other host
// kind on a closed port, so a request on the wrong kind fails.
class AccountServiceHttpTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    StandinHttpTest::SetUp();
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    pointStdApiAt(standin().authority(QStringLiteral("api")));
  }
  void TearDown() override {
    VNHttpConfig::resetHosts();
    StandinHttpTest::TearDown();
  }
  // The standard API host; the other kinds lead nowhere.
  static void pointStdApiAt(const QString& authority) {
    const QString nowhere = QStringLiteral("127.0.0.1:") + QString::number(closedPort());
    for (int kind = static_cast<int>(HostType::vnApi); kind <= static_cast<int>(HostType::clientVornicPexaApi);
         ++kind) {
      VNHttpConfig::setBaseUrl(static_cast<HostType>(kind), nowhere);
    }
    VNHttpConfig::setBaseUrl(HostType::stdApi, authority);
  }
  static void pointStdApiNowhere() { pointStdApiAt(QStringLiteral("127.0.0.1:") + QString::number(closedPort())); }
  static void answer(const QString& path, int status, const QJsonValue& body, int times = -1) {
    standin().script(QJsonObject{{QStringLiteral("path"), path},
                                 {QStringLiteral("status"), status},
                                 {QStringLiteral("body"), body},
                                 {QStringLiteral("times"), times}});
  }
  static QList<QJsonObject> callsTo(const QString& path) {
    QList<QJsonObject> found;
    for (const QJsonObject& call : standin().calls()) {
      if (call.value(QStringLiteral("path")).toString() == path) found << call;
    }
    return found;
  }
  static QJsonObject bodyOf(const QJsonObject& call) {
    const QJsonValue body = call.value(QStringLiteral("body"));
    if (body.isObject()) return body.toObject();
    return QJsonDocument::fromJson(body.toString().toUtf8()).object();
  }
};
