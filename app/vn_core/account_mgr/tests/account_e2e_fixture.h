#pragma once

// The account requests against the stand-in back end: one stand-in per test binary with the
// account back end's listeners (standard API, token service, product API of the second network,
// user API), each host kind pointed at its listener, the stand-in's test CA trusted.

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

#include <memory>

#include "account_test_support.h"
#include "await_task.h"
#include "backend_standin_process.h"
#include "base_option.h"
#include "base_request.h"
#include "http_connection_client.h"
#include "pexa_http.h"
#include "vn_http.h"
#include "vn_http_config.h"

namespace account_test {

inline const QString kPassword = QStringLiteral("secret-1");
inline const QString kPasswordMd5 = QStringLiteral("5926ed10493e613137208e1d5360d8f3");

inline PHttpResponse fire(std::shared_ptr<BaseRequest> request) {
  return vn::test::awaitTask(VNHttp::share().fire(std::move(request)));
}

inline QString bodyText(const BaseRequest& request) {
  const HttpBody body = request.getBody();
  return body.isNone() ? QString() : body.value.toString();
}

class AccountStandinTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    _dir = std::make_unique<QTemporaryDir>();
    _standin = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), _dir->path(),
        QStringList{QStringLiteral("api=https"), QStringLiteral("token=https"),
                    QStringLiteral("passport=https"), QStringLiteral("user=https"),
                    // The account web site, and the same pages from another origin.
                    QStringLiteral("web=https"), QStringLiteral("web2=https")});
  }
  static void TearDownTestSuite() {
    _standin.reset();
    _dir.reset();
  }

  void SetUp() override {
    VnLogger::setImpl(&log);
    _standin->reset();
    _standin->clearLog();
    BaseOption option = BaseOption::defaults();
    option.connectionClientFactory = [] { return trustingClient(); };
    PexaHttp::share().setBaseOption(std::move(option));
    VNHttpConfig::resetHosts();
    VNHttpConfig::setBaseUrl(HostType::stdApi, standin().authority(QStringLiteral("api")));
    VNHttpConfig::setBaseUrl(HostType::secondNetworkProductApi,
                             standin().authority(QStringLiteral("passport")));
    VNHttpConfig::setBaseUrl(HostType::userApi, standin().authority(QStringLiteral("user")));
    addUser(QStringLiteral("a"), QStringLiteral("42"));
  }
  void TearDown() override {
    PexaHttp::share().setBaseOption(BaseOption::defaults());
    VNHttpConfig::resetHosts();
    VnLogger::setImpl(nullptr);
  }

  static vn::backend::BackendStandinProcess& standin() { return *_standin; }

  static std::shared_ptr<HttpConnectionClient> trustingClient() {
    QFile file(_standin->caPem());
    file.open(QIODevice::ReadOnly);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromData(file.readAll()));
    return std::make_shared<HttpConnectionClient>(tls);
  }

  static quint16 closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
  }

  static void addUser(const QString& name, const QString& userId) {
    _standin->command({{QStringLiteral("cmd"), QStringLiteral("account.addUser")},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("password"), kPassword},
                       {QStringLiteral("userid"), userId},
                       {QStringLiteral("nick"), QString(QStringLiteral("nick-") + name)}});
  }
  static void accountSet(const QJsonObject& settings) {
    QJsonObject command = settings;
    command.insert(QStringLiteral("cmd"), QStringLiteral("account.set"));
    _standin->command(command);
  }
  // The token answer of a sign-in of `name`, as the back end issued it.
  static QJsonObject issue(const QString& name) {
    QJsonObject answer = _standin->command(
        {{QStringLiteral("cmd"), QStringLiteral("account.issue")}, {QStringLiteral("name"), name}});
    answer.remove(QStringLiteral("ok"));
    return answer;
  }
  static AuthToken issuedToken(const QString& name) {
    return AuthToken::fromJson(issue(name).toVariantMap());
  }

  // The requests the stand-in received (its own verdict entries left out).
  static QList<QJsonObject> requests() {
    QList<QJsonObject> found;
    const QList<QJsonObject> calls = _standin->calls();
    for (const QJsonObject& call : calls) {
      if (call.contains(QStringLiteral("method"))) found.append(call);
    }
    return found;
  }
  static QList<QJsonObject> requestsTo(const QString& path) {
    QList<QJsonObject> found;
    const QList<QJsonObject> all = requests();
    for (const QJsonObject& call : all) {
      if (call.value(QStringLiteral("path")).toString() == path) found.append(call);
    }
    return found;
  }
  static QString digest(const QString& secret) {
    return QStringLiteral("sha256:") +
           QString::fromLatin1(
               QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256).toHex());
  }

  vn::test::RecordingLogger log;

 private:
  static inline std::unique_ptr<QTemporaryDir> _dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> _standin;
};

}  // namespace account_test
