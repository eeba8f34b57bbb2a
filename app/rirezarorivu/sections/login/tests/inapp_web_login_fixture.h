#pragma once

// The web sign-in page in a real web view on the stand-in's account web site, with the real account
// manager: the page shown once the test page reported itself loaded, the main window's answers
// recorded, and the test page's controls.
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
#include "login_utils.h"
#include "pexa_ssl_cert.h"
#include "rire_dedodir_webview.h"
#include "shell_events.h"
#include "vn_event_bus.h"
#include "wait_until.h"
#include "virtual_display.h"
#include "web_view_command_manager.h"



namespace login_web_test {

using namespace Qt::Literals::StringLiterals;


// Before the test program's application object exists.
inline const bool kPrepared = [] {
  RireDedodir::prepareProcess();
  return true;
}();

inline constexpr int kPageWaitMs = 30000;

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
      co_return LoginUtils::addQueryParameters(url, {u"theme="_s + theme});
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
  // `parent`: a window of the test's own that holds the page (else the page is its own window).
  void open(InappWebLogin::Params params = {}, bool waitForLoaded = true, QWidget* parent = nullptr) {
    params.onPageLoaded = [this](std::shared_ptr<WebViewController>) { ++pageLoads; };
    page = std::make_unique<InappWebLogin>(std::move(params), parent);
    page->resize(872, 800);
    if (parent != nullptr) {
      parent->resize(872, 800);
      parent->show();
    }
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

}  // namespace login_web_test
