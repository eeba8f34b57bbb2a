// The web windows and the assistant window as real `app` sub-window processes on a display of the
// test's own, this test process playing the main engine; the assistant's page is the stand-in back
// end's conversation page, answered with this computer's facts by the device-information stand-in.
#include <QtCore/QCryptographicHash>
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
#include "bridge_settings.h"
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
    _backend = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), _folder.path(), QStringList{u"web=https"_s, u"other=https@localhost"_s});
    // The children read the build's settings with the client pages on this stand-in.
    const QString web = _backend->authority(u"web"_s);
    ASSERT_TRUE(writeBridgeSettings(_folder.filePath(u"install-settings.ini"_s),
                                    {{u"client_web/host"_s, web}, {u"web_pages/bridge_hosts"_s, web},
                                     {u"backend/trusted_roots"_s, _backend->caPem()}}));
    QFile copy(_folder.filePath(u"install-settings.ini"_s));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, _display);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.remove(u"XAUTHORITY"_s);
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent"_s);
    environment.insert(u"VN_INSTALL_SETTINGS"_s, copy.fileName());
    _hub->setChildEnvironment(environment);

    AppWindowCreateAiConversation::instance().resetForTest();
    AiConversationServices::install(nullptr);
    DeviceInformationPlatform::setInstance(nullptr);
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
  // The assistant page's reports of a kind ("loaded", "reply").
  QList<QJsonObject> pageReports(const QString& kind) const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : _backend->calls()) {
      if (call.value(u"route"_s).toString() == u"mcp_page"_s && call.value(u"report"_s).toString() == kind) {
        found.append(call);
      }
    }
    return found;
  }
  QList<QJsonObject> replies(const QString& event) const {
    QList<QJsonObject> found;
    for (const QJsonObject& reply : pageReports(u"reply"_s)) {
      if (reply.value(u"event"_s).toString() == event) found.append(reply);
    }
    return found;
  }
  bool mainLogged(const QString& part) const {
    for (const QString& line : _mainLog) {
      if (line.contains(part)) return true;
    }
    return false;
  }
  void post(const QString& event, const QJsonValue& data) {
    _backend->command({{u"cmd"_s, u"mcpPage.post"_s}, {u"event"_s, event}, {u"data"_s, data}});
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
  // The hub's report of the ended engine takes its entry with it, so the next opening starts anew.
  EXPECT_TRUE(waitUntil([&] { return windowIdOf(u"account-rc-rules"_s).isEmpty(); }, 1000))
      << windowIdOf(u"account-rc-rules"_s).toStdString();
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
  qint64 xid = waitForWindow(1);
  ASSERT_NE(xid, 0);
  EXPECT_EQ(AppWindowCreateAiConversation::instance().windowId(), 1);

  // 640 x 600 in the middle of the only screen (1280 x 800), where the pointer is.
  ASSERT_TRUE(waitUntil([&] {
    const Geometry g = geometryOf(xwininfo(xid));
    return g.width == 640 && g.height == 600 && std::abs(g.x - 320) <= 2 && std::abs(g.y - 100) <= 2;
  })) << xwininfo(xid).toStdString();

  // The client pages' assistant opened signed in, with this installation's client data.
  ASSERT_TRUE(waitUntil([&] { return !pageReports(u"loaded"_s).isEmpty(); }, 60000));
  const QJsonObject loaded = pageReports(u"loaded"_s).first();
  EXPECT_EQ(loaded.value(u"route_fragment"_s).toString(), u"#/assistant"_s);
  EXPECT_EQ(loaded.value(u"params"_s).toArray(),
            (QJsonArray{u"userid"_s, u"lang"_s, u"theme"_s, u"clientData"_s}));
  // The stand-in's log keeps what lies under "clientData" as digests (the raw form carries the token).
  EXPECT_EQ(loaded.value(u"clientData"_s).toObject().value(u"aichat"_s).toObject().value(u"type"_s).toString(),
            u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash("vornic", QCryptographicHash::Sha256).toHex()));

  // The page asks this computer's facts; the main engine answers through the window.
  post(u"deviceInfo"_s, QJsonObject{{u"id"_s, u"7"_s}});
  ASSERT_TRUE(waitUntil([&] { return !replies(u"deviceInfo"_s).isEmpty(); }, 30000));
  const QJsonObject answer = replies(u"deviceInfo"_s).first().value(u"reply"_s).toObject();
  EXPECT_EQ(answer.value(u"id"_s).toString(), u"7"_s);
  const QJsonObject data = answer.value(u"data"_s).toObject();
  EXPECT_TRUE(data.value(u"timestamp"_s).isDouble());
  EXPECT_TRUE(data.contains(u"master_device"_s));
  EXPECT_FALSE(data.contains(u"controlled_device"_s)) << "no session window: no controlled side";
  EXPECT_TRUE(vn::plugins::device_information::calls().contains(u"getProcessesInfo"_s));
  // Without data nothing is asked or answered.
  post(u"deviceInfo"_s, QJsonValue());
  post(u"deviceInfo"_s, QJsonObject{{u"id"_s, u"9"_s}});
  ASSERT_TRUE(waitUntil([&] { return replies(u"deviceInfo"_s).size() >= 2; }, 30000));
  EXPECT_EQ(replies(u"deviceInfo"_s).size(), 2);
  EXPECT_EQ(replies(u"deviceInfo"_s).last().value(u"reply"_s).toObject().value(u"id"_s).toString(), u"9"_s);

  // The window: the title bar with the assistant's picture and name over the page (the bar makes
  // the window frameless, so the window system may have given it a new window by now).
  xid = waitForWindow(1);
  ASSERT_NE(xid, 0);
  QImage shot;
  waitUntil([&] {
    shot = grabWindow(_display, xid);
    return !shot.isNull() && vn::test::countPixels(shot, [](QRgb c) { return vn::test::nearColor(c, qRgb(0xFF, 0x81, 0xFF), 40); }) > 200;
  }, 30000);
  ASSERT_FALSE(shot.isNull());
  EXPECT_FALSE(vn::test::saveScreen(shot, u"ai_conversation_window"_s).isEmpty());
  EXPECT_EQ(shot.size(), QSize(640, 600));
  EXPECT_GT(vn::test::countPixels(shot, [](QRgb c) { return vn::test::nearColor(c, qRgb(0x74, 0xC0, 0xFF), 40); },
                                  QRect(0, 0, 80, 52)), 20) << "the assistant's picture in the title bar";
  EXPECT_GT(vn::test::countPixels(shot, [](QRgb c) { return vn::test::nearColor(c, qRgb(0x74, 0xC0, 0xFF), 40); },
                                  QRect(0, 52, 640, 80)), 200) << "the page's header below the bar";

  // A second start only brings it forward.
  ASSERT_EQ(ctl({u"invoke"_s, u"0"_s, u"StartAiConversation"_s}).exitCode, 0);
  EXPECT_EQ(childPids().size(), 1);
  EXPECT_EQ(_hub->openWindowIds(), QList<qint64>{1});

  // The remote task manager is asked of the main window; without a session it starts nothing.
  post(u"openTaskManager"_s, u"controlled_device"_s);
  EXPECT_TRUE(waitUntil([&] { return mainLogged(u"remoteWindowId is null,could not LaunchCurrentRemoteTaskManager"_s); },
                        30000));

  // The page's own close hides the window at once; a start shows it again.
  post(u"closeWindow"_s, QJsonObject());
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
  ASSERT_TRUE(waitUntil([&] { return !pageReports(u"loaded"_s).isEmpty(); }, 60000));
  const QString elsewhere = u"https://localhost:"_s + _backend->authority(u"other"_s).section(u':', 1) + u"/ai.html#/assistant"_s;
  post(u"__navigate"_s, QJsonObject{{u"url"_s, elsewhere}});
  ASSERT_TRUE(waitUntil([&] { return pageReports(u"loaded"_s).size() == 2; }, 30000));
  post(u"deviceInfo"_s, QJsonObject{{u"id"_s, u"8"_s}});
  // The web view's host drops it before the page's own check sees it.
  const QString refused = u"[webview_bridge] dropped deviceInfo from https://localhost:"_s +
                          _backend->authority(u"other"_s).section(u':', 1);
  EXPECT_TRUE(waitUntil([&] { return mainLogged(refused); }, 30000)) << _mainLog.join(u'\n').toStdString();
  EXPECT_TRUE(replies(u"deviceInfo"_s).isEmpty());
}

}  // namespace
