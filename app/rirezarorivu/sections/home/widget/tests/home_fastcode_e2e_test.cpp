// The ID and code panel on the real managers against the stand-ins: this device's stored code and
// sign-in record from the stand-in service (its main client loaded here, the stand-in core for the
// cipher), the rule and new codes written through the service, and the weak-code check on the
// stand-in back end. Only analytics, toasts and the sign-in state are recorded here.

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QProcess>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include "access_password_reader.h"
#include "account_service_http_test.h"
#include "client_connect_view_model.h"
#include "home_fastcode_widget.h"
#include "home_view_model.h"
#include "app_localizations.h"
#include "l10n.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "main_client_e2e.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "recording_home_services.h"
#include "shell_helper_standin.h"
#include "standin_harness.h"
#include "switch_version.h"
#include "switch_version_services.h"
#include "sys_future_support.h"
#include "theme_utils.h"
#include "vn_rpcclient_mgr.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
namespace fc = HomeFastCodeViewModel;
using vn::service_e2e::ServiceRun;

namespace {

const QString kWeakPath = u"/fastcodes/hit-weak-code"_s;

QString fastcodeDigest(const QString& secret) {
  return u"sha256:"_s +
         QString::fromLatin1(QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The real managers, except what leaves no trace outside the app.
class LinkedFastcodeServices final : public HomeFastcodeServices {
 public:
  QStringList toasts;
  QList<std::pair<QString, QString>> tracks;
  bool signedIn = true;

  bool isLoginSuccessState() override { return signedIn; }
  void sendToConnectGroupWindow(const QString&, const QVariantMap&) override {}
  void track(const QString& action, const QString& value) override { tracks.append({action, value}); }
  void toastTop(const QString& text) override { toasts << text; }
};

class HomeFastcodeE2eTest : public AccountServiceHttpTest {
 protected:
  static void SetUpTestSuite() {
    StandinHttpTest::SetUpTestSuite();
    // The stand-in core deciphers the stored code in this process, as the native core would.
    vn::test::StandinHarness::instance();
    const QByteArray cipher = vn::service_standin::encryptAccessText("4829ab", u"K"_s, true).toLatin1();
    service = vn::service_e2e::startServiceWithMainClient("encry_pwd=" + cipher +
                                                          "\nencry_password_key=K\n[Security]\nhost_id_freq=1\n");
  }
  static void TearDownTestSuite() {
    vn::service_e2e::stopServiceWithMainClient(service);
    StandinHttpTest::TearDownTestSuite();
  }
  void SetUp() override {
    AccountServiceHttpTest::SetUp();
    ASSERT_NE(service, nullptr);
    HomeServices::install(homeServices);
    HomeFastcodeServices::install(services);
    fc::_errorPriority = ErrorPriority::none;
    fc::clickErrorTextGenerate = false;
    fc::submitFailCount = 0;
    ASSERT_TRUE(service->command({{u"cmd"_s, u"set"_s},
                                  {u"login_info"_s, QJsonObject{{u"fastcode"_s, u"x123456789"_s},
                                                                {u"remoteid"_s, u"9001"_s},
                                                                {u"account"_s, QString()}}}})
                    .value("ok"_L1)
                    .toBool());
    brightness = std::make_unique<vn::platform::PlatformBrightness>(u"unix:path=/nonexistent"_s);
    window = std::make_unique<QWidget>();
    window->resize(900, 240);
    new PexaTheme(window.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                  brightness.get());
    home = std::make_unique<HomeViewModel>();
    connectVm = std::make_unique<ClientConnectViewModel>();
    connectVm->rpcStatus = RpcConnectStatus::success;
    mark = service->requests().size();
  }
  void TearDown() override {
    window.reset();
    connectVm.reset();
    home->dispose();
    home.reset();
    HomeFastcodeServices::install(nullptr);
    HomeServices::install(nullptr);
    AccountServiceHttpTest::TearDown();
  }

  // The panel as the home page makes it: its first frame reads the code and this device's record.
  HomeFastcodeWidget* openPanel() {
    auto* panel = new HomeFastcodeWidget(*home, *connectVm, window.get());
    panel->resize(880, 220);
    window->show();
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_TRUE(vn::test::waitUntil([&] { return home->loginInfo.has_value() && home->viCode != fc::kNoViCode; }));
    return panel;
  }
  // The service's calls named `fn` since the case began, by their arguments.
  QList<QJsonArray> callsOf(const QString& fn) const {
    QList<QJsonArray> found;
    const QList<QJsonObject> lines = service->requests();
    for (qsizetype i = mark; i < lines.size(); ++i) {
      if (lines[i].value("fn"_L1).toString() == fn) found << lines[i].value("args"_L1).toArray();
    }
    return found;
  }
  // Types `code` into the custom-code input and submits it with Enter.
  void submitCustom(HomeFastcodeWidget* panel, const QString& code) {
    if (!home->isEditVIcode) {
      home->isShowVICode = true;
      panel->editor().chooseEditItem(ViCodeUpdateType::custom);
    }
    QLineEdit* input = panel->input();
    input->setFocus();
    input->selectAll();
    QTest::keyClick(input, Qt::Key_Backspace);
    QTest::keyClicks(input, code);
    QTest::keyClick(input, Qt::Key_Return);
  }
  bool weakLineShows(HomeFastcodeWidget* panel, const QString& text) const {
    return panel->errorText()->isVisibleTo(window.get()) && panel->errorText()->text() == text;
  }

  static inline ServiceRun* service = nullptr;
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::shared_ptr<RecordingHomeServices> homeServices = std::make_shared<RecordingHomeServices>();
  std::shared_ptr<LinkedFastcodeServices> services = std::make_shared<LinkedFastcodeServices>();
  std::unique_ptr<vn::platform::PlatformBrightness> brightness;
  std::unique_ptr<QWidget> window;
  std::unique_ptr<HomeViewModel> home;
  std::unique_ptr<ClientConnectViewModel> connectVm;
  qsizetype mark = 0;
};

TEST_F(HomeFastcodeE2eTest, TheStoredCodeAndThisDevicesIdComeFromTheService) {
  HomeFastcodeWidget* panel = openPanel();
  EXPECT_EQ(home->viCode, u"4829ab"_s);
  ASSERT_TRUE(home->loginInfo);
  // The link drops the service's one-letter prefix.
  EXPECT_EQ(home->loginInfo->fastcode, u"123456789"_s);
  EXPECT_EQ(fc::showFastcode(home->loginInfo->fastcode), u"123 456 789"_s);
  // The stored rule "1" came with the code.
  EXPECT_FALSE(callsOf(u"get_config"_s).isEmpty());
  panel->editor().toggleShowCode();
  EXPECT_TRUE(panel->codeText()->isVisibleTo(window.get()));
  EXPECT_EQ(panel->codeText()->text(), u"4829ab"_s);
  // Neither the code nor its factor reaches a log line of the app.
  for (const QString& line : log.lines()) {
    EXPECT_FALSE(line.contains(u"4829ab"_s)) << line.toStdString();
    EXPECT_FALSE(line.contains(u"encry_password_key"_s) && line.contains(u"=K"_s)) << line.toStdString();
  }
}

TEST_F(HomeFastcodeE2eTest, ARuleIsWrittenAndAppliedByTheService) {
  HomeFastcodeWidget* panel = openPanel();
  panel->openRuleMenu();
  QTest::mouseClick(panel->ruleItems().at(2), Qt::LeftButton);  // "One-time Code"
  const QList<QJsonArray> writes = callsOf(u"set_config"_s);
  ASSERT_FALSE(writes.isEmpty());
  EXPECT_EQ(writes.last(), (QJsonArray{u"Security"_s, u"host_id_freq"_s, u"2"_s}));
  EXPECT_EQ(callsOf(u"update_config"_s), QList<QJsonArray>{QJsonArray{1}});
  EXPECT_EQ(VNRpcclientMgr::share().getConfig(u"Security"_s, u"host_id_freq"_s, QString()), u"2"_s);
  EXPECT_EQ(services->toasts, QStringList{u"Set, code updates after each control"_s});
  EXPECT_EQ(services->tracks.last(), std::make_pair(u"首页_本机识别码_验证码更新频率"_s, u"单次验证码"_s));
  // Put back for the other cases.
  VNRpcclientMgr::share().setConfig(u"Security"_s, u"host_id_freq"_s, u"1"_s);
}

TEST_F(HomeFastcodeE2eTest, ACustomCodeIsCheckedOnTheBackEndAndHandedToTheServiceAsADigest) {
  HomeFastcodeWidget* panel = openPanel();
  // On the stand-in's weak list: the weak line, nothing handed to the service.
  const QString weakLine = u"This password is weak. Generate a random password with one click"_s;
  submitCustom(panel, u"abc123"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return weakLineShows(panel, weakLine); }));
  const QList<QJsonObject> checks = callsTo(kWeakPath);
  ASSERT_EQ(checks.size(), 1);
  EXPECT_EQ(checks[0].value(u"method"_s).toString(), u"POST"_s);
  EXPECT_EQ(bodyOf(checks[0]).keys(), QStringList{u"code_hash"_s});
  EXPECT_TRUE(panel->generateLink()->isVisibleTo(window.get()));
  EXPECT_TRUE(callsOf(u"refresh_identifycode"_s).isEmpty());

  // An error answer, scripted through the stand-in's control program, counts as weak too.
  QProcess ctl;
  ctl.start(QString::fromUtf8(VN_BACKEND_CTL_PATH),
            {u"--socket"_s, standin().controlSocket(),
             uR"({"cmd":"script","rule":{"path":"/fastcodes/hit-weak-code","status":500,"times":1}})"_s});
  ASSERT_TRUE(ctl.waitForFinished(10000));
  ASSERT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();
  submitCustom(panel, u"ab12"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return weakLineShows(panel, weakLine); }));
  EXPECT_EQ(callsTo(kWeakPath).size(), 2);
  EXPECT_TRUE(callsOf(u"refresh_identifycode"_s).isEmpty());
  EXPECT_EQ(fc::submitFailCount, 2);

  // The rule passed, the back end accepts: the service gets the code, its log only the digest.
  submitCustom(panel, u"ab12"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !callsOf(u"refresh_identifycode"_s).isEmpty(); }));
  EXPECT_EQ(callsOf(u"refresh_identifycode"_s), QList<QJsonArray>{QJsonArray{fastcodeDigest(u"ab12"_s)}});
  EXPECT_EQ(home->viCode, u"ab12"_s);
  EXPECT_FALSE(home->isEditVIcode);
  EXPECT_TRUE(panel->codeText()->isVisibleTo(window.get()));
  EXPECT_EQ(panel->codeText()->text(), u"ab12"_s);
  ASSERT_FALSE(services->toasts.isEmpty());
  EXPECT_EQ(services->toasts.last(), getLocalizations(panel).homeModifySuccessCanSetNeverChange());
  for (const QJsonObject& line : service->requests()) {
    EXPECT_FALSE(QJsonDocument(line).toJson().contains("ab12")) << "the service's log holds the code";
  }
}

TEST_F(HomeFastcodeE2eTest, UpdateCodeStoresARandomCodeWithoutAWeakCheck) {
  HomeFastcodeWidget* panel = openPanel();
  const qsizetype checks = callsTo(kWeakPath).size();
  panel->editor().chooseEditItem(ViCodeUpdateType::refresh);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !callsOf(u"refresh_identifycode"_s).isEmpty(); }));
  const QString code = home->viCode;
  EXPECT_EQ(code.size(), 6);
  EXPECT_NE(code, u"4829ab"_s);
  EXPECT_EQ(callsOf(u"refresh_identifycode"_s), QList<QJsonArray>{QJsonArray{fastcodeDigest(code)}});
  EXPECT_EQ(callsTo(kWeakPath).size(), checks);
  EXPECT_EQ(services->tracks.last(), std::make_pair(u"首页_本机识别码_验证码"_s, u"更新验证码"_s));
}

// "Switch to classic version" from the tips dialog of a feature this client lacks: the account
// is handed over through the service, the shell helper starts the classic client, this one quits.
TEST_F(HomeFastcodeE2eTest, TheClassicClientStartsOnTheShellHelperAndThisOneQuits) {
  const auto shellStarts = [] {
    return vn::service_e2e::readJsonLines(vn::service_e2e::runtimeDir() + u"/uishell-standin.jsonl"_s).size();
  };
  const qsizetype shellBefore = shellStarts();
  qputenv("VN_UI_SHELL_PROGRAM", QByteArray(VN_UI_SHELL_PATH));
  vn::plugins::shell_helper::install();
  SwitchVersion::resetForTest();
  SwitchVersionServices::reset();
  // The service writes and the shell start stay real; the account and the exit are this test's.
  SwitchVersionServices& hooks = SwitchVersionServices::hooks();
  QStringList steps;
  hooks.switchCloudDiskOff = []() -> QCoro::Task<> { co_return; };
  hooks.finalLoginAccountName = []() -> QCoro::Task<std::optional<QString>> { co_return u"alice"_s; };
  hooks.loginType = [] { return u"account"_s; };
  hooks.tokenMap = [] { return QMap<QString, QString>{{u"expire_time"_s, u"2592000"_s}}; };
  hooks.autoLogin = [] { return true; };
  hooks.hostsDir = [](const QString&) { return std::optional<QString>(); };
  hooks.exitApp = [&steps]() -> QCoro::Task<> {
    steps << u"exit"_s;
    co_return;
  };
  QList<SysFutureSupport::TipsDialog> shown;
  SysFutureSupport::setTipsPresenter([&](const SysFutureSupport::TipsDialog& tips) { shown << tips; });

  EXPECT_FALSE(SysFutureSupport::checkPlugin(PluginType::extendScreen));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].sureText, u"Switch to classic version"_s);
  EXPECT_TRUE(steps.isEmpty()) << "the check does not wait for the dialog";
  shown[0].onSure();
  EXPECT_TRUE(vn::test::waitUntil([&] { return steps.contains(u"exit"_s); }));
  EXPECT_TRUE(log.contains(u"[switch_version] [windowsSwitchVersion] ui shell started: true"_s));
  // The classic client's stand-in notes its start when it runs.
  EXPECT_TRUE(vn::test::waitUntil([&] { return shellStarts() == shellBefore + 1; }));
  QStringList handedOver;
  for (const QJsonArray& args : callsOf(u"set_config"_s)) handedOver << args.at(1).toString() + u'=' + args.at(2).toString();
  EXPECT_TRUE(handedOver.contains(u"last_account=alice"_s)) << handedOver.join(u", "_s).toStdString();
  EXPECT_TRUE(handedOver.contains(u"autologin=1"_s));

  SysFutureSupport::setTipsPresenter(nullptr);
  SwitchVersionServices::reset();
  SwitchVersion::resetForTest();
  vn::plugins::shell_helper::uninstall();
  qunsetenv("VN_UI_SHELL_PROGRAM");
}

}  // namespace
