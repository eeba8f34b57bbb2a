#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <functional>
#include <memory>

#include "await_task.h"
#include "wait_until.h"
#include "http_test_support.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "vn_user_config_mgr.h"

// The stand-in's "api" host serves the standard API (where "configs/v2" lives) and its "log"
// host the user API; every other host kind leads nowhere.
class UserConfigE2eTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    StandinHttpTest::SetUp();
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    const QString nowhere = QStringLiteral("127.0.0.1:") + QString::number(closedPort());
    for (int kind = static_cast<int>(HostType::vnApi);
         kind <= static_cast<int>(HostType::clientVornicPexaApi); ++kind) {
      VNHttpConfig::setBaseUrl(static_cast<HostType>(kind), nowhere);
    }
    VNHttpConfig::setBaseUrl(HostType::stdApi, standin().authority(QStringLiteral("api")));
    VNHttpConfig::setBaseUrl(HostType::userApi, standin().authority(QStringLiteral("log")));
    VNUserConfigMgr::share().resetForTest();
    VNUserConfigMgr::share().setUserIdReader([] { return QStringLiteral("u-1"); });
  }
  void TearDown() override {
    VNUserConfigMgr::share().resetForTest();
    VNHttpConfig::resetHosts();
    StandinHttpTest::TearDown();
  }

  template <typename T>
  static T await(QCoro::Task<T> task) {
    return vn::test::awaitTask(std::move(task));
  }

  // Runs the event loop until `done` holds; false when 10 s pass first.
  static bool waitUntil(const std::function<bool()>& done) { return vn::test::waitUntil(done, 10'000); }

  // The logged calls of `method` on "/configs/v2".
  static QList<QJsonObject> configCalls(const QString& method) {
    QList<QJsonObject> found;
    const auto calls = standin().calls();
    for (const QJsonObject& call : calls) {
      if (call.value(QStringLiteral("path")).toString() == QStringLiteral("/configs/v2") &&
          call.value(QStringLiteral("method")).toString() == method) {
        found << call;
      }
    }
    return found;
  }

  // The entries the write route adds: the MD5 of the bytes received and its signature verdict.
  static QList<QJsonObject> writeChecks() {
    QList<QJsonObject> found;
    const auto calls = standin().calls();
    for (const QJsonObject& call : calls) {
      if (call.value(QStringLiteral("route")).toString() == QStringLiteral("configs/v2")) found << call;
    }
    return found;
  }

  static QString md5Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
  }

  // Scripts the next "configs/v2" answer of `method`.
  static void scriptOnce(const QString& method, int status, const QJsonValue& body) {
    standin().script({{QStringLiteral("path"), QStringLiteral("/configs/v2")},
                      {QStringLiteral("method"), method},
                      {QStringLiteral("status"), status},
                      {QStringLiteral("body"), body},
                      {QStringLiteral("times"), 1}});
  }
};

// Tells each change as a line.
class RecordingUserConfigListener final : public IVNUserConfigListener {
 public:
  void callbackVNUserConfigChange(ModuleName module) override { changes << wireName(module); }
  QStringList changes;
};
