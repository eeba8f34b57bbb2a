// Notifications, wake lock and lifecycle. The two bus services run as stand-ins on a private
// session bus that this test binary starts before the application object exists.

#include <QtDBus/QDBusConnection>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

#include <chrono>

#include "await_task.h"
#include "desktop_bus_standin.h"
#include "wait_until.h"
#include "pexa_lifecycle.h"
#include "pexa_local_notification.h"
#include "wake_lock.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

class DesktopServicesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static QDBusConnection connection = QDBusConnection::connectToBus(QString::fromUtf8(privateSessionBusAddress()), u"standin"_s);
    ASSERT_TRUE(connection.isConnected());
    notifications = new NotificationsStandin;
    screenSaver = new ScreenSaverStandin;
    ASSERT_TRUE(connection.registerObject(u"/org/freedesktop/Notifications"_s, notifications,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(connection.registerObject(u"/org/freedesktop/ScreenSaver"_s, screenSaver,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(connection.registerService(u"org.freedesktop.Notifications"_s));
    ASSERT_TRUE(connection.registerService(u"org.freedesktop.ScreenSaver"_s));
  }
  static inline NotificationsStandin* notifications = nullptr;
  static inline ScreenSaverStandin* screenSaver = nullptr;
};

TEST_F(DesktopServicesTest, NotificationsAreNumberedFromOneAndReachTheBus) {
  vn::test::awaitTask(PexaLocalNotification::initialize(u"Vornic"_s, std::nullopt), 2s);
  vn::test::awaitTask(PexaLocalNotification::showNotification(u"T1"_s, u"B1"_s), 5s);
  EXPECT_EQ(PexaLocalNotification::notificationCounter(), 1);
  vn::test::awaitTask(PexaLocalNotification::showNotification(u"T2"_s, u"B2"_s), 5s);
  EXPECT_EQ(PexaLocalNotification::notificationCounter(), 2);
  EXPECT_EQ(notifications->calls, (QStringList{u"Vornic|0||T1|B1||com.pexa.Vornic|-1"_s,
                                               u"Vornic|0||T2|B2||com.pexa.Vornic|-1"_s}));
}

TEST_F(DesktopServicesTest, WakeLockInhibitsOnceAndReleasesOnce) {
  vn::test::awaitTask(WakeLock::enable(), 5s);
  vn::test::awaitTask(WakeLock::enable(), 5s);
  vn::test::awaitTask(WakeLock::disable(), 5s);
  vn::test::awaitTask(WakeLock::disable(), 5s);
  EXPECT_EQ(screenSaver->calls, (QStringList{u"Inhibit|pexa.vornic|remote session"_s, u"UnInhibit|77"_s}));
}

TEST_F(DesktopServicesTest, AReleaseAskedWhileTheInhibitionIsBeingTakenGivesItBackOnceTaken) {
  const qsizetype before = screenSaver->calls.size();
  // The release comes before the bus has answered the inhibition: nothing may stay held.
  QCoro::Task<> taking = WakeLock::enable();
  vn::test::awaitTask(WakeLock::disable(), 5s);
  vn::test::awaitTask(std::move(taking), 5s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return screenSaver->calls.size() >= before + 2; }, 5000));
  EXPECT_EQ(screenSaver->calls.mid(before), (QStringList{u"Inhibit|pexa.vornic|remote session"_s, u"UnInhibit|77"_s}));
  // Taken again afterwards as usual.
  vn::test::awaitTask(WakeLock::enable(), 5s);
  vn::test::awaitTask(WakeLock::disable(), 5s);
  EXPECT_EQ(screenSaver->calls.size(), before + 4);
}

TEST(NotificationClickTest, OnlyARegisteredNonEmptyPayloadReachesItsHandler) {
  QStringList handled;
  PexaLocalNotification::addPayloadHandler(u"open:1"_s, [&](const QString& p) { handled.append(p); });
  PexaLocalNotification::addPayloadHandler(QString(), [&](const QString& p) { handled.append(u"empty"_s + p); });
  PexaLocalNotification::_handleNotificationResponse(QString());
  PexaLocalNotification::_handleNotificationResponse(u"open:2"_s);
  PexaLocalNotification::_handleNotificationResponse(u"open:1"_s);
  EXPECT_EQ(handled, QStringList{u"open:1"_s});
}

TEST(LifecycleTest, TheApplicationsStatesReachTheCallback) {
  QList<PexaLifecycleState> states;
  PexaLifecycle lifecycle([&](PexaLifecycleState s) { states.append(s); });
  Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
  Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  lifecycle.dispose();
  Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationSuspended);
  EXPECT_EQ(states, (QList<PexaLifecycleState>{PexaLifecycleState::hidden, PexaLifecycleState::resumed}));
  PexaLifecycle none(nullptr);
  Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
}

}  // namespace
