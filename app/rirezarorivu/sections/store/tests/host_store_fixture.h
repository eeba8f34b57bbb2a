#pragma once

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

#include "app_path_provider.h"
#include "await_task.h"
#include "console_print.h"
#include "host_store.h"
#include "host_store_manager.h"
#include "ordered_json.h"
#include "recording_logger.h"
#include "signed_in_account.h"
#include "standin_harness.h"
#include "store_io_queue.h"
#include "temp_dir_test.h"
#include "vn_logger.h"
#include "vn_path_provider.h"
#include "qstring_print.h"

namespace host_store_test {

// The remote-control settings as a test sets them.
class FakeSettings final : public IHostStoreSettings {
 public:
  std::optional<bool> remoteSettingRecovery() override { return recovery; }
  std::optional<bool> aiReportCloseConfirm() override { return aiReport; }
  bool setAiReportCloseConfirm(bool value) override {
    aiReport = value;
    return true;
  }
  bool setRemoteControlCloseConfirm(bool value) override {
    remoteControlCloseConfirm = value;
    return true;
  }
  std::optional<bool> fullScreenControl() override { return fullScreen; }

  std::optional<bool> recovery;
  std::optional<bool> aiReport;
  std::optional<bool> fullScreen;
  std::optional<bool> remoteControlCloseConfirm;
};

// The path layout in a temporary folder (roaming data "D"), the stand-in core for the cipher,
// a signed-in account the test names, fake remote-control settings and an empty cache.
class HostStoreTest : public vn::test::TempDirTest {
 protected:
  static void SetUpTestSuite() { vn::test::StandinHarness::instance(); }
  void SetUp() override {
    TempDirTest::SetUp();
    VnLogger::setImpl(&log);
    vn::c_adapter::setConsolePrinter([this](const QString& line) { console << line; });
    PathRoots roots;
    roots.appDataRoaming = filePath(QStringLiteral("D"));
    roots.installDir = filePath(QStringLiteral("install/bin"));
    VnPathProvider::init(roots);
    VnPathProvider::install(std::make_shared<AppPathProvider>());
    SignedInAccount::install([this]() -> std::optional<QString> { return signedIn; });
    HostStoreManager::resetCache();
    HostStoreManager::setSettings(settings);
  }
  void TearDown() override {
    StoreIoQueue::share().waitForIdle();
    HostStoreManager::resetCache();
    HostStoreManager::setSettings(nullptr);
    HostStore::setAccountNameSource({});
    SignedInAccount::install({});
    VnPathProvider::reset();
    vn::c_adapter::setConsolePrinter({});
    VnLogger::setImpl(nullptr);
  }

  QString hostsDir(const QString& account = QStringLiteral("a")) const {
    return filePath(QStringLiteral("D/Pexa/Tarvel/accounts/") + account + QStringLiteral("/hosts"));
  }
  QString hostFile(const QString& id, const QString& account = QStringLiteral("a")) const {
    return hostsDir(account) + u'/' + id + QStringLiteral("/remote");
  }
  QString hostConfigFile(const QString& account = QStringLiteral("a")) const {
    return filePath(QStringLiteral("D/Pexa/Tarvel/accounts/") + account + QStringLiteral("/hostConfig"));
  }
  static QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static void write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  // The file's object in its key order; empty when it is none.
  static QCborMap object(const QString& path) {
    const auto parsed = vn::tool::parseOrderedJson(read(path));
    return parsed && parsed->isMap() ? parsed->toMap() : QCborMap();
  }
  static QCborMap ordered(const QByteArray& json) { return vn::tool::parseOrderedJson(json)->toMap(); }
  static bool scriptCore(const QString& function, const QJsonArray& results) {
    return vn::test::StandinHarness::instance().script(function, results);
  }

  vn::test::RecordingLogger log;
  QStringList console;
  std::optional<QString> signedIn = QStringLiteral("a");
  std::shared_ptr<FakeSettings> settings = std::make_shared<FakeSettings>();
};

}  // namespace host_store_test
