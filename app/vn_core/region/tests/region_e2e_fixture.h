#pragma once

// The regional front against the stand-in back end, with the service link and the account
// subsystem stood in for by recording fakes.

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include "api_manager.h"
#include "await_task.h"
#include "http_test_support.h"
#include "install_settings.h"
#include "manual_time_source.h"
#include "pexa_http.h"
#include "pexa_log_interceptor.h"
#include "region_fakes.h"
#include "time_source.h"

namespace region_test {

using namespace Qt::Literals::StringLiterals;


inline const QStringList kServiceKeys{
    u"vnapiserver"_s,        u"clientapi"_s,         u"client_apiserver"_s,
    u"client2_apiserver"_s,  u"remote_vnapiserver"_s, u"client3_apiserver"_s,
    u"passport_apiserver"_s, u"cc_apiserver"_s,      u"guard_apiserver"_s,
    u"vn_tk_apiserver"_s,    u"tk_apiserver"_s};

class ApiManagerE2eTest : public vn::test::StandinHttpTest {
 public:
  void SetUp() override {
    StandinHttpTest::SetUp();
    salt = vn::platform::installSetting(u"region"_s, u"location_api_salt"_s);
    writeSettings(standin().authority(u"api"_s), salt);
    PexaHttp::share().baseOption().connectionClientFactory = [] { return trustingClient(); };
    ApiManager::reset();
    environment = std::make_shared<FakeRegionEnvironment>();
    RegionEnvironment::install(environment);
    account = std::make_shared<RecordingAccount>();
    ApiManager::setWebLoginAccount(account);
  }
  void TearDown() override {
    ApiManager::reset();
    RegionEnvironment::install(nullptr);
    qunsetenv("VN_INSTALL_SETTINGS");
    StandinHttpTest::TearDown();
  }

  void writeSettings(const QString& host, const QString& signingSalt) {
    QFile file(settingsDir.filePath(u"install-settings.ini"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[region]\nlocation_api_host=" + host.toUtf8() +
               "\nlocation_api_salt=" + signingSalt.toUtf8() + "\n");
    file.close();
    qputenv("VN_INSTALL_SETTINGS", file.fileName().toUtf8());
  }

  // Requests that reached `path`, and the stand-in's own verdicts on them.
  QList<QJsonObject> requestsTo(const QString& path) const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : standin().calls()) {
      if (call.value(u"path"_s).toString() == path) found.append(call);
    }
    return found;
  }
  QStringList verdicts(const QString& route, const QString& field) const {
    QStringList found;
    for (const QJsonObject& call : standin().calls()) {
      if (call.value(u"route"_s).toString() == route) found.append(call.value(field).toString());
    }
    return found;
  }
  QJsonObject regionAnswer(const QString& emptyHost = {}) const {
    QJsonObject domains;
    for (const QString& key : {u"cc_vornic"_s, u"client2_apiserver"_s, u"client_apiserver"_s,
                               u"clientapi"_s, u"guard"_s, u"passport"_s, u"vn_tk"_s,
                               u"vnapi"_s, u"tk"_s, u"user_apiserver"_s,
                               u"client3_apiserver"_s}) {
      domains.insert(key, key == emptyHost ? QString() : standin().authority(u"api"_s));
    }
    return {{u"is_overseas"_s, true}, {u"region"_s, u"SG"_s}, {u"client_domains"_s, domains}};
  }
  void scriptRegion(const QJsonValue& body, int status = 200, int delayMs = 0) {
    standin().script({{u"path"_s, u"/locations/query"_s}, {u"status"_s, status},
                      {u"body"_s, body}, {u"delayMs"_s, delayMs}, {u"times"_s, 1}});
  }
  // What a service holding the stand-in's hosts gets, after the change notice.
  QStringList expectedHandOver(const QString& region) const {
    const QString host = standin().authority(u"api"_s);
    QStringList expected{u"notify:"_s + QStringList(5, host).join(u','),
                         u"set:base/is_overseas_country="_s + region};
    for (const QString& key : kServiceKeys) expected.append(u"set:base/"_s + key + u'=' + host);
    return expected;
  }
  bool logged(const QString& part) const { return !log.matching(part).isEmpty(); }

  QTemporaryDir settingsDir;
  QString salt;
  std::shared_ptr<FakeRegionEnvironment> environment;
  std::shared_ptr<RecordingAccount> account;
};

}  // namespace region_test
