// The session-window opener as the engine start wires it: the signed-in account picks its own
// remembered partner code, nobody signed in fills none, and a sub-window answers from what the
// main window handed it.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <memory>

#include "app_main_window_manager.h"
#include "app_window_remote_model.h"
#include "fastcode_record.h"
#include "install_paths.h"
#include "local_mgr.h"
#include "login_account_mgr.h"
#include "plugin_manager_helper.h"
#include "plugin_opener_services.h"
#include "plugin_opener_startup.h"
#include "remote_screen_fixture.h"
#include "remote_session_services.h"
#include "remote_window_services.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_plugin_mgr.h"
#include "vn_window_info.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

const QString kPartner = u"123456789"_s;

class SwitchableAccountMgr final : public ILoginAccountMgr {
 public:
  std::shared_ptr<VNAccount> account;
  LoginState signedIn = LoginState::logout;
  LoginState state() const override { return signedIn; }
  std::shared_ptr<VNAccount> currentAccount() const override { return account; }
  void signIn(const QString& name) {
    account = VNAccount::fromPwd(name, u"pw"_s);
    signedIn = LoginState::success;
  }
};

class ListedCodes final : public LocalMgr {
 public:
  QHash<QString, QString> codes;
  std::optional<QString> getCheckCode(const QString& fastcode) override {
    return codes.contains(fastcode) ? std::optional<QString>(codes.value(fastcode)) : std::nullopt;
  }
};

class CountingWindowServices final : public RemoteWindowServices {
 public:
  int uninits = 0;
  void uninit() override { ++uninits; }
};

SessionHost partnerHost(const QString& code) {
  return SessionHost::toClassOfMap(std::nullopt, QCborMap{{u"state"_s, QCborMap{{u"fastcode"_s, code}}}});
}

class PluginOpenerStartupTest : public RemoteScreenTest {
 protected:
  void SetUp() override {
    RemoteScreenTest::SetUp();
    becomeMainWindow();
    PluginManagerHelper::resetForTest();
    VNAccountMgr::_resetShareForTest();
    ILoginAccountMgr::install(&accounts);
    LocalMgr::install(localList);
    // The local service's configuration, with the codes ciphered as the store writes them.
    FastcodeRecord::setSources([this](const QString& key, const QString& section) { return config.value(section + u'/' + key); },
                               [](const QString& text) { return text.mid(4, text.size() - 5); });
    FastcodeRecord::setWriteSources(
        [this](const QString& key, const QString& section, const QString& value) {
          config.insert(section + u'/' + key, value);
          return true;
        },
        [](const QString& clear) -> QString { return u"enc("_s + clear + u")"_s; }, [this] { return accounts.account ? accounts.account->name() : QString(); });
    vn::app::installPluginOpenerServices();
  }
  void TearDown() override {
    // The window creator sets a new window's title and least size on the loop's next turn: they
    // go to this case's window host, not to the next case's.
    QCoreApplication::processEvents();
    PluginOpenerServices::install(nullptr);
    RemoteSessionServices::install(nullptr);
    RemoteWindowServices::install(nullptr);
    FastcodeRecord::setSources({}, {});
    FastcodeRecord::setWriteSources({}, {}, {});
    LocalMgr::install(nullptr);
    ILoginAccountMgr::install(nullptr);
    VNAccountMgr::_resetShareForTest();
    VNWindowInfo::share().name.clear();
    PluginManagerHelper::resetForTest();
    RemoteScreenTest::TearDown();
  }
  // The session the opener handed to the window creator; its window leaves the registry again,
  // so the next open of the same partner makes a new one.
  AppWindowRemoteModel openDesktop(const QString& partner, PluginOpenRequest request = {}) {
    const qsizetype before = AppMainWindowManager::share().entries().size();
    awaitTask(PluginManagerHelper::openPluginConnectPage(partnerHost(partner), PluginType::desktop, request));
    EXPECT_EQ(AppMainWindowManager::share().entries().size(), before + 1);
    const auto model = std::dynamic_pointer_cast<AppWindowRemoteModel>(AppMainWindowManager::share().entries().last());
    if (!model) return {};
    AppWindowRemoteModel copy = *model;
    AppMainWindowManager::share().removeMainWindowDataByWindowId(model->windowId);
    UBRemoteCreateManager::share().reset();
    return copy;
  }
  void rememberCode(const QString& account, const QString& code) {
    accounts.signIn(account);
    awaitTask(FastcodeRecord::setVerifyCode(account, kPartner, code));
  }

  SwitchableAccountMgr accounts;
  std::shared_ptr<ListedCodes> localList = std::make_shared<ListedCodes>();
  QHash<QString, QString> config;
};

}  // namespace

TEST_F(PluginOpenerStartupTest, ThePartnerCodeIsTheSignedInAccountsOwn) {
  rememberCode(u"alice"_s, u"ab12"_s);
  rememberCode(u"bob"_s, u"cd34"_s);
  ASSERT_FALSE(config.value(u"fastcode_info_record/"_s + kPartner).isEmpty());

  struct Case {
    const char* who;  // empty: signed out
    QString expected;
  };
  for (const Case& c : {Case{"alice", u"ab12"_s}, Case{"bob", u"cd34"_s}, Case{"", QString()}}) {
    SCOPED_TRACE(c.who);
    if (*c.who == '\0') {
      accounts.signedIn = LoginState::logout;
    } else {
      accounts.signIn(QString::fromLatin1(c.who));
    }
    const AppWindowRemoteModel opened = openDesktop(kPartner);
    EXPECT_EQ(opened.visitCode.value_or(u"<none>"_s), c.expected);
  }

  // A failed sign-in leaves the account current but is nobody signed in.
  accounts.signIn(u"alice"_s);
  accounts.signedIn = LoginState::failure;
  EXPECT_EQ(openDesktop(kPartner).visitCode.value_or(u"<none>"_s), QString());
  EXPECT_EQ(PluginOpenerServices::instance().signedInAccountName(), std::nullopt);

  // The code kept in the local partner-ID list comes before the remembered one.
  accounts.signIn(u"alice"_s);
  localList->codes.insert(kPartner, u"zz99"_s);
  EXPECT_EQ(openDesktop(kPartner).visitCode.value_or(u"<none>"_s), u"zz99"_s);
}

TEST_F(PluginOpenerStartupTest, TheMainWindowsLocalPartnerIdIsTheServicesSignInRecord) {
  PluginOpenRequest request;
  request.localFastcode = u"555555555"_s;
  // Before the local service has answered, the request's own ID is used.
  EXPECT_EQ(openDesktop(kPartner, request).localFastcode.value_or(QString()), u"555555555"_s);

  VnrcLoginInfo info;
  info.fastcode = u"987654321"_s;
  VNAccountMgr::share().updateRpcLoginInfo(info, false);
  EXPECT_EQ(openDesktop(kPartner, request).localFastcode.value_or(QString()), u"987654321"_s);
}

TEST_F(PluginOpenerStartupTest, ASubWindowAnswersFromWhatTheMainWindowHandedIt) {
  VnrcLoginInfo info;
  info.fastcode = u"987654321"_s;
  VNAccountMgr::share().updateRpcLoginInfo(info, false);
  accounts.signIn(u"bob"_s);
  becomeSubWindow();
  PluginOpenerServices& services = PluginOpenerServices::instance();
  EXPECT_EQ(services.signedInAccountName(), std::nullopt);
  VNWindowInfo::share().name = u"alice"_s;
  EXPECT_EQ(services.signedInAccountName(), std::optional<QString>(u"alice"_s));
  EXPECT_EQ(services.signedInLocalFastcode(), std::nullopt);

  // Ending the feature manager before the window closes reaches this engine's manager, and is
  // harmless before the engine made one.
  services.uninitPluginManager();
  const auto windowServices = std::make_shared<CountingWindowServices>();
  RemoteWindowServices::install(windowServices);
  services.uninitPluginManager();
  EXPECT_EQ(windowServices->uninits, 1);
}

// A session window's feature event (a tab's release among them) reaches the callback its feature
// registered with the engine's feature manager, and comes back with the callback's answer.
TEST_F(PluginOpenerStartupTest, ASessionWindowsFeatureEventsReachTheFeaturesCallback) {
  QVariant received;
  VNPluginMgr::share().onEventCallback(
      u"SyncReleaseResource"_s,
      [&received](QVariant data) -> QCoro::Task<QVariant> {
        received = data;
        QVariant answer = true;
        co_return answer;
      },
      PluginType::cmd, u"R7"_s);
  const QCborValue answer = awaitTask(RemoteSessionServices::instance().emitPluginEvent(
      QCborValue(false), u"SyncReleaseResource"_s, PluginType::cmd, u"R7"_s, QCborValue(u"tab"_s)));
  EXPECT_EQ(received.toString(), u"tab"_s);
  EXPECT_TRUE(answer.toBool());
  // Another host's tab has no callback: the window's own default stands.
  const QCborValue other = awaitTask(RemoteSessionServices::instance().emitPluginEvent(
      QCborValue(false), u"SyncReleaseResource"_s, PluginType::cmd, u"R8"_s, QCborValue()));
  EXPECT_FALSE(other.toBool());
  VNPluginMgr::share().offEventCallback(u"SyncReleaseResource"_s, PluginType::cmd, u"R7"_s);
}

// A session window's usage event reaches the usage-stats module (the stand-in module, placed in
// this binary's modules folder) as the main window's events do.
TEST_F(PluginOpenerStartupTest, ASessionWindowsUsageEventReachesTheUsageStatsModule) {
  QTemporaryDir logDir;
  ASSERT_TRUE(logDir.isValid());
  qputenv("VN_USAGE_STATS_STANDIN_DIR", logDir.path().toLocal8Bit());
  const QString module = vn::platform::modulesDir() + u"/"_s + vn::platform::libraryFileName(u"usage-stats"_s);
  const auto trackCalls = [&logDir] {
    QList<QJsonArray> found;
    QFile log(logDir.filePath(u"usage-stats.log"_s));
    if (!log.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : log.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"fn"_s).toString() == u"track_data"_s) found.append(call.value(u"args"_s).toArray());
    }
    return found;
  };
  // The usage-stats binding's own test takes the module away for a moment; the module stays loaded
  // once a call has found it.
  QElapsedTimer waited;
  waited.start();
  while (trackCalls().isEmpty() && waited.elapsed() < 5000) {
    QDir().mkpath(vn::platform::modulesDir());
    if (!QFile::exists(module)) QFile::copy(QString::fromUtf8(VN_USAGE_STATS_STANDIN_PATH), module);
    RemoteSessionServices::instance().sendDataAnalysisEvent(u"session_tabs"_s, u"maximise"_s, u"R7"_s);
    if (trackCalls().isEmpty()) QThread::msleep(50);
  }
  const QList<QJsonArray> calls = trackCalls();
  ASSERT_FALSE(calls.isEmpty());
  EXPECT_EQ(calls.first().at(0).toString(), u"ClientClick"_s);
  const QJsonObject properties = QJsonDocument::fromJson(calls.first().at(1).toString().toUtf8()).object();
  EXPECT_EQ(properties.value(u"client_page"_s).toString(), u"session_tabs"_s);
  EXPECT_EQ(properties.value(u"action"_s).toString(), u"maximise"_s);
  EXPECT_EQ(properties.value(u"value"_s).toString(), u"R7"_s);
  qunsetenv("VN_USAGE_STATS_STANDIN_DIR");
}
