#pragma once

#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <memory>

#include "global.h"
#include "manual_time_source.h"
#include "recording_logger.h"
#include "switch_version.h"
#include "switch_version_services.h"
#include "time_source.h"
#include "vn_logger.h"

// The switch's outside steps recorded in order, on a clock the test moves.
class SwitchVersionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    Global::resetForTest();
    SwitchVersion::resetForTest();
    SwitchVersionServices::reset();
    SwitchVersionServices& hooks = SwitchVersionServices::hooks();
    hooks.classicClientPath = [this] { return classicPath; };
    hooks.appVersion = [this]() -> QCoro::Task<QString> { co_return QString(appVersion); };
    hooks.downloadBinaryFile = [this](QString name, QString version, QString type, bool flag) {
      steps << QStringLiteral("download_binary_file %1 %2 %3 %4").arg(name, version, type, flag ? u"true" : u"false");
    };
    hooks.serviceSwitchVersion = [this] { steps << QStringLiteral("switch_version"); };
    hooks.switchCloudDiskOff = [this]() -> QCoro::Task<> {
      steps << QStringLiteral("cloud disk off");
      co_return;
    };
    hooks.finalLoginAccountName = [this]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(finalName); };
    hooks.loginType = [this] { return loginType; };
    hooks.tokenMap = [this] { return tokens; };
    hooks.autoLogin = [this] { return autoLogin; };
    hooks.accountName = [this]() -> QCoro::Task<QString> { co_return QString(account); };
    hooks.hostsDir = [this](const QString&) { return hostsDir; };
    // A visible stand-in for the core's ciphers: "E(x)" ordinary, "C(x)" controlled.
    hooks.encrypt = [](const QString& text, bool controlled) {
      QString sealed = controlled ? QStringLiteral("C(") : QStringLiteral("E(");
      sealed.append(text);
      sealed.append(QStringLiteral(")"));
      return sealed;
    };
    hooks.decrypt = [](const QString& text, bool controlled) {
      const QString prefix = controlled ? QStringLiteral("C(") : QStringLiteral("E(");
      return text.startsWith(prefix) && text.endsWith(QStringLiteral(")")) ? text.mid(2, text.size() - 3) : QString();
    };
    hooks.writeConfig = [this](const QString& section, const QString& key, const QString& value) {
      writes << QStringList{section, key}.join(QStringLiteral("/")) + QStringLiteral("=") + value;
      return configLanded;
    };
    hooks.startUiShell = [this]() -> QCoro::Task<bool> {
      steps << QStringLiteral("start ui shell");
      co_return true;
    };
    hooks.exitApp = [this]() -> QCoro::Task<> {
      steps << QStringLiteral("exit keeping service");
      co_return;
    };
  }
  void TearDown() override {
    SwitchVersionServices::reset();
    SwitchVersion::resetForTest();
    Global::resetForTest();
    VnLogger::setImpl(nullptr);
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource clockGuard{clock};
  vn::test::RecordingLogger log;
  QStringList steps;
  QStringList writes;
  bool configLanded = true;
  QString classicPath = QStringLiteral("/nonexistent/pexaui/Tarvel");
  QString appVersion = QStringLiteral("16.8.0.34767");
  std::optional<QString> finalName = QStringLiteral("alice");
  QString loginType = QStringLiteral("admin-code");
  QMap<QString, QString> tokens{{QStringLiteral("access_token"), QStringLiteral("at")},
                                {QStringLiteral("refresh_token"), QStringLiteral("rt")},
                                {QStringLiteral("expire_time"), QStringLiteral("2592000")}};
  bool autoLogin = true;
  QString account = QStringLiteral("alice");
  std::optional<QString> hostsDir;
};
