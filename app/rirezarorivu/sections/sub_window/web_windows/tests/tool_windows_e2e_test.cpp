// The web windows and the assistant window as real `app` sub-window processes on a display of the
// test's own, this test process playing the main engine; the assistant's page is the stand-in back
// end's conversation page, answered with this computer's facts by the device-information stand-in.
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>

#include "app_main_window_manager.h"
#include "app_main_windows_listener_manager.h"
#include "app_window_create_ai_conversation.h"
#include "app_window_create_manager_for_web.h"
#include "await_task.h"
#include "backend_standin_process.h"
#include "device_information.h"
#include "device_information_standin.h"
#include "install_settings.h"
#include "localization_scope.h"
#include "virtual_display.h"
#include "window_e2e_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

struct Geometry {
  int x = -1, y = -1, width = -1, height = -1;
};

Geometry geometryOf(const QString& info) {
  const auto number = [&info](const QString& label) {
    const QRegularExpression pattern(QRegularExpression::escape(label) + u":\\s+(-?\\d+)"_s);
    const QRegularExpressionMatch match = pattern.match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
  };
  return {number(u"Absolute upper-left X"_s), number(u"Absolute upper-left Y"_s), number(u"Width"_s),
          number(u"Height"_s)};
}

// What window `xid` of `display` shows, in its own coordinates; null when it cannot be read.
QImage grabWindow(const QString& display, qint64 xid) {
  const QByteArray name = display.toLatin1();
  xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
  const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> owner(connection, &xcb_disconnect);
  if (xcb_connection_has_error(connection) != 0) return {};
  const auto window = xcb_window_t(xid);
  std::unique_ptr<xcb_get_geometry_reply_t, void (*)(void*)> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
  if (!geometry || geometry->depth < 24) return {};
  std::unique_ptr<xcb_get_image_reply_t, void (*)(void*)> reply(
      xcb_get_image_reply(connection,
                          xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width,
                                        geometry->height, ~0u),
                          nullptr),
      &std::free);
  if (!reply) return {};
  const int stride = geometry->width * 4;
  if (xcb_get_image_data_length(reply.get()) < stride * geometry->height) return {};
  return QImage(xcb_get_image_data(reply.get()), geometry->width, geometry->height, stride, QImage::Format_RGB32).copy();
}

class ToolWindowsE2eTest : public WindowE2eTest {
 protected:
  void SetUp() override {
    WindowE2eTest::SetUp();
    if (HasFatalFailure()) return;
    _backend = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                     _folder.path(), QStringList{u"web=http"_s, u"other=http"_s});
    // The children read the build's settings with the conversation page on this stand-in.
    QFile built(vn::platform::installSettingsPath());
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    QString settings = QString::fromUtf8(built.readAll());
    _page = u"http://"_s + _backend->authority(u"web"_s) + u"/littlez/conversation.html"_s;
    settings.replace(QRegularExpression(u"(?m)^page=.*littlez.*$"_s), u"page="_s + _page);
    ASSERT_TRUE(settings.contains(_page));
    QFile copy(_folder.filePath(u"install-settings.ini"_s));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(settings.toUtf8());
    copy.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, _display);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.remove(u"XAUTHORITY"_s);
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent"_s);
    environment.insert(u"VN_INSTALL_SETTINGS"_s, copy.fileName());
    _hub->setChildEnvironment(environment);

    AppWindowCreateAiConversation::instance().resetForTest();
    AiConversationServices::install(nullptr);
    DeviceInformation::install(nullptr);
    vn::plugins::device_information::install();
    AppWindowCreateAiConversation::instance().initListener(AppMainWindowsListenerManager::share());
  }
  void TearDown() override {
    if (HasFailure() && _backend) {
      for (const QJsonObject& call : _backend->calls()) {
        std::fprintf(stderr, "backend: %s\n", QJsonDocument(call).toJson(QJsonDocument::Compact).constData());
      }
    }
    WindowE2eTest::TearDown();
    AppWindowCreateAiConversation::instance().resetForTest();
    vn::plugins::device_information::uninstall();
    _backend.reset();
  }
  QList<QJsonObject> pageReports() const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : _backend->calls()) {
      if (call.value(u"route"_s).toString() == u"littlez_page"_s && call.contains(u"report"_s)) found.append(call);
    }
    return found;
  }
  QString windowIdOf(const QString& keyCode) const {
    const auto entry = AppMainWindowManager::share().entry(keyCode);
    return entry ? entry->windowId : QString();
  }
  bool killed(qint64 windowId) {
    bool exited = false;
    QObject::connect(_hub.get(), &vn::toolkit::MultiWindowHub::windowExited, _hub.get(),
                     [&exited, windowId](qint64 id, int) { exited = exited || id == windowId; });
    for (const qint64 pid : childPids()) ::kill(pid_t(pid), SIGKILL);
    return waitUntil([&] { return exited; }, 10000);
  }

  QTemporaryDir _folder;
  std::unique_ptr<vn::backend::BackendStandinProcess> _backend;
  QString _page;
  LocalizationScope _english{vn::l10n::Locale(u"en")};
};

TEST_F(ToolWindowsE2eTest, TheRecordsWindowIsOneProcessShownAgainAndReopenedAfterItWasKilled) {
  awaitTask(AppWindowCreateManagerForWeb::createWebAccountRcRulesWindow());
  ASSERT_EQ(windowIdOf(u"account-rc-rules"_s), u"1"_s);
  const qint64 xid = waitForWindow(1);
  ASSERT_NE(xid, 0);
  ASSERT_TRUE(waitUntil([&] {
    const Geometry g = geometryOf(xwininfo(xid));
    return g.width == 760 && g.height == 680;
  })) << xwininfo(xid).toStdString();
  EXPECT_TRUE(xwininfo(xid).contains(u"\"Account Control Records\""_s)) << xwininfo(xid).toStdString();

  awaitTask(AppWindowCreateManagerForWeb::createWebAccountRcRulesWindow());
  EXPECT_EQ(childPids().size(), 1);
  EXPECT_EQ(_hub->openWindowIds(), QList<qint64>{1});

  ASSERT_TRUE(killed(1));
  // The entry outlives the process; the next opening finds it stale and removes it first.
  EXPECT_EQ(windowIdOf(u"account-rc-rules"_s), u"1"_s);
  awaitTask(AppWindowCreateManagerForWeb::createWebAccountRcRulesWindow());
  EXPECT_EQ(windowIdOf(u"account-rc-rules"_s), u"2"_s);
  EXPECT_NE(waitForWindow(2), 0);
  EXPECT_EQ(_hub->openWindowIds(), QList<qint64>{2});
  EXPECT_EQ(childPids().size(), 1);
}

TEST_F(ToolWindowsE2eTest, TheAttachSignInWindowIsTheAddAccountWindow) {
  awaitTask(AppWindowCreateManagerForWeb::createWebAddAccountWindow(AppWindowCreateManagerForWeb::LoginMode::attach));
  ASSERT_EQ(windowIdOf(u"web-login-window"_s), u"1"_s);
  const qint64 xid = waitForWindow(1);
  ASSERT_NE(xid, 0);
  EXPECT_TRUE(waitUntil([&] {
    const Geometry g = geometryOf(xwininfo(xid));
    return g.width == 760 && g.height == 680;
  })) << xwininfo(xid).toStdString();
  EXPECT_TRUE(xwininfo(xid).contains(u"\"Add Account\""_s)) << xwininfo(xid).toStdString();
  awaitTask(AppWindowCreateManagerForWeb::closeLoginAddAccountWindow());
  EXPECT_TRUE(waitUntil([&] { return _hub->openWindowIds().isEmpty(); }));
}

TEST_F(ToolWindowsE2eTest, TheAssistantOpensOnceCentredItsPageIsAnsweredAndItsCloseOnlyHides) {
  const CtlResult first = ctl({u"invoke"_s, u"0"_s, u"StartAiConversation"_s});
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  // The entry is stored once the window's own engine process has started, which on a loaded machine
  // (the first minute of a parallel suite) takes longer than the usual wait.
  ASSERT_TRUE(waitUntil([&] { return !windowIdOf(u"aiConversationFloating"_s).isEmpty(); }, 30000));
  const QString id = windowIdOf(u"aiConversationFloating"_s);
  ASSERT_EQ(id, u"1"_s);
  const qint64 xid = waitForWindow(1);
  ASSERT_NE(xid, 0);
  EXPECT_EQ(AppWindowCreateAiConversation::instance().windowId(), 1);

  // 640 x 600 in the middle of the only screen (1280 x 800), where the pointer is.
  ASSERT_TRUE(waitUntil([&] {
    const Geometry g = geometryOf(xwininfo(xid));
    return g.width == 640 && g.height == 600 && std::abs(g.x - 320) <= 2 && std::abs(g.y - 100) <= 2;
  })) << xwininfo(xid).toStdString();

  // The page asked this computer's facts through its window; the main engine answered.
  ASSERT_TRUE(waitUntil([&] { return !pageReports().isEmpty(); }, 60000));
  const QJsonObject answer = pageReports().first();
  EXPECT_EQ(answer.value(u"event"_s).toString(), u"GetRemoteDeviceInfo"_s);
  EXPECT_EQ(answer.value(u"requestId"_s).toString(), u"load-1"_s);
  EXPECT_EQ(answer.value(u"fieldCount"_s).toInt(), 2);
  EXPECT_TRUE(answer.value(u"timestamp"_s).toBool());
  EXPECT_TRUE(answer.value(u"masterDevice"_s).toBool());
  EXPECT_FALSE(answer.value(u"controlledDevice"_s).toBool()) << "no session window: no controlled side";
  EXPECT_GT(answer.value(u"processes"_s).toInt(), 0);
  EXPECT_TRUE(vn::plugins::device_information::calls().contains(u"getProcessesInfo"_s));

  // The screen shows the conversation page: its gradient header and the facts it was given.
  QImage shot;
  waitUntil([&] {
    shot = grabWindow(_display, xid);
    return !shot.isNull() && vn::test::countPixels(shot, [](QRgb c) { return vn::test::nearColor(c, qRgb(0xFF, 0x81, 0xFF), 40); }) > 200;
  }, 30000);
  ASSERT_FALSE(shot.isNull());
  EXPECT_FALSE(vn::test::saveScreen(shot, u"ai_conversation_window"_s).isEmpty());
  EXPECT_EQ(shot.size(), QSize(640, 600));
  EXPECT_GT(vn::test::countPixels(shot, [](QRgb c) { return vn::test::nearColor(c, qRgb(0x74, 0xC0, 0xFF), 40); },
                                  QRect(0, 0, 640, 120)), 200) << "the page's header";
  EXPECT_GT(vn::test::countPixels(shot, [](QRgb c) { return vn::test::nearColor(c, qRgb(0xf5, 0xf7, 0xfb), 4); }),
            640 * 200) << "the page's body";

  // A second start only brings it forward.
  ASSERT_EQ(ctl({u"invoke"_s, u"0"_s, u"StartAiConversation"_s}).exitCode, 0);
  EXPECT_EQ(childPids().size(), 1);
  EXPECT_EQ(_hub->openWindowIds(), QList<qint64>{1});

  // Without a session window the task manager request is answered with nothing in it.
  _backend->command({{u"cmd"_s, u"littlezPage.post"_s},
                     {u"event"_s, u"LaunchRemoteTaskManager"_s},
                     {u"data"_s, QJsonObject{{u"requestId"_s, u"tm-1"_s}}}});
  ASSERT_TRUE(waitUntil([&] { return pageReports().size() == 2; }, 30000));
  EXPECT_EQ(pageReports().last().value(u"event"_s).toString(), u"LaunchRemoteTaskManager"_s);
  EXPECT_EQ(pageReports().last().value(u"requestId"_s).toString(), u"tm-1"_s);
  EXPECT_EQ(pageReports().last().value(u"fieldCount"_s).toInt(), 0);

  // The page's own close hides the window at once; a start shows it again.
  _backend->command({{u"cmd"_s, u"littlezPage.post"_s}, {u"event"_s, u"closeAiConversation"_s}});
  EXPECT_TRUE(waitUntil([&] { return !xwininfo(xid).contains(u"IsViewable"_s); })) << xwininfo(xid).toStdString();
  ASSERT_EQ(ctl({u"invoke"_s, u"0"_s, u"StartAiConversation"_s}).exitCode, 0);
  EXPECT_TRUE(waitUntil([&] { return xwininfo(xid).contains(u"IsViewable"_s); })) << xwininfo(xid).toStdString();

  // The user's close hides the window; the engine and its page stay.
  const CtlResult close = ctl({u"close-request"_s, u"1"_s});
  ASSERT_EQ(close.exitCode, 0) << close.err.toStdString();
  EXPECT_TRUE(waitUntil([&] { return !xwininfo(xid).contains(u"IsViewable"_s); })) << xwininfo(xid).toStdString();
  EXPECT_EQ(_hub->openWindowIds(), QList<qint64>{1});
  EXPECT_EQ(windowIdOf(u"aiConversationFloating"_s), u"1"_s);

  // Signing out ends it.
  bool exited = false;
  QObject::connect(_hub.get(), &vn::toolkit::MultiWindowHub::windowExited, _hub.get(),
                   [&exited](qint64 window, int) { exited = exited || window == 1; });
  awaitTask(AppWindowCreateAiConversation::instance().closeWindow());
  EXPECT_TRUE(waitUntil([&] { return exited; }, 10000));
  EXPECT_EQ(AppWindowCreateAiConversation::instance().windowId(), -1);
}

TEST_F(ToolWindowsE2eTest, APageOfAnotherOriginIsNotAnswered) {
  ASSERT_EQ(ctl({u"invoke"_s, u"0"_s, u"StartAiConversation"_s}).exitCode, 0);
  ASSERT_NE(waitForWindow(1), 0);
  ASSERT_TRUE(waitUntil([&] { return !pageReports().isEmpty(); }, 60000));
  const QString elsewhere = u"http://"_s + _backend->authority(u"other"_s) + u"/littlez/conversation.html"_s;
  _backend->command({{u"cmd"_s, u"littlezPage.post"_s},
                     {u"event"_s, u"__navigate"_s},
                     {u"data"_s, QJsonObject{{u"url"_s, elsewhere}}}});
  // The web view's host drops it before the page's own check sees it.
  const QString refused = u"[webview_bridge] dropped GetRemoteDeviceInfo from http://"_s + _backend->authority(u"other"_s);
  EXPECT_TRUE(waitUntil([&] { return _mainLog.contains(refused); }, 30000));
  for (const QJsonObject& report : pageReports()) EXPECT_EQ(report.value(u"from"_s).toString(), u"web"_s);
  EXPECT_EQ(pageReports().size(), 1);
}

}  // namespace
