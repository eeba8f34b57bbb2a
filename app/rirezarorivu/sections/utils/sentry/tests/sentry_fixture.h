/*
 * Gives the crash-report tests a known start: SetUp() points the two data folders into the test's
 * own directory and then resets the shared state, and TearDown() resets it again for the next
 * test. writeSettings() has to run before the code that loads the settings.
 */
#pragma once

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <memory>

#include "scoped_env.h"
#include "sentry_initializer.h"
#include "temp_dir_test.h"
#include "user_agent_utils.h"

// Machine-wide and user data folders of one test, a known version, and a crash-report client
// that starts from nothing.
class SentryTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    _programData = std::make_unique<vn::test::ScopedEnv>("VN_PROGRAMDATA_DIR", QFile::encodeName(filePath(QStringLiteral("programdata"))));
    _dataHome = std::make_unique<vn::test::ScopedEnv>("XDG_DATA_HOME", QFile::encodeName(filePath(QStringLiteral("home"))));
    UserAgentUtils::resetForTest();
    UserAgentUtils::setPackageInfo(QStringLiteral("3.4.5"), QStringLiteral("678"));
    SentryInitializer::resetForTest();
  }
  void TearDown() override {
    SentryInitializer::resetForTest();
    UserAgentUtils::resetForTest();
  }
  void writeSettings(const QByteArray& content) {
    const QString path = SentryInitializer::settingsFilePath();
    // Opening for writing creates the file but not its folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

 private:
  std::unique_ptr<vn::test::ScopedEnv> _programData;
  std::unique_ptr<vn::test::ScopedEnv> _dataHome;
};
