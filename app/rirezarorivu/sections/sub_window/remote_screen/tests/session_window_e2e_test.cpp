// Session windows as real engines: the main engine of the test opens them through the creation
// manager, the hub starts `app` processes, and the window closes itself when its last tab goes.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "app_main_window_manager.h"
#include "app_window_remote_model.h"
#include "await_task.h"
#include "ub_remote_create_manager.h"
#include "window_e2e_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class SessionWindowE2eTest : public WindowE2eTest {
 protected:
  void SetUp() override {
    WindowE2eTest::SetUp();
    UBRemoteCreateManager::share().reset();
  }
  void TearDown() override {
    UBRemoteCreateManager::share().reset();
    WindowE2eTest::TearDown();
  }
  static void open(const QString& remoteId, PluginType type) {
    RemoteCreateOptions options;
    options.vnHost = SessionHost::toClassOfMap(std::nullopt, QCborMap{{u"remoteId"_s, remoteId}});
    awaitTask(UBRemoteCreateManager::share().createSubWindow(u"L"_s, QSizeF(1000, 640), type, remoteId,
                                                             u"code"_s, options));
  }
  bool logged(const QString& line) const { return _mainLog.contains(line); }
};

}  // namespace

TEST_F(SessionWindowE2eTest, PreCreatedEngineTakesTheNextSessionAndClosesWithItsLastTab) {
  open(u"R"_s, PluginType::desktop);
  ASSERT_TRUE(waitUntil([&] { return _connected.contains(1); }, 15000));
  ASSERT_EQ(childCommandLines().size(), 1);
  ASSERT_TRUE(waitUntil([&] {
    return logged(u"[app_window_create_manager_remote][createSubWindow] created windowId 2, current keycode preCreateWindow"_s);
  }, 10000));
  ASSERT_TRUE(waitUntil([&] { return _connected.contains(2); }, 15000));
  EXPECT_EQ(AppMainWindowManager::share().entry(u"preCreateWindow"_s)->windowId, u"2"_s);

  open(u"S"_s, PluginType::file);
  EXPECT_EQ(childCommandLines().size(), 2);  // no third process
  EXPECT_TRUE(logged(u"[app_window_create_manager_remote][createSubWindow] use pre windowId 2,current keycode remoteScreen?remoteId=S&pluginType=3"_s));
  const QString sessionKey = u"remoteScreen?remoteId=S&pluginType=3"_s;
  EXPECT_EQ(AppMainWindowManager::share().entry(sessionKey)->windowId, u"2"_s);

  // The registry's session secrets reach session windows only.
  const QJsonObject fromOther =
      QJsonDocument::fromJson(ctl({u"invoke"_s, u"--from"_s, u"7"_s, u"0"_s, u"getMainWindowMap"_s}).out.toUtf8())
          .object();
  ASSERT_TRUE(fromOther.contains(sessionKey));
  EXPECT_FALSE(fromOther.value(sessionKey).toObject().contains(u"visitCode"_s));
  EXPECT_FALSE(fromOther.value(sessionKey).toObject().contains(u"controlUserPwd"_s));
  const QJsonObject fromSession =
      QJsonDocument::fromJson(ctl({u"invoke"_s, u"--from"_s, u"2"_s, u"0"_s, u"getMainWindowMap"_s}).out.toUtf8())
          .object();
  EXPECT_EQ(fromSession.value(sessionKey).toObject().value(u"visitCode"_s).toString(), u"code"_s);

  // The session's cancel without a usable id closes the whole (never connected) window.
  ASSERT_EQ(ctl({u"invoke"_s, u"2"_s, u"InnerClosePlugin"_s, uR"({"remoteId":"","pluginType":3})"_s}).exitCode, 0);
  ASSERT_TRUE(waitUntil([&] {
    return logged(u"[app_sub_window_widget][_syncRelease] leave(windowid:2)"_s);
  }, 15000)) << _mainLog.join(u'\n').toStdString();
  EXPECT_TRUE(logged(u"[app_sub_window_widget][_closeAll] entry(keycodes:["_s + sessionKey + u"] windowid:2)"_s));
  EXPECT_EQ(AppMainWindowManager::share().entry(sessionKey), nullptr);
  ASSERT_TRUE(waitUntil([&] { return !ctl({u"list"_s}).out.contains(u"2"_s); }, 15000))
      << "the session engine did not exit";
}

// A session that takes the pre-created engine the moment it was started, before the engine serves
// messages: its start waits for the engine instead of being lost, so the window runs the session
// (its cancel closes it as a started window's does).
TEST_F(SessionWindowE2eTest, APreCreatedEngineTakenBeforeItServesStillStartsTheSession) {
  open(u"R"_s, PluginType::desktop);
  ASSERT_TRUE(waitUntil([&] { return _connected.contains(1); }, 15000));
  ASSERT_TRUE(waitUntil([&] {
    return logged(u"[app_window_create_manager_remote][createSubWindow] created windowId 2, current keycode preCreateWindow"_s);
  }, 10000));
  const bool servedAlready = _connected.contains(2);
  open(u"S"_s, PluginType::file);
  EXPECT_TRUE(logged(u"[app_window_create_manager_remote][createSubWindow] use pre windowId 2,current keycode remoteScreen?remoteId=S&pluginType=3"_s));
  for (const QString& line : _mainLog) {
    EXPECT_FALSE(line.contains(u"pre_create_update_and_start to window 2 failed"_s)) << line.toStdString();
  }
  ASSERT_EQ(ctl({u"invoke"_s, u"2"_s, u"InnerClosePlugin"_s, uR"({"remoteId":"","pluginType":3})"_s}).exitCode, 0);
  EXPECT_TRUE(waitUntil([&] { return logged(u"[app_sub_window_widget][_syncRelease] leave(windowid:2)"_s); }, 15000))
      << "the taken engine never started its session" << (servedAlready ? " (it served before the take-over)" : "");
}
