// The domain-access section against the stand-in back end's configuration page in the real web
// view: switching on opens the dialog on the page with the signed-in token, the page's Save is
// stored and shown; the page refuses a token that is no account's and its Cancel is no result;
// a page of another origin reached from it hands back nothing, and the close icon on a page
// without the fields falls back after 200 ms.

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <memory>
#include <optional>

#include "../../../../webview/tests/web_engine_test_setup.h"
#include "app_localizations.h"
#include "backend_standin_process.h"
#include "checkbox/pexa_checkbox.h"
#include "config_rpc/service_config_port.h"
#include "domain_visit/domain_visit_web_dialog.h"
#include "domain_visit_widget.h"
#include "fake_service_config_port.h"
#include "icon/pexa_icon_fonts.h"
#include "install_settings.h"
#include "l10n.h"
#include "locale_settings_controller.h"
#include "localization_scope.h"
#include "pexa_ssl_cert.h"
#include "pexa_theme_mode.h"
#include "qstring_print.h"
#include "recording_logger.h"
#include "rire_dedodir_webview.h"
#include "router_test_support.h"
#include "safe_pieces_services.h"
#include "setup_cells.h"
#include "text/pexa_link.h"
#include "theme_config.h"
#include "vn_logger.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using web_engine_test::kPrepared;

constexpr int kVisitPageWaitMs = 60000;

class DomainVisitWebE2eTest : public router_test::RouterTest {
 protected:
  static void SetUpTestSuite() {
    _dir = std::make_unique<QTemporaryDir>();
    _standin = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), _dir->path(), QStringList{u"console=https"_s, u"partner=https"_s});
    // The web view's host hears only the pages of the installation's hosts: the console is this
    // stand-in's.
    QFile built(vn::platform::installSettingsPath());
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    QString settings = QString::fromUtf8(built.readAll());
    settings.replace(QRegularExpression(u"(\\[web_console\\][^\\[]*?\\nhost=)[^\\n]*"_s),
                     u"\\1"_s + _standin->authority(u"console"_s));
    QFile copy(_dir->filePath(u"install-settings.ini"_s));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(settings.toUtf8());
    copy.close();
    qputenv("VN_INSTALL_SETTINGS", copy.fileName().toUtf8());
  }
  static void TearDownTestSuite() {
    qunsetenv("VN_INSTALL_SETTINGS");
    _standin.reset();
    _dir.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(kPrepared);
    RouterTest::SetUp();
    PexaIconFonts::ensureLoaded();
    PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
    QFile ca(_standin->caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    PexaSslCert::setDeploymentRoots(ca.readAll());
    _standin->reset();
    _standin->clearLog();
    ASSERT_TRUE(_standin->command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"demo"_s}, {u"password"_s, u"pw"_s},
                                   {u"userid"_s, u"u-demo"_s}})
                    .value(u"ok"_s)
                    .toBool());
    token = _standin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"demo"_s}}).value(u"access_token"_s).toString();
    ASSERT_FALSE(token.isEmpty());
    port = std::make_shared<FakeServiceConfigPort>();
    installServiceConfigPort(port);
    VnLogger::setImpl(&log);
    SafePiecesServices& pieces = SafePiecesServices::current();
    pieces = SafePiecesServices::defaults();
    pieces.track = [](const QString&, const QString&, const QString&) {};
    pieces.toast = [this](const QString& message) { toasts << message; };
    DomainVisitModel::Sources& sources = DomainVisitModel::sources();
    sources.loginInfo = [] {
      VnrcLoginInfo info;
      info.remoteid = u"528371946"_s;
      return std::optional<VnrcLoginInfo>(info);
    };
    sources.accessToken = [this]() -> QCoro::Task<QString> {
      const QString current = token;
      co_return current;
    };
    sources.consoleHost = [] { return _standin->authority(u"console"_s); };
    delegate = makeDelegate({u"/root"_s});
    window->resize(900, 700);
    router_test::settle();
    QWidget* page = shown(delegate, *delegate->getPages().first());
    ASSERT_NE(page, nullptr);
    auto* column = new QVBoxLayout(page);
    section = new DomainVisitWidget(page);
    column->addWidget(section);
    column->addStretch(1);
    section->show();
    router_test::settle();
  }
  void TearDown() override {
    section = nullptr;
    RouterTest::TearDown();
    router_test::settle();
    DomainVisitModel::sources() = {};
    SafePiecesServices::current() = SafePiecesServices::defaults();
    installServiceConfigPort(nullptr);
    VnLogger::setImpl(nullptr);
    PexaSslCert::reset();
  }
  QList<QJsonObject> pageReports(const QString& report) const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : _standin->calls()) {
      const QJsonObject entry = call.contains(u"route"_s) ? call : call.value(u"entry"_s).toObject();
      if (entry.value(u"route"_s).toString() == u"domain_page"_s && entry.value(u"report"_s).toString() == report) {
        found << entry;
      }
    }
    return found;
  }
  void act(const QJsonObject& action) {
    QJsonObject command = action;
    command.insert(u"cmd"_s, u"domainPage.act"_s);
    ASSERT_TRUE(_standin->command(command).value(u"ok"_s).toBool());
  }
  DomainVisitWebDialogFrame* frame() const { return window->findChild<DomainVisitWebDialogFrame*>(); }
  void tapSwitch() { QTest::mouseClick(section->content()->checkBox()->checkbox(), Qt::LeftButton); }
  bool idle() const { return section != nullptr && !section->viewModel()->processing(); }
  void photograph(const QString& name) {
    if (QGuiApplication::platformName() != u"xcb"_s) return;
    // Until the page's blue Save button is drawn.
    QImage image;
    vn::test::waitUntil(
        [&] {
          // The loading cover lifts on the test's clock.
          clock->advance(100);
          image = window->grab().toImage();
          int blue = 0;
          for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
              const QRgb p = image.pixel(x, y);
              blue += (qAbs(qRed(p) - 0x37) < 20 && qAbs(qGreen(p) - 0x73) < 20 && qAbs(qBlue(p) - 0xF5) < 20) ? 1 : 0;
            }
          }
          return blue > 60;
        },
        15000);
    QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
    image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/SafeAccessScreenTest."_s + name + u".png"_s);
  }

  static inline std::unique_ptr<QTemporaryDir> _dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> _standin;
  std::unique_ptr<LocalizationScope> english = [] {
    LocaleSettingsController::instance();
    return std::make_unique<LocalizationScope>(vn::l10n::Locale(u"en"_s));
  }();
  vn::test::RecordingLogger log;
  std::shared_ptr<FakeServiceConfigPort> port;
  PexaRouterDelegate* delegate = nullptr;
  DomainVisitWidget* section = nullptr;
  QString token;
  QStringList toasts;
};

TEST_F(DomainVisitWebE2eTest, TheConfigurationPagesSaveIsStoredAndAPageOfAnotherOriginIsNot) {
  tapSwitch();
  ASSERT_TRUE(vn::test::waitUntil([&] { return frame() != nullptr; }, 5000)) << "no dialog";
  EXPECT_EQ(frame()->size(), QSize(522, 485));
  EXPECT_EQ(frame()->titleLabel()->text(), u"Domain Access"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !pageReports(u"loaded"_s).isEmpty(); }, kVisitPageWaitMs))
      << "the page did not load";
  const QJsonObject loaded = pageReports(u"loaded"_s).first();
  EXPECT_TRUE(loaded.value(u"token_ok"_s).toBool()) << "the page took the signed-in account's token";
  EXPECT_EQ(loaded.value(u"params"_s).toArray(), (QJsonArray{u"token"_s, u"remoteid"_s, u"lang"_s, u"theme"_s}));
  EXPECT_EQ(loaded.value(u"remoteid"_s).toString(), u"528371946"_s);
  EXPECT_EQ(loaded.value(u"theme"_s).toString(), u"light"_s);
  photograph(u"domainDialogOverThePageLight"_s);

  act({{u"action"_s, u"fill"_s}, {u"fields"_s, QJsonObject{{u"isopen"_s, u"1"_s}, {u"isbuy"_s, u"0"_s}, {u"domain"_s, u"d1.example.test"_s}}}});
  act({{u"action"_s, u"save"_s}});
  ASSERT_TRUE(vn::test::waitUntil([&] { return frame() == nullptr && idle(); }, kVisitPageWaitMs)) << "the dialog stayed";
  router_test::settle();
  EXPECT_EQ(port->get(u"Common"_s, u"openshareurl"_s), u"1"_s);
  EXPECT_EQ(port->get(u"Common"_s, u"buyshareurl"_s), u"0"_s);
  EXPECT_EQ(port->get(u"Common"_s, u"shareurl"_s), u"d1.example.test"_s);
  ASSERT_NE(section->content()->infoRow(), nullptr);
  EXPECT_EQ(section->content()->infoRow()->textLabel()->toolTip(), u"d1.example.test"_s);
  ASSERT_NE(section->content()->bindLink(), nullptr);

  // The bind link opens the page again; from there the user reaches a page of another origin,
  // which posts a result of its own: nothing is stored.
  // The router's open lock, on the test's clock, has long gone by the user's next tap.
  for (int step = 0; step < 120; ++step) {
    clock->advance(16);
    router_test::settle();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  PexaLink* bind = section->content()->bindLink()->link();
  ASSERT_TRUE(vn::test::waitUntil([&] { return bind->isVisible() && bind->width() > 0; }, 5000));
  // The link's own tap (its clicks are the rows' owner's tests): under this harness a synthesized
  // release after the closed page's web view lands outside the link's rectangle.
  ASSERT_TRUE(bind->options().onTap);
  bind->options().onTap();
  ASSERT_TRUE(vn::test::waitUntil([&] { return frame() != nullptr; }, 5000)) << "no second dialog";
  ASSERT_TRUE(vn::test::waitUntil([&] { return pageReports(u"loaded"_s).size() == 2; }, kVisitPageWaitMs))
      << "the page did not load again";
  act({{u"action"_s, u"other"_s}});
  ASSERT_TRUE(vn::test::waitUntil([&] { return !pageReports(u"other_posted"_s).isEmpty(); }, kVisitPageWaitMs))
      << "the partner page did not open";
  // The web view's host drops the partner page's message before the dialog's own check.
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return !log.matching(u"[webview_bridge] dropped kui-close from https://"_s).isEmpty(); }, 5000));
  EXPECT_NE(frame(), nullptr) << "the partner page's message closed the dialog";
  // The close icon there: the script finds no fields, its answer is dropped too, and the dialog
  // closes after 200 ms without a result; a second tap meanwhile is ignored.
  QTest::mouseClick(frame()->closeIcon(), Qt::LeftButton);
  QTest::mouseClick(frame()->closeIcon(), Qt::LeftButton);
  ASSERT_TRUE(vn::test::waitUntil([&] { return frame() == nullptr && idle(); }, 5000));
  EXPECT_EQ(log.matching(u"Already closing, ignored"_s).size(), 1);
  EXPECT_EQ(log.matching(u"Fallback pop after 200ms"_s).size(), 1);
  EXPECT_EQ(port->get(u"Common"_s, u"shareurl"_s), u"d1.example.test"_s);
  EXPECT_EQ(port->get(u"Common"_s, u"buyshareurl"_s), u"0"_s);

  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(token)) << line.toStdString();
  EXPECT_FALSE(log.matching(u"[showDomainConfig] Opening domain config dialog, url=https://"_s).isEmpty());
  EXPECT_FALSE(log.matching(u"#/?token=***&remoteid=528371946"_s).isEmpty());
}

TEST_F(DomainVisitWebE2eTest, ATokenThatIsNoAccountsIsRefusedAndCancelIsNoResult) {
  token = u"not-an-issued-token"_s;
  tapSwitch();
  ASSERT_TRUE(vn::test::waitUntil([&] { return !pageReports(u"loaded"_s).isEmpty(); }, kVisitPageWaitMs));
  EXPECT_FALSE(pageReports(u"loaded"_s).first().value(u"token_ok"_s).toBool());
  act({{u"action"_s, u"cancel"_s}});
  ASSERT_TRUE(vn::test::waitUntil([&] { return frame() == nullptr && idle(); }, kVisitPageWaitMs));
  EXPECT_FALSE(port->has(u"Common"_s, u"openshareurl"_s));
  EXPECT_FALSE(section->content()->checkBox()->options().value);
  EXPECT_FALSE(log.matching(u"Config dialog closed without changes"_s).isEmpty());
}

}  // namespace
