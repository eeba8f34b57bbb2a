// The web sign-in page in a real web view on the stand-in's account web site, signing in through
// the real account manager: what the test page posts over its bridge, what the app answers and
// logs, and what the page of another origin cannot do.
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>

#include "account_mgr_fixture.h"
#include "account_mgr_model.h"
#include "account_window_handlers.h"
#include "app_window_manager.h"
#include "inapp_web_login.h"
#include "install_settings.h"
#include "login_account_mgr.h"
#include "login_services.h"
#include "pexa_ssl_cert.h"
#include "rire_dedodir_webview.h"
#include "shell_events.h"
#include "vn_event_bus.h"
#include "wait_until.h"
#include "web_view_command_manager.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Before the test program's application object exists.
const bool kPrepared = [] {
  RireDedodir::prepareProcess();
  return true;
}();

constexpr int kPageWaitMs = 30000;

class InappWebLoginTest : public account_test::AccountMgrTest {
 protected:
  void SetUp() override {
    AccountMgrTest::SetUp();
    ASSERT_TRUE(kPrepared);
    settings = writeSettings(standin().authority(u"web"_s));
    qputenv("VN_INSTALL_SETTINGS", settings.toUtf8());
    QFile ca(standin().caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    PexaSslCert::setDeploymentRoots(ca.readAll());
    LoginServices::reset();
    VNEventBus::resetForTest();
    WebViewCommandManager::instance().resetForTest();
    LoginServices& s = LoginServices::get();
    s.clientId = []() -> QCoro::Task<QString> { co_return u"cid-web-1"_s; };
    s.channelName = []() -> QCoro::Task<QString> { co_return QString(); };
    s.deviceName = []() -> QCoro::Task<QString> { co_return u"pc"_s; };
    s.macAddr = []() -> QCoro::Task<QString> { co_return u"00:11:22:33:44:55"_s; };
    s.commonUrl = [](QString url, QString theme) -> QCoro::Task<QString> {
      co_return url.contains(u'?') ? url + u"&theme="_s + theme : url + u"?theme="_s + theme;
    };
    s.bindClient = []() -> QCoro::Task<std::variant<int, bool>> { co_return true; };
    s.appContext = [] { return nullptr; };
    s.sendToMain = [this](QString method, QCborMap payload) -> QCoro::Task<QCborValue> {
      toMain.append({method, payload});
      co_return QCborValue(true);
    };
    s.setAuthLogin = [this](bool autoLogin, QString name) {
      authLogins << (autoLogin ? u"true "_s : u"false "_s) + name;
    };
    loginEvents = VNEventBus::registerSubscription<LoginAccountEvent>(
        u"t-login"_s, [this](const LoginAccountEvent& e) { redirects << e.needRedirect; });
  }
  void TearDown() override {
    page.reset();
    QCoreApplication::processEvents();
    AppWindowManager::share().resetForTest();
    VNEventBus::resetForTest();
    LoginServices::reset();
    WebViewCommandManager::instance().resetForTest();
    PexaSslCert::reset();
    qunsetenv("VN_INSTALL_SETTINGS");
    AccountMgrTest::TearDown();
  }

  QString writeSettings(const QString& host) {
    QFile source(vn::platform::installSettingsPath());
    if (!source.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(source.readAll());
    static const QRegularExpression webHost(uR"((\[account_web\][^\[]*?\nhost=)[^\n]*)"_s);
    text.replace(webHost, u"\\1"_s + host);
    const QString path = _dir.filePath(u"install-settings.ini"_s);
    QFile target(path);
    if (!target.open(QIODevice::WriteOnly)) return {};
    target.write(text.toUtf8());
    return path;
  }

  // The page, shown, once the test page reported itself loaded.
  void open(InappWebLogin::Params params = {}, bool waitForLoaded = true) {
    params.onPageLoaded = [this](std::shared_ptr<WebViewController>) { ++pageLoads; };
    page = std::make_unique<InappWebLogin>(std::move(params));
    page->resize(872, 800);
    page->show();
    QObject::connect(page.get(), &InappWebLogin::handled, [this](const QString& event, bool result) {
      handled << event + (result ? u" true"_s : u" false"_s);
    });
    if (!waitForLoaded) return;
    ASSERT_TRUE(vn::test::waitUntil([this] { return pageLoads > 0; }, kPageWaitMs)) << "the page did not load";
  }

  void post(const QString& event, const QJsonObject& extra = {}) {
    QJsonObject command = extra;
    command.insert(u"cmd"_s, u"authPage.post"_s);
    command.insert(u"event"_s, event);
    standin().command(command);
  }

  QList<QJsonObject> reports(const QString& kind) const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : standin().calls()) {
      if (call.value(u"route"_s) == u"auth_page"_s && call.value(u"report"_s) == kind) found << call;
    }
    return found;
  }
  bool requested(const QString& part) const {
    for (const QJsonObject& call : standin().calls()) {
      if (call.value(u"path"_s).toString().contains(part)) return true;
    }
    return false;
  }

  QString settings;
  std::unique_ptr<InappWebLogin> page;
  int pageLoads = 0;
  QStringList handled, authLogins;
  QList<bool> redirects;
  QList<QPair<QString, QCborMap>> toMain;
  std::shared_ptr<VNEventSubscription> loginEvents;
};

TEST_F(InappWebLoginTest, LoginSuccessSignsInOnceWithRedirectAndStoresTheAutomaticChoice) {
  open();
  // No saved account yet: the page gets an empty list.
  ASSERT_TRUE(vn::test::waitUntil([this] { return !reports(u"historyAccounts"_s).isEmpty(); }, kPageWaitMs));
  EXPECT_EQ(reports(u"historyAccounts"_s).first().value(u"accounts"_s).toArray(), QJsonArray());

  post(u"loginSuccess"_s, {{u"account"_s, u"a"_s}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return !handled.isEmpty(); }, kPageWaitMs));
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
  ASSERT_TRUE(vn::test::waitUntil([this] { return !reports(u"historyAccounts"_s).isEmpty(); }, kPageWaitMs));
  EXPECT_EQ(reports(u"historyAccounts"_s).first().value(u"accounts"_s).toArray(), QJsonArray{u"a"_s});
}

TEST_F(InappWebLoginTest, GetClientIdIsAnsweredAndLoggedWithoutTheId) {
  open();
  post(u"getClientId"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !reports(u"triggerEvent"_s).isEmpty(); }, kPageWaitMs));
  const QJsonObject answer = reports(u"triggerEvent"_s).first();
  EXPECT_EQ(answer.value(u"event"_s).toString(), u"getClientId"_s);
  EXPECT_EQ(answer.value(u"data"_s).toObject(), (QJsonObject{{u"clientid"_s, u"cid-web-1"_s}}));
  EXPECT_TRUE(log.contains(
      u"[inapp_web_login] [_handleGetClientId] event: getClientId, web request data: {}, clientid length: 9"_s));
  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(u"cid-web-1"_s)) << line.toStdString();
}

TEST_F(InappWebLoginTest, CloseEventsRunTheCloseAndNeverReachTheDispatch) {
  open();
  post(u"xCLOSEy"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return page->isWebHidden(); }, kPageWaitMs));
  EXPECT_EQ(page->webview(), nullptr);
  EXPECT_FALSE(log.contains(u"event not available yet: xCLOSEy"_s));
}

TEST_F(InappWebLoginTest, TheSameEventsFromAnotherOriginDoNothingButOneLine) {
  InappWebLogin::Params params;
  params.url = u"https://"_s + standin().authority(u"web2"_s) + u"/auth.html#/"_s;
  open(std::move(params), false);
  ASSERT_TRUE(vn::test::waitUntil(
      [this] { return log.contains(u"dropped from another origin, event: loginPageLoaded"_s); }, kPageWaitMs));
  const QJsonObject onWeb2{{u"host"_s, u"web2"_s}};
  QJsonObject signIn = onWeb2;
  signIn.insert(u"account"_s, u"a"_s);
  post(u"loginSuccess"_s, signIn);
  post(u"getClientId"_s, onWeb2);
  post(u"getHistoryAccounts"_s, onWeb2);
  post(u"closeWindow"_s, onWeb2);
  ASSERT_TRUE(vn::test::waitUntil(
      [this] { return log.matching(u"dropped from another origin"_s).size() >= 5; }, kPageWaitMs));
  // Not even "loginPageLoaded" reached the host.
  EXPECT_EQ(pageLoads, 0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(handled.isEmpty());
  EXPECT_FALSE(mgr().isLoginSuccess());
  EXPECT_TRUE(reports(u"triggerEvent"_s).isEmpty());
  EXPECT_FALSE(page->isWebHidden());
  for (const QString& event : {u"loginPageLoaded"_s, u"loginSuccess"_s, u"getClientId"_s, u"getHistoryAccounts"_s,
                               u"closeWindow"_s}) {
    EXPECT_EQ(log.matching(u"dropped from another origin, event: "_s + event).size(), 1) << event.toStdString();
  }
}

TEST_F(InappWebLoginTest, NoTokenOrFormPasswordReachesTheLog) {
  open();
  standin().command({{u"cmd"_s, u"authPage.xhr"_s}, {u"password"_s, u"Form-Pa55-Secret"_s}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return log.contains(u"/auth-page/form, statusCode: 200"_s); }, kPageWaitMs));
  post(u"loginSuccess"_s, {{u"account"_s, u"a"_s}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return !handled.isEmpty(); }, kPageWaitMs));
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
  ASSERT_TRUE(vn::test::waitUntil([this] { return handled.size() == 1; }, kPageWaitMs));
  ASSERT_EQ(toMain.size(), 1);
  EXPECT_EQ(toMain.at(0).first, u"forceLoginAccount"_s);
  EXPECT_EQ(toMain.at(0).second.value(u"needRedirect"_s), QCborValue(false));
  EXPECT_FALSE(page->isClosing());

  post(u"addSuccess"_s, {{u"account"_s, u"a"_s}, {u"data"_s, QJsonObject{{u"isClose"_s, false}}}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return handled.size() == 2; }, kPageWaitMs));
  EXPECT_EQ(toMain.at(1).first, u"attachAccount"_s);
  EXPECT_FALSE(page->isClosing());

  post(u"loginSuccess"_s, {{u"account"_s, u"a"_s}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return handled.size() == 3; }, kPageWaitMs));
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
