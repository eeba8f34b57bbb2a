#pragma once

#include "secret_protector.h"
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QStringList>

#include "account_test_support.h"
#include "app_path_provider.h"
#include "await_task.h"
#include "ordered_json.h"
#include "pexa_path_define.h"
#include "qstring_print.h"
#include "standin_harness.h"
#include "store_io_queue.h"
#include "temp_dir_test.h"
#include "vn_account_auth_observer_hub.h"
#include "vn_path_provider.h"

namespace account_test {

// Writes what the hub tells it as one line per event.
class RecordingAuthObserver final : public IAccountAuthObserver {
 public:
  explicit RecordingAuthObserver(QString tag = {}) : _tag(std::move(tag)) {}
  void onSaveToLocal(const AccountSaveToLocalEvent& e) override {
    add(QStringLiteral("save ") + e.account + u' ' + e.saveReason + (e.willIncludeAuth ? QStringLiteral(" auth") : QStringLiteral(" noauth")));
  }
  void onLoadFromLocal(const AccountLoadFromLocalEvent& e) override {
    add(QStringLiteral("load ") + e.account + u' ' + e.loadBranch + (e.jsonHasAuthKey ? QStringLiteral(" haskey") : QStringLiteral(" nokey")) +
        (e.isAutoLogin ? QStringLiteral(" auto") : QStringLiteral(" manual")) + (e.token ? QStringLiteral(" token") : QStringLiteral(" notoken")));
  }
  void onClearAuth(const AccountClearAuthEvent& e) override { add(QStringLiteral("clear ") + e.account + u' ' + e.reason); }
  void onLogout(const AccountLogoutEvent& e) override { add(QStringLiteral("logout ") + e.account); }
  void onRefreshToken(const AccountRefreshTokenEvent& e) override { add(QStringLiteral("refresh ") + e.account); }

  QStringList events;
  // Shared by observers that must show their order.
  QStringList* order = nullptr;

 private:
  void add(const QString& line) {
    events << line;
    if (order != nullptr) *order << _tag;
  }
  QString _tag;
};

// The path layout in a temporary folder (its roaming data "D"), the app's path provider, the
// stand-in core for the cipher, and a recording hub observer.
class AccountLocalTest : public vn::test::TempDirTest {
 protected:
  static void SetUpTestSuite() { vn::test::StandinHarness::instance(); }
  void SetUp() override {
    TempDirTest::SetUp();
    VnLogger::setImpl(&log);
    PathRoots roots;
    roots.appDataRoaming = filePath(QStringLiteral("D"));
    roots.installDir = filePath(QStringLiteral("install/bin"));
    VnPathProvider::init(roots);
    VnPathProvider::install(std::make_shared<AppPathProvider>());
    SecretProtector::setKeyFilePath(filePath(QStringLiteral("config/installation.key")));
    VNAccountAuthObserverHub::clearObservers();
    VNAccountAuthObserverHub::addObserver(observer);
  }
  void TearDown() override {
    StoreIoQueue::share().waitForIdle();
    VNAccountAuthObserverHub::clearObservers();
    VnPathProvider::reset();
    SecretProtector::setKeyFilePath({});
    VnLogger::setImpl(nullptr);
  }

  QString accountsDir() const { return filePath(QStringLiteral("D/Pexa/Tarvel/accounts")); }
  QString baseOf(const QString& folder) const { return accountsDir() + u'/' + folder + QStringLiteral("/base"); }
  QByteArray readBase(const QString& folder) const {
    QFile file(baseOf(folder));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void writeBase(const QString& folder, const QByteArray& content) {
    QDir().mkpath(accountsDir() + u'/' + folder);
    QFile file(baseOf(folder));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  // The base file's object with its keys in the file's order.
  QCborMap baseObject(const QString& folder) const {
    const auto parsed = vn::tool::parseOrderedJson(readBase(folder));
    return parsed && parsed->isMap() ? parsed->toMap() : QCborMap();
  }
  static QStringList keysOf(const QCborMap& map) {
    QStringList keys;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) keys << it.key().toString();
    return keys;
  }
  // Every file below the temporary folder whose bytes contain `needle`.
  QStringList filesContaining(const QByteArray& needle) const {
    QStringList found;
    QDirIterator it(dirPath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle)) found << file.fileName();
    }
    return found;
  }

  // A token pair: "iss" a, issued at T, refresh lifetime `refreshTtl` (relative when short).
  static AuthToken token(const QString& refreshTtl = QStringLiteral("2592000"), const QString& refresh = QStringLiteral("refresh-secret-r1")) {
    const QString access = jwt(R"({"uid":"42","exp":1700003600,"isa":1700000000,"iss":"a"})");
    return AuthToken::fromJson(QVariantMap{
        {QStringLiteral("access_token"), access}, {QStringLiteral("refresh_token"), refresh}, {QStringLiteral("refresh_ttl"), refreshTtl}});
  }

  vn::test::RecordingLogger log;
  std::shared_ptr<RecordingAuthObserver> observer = std::make_shared<RecordingAuthObserver>();
};

}  // namespace account_test
