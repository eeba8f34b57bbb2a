#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include "http_test_support.h"
#include "vn_http.h"
#include "vn_http_config.h"

// The app's HTTP entry pointed at the stand-in back end for the host kinds these requests use.
class ClientMgrHttpTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    vn::test::StandinHttpTest::SetUp();
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(QStringLiteral("api")));
    VNHttpConfig::setBaseUrl(HostType::stdApi, standin().authority(QStringLiteral("api")));
  }
  void TearDown() override {
    VNHttpConfig::resetHosts();
    vn::test::StandinHttpTest::TearDown();
  }

  void answer(const QString& path, int status, const QJsonValue& body) {
    standin().script(QJsonObject{{QStringLiteral("path"), path},
                                 {QStringLiteral("status"), status},
                                 {QStringLiteral("body"), body}});
  }
  QList<QJsonObject> callsTo(const QString& path) const {
    QList<QJsonObject> found;
    const QList<QJsonObject> all = standin().calls();
    for (const QJsonObject& call : all) {
      if (call.value(QStringLiteral("path")).toString() == path) {
        found << call;
      }
    }
    return found;
  }
  static QUrlQuery queryOf(const QJsonObject& call) {
    return QUrlQuery(call.value(QStringLiteral("query")).toString());
  }
};
