// The desktop notifications' start-up step against the core bridge's bus stand-in.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtDBus/QDBusConnection>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "await_task.h"
#include "desktop_bus_standin.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "notification_manager.h"
#include "pexa_local_notification.h"
#include "recording_logger.h"
#include "scoped_env.h"
#include "temp_dir_test.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

class NotificationManagerTest : public vn::test::TempDirTest {
 protected:
  static void SetUpTestSuite() {
    static QDBusConnection connection =
        QDBusConnection::connectToBus(QString::fromUtf8(privateSessionBusAddress()), u"standin"_s);
    ASSERT_TRUE(connection.isConnected());
    notifications = new NotificationsStandin;
    ASSERT_TRUE(connection.registerObject(u"/org/freedesktop/Notifications"_s, notifications,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(connection.registerService(u"org.freedesktop.Notifications"_s));
  }
  void SetUp() override {
    TempDirTest::SetUp();
    // The temporary folder is the test's own, so a copy put there by mistake is seen and shared
    // with no other app on this machine.
    ASSERT_TRUE(QDir().mkpath(filePath(u"tmp"_s)));
    tmp = std::make_unique<vn::test::ScopedEnv>("TMPDIR", QFile::encodeName(filePath(u"tmp"_s)));
    VnLogger::setImpl(&log);
    notifications->calls.clear();
    QFile::remove(NotificationManager::iconFilePath());
  }
  void TearDown() override {
    VnLogger::setImpl(nullptr);
    tmp.reset();
  }

  static inline NotificationsStandin* notifications = nullptr;
  vn::test::RecordingLogger log;
  std::unique_ptr<vn::test::ScopedEnv> tmp;
};

TEST_F(NotificationManagerTest, InitializeCopiesTheIconAndNamesTheAppToTheDesktop) {
  vn::test::ScopedEnv assets("VN_ASSETS_DIR", QFile::encodeName(QString::fromUtf8(VN_APP_SOURCE_DIR)));
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  vn::test::awaitTask(NotificationManager::instance().initialize(), 2s);
  const QString icon = NotificationManager::iconFilePath();
  // In the user's own runtime folder, never the shared temporary one.
  EXPECT_EQ(QFileInfo(icon).absolutePath(), QDir(qEnvironmentVariable("VN_RUNTIME_DIR")).absolutePath());
  EXPECT_NE(QFileInfo(icon).absolutePath(), QDir(QDir::tempPath()).absolutePath());
  QFile copied(icon);
  QFile original(QString::fromUtf8(VN_APP_SOURCE_DIR) + u"/assets/images/app_unlock.ico"_s);
  ASSERT_TRUE(copied.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
  EXPECT_EQ(copied.readAll(), original.readAll());

  vn::test::awaitTask(NotificationManager::instance().showNotification(u"Host online"_s, u"PC-1"_s), 5s);
  ASSERT_EQ(notifications->calls.size(), 1);
  EXPECT_EQ(notifications->calls.first(),
            u"Tarvel Remote Control|0|"_s + icon + u"|Host online|PC-1||com.pexa.Vornic|-1"_s);
  EXPECT_TRUE(log.matching(u"error:"_s).isEmpty());
}

TEST_F(NotificationManagerTest, AnIconThatCannotBeCopiedLogsOneLineAndTheStartGoesOn) {
  vn::test::ScopedEnv assets("VN_ASSETS_DIR", QFile::encodeName(filePath(u"no-assets"_s)));
  vn::test::awaitTask(NotificationManager::instance().initialize(), 2s);
  EXPECT_EQ(log.matching(u"error:"_s),
            QStringList{u"error:[notification_manager][initialize] initialize notification failed"_s});
  EXPECT_FALSE(QFile::exists(NotificationManager::iconFilePath()));
}

}  // namespace
