#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QApplication>

#include <functional>
#include <memory>

#include "await_task.h"
#include "http_test_support.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "time_source.h"
#include "verification_account.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "wait_until.h"

// An account whose contacts the test chooses.
class FakeVerificationAccount final : public VerificationAccount {
 public:
  bool hasAccount() const override { return signedIn; }
  QString mobile() const override { return mobileNumber; }
  QString email() const override { return mailAddress; }
  QCoro::Task<> updateDetail() override {
    ++detailUpdates;
    co_return;
  }

  bool signedIn = true;
  QString mobileNumber;
  QString mailAddress;
  int detailUpdates = 0;
};

// The stand-in's "api" host serves the standard API and "log" the user API, in English, on a
// clock the test moves.
class VerificationE2eTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    StandinHttpTest::SetUp();
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    const QString nowhere = QStringLiteral("127.0.0.1:") + QString::number(closedPort());
    for (int kind = static_cast<int>(HostType::vnApi); kind <= static_cast<int>(HostType::clientVornicPexaApi);
         ++kind) {
      VNHttpConfig::setBaseUrl(static_cast<HostType>(kind), nowhere);
    }
    VNHttpConfig::setBaseUrl(HostType::stdApi, standin().authority(QStringLiteral("api")));
    VNHttpConfig::setBaseUrl(HostType::userApi, standin().authority(QStringLiteral("log")));
    VerificationAccount::install(&account);
  }
  void TearDown() override {
    VerificationAccount::install(nullptr);
    VNHttpConfig::resetHosts();
    StandinHttpTest::TearDown();
  }

  static bool waitUntil(const std::function<bool()>& done) { return vn::test::waitUntil(done, 10'000); }
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  // The logged calls of `path`, and the entries the routes add under `route`.
  static QList<QJsonObject> callsTo(const QString& path) {
    QList<QJsonObject> found;
    for (const QJsonObject& call : standin().calls()) {
      if (call.value(QStringLiteral("path")).toString() == path) found << call;
    }
    return found;
  }
  static QList<QJsonObject> routeEntries(const QString& route) {
    QList<QJsonObject> found;
    for (const QJsonObject& call : standin().calls()) {
      if (call.value(QStringLiteral("route")).toString() == route) found << call;
    }
    return found;
  }
  static QJsonObject bodyOf(const QJsonObject& call) {
    return QJsonDocument::fromJson(call.value(QStringLiteral("body")).toString().toUtf8()).object();
  }
  static QString md5Hex(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
  }

  const LocalizationScope english{vn::l10n::Locale(u"en")};
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock =
      std::make_shared<vn::toolkit::ManualTimeSource>(1'734'400'000'000);
  vn::toolkit::ScopedTimeSource clockInstalled{clock};
  FakeVerificationAccount account;
};
