// The connect screen inside a real session window engine: the tab controller of the started `app`
// process holds it, and what it asks the main window is read from the hub's call log.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "app_main_windows_listener_manager.h"
#include "await_task.h"
#include "window_e2e_fixture.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class ConnectScreenE2eTest : public WindowE2eTest {
 protected:
  // The main window's host store as the screen reads it; every other call answers nothing.
  void answer(const QString& method, const QCborValue& value) {
    AppMainWindowsListenerManager::share().addMethodListener(
        method, syncWindowMethod([value](const QCborMap&) { return value; }));
  }
  void answerHostStore(bool remember) {
    answer(u"HostStoreCurrentServerLineByRemoteId"_s, 0);
    answer(u"HostStoreGetVisitType"_s, 1);
    answer(u"HostStoreIsRememberPwd"_s, remember);
    answer(u"HostStoreGetSysName"_s, remember ? u"admin"_s : QString());
    answer(u"HostStoreGetSysPassword"_s, remember ? u"e2e-pw-4411"_s : QString());
    answer(u"HostStoreGetVisitPwd"_s, QString());
    answer(u"HostStoreGetCreditPwd"_s, QString());
    answer(u"getAccount"_s, u"e2e-account"_s);
  }
  // A one-tab session window of a host-list desktop whose host offers the system account.
  qint64 openDesktopTab() {
    const QJsonObject start{
        {u"rootType"_s, u"remote"_s},
        {u"keyCode"_s, u"remoteScreen?remoteId=R1&pluginType=0"_s},
        {u"subWindowIsMore"_s, false},
        {u"pluginType"_s, 0},
        {u"subHost"_s, QJsonObject{{u"remote_id"_s, u"R1"_s},
                                   {u"statuscode"_s, 0x10},
                                   {u"info"_s, QJsonObject{{u"name"_s, u"pc"_s}, {u"os"_s, u"windows"_s}}},
                                   {u"state"_s, QJsonObject{{u"state"_s, 1}}}}}};
    const QString data = QString::fromUtf8(QJsonDocument(start).toJson(QJsonDocument::Compact));
    return vn::test::awaitTask(_hub->createWindow(data));
  }
  // The methods the session window called on the main window, in order.
  QStringList methodsToMain() const {
    QStringList methods;
    for (const QString& line : callLogLines()) {
      const QJsonObject call = QJsonDocument::fromJson(line.toUtf8()).object();
      if (call.value(u"to"_s).toInteger(-1) != 0) continue;
      methods.append(call.value(u"method"_s).toString());
    }
    return methods;
  }
  bool logged(const QString& part) const {
    for (const QString& line : _mainLog) {
      if (line.contains(part)) return true;
    }
    return false;
  }
};

TEST_F(ConnectScreenE2eTest, ARememberedSystemAccountLogsInOnceFromTheSessionTab) {
  answerHostStore(true);
  const qint64 id = openDesktopTab();
  ASSERT_NE(waitForWindow(id), 0);
  // The screen reads the saved line, then the saved credentials, and starts one login.
  ASSERT_TRUE(waitUntil([&] { return methodsToMain().contains(u"HostStoreGetSysPassword"_s); }, 20000))
      << methodsToMain().join(u' ').toStdString();
  ASSERT_TRUE(waitUntil([&] { return methodsToMain().contains(u"updateTabInputInfo"_s); }, 20000))
      << methodsToMain().join(u' ').toStdString();
  const QStringList methods = methodsToMain();
  EXPECT_LT(methods.indexOf(u"HostStoreCurrentServerLineByRemoteId"_s), methods.indexOf(u"HostStoreGetSysName"_s));
  waitUntil([] { return false; }, 1500);  // nothing more starts
  EXPECT_EQ(methodsToMain().count(u"updateTabInputInfo"_s), 1) << "one login, not one per rebuild";
  // The connector took the request: the screen heard it log in (the express login then ends at the
  // missing back end, which is not this screen's part).
  int loggingIn = 0;
  for (const QString& line : _mainLog) {
    if (line.contains(u"[_handleConnectStatus] plugin connection state updated, current state: PluginState.hostLoging"_s))
      ++loggingIn;
  }
  EXPECT_EQ(loggingIn, 1);
  const QString everything = _mainLog.join(u'\n') + callLogLines().join(u'\n') + childStderr(id);
  EXPECT_FALSE(everything.contains(u"e2e-pw-4411"_s)) << "the password reached a log";
}

TEST_F(ConnectScreenE2eTest, AHostThatCannotLogInAutomaticallyShowsTheLoginStepOfItsVisitType) {
  answerHostStore(false);
  const qint64 id = openDesktopTab();
  ASSERT_NE(waitForWindow(id), 0);
  ASSERT_TRUE(waitUntil([&] { return logged(u"PluginConnectWidget.PluginLoginWidget"_s); }, 20000))
      << methodsToMain().join(u' ').toStdString();
  waitUntil([] { return false; }, 1000);
  EXPECT_FALSE(methodsToMain().contains(u"updateTabInputInfo"_s)) << "a login started";
}

}  // namespace
