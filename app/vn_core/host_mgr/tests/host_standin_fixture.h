#pragma once

// The host manager against the stand-in back end: an account signed in with a bearer token on
// every call, the standard API pointed at the stand-in, the console lines caught.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include "await_task.h"
#include "http_test_support.h"
#include "host_test_support.h"
#include "wait_until.h"
#include "vn_host_mgr.h"
#include "vn_http.h"
#include "vn_http_config.h"

using vn::test::awaitTask;

namespace host_test {

inline const QString kUserId = QStringLiteral("500001");

class HostStandinTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    vn::test::StandinHttpTest::SetUp();
    using namespace Qt::Literals::StringLiterals;
    standin().command({{u"cmd"_s, u"account.addUser"_s},
                       {u"name"_s, u"hosts"_s},
                       {u"password"_s, u"pw-hosts"_s},
                       {u"userid"_s, kUserId}});
    const QJsonObject issued =
        standin().command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"hosts"_s}});
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    option.defaultHeaders.insert(
        u"Authorization"_s, QString(u"Bearer "_s + issued.value(u"access_token"_s).toString()));
    VNHttp::share().initBaseOption(std::move(option));
    VNHttpConfig::setBaseUrl(HostType::stdApi, standin().authority(u"api"_s));
    VNHostMgr::setConsolePrinter([this](const QString& line) { console.append(line); });
    account.source->userId = kUserId;
  }
  void TearDown() override {
    VNHostMgr::setConsolePrinter({});
    VNHttpConfig::resetHosts();
    vn::test::StandinHttpTest::TearDown();
  }

  void generate(int hosts, int groups = 0, int recents = 0, int fastcodes = 0) {
    using namespace Qt::Literals::StringLiterals;
    standin().command({{u"cmd"_s, u"hosts.generate"_s},
                       {u"userid"_s, kUserId},
                       {u"hosts"_s, hosts},
                       {u"groups"_s, groups},
                       {u"recents"_s, recents},
                       {u"fastcodes"_s, fastcodes}});
  }
  // A scripted answer for one path (every call, or the next `times`).
  void answer(const QString& method, const QString& path, int status, const QJsonValue& body,
              int times = -1) {
    using namespace Qt::Literals::StringLiterals;
    standin().script(QJsonObject{{u"method"_s, method},
                                 {u"path"_s, path},
                                 {u"status"_s, status},
                                 {u"body"_s, body},
                                 {u"times"_s, times}});
  }
  // "METHOD path?query" of every call, in order.
  QStringList calls() const {
    using namespace Qt::Literals::StringLiterals;
    QStringList lines;
    for (const QJsonObject& call : standin().calls()) {
      const QString query = call.value(u"query"_s).toString();
      lines.append(call.value(u"method"_s).toString() + u' ' + call.value(u"path"_s).toString() +
                   (query.isEmpty() ? QString() : u'?' + query));
    }
    return lines;
  }
  QList<QJsonObject> callsTo(const QString& path) const {
    using namespace Qt::Literals::StringLiterals;
    QList<QJsonObject> found;
    for (const QJsonObject& call : standin().calls()) {
      if (call.value(u"path"_s).toString() == path) found.append(call);
    }
    return found;
  }
  bool consoleHas(const QString& prefix) const {
    for (const QString& line : console) {
      if (line.startsWith(prefix)) return true;
    }
    return false;
  }

  AccountScope account;
  QStringList console;
};

}  // namespace host_test
