// The web sign-in page in a real web view on the stand-in's account web site, signing in through
// the real account manager: what the test page posts over its bridge, what the app answers and
// logs, and what the page of another origin cannot do.
#include "inapp_web_login_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace login_web_test;

namespace {

TEST_F(InappWebLoginTest, LoginSuccessSignsInOnceWithRedirectAndStoresTheAutomaticChoice) {
  open();
  // No saved account yet: the page gets an empty list.
  ASSERT_TRUE(vn::test::waitUntil([this] { return !reports(u"historyAccounts"_s).isEmpty(); }, login_web_test::kPageWaitMs));
  EXPECT_EQ(reports(u"historyAccounts"_s).first().value(u"accounts"_s).toArray(), QJsonArray());

  post(u"loginSuccess"_s, {{u"account"_s, u"a"_s}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return !handled.isEmpty(); }, login_web_test::kPageWaitMs));
  EXPECT_EQ(handled, QStringList{u"loginSuccess true"_s});
  EXPECT_TRUE(mgr().isLoginSuccess());
  EXPECT_TRUE(requested(u"console/me-extend"_s));
  QCoreApplication::processEvents();
  EXPECT_EQ(redirects, QList<bool>{true});
  EXPECT_EQ(authLogins, QStringList{u"true a"_s});
  EXPECT_TRUE(toMain.isEmpty());

  // A new page lists the account now saved.
  page.reset();
  pageLoads = 0;
  standin().clearLog();
  open();
  ASSERT_TRUE(vn::test::waitUntil([this] { return !reports(u"historyAccounts"_s).isEmpty(); }, login_web_test::kPageWaitMs));
  EXPECT_EQ(reports(u"historyAccounts"_s).first().value(u"accounts"_s).toArray(), QJsonArray{u"a"_s});
}

TEST_F(InappWebLoginTest, GetClientIdIsAnsweredAndLoggedWithoutTheId) {
  open();
  post(u"getClientId"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !reports(u"triggerEvent"_s).isEmpty(); }, login_web_test::kPageWaitMs));
  const QJsonObject answer = reports(u"triggerEvent"_s).first();
  EXPECT_EQ(answer.value(u"event"_s).toString(), u"getClientId"_s);
  EXPECT_EQ(answer.value(u"data"_s).toObject(), (QJsonObject{{u"clientid"_s, u"cid-web-1"_s}}));
  EXPECT_TRUE(log.contains(
      u"[inapp_web_login] [_handleGetClientId] event: getClientId, web request data: {}, clientid length: 9"_s));
  for (const QString& line : log.matching(u"getClientId"_s)) EXPECT_FALSE(line.contains(u"cid-web-1"_s)) << line.toStdString();
}

TEST_F(InappWebLoginTest, CloseEventsRunTheCloseAndNeverReachTheDispatch) {
  open();
  post(u"xCLOSEy"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return page->isWebHidden(); }, login_web_test::kPageWaitMs));
  EXPECT_EQ(page->webview(), nullptr);
  EXPECT_FALSE(log.contains(u"event not available yet: xCLOSEy"_s));
}

TEST_F(InappWebLoginTest, TheSameEventsFromAnotherOriginDoNothingButOneLine) {
  InappWebLogin::Params params;
  params.url = u"https://"_s + standin().authority(u"web2"_s) + u"/auth.html#/"_s;
  open(std::move(params), false);
  // The web view's host drops what a page off the bridge's list posts, before the page's own check.
  ASSERT_TRUE(vn::test::waitUntil(
      [this] { return log.contains(u"[webview_bridge] dropped loginPageLoaded from "_s); }, login_web_test::kPageWaitMs));
  const QJsonObject onWeb2{{u"host"_s, u"web2"_s}};
  QJsonObject signIn = onWeb2;
  signIn.insert(u"account"_s, u"a"_s);
  post(u"loginSuccess"_s, signIn);
  post(u"getClientId"_s, onWeb2);
  post(u"getHistoryAccounts"_s, onWeb2);
  post(u"closeWindow"_s, onWeb2);
  ASSERT_TRUE(vn::test::waitUntil(
      [this] { return log.matching(u"[webview_bridge] dropped "_s).size() >= 5; }, login_web_test::kPageWaitMs));
  // Not even "loginPageLoaded" reached the host.
  EXPECT_EQ(pageLoads, 0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(handled.isEmpty());
  EXPECT_FALSE(mgr().isLoginSuccess());
  EXPECT_TRUE(reports(u"triggerEvent"_s).isEmpty());
  EXPECT_FALSE(page->isWebHidden());
  for (const QString& event : {u"loginPageLoaded"_s, u"loginSuccess"_s, u"getClientId"_s, u"getHistoryAccounts"_s,
                               u"closeWindow"_s}) {
    EXPECT_EQ(log.matching(u"[webview_bridge] dropped "_s + event + u" from "_s).size(), 1) << event.toStdString();
  }
}

TEST_F(InappWebLoginTest, NoTokenOrFormPasswordReachesTheLog) {
  open();
  standin().command({{u"cmd"_s, u"authPage.xhr"_s}, {u"password"_s, u"Form-Pa55-Secret"_s}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return log.contains(u"/auth-page/form, statusCode: 200"_s); }, login_web_test::kPageWaitMs));
  post(u"loginSuccess"_s, {{u"account"_s, u"a"_s}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return !handled.isEmpty(); }, login_web_test::kPageWaitMs));
  ASSERT_TRUE(mgr().currentAccount() && mgr().currentAccount()->token());
  const QString access = mgr().currentAccount()->token()->accessToken();
  const QString refresh = mgr().currentAccount()->token()->refreshToken();
  ASSERT_FALSE(access.isEmpty());
  EXPECT_TRUE(log.contains(u"[web_channel_handle] [handleWebChannelEvent] inapp_web_login message: "_s));
  for (const QString& line : log.lines()) {
    EXPECT_FALSE(line.contains(access)) << line.toStdString();
    EXPECT_FALSE(line.contains(refresh)) << line.toStdString();
    EXPECT_FALSE(line.contains(u"Form-Pa55-Secret"_s)) << line.toStdString();
  }
}

TEST_F(InappWebLoginTest, InTheSubWindowSignInsGoToTheMainWindowAndOnlyARedirectCloses) {
  AppWindowManager::share().markSubWindow();
  InappWebLogin::Params params;
  params.mode = LoginMode::attach;
  open(std::move(params));
  post(u"registerSuccess"_s, {{u"account"_s, u"a"_s}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return handled.size() == 1; }, login_web_test::kPageWaitMs));
  ASSERT_EQ(toMain.size(), 1);
  EXPECT_EQ(toMain.at(0).first, u"forceLoginAccount"_s);
  EXPECT_EQ(toMain.at(0).second.value(u"needRedirect"_s), QCborValue(false));
  EXPECT_FALSE(page->isClosing());

  post(u"addSuccess"_s, {{u"account"_s, u"a"_s}, {u"data"_s, QJsonObject{{u"isClose"_s, false}}}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return handled.size() == 2; }, login_web_test::kPageWaitMs));
  EXPECT_EQ(toMain.at(1).first, u"attachAccount"_s);
  EXPECT_FALSE(page->isClosing());

  post(u"loginSuccess"_s, {{u"account"_s, u"a"_s}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return handled.size() == 3; }, login_web_test::kPageWaitMs));
  EXPECT_EQ(toMain.at(2).first, u"forceLoginAccount"_s);
  EXPECT_EQ(toMain.at(2).second.value(u"needRedirect"_s), QCborValue(true));
  const QCborMap data = toMain.at(2).second.value(u"data"_s).toMap();
  EXPECT_EQ(data.value(u"loginInfo"_s).toMap().value(u"account"_s).toString(), u"a"_s);
  EXPECT_TRUE(page->isClosing());
  EXPECT_EQ(page->webview(), nullptr);
  // The main window signs in; the sub-window itself does not.
  EXPECT_FALSE(mgr().isLoginSuccess());
  EXPECT_EQ(authLogins.size(), 2);
}

// The main window refuses the sign-in the add-account window hands over: the automatic sign-in
// does not take up the account that never signed in.
TEST_F(InappWebLoginTest, InTheSubWindowARefusedSignInIsNotRememberedForTheAutomaticSignIn) {
  AppWindowManager::share().markSubWindow();
  LoginServices::get().sendToMain = [this](QString method, QCborMap payload) -> QCoro::Task<QCborValue> {
    toMain.append({method, payload});
    co_return QCborValue(false);
  };
  InappWebLogin::Params params;
  params.mode = LoginMode::attach;
  open(std::move(params));
  post(u"loginSuccess"_s, {{u"account"_s, u"a"_s}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return handled.size() == 1; }, login_web_test::kPageWaitMs));
  ASSERT_EQ(toMain.size(), 1);
  EXPECT_EQ(toMain.at(0).first, u"forceLoginAccount"_s);
  EXPECT_TRUE(authLogins.isEmpty()) << authLogins.join(u", "_s).toStdString();
}

// The main window's answers to the add-account window.
TEST_F(InappWebLoginTest, TheMainWindowSignsInWhatTheSubWindowHandsOver) {
  EXPECT_EQ(vn::test::awaitTask(AccountWindowHandlers::forceLoginAccount({})), QCborValue(false));
  EXPECT_EQ(vn::test::awaitTask(AccountWindowHandlers::attachAccount({})), QCborValue(false));
  const QJsonObject auth = issue(u"a"_s);
  QCborMap request;
  request.insert(u"data"_s, QCborValue::fromJsonValue(QJsonObject{
                                {u"auth"_s, auth}, {u"autoLogin"_s, true},
                                {u"loginInfo"_s, QJsonObject{{u"account"_s, u"a"_s}}},
                                {u"webLoginType"_s, u"password"_s}}));
  request.insert(u"needRedirect"_s, false);
  EXPECT_EQ(vn::test::awaitTask(AccountWindowHandlers::forceLoginAccount(request), std::chrono::seconds(20)),
            QCborValue(true));
  EXPECT_TRUE(mgr().isLoginSuccess());
  QCoreApplication::processEvents();
  EXPECT_EQ(redirects, QList<bool>{false});
}

// An added account replaces the saved one of its name only once the add succeeded.
class FailingAdd final : public ILoginAccountMgr {
 public:
  bool answer = false;
  QCoro::Task<bool> addAccount(std::shared_ptr<VNAccount>, std::optional<QString>,
                               std::optional<QVariantMap>) override {
    co_return answer;
  }
};

QMap<QString, QByteArray> folderBytes(const QString& path) {
  QMap<QString, QByteArray> files;
  QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) files.insert(QDir(path).relativeFilePath(file), f.readAll());
  }
  return files;
}

TEST_F(InappWebLoginTest, AFailedAddLeavesTheSavedFolderByteForByte) {
  ASSERT_TRUE(signIn(u"a"_s));
  StoreIoQueue::share().waitForIdle();
  const std::optional<QString> base = PPathDefine::getAccountBaseFile(u"a"_s);
  ASSERT_TRUE(base);
  const QString folder = QFileInfo(*base).absolutePath();
  QFile hostConfig(folder + u"/hostConfig"_s);
  ASSERT_TRUE(hostConfig.open(QIODevice::WriteOnly));
  hostConfig.write("{\"kept\":true}");
  hostConfig.close();
  const QMap<QString, QByteArray> before = folderBytes(folder);

  FailingAdd fake;
  ILoginAccountMgr::install(&fake);
  const auto account = VNAccount::fromAuth(issuedToken(u"a"_s), u"a"_s);
  EXPECT_FALSE(vn::test::awaitTask(AccountMgrModel::replaceHistoryAccount(account)));
  StoreIoQueue::share().waitForIdle();
  EXPECT_EQ(folderBytes(folder), before);

  fake.answer = true;
  EXPECT_TRUE(vn::test::awaitTask(AccountMgrModel::replaceHistoryAccount(account)));
  StoreIoQueue::share().waitForIdle();
  ILoginAccountMgr::install(nullptr);
  EXPECT_FALSE(QFile::exists(folder + u"/hostConfig"_s));
  EXPECT_TRUE(QFile::exists(*base));
}

}  // namespace

namespace {

// The account web site's page as the sign-in page shows it, in the main window and in the
// add-account window: painted, with the form's button, on the address its mode asks for.
TEST_F(InappWebLoginTest, ThePageShowsTheAccountWebSitesForm) {
  struct Case {
    LoginMode mode;
    bool subWindow;
    QString screen;
  };
  for (const Case& c : {Case{LoginMode::login, false, u"inapp_web_login_main"_s},
                        Case{LoginMode::attach, true, u"inapp_web_login_add_account"_s}}) {
    if (c.subWindow) AppWindowManager::share().markSubWindow();
    pageLoads = 0;
    InappWebLogin::Params params;
    params.mode = c.mode;
    params.loginType = u"2"_s;
    open(std::move(params));
    if (c.subWindow) page->resize(872, 744);
    const QUrl url(page->currentUrl());
    EXPECT_EQ(url.path(), u"/auth.html"_s);
    EXPECT_TRUE(url.fragment().contains(u"loginType=2"_s)) << url.toString().toStdString();
    EXPECT_EQ(url.fragment().contains(u"isAddAccount=1"_s), c.mode == LoginMode::attach);
    // The form's blue button once the page is painted.
    const auto blue = [](QRgb pixel) { return vn::test::nearColor(pixel, qRgb(0x24, 0x68, 0xf2), 24); };
    QImage shot;
    const bool painted = vn::test::waitUntil(
        [&] {
          shot = page->webview()->grab().toImage();
          return vn::test::countPixels(shot, blue) > 2000;
        },
        login_web_test::kPageWaitMs);
    vn::test::saveScreen(shot, c.screen);
    ASSERT_TRUE(painted) << c.screen.toStdString();
    EXPECT_EQ(shot.width(), 872);
    // The heading's ink above the button, the page's white around it.
    const QRect heading(0, 100, shot.width(), 120);
    EXPECT_GT(vn::test::countPixels(shot, [](QRgb p) { return qGray(p) < 100; }, heading), 200);
    EXPECT_TRUE(vn::test::nearColor(vn::test::dominantColor(shot), qRgb(255, 255, 255), 8));
    page.reset();
    AppWindowManager::share().resetForTest();
  }
}

}  // namespace

namespace {

// A script's result in the page, or none.
std::optional<QString> pageValue(InappWebLogin& page, const QString& script) {
  if (!page.controller()) return std::nullopt;
  return vn::test::awaitTask(page.controller()->evaluate(script));
}

// The network turns normal before the page has reported itself loaded (a failure came first),
// while the user has typed into its form: the page is loaded again and shows what was typed, the
// focus in the field that had it; the typed password reaches no log line.
TEST_F(InappWebLoginTest, APageLoadedAgainUnderTheTypingShowsWhatWasTyped) {
  open();
  ASSERT_TRUE(vn::test::waitUntil([this] { return !reports(u"historyAccounts"_s).isEmpty(); }, kPageWaitMs));
  ASSERT_EQ(pageValue(*page, uR"JS((function () {
    document.getElementById('account').value = 'typed-user';
    var password = document.getElementById('password');
    password.focus();
    password.value = 'Typed-Pa55';
    return 'typed';
  })())JS"_s),
            std::optional<QString>(u"typed"_s));
  const int loadsBefore = pageLoads;
  VNEventBus::publish(ExceptionEvent(ExceptionEventType::networkFailure));
  VNEventBus::publish(ExceptionEvent(ExceptionEventType::none, ExceptionDesc::networkNormal));
  ASSERT_TRUE(vn::test::waitUntil([&] { return pageLoads > loadsBefore; }, kPageWaitMs)) << "the page was not loaded again";

  const QString read = uR"JS((function () {
    return [document.getElementById('account').value, document.getElementById('password').value,
            document.activeElement ? document.activeElement.id : ''].join('|');
  })())JS"_s;
  std::optional<QString> shown;
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        shown = pageValue(*page, read);
        return shown == u"typed-user|Typed-Pa55|password"_s;
      },
      kPageWaitMs))
      << "the new page shows " << shown.value_or(u"nothing"_s).toStdString();
  EXPECT_TRUE(log.contains(u"[inapp_web_login] [onLoadFinished] typed fields filled in again: 2"_s));
  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(u"Typed-Pa55"_s)) << line.toStdString();

  // Nothing typed: loaded again, the form stays empty.
  ASSERT_EQ(pageValue(*page, uR"JS((function () {
    document.getElementById('account').value = '';
    document.getElementById('password').value = '';
    return 'cleared';
  })())JS"_s),
            std::optional<QString>(u"cleared"_s));
  const int loadsAgain = pageLoads;
  VNEventBus::publish(ExceptionEvent(ExceptionEventType::networkFailure));
  VNEventBus::publish(ExceptionEvent(ExceptionEventType::none, ExceptionDesc::networkNormal));
  ASSERT_TRUE(vn::test::waitUntil([&] { return pageLoads > loadsAgain; }, kPageWaitMs));
  EXPECT_EQ(pageValue(*page, read).value_or(QString()).section(u'|', 0, 1), u"|"_s);
  EXPECT_EQ(log.matching(u"typed fields filled in again"_s).size(), 1);
}

}  // namespace
