// The add-account window as a real sub-window process of `app` on a private display, showing the
// stand-in's account web site: what its sign-ins hand the main window, and that only a sign-in
// with redirect ends the window's process.
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include "account_web_settings.h"
#include "app_main_windows_listener_manager.h"
#include "app_window_create_manager.h"
#include "app_window_create_manager_for_web.h"
#include "app_window_manager.h"
#include "await_task.h"
#include "backend_standin_process.h"
#include "window_e2e_fixture.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Upper limit for steps that pass through another process and a web page; each wait ends as soon
// as its condition holds.
constexpr int kWindowPageWaitMs = 60000;

class WebLoginWindowE2eTest : public WindowE2eTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(_folder.isValid());
    _standin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                    _folder.path(), QStringList{u"web=https"_s});
    // The account has to exist before the page reports a sign-in for it; post() uses the same
    // name.
    _standin->command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"a"_s}, {u"password"_s, u"pw-a"_s},
                       {u"userid"_s, u"42"_s}});
    const QString settings = login_test::settingsPointingAt(_folder.path(), _standin->authority(u"web"_s));
    ASSERT_FALSE(settings.isEmpty());
    // The sub-window engines inherit these: the account web site and its certificate authority.
    qputenv("VN_INSTALL_SETTINGS", settings.toUtf8());
    qputenv("VN_DEPLOYMENT_ROOTS", _standin->caPem().toUtf8());
    // The base set-up comes after the environment variables, so processes started from here on
    // inherit them, and before the connection to `_hub` below.
    WindowE2eTest::SetUp();
    AppMainWindowsListenerManager& table = AppMainWindowsListenerManager::share();
    // These are fixed replies to questions the sub-window may put to the main window. The value is
    // captured by copy, because the listener stays in the table after this lambda's arguments are
    // gone.
    const auto answer = [&table](const QString& method, const QString& value) {
      table.addMethodListener(method, syncWindowMethod([value](const QCborMap&) { return QCborValue(value); }));
    };
    answer(u"getClientId"_s, u"cid-window-1"_s);
    answer(u"getMacAddr"_s, u"00:11:22:33:44:55"_s);
    answer(u"getChannelName"_s, QString());
    answer(u"getDeviceName"_s, u"pc"_s);
    for (const QString& method : {u"forceLoginAccount"_s, u"attachAccount"_s}) {
      // Both sign-in methods are recorded in one list, with the method name copied into the
      // listener, so a test can check their order as well as their payloads. The reply true
      // reports the request as handled.
      table.addMethodListener(method, syncWindowMethod([this, method](const QCborMap& payload) {
                                _toMain.append({method, payload});
                                return QCborValue(true);
                              }));
    }
    // Exits are kept as window id and exit code, so a test can tell which window ended and whether
    // it ended normally.
    QObject::connect(_hub.get(), &vn::toolkit::MultiWindowHub::windowExited,
                     [this](qint64 id, int code) { _exits.append({id, code}); });
  }
  void TearDown() override {
    WindowE2eTest::TearDown();
    _standin.reset();
    qunsetenv("VN_INSTALL_SETTINGS");
    qunsetenv("VN_DEPLOYMENT_ROOTS");
  }

  // Opens the add-account window as the main window's registry knows it; its window id.
  qint64 openAddAccountWindow() {
    // The start data tells the new process what to show. Its key code is the same one given to the
    // window registry, and the test uses it at the end to look the window up.
    const QCborMap data{{u"rootType"_s, u"webLogin"_s},
                        {u"keyCode"_s, AppWindowCreateManagerForWeb::kWebLoginKeyCode},
                        {u"mode"_s, AppWindowCreateManagerForWeb::modeText(AppWindowCreateManagerForWeb::LoginMode::attach)}};
    const QString startData = QString::fromUtf8(QJsonDocument(data.toJsonObject()).toJson(QJsonDocument::Compact));
    QString created;
    SubWindowCreateOptions options;
    options.minSize = QSizeF(760, 680);
    vn::test::awaitTask(AppWindowCreateManager::share().createOrShowSubWindow(
        QRectF(0, 0, 760, 680), AppWindowCreateManagerForWeb::kWebLoginKeyCode, startData, u"webLogin"_s,
        [&created](QString id) { created = id; }, options));
    // The id arrives as text through the callback. If the callback does not run, the empty text
    // converts to 0, which the test rejects as no valid window id.
    return created.toLongLong();
  }

  bool pageReported() const {
    for (const QJsonObject& call : _standin->calls()) {
      if (call.value(u"route"_s) == u"auth_page"_s && call.value(u"report"_s) == u"historyAccounts"_s) return true;
    }
    return false;
  }

  void post(const QString& event, const QJsonObject& extra = {}) {
    // The fixed keys are inserted after `extra` is copied, so they win over keys of the same name
    // in it.
    QJsonObject command = extra;
    command.insert(u"cmd"_s, u"authPage.post"_s);
    command.insert(u"event"_s, event);
    command.insert(u"account"_s, u"a"_s);
    _standin->command(command);
  }

  // Declared before `_standin`, which works in this folder. Members are destroyed in reverse
  // order, so the folder outlives the process object.
  QTemporaryDir _folder;
  std::unique_ptr<vn::backend::BackendStandinProcess> _standin;
  QList<QPair<QString, QCborMap>> _toMain;
  QList<QPair<qint64, int>> _exits;
};

TEST_F(WebLoginWindowE2eTest, OnlyASignInWithRedirectEndsTheAddAccountWindowsProcess) {
  const qint64 id = openAddAccountWindow();
  ASSERT_GT(id, 0);
  ASSERT_NE(waitForWindow(id), 0);
  ASSERT_TRUE(waitUntil([this] { return pageReported(); }, kWindowPageWaitMs)) << "the page did not load";

  post(u"registerSuccess"_s);
  // Each event is awaited before the next is posted. That keeps the positions in `_toMain` fixed:
  // registerSuccess is entry 0, addSuccess entry 1 and loginSuccess entry 2.
  ASSERT_TRUE(waitUntil([this] { return _toMain.size() == 1; }, kWindowPageWaitMs));
  EXPECT_EQ(_toMain.at(0).first, u"forceLoginAccount"_s);
  EXPECT_EQ(_toMain.at(0).second.value(u"needRedirect"_s), QCborValue(false));
  post(u"addSuccess"_s, {{u"data"_s, QJsonObject{{u"isClose"_s, false}}}});
  ASSERT_TRUE(waitUntil([this] { return _toMain.size() == 2; }, kWindowPageWaitMs));
  EXPECT_EQ(_toMain.at(1).first, u"attachAccount"_s);
  // Neither closes the window.
  EXPECT_FALSE(waitUntil([this] { return !_exits.isEmpty(); }, 2000));
  // The absence of an exit event is backed by the process list: the window's process is still
  // there.
  EXPECT_EQ(childPids().size(), 1);

  post(u"loginSuccess"_s);
  ASSERT_TRUE(waitUntil([this] { return _toMain.size() == 3; }, kWindowPageWaitMs));
  const QCborMap request = _toMain.at(2).second;
  EXPECT_EQ(_toMain.at(2).first, u"forceLoginAccount"_s);
  // needRedirect is what sets this call apart from the first one, which used the same method with
  // false and left the window open.
  EXPECT_EQ(request.value(u"needRedirect"_s), QCborValue(true));
  EXPECT_EQ(request.value(u"event"_s).toString(), u"loginSuccess"_s);
  const QCborMap data = request.value(u"data"_s).toMap();
  EXPECT_EQ(data.value(u"loginInfo"_s).toMap().value(u"account"_s).toString(), u"a"_s);
  EXPECT_FALSE(data.value(u"auth"_s).toMap().value(u"access_token"_s).toString().isEmpty());

  ASSERT_TRUE(waitUntil([this] { return !_exits.isEmpty(); }, 20000)) << "the window's process did not end";
  EXPECT_EQ(_exits.first().first, id);
  // Exit code 0 shows that the process ended by itself and was neither killed nor crashed.
  EXPECT_EQ(_exits.first().second, 0);
  EXPECT_TRUE(waitUntil([] { return childPids().isEmpty(); }, 5000));
  // The registry forgot the window.
  EXPECT_EQ(vn::test::awaitTask(AppWindowManager::share().getWindowId(AppWindowCreateManagerForWeb::kWebLoginKeyCode)),
            u"-1"_s);
}

}  // namespace
