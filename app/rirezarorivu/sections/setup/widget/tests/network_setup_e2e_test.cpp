// The network page through its real widgets against the stand-in service (its main client loaded
// here), the app's preference store and real proxies: what a tested proxy writes to both stores
// and in which order, what a failed, cancelled or closed one leaves, the system proxy pick-up,
// the form's input rules, and the photographs of its states (also run under a virtual display by
// sections_setup_network_screen_tests).

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtGui/QGuiApplication>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <set>

#include "app_localizations.h"
#include "await_task.h"
#include "box_store.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "icon/pexa_icon_fonts.h"
#include "input/pexa_input.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "main_client_e2e.h"
#include "network_setup_widget.h"
#include "proxy_peers.h"
#include "routed_kit_test.h"
#include "secret_protector.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "switch/custom_brivell_switch.h"
#include "switch/pexa_switch.h"
#include "toast/base_toast.h"
#include "toast/toast_widget.h"
#include "vn_rpcclient_mgr.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;
using vn::test::awaitTask;

namespace {

// Works NetworkSetupWidget by clicks and typed text, then checks what arrived in the service and
// in the preference store. open() builds a new page from the stored state, fillHttp() fills the
// form, and tapAndSettle() presses the button and waits for the settled signal. serviceWrites()
// then lists the keys written since logMark, which are compared with this order both for saving
// and for disabling a proxy. The service runs for the whole suite, while folder, stores and page
// belong to one test.
const QStringList kServiceOrder = {u"base/auto_proxy"_s, u"Network/address"_s, u"Network/port"_s,
                                   u"Network/domain"_s,  u"Network/username"_s, u"Network/password"_s,
                                   u"Network/type"_s,    u"Network/open"_s};

class NetworkSetupE2eTest : public vn::kit::test::RoutedKitTest {
 protected:
  static void SetUpTestSuite() {
    // One service serves the whole suite, so its request list keeps growing from test to test.
    service = vn::service_e2e::startServiceWithMainClient();
    ASSERT_NE(service, nullptr);
  }
  static void TearDownTestSuite() { vn::service_e2e::stopServiceWithMainClient(service); }

  void SetUp() override {
    RoutedKitTest::SetUp();
    PexaIconFonts::ensureLoaded();
    ASSERT_TRUE(folder.isValid());
    const QString dir = folder.path();
    // The path is captured by value because the local variable ends with SetUp().
    StoreFolderProvider::set([dir] { return dir; });
    BoxStore::share().setBaseFolder(dir);
    SharedPreferencesUtils::setStoreEnabled(true);
    // The key that protects the stored password lives in the temporary folder too, so no key
    // outside it is touched.
    SecretProtector::setKeyFilePath(dir + u"/key/secret.key"_s);
    // Remembers how many requests came before this test; serviceWrites() starts counting here.
    logMark = service->requests().size();
    systemProxy = {};
  }
  void TearDown() override {
    // The page goes while its parent and the stores still exist. A test that deleted it already
    // has set the pointer to null, which delete accepts. The stores are closed and the queue
    // drained before the folder settings are reset.
    delete page;
    BaseToast::dismiss();
    awaitTask(BoxStore::share().closeAll());
    StoreIoQueue::share().waitForIdle();
    BoxStore::share().setBaseFolder({});
    StoreFolderProvider::set({});
    SecretProtector::setKeyFilePath({});
    RoutedKitTest::TearDown();
  }

  // Can be called again within a test, which stands for leaving the page and coming back: the old
  // page is deleted and the new one has to load everything from the stores.
  void open(QSize size = {760, 620}) {
    delete page;
    NetworkSetupWidget::Services services = NetworkSetupWidget::Services::defaults();
    // Only the system proxy lookup is replaced; the other services keep their defaults, so proxy
    // tests and writes are real. The member is read at the moment of the call.
    services.systemProxy = [this]() -> QCoro::Task<QMap<QString, QString>> {
      const QMap<QString, QString> answer = systemProxy;
      co_return answer;
    };
    // The bottom page outlives the pages opened in it and can hold one layout, so the layout is
    // made on the first open() and used again later.
    if (router->bottomPage()->layout() == nullptr) {
      auto* layout = new QVBoxLayout(router->bottomPage());
      layout->setContentsMargins(40, 32, 40, 32);
    }
    page = new NetworkSetupWidget(router->bottomPage(), services);
    router->bottomPage()->layout()->addWidget(page);
    page->show();
    // Shown without asking for activation: under a virtual display nothing becomes active.
    root()->resize(size);
    root()->show();
    router->resize(size);
    // Stored values arrive asynchronously; touching the form earlier could race with them.
    ASSERT_TRUE(vn::test::waitUntil([&] { return page->isLoaded(); }, 3000));
  }
  const AppLocalizations& texts() const { return getLocalizations(page); }

  // The text as one edit, as a paste brings it.
  static void type(PexaInput* input, const QString& text) {
    input->lineEdit()->clear();
    input->lineEdit()->insert(text);
  }
  void fillHttp(quint16 port, const QString& domain, const QString& user, const QString& password) {
    // The click flips the switch, so this needs a freshly opened page with the proxy off. On a
    // page that is already on, it would turn the form off.
    click(page->proxySwitch()->switchWidget());
    ASSERT_TRUE(page->switchOn());
    page->openTypeMenu();
    // Entry 1 of the menu is HTTP; entry 2, used further down, is SOCKS5.
    page->typeMenu()->actions().at(1)->trigger();
    ASSERT_EQ(page->proxyType(), ProxyType::HTTP);
    type(page->addressInput(), u"127.0.0.1"_s);
    type(page->portInput(), QString::number(port));
    type(page->domainInput(), domain);
    type(page->userNameInput(), user);
    type(page->passwordInput(), password);
  }
  // Taps the button and waits for the page to settle; how long that took.
  qint64 tapAndSettle() {
    bool settled = false;
    // Connected before the click, so a page that settles at once is not missed.
    const auto connection = QObject::connect(page, &NetworkSetupWidget::settled, [&] { settled = true; });
    passLock();
    QElapsedTimer clock;
    clock.start();
    click(page->button());
    // The function returns a value, so a fatal ASSERT cannot be used here.
    EXPECT_TRUE(vn::test::waitUntil([&] { return settled; }, 10000));
    // The handler writes to a local variable by reference and must be gone before the function
    // returns.
    QObject::disconnect(connection);
    return clock.elapsed();
  }

  // Keeps the set_config requests after logMark and joins their first two arguments, so a write of
  // "Network" and "port" becomes "Network/port". Other requests are passed over, and the written
  // values are checked through config().
  QStringList serviceWrites() const {
    QStringList writes;
    const QList<QJsonObject> lines = service->requests();
    for (qsizetype i = logMark; i < lines.size(); ++i) {
      if (lines[i].value("fn"_L1).toString() != u"set_config"_s) continue;
      const QJsonArray args = lines[i].value("args"_L1).toArray();
      writes << args.at(0).toString() + u'/' + args.at(1).toString();
    }
    return writes;
  }
  // Asks the service itself and not the page. A reply without a text value gives an empty string.
  QString config(const QString& section, const QString& key) {
    return service->command({{u"cmd"_s, u"config"_s}, {u"section"_s, section}, {u"key"_s, key}})
        .value("value"_L1)
        .toString();
  }
  static QString preference(const QString& key) {
    return awaitTask(SharedPreferencesUtils::getData(key, u"<none>"_s)).toString();
  }

  void photograph(const QString& name) {
    // The switch's slide runs on the test clock.
    advance(400);
    QTest::qWait(50);
    const QImage image = root()->grab().toImage();
    // The platform is part of the file name, so a run under xcb does not overwrite the pictures of
    // a run on another platform.
    const QString suite =
        QGuiApplication::platformName() == u"xcb"_s ? u"NetworkSetupScreenTest."_s : u"NetworkSetupPageTest."_s;
    QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
    image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/"_s + suite + name + u".png"_s);
    std::set<QRgb> colours;
    // Every second pixel both ways is enough to tell a drawn page from a blank one.
    for (int y = 0; y < image.height(); y += 2) {
      for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 8u) << name.toStdString() << " looks blank";
  }

  static inline ServiceRun* service = nullptr;
  QTemporaryDir folder;
  NetworkSetupWidget* page = nullptr;
  // What the replaced lookup answers; empty means that the system has no proxy.
  QMap<QString, QString> systemProxy;
  qsizetype logMark = 0;
};

TEST_F(NetworkSetupE2eTest, ATestedHttpProxyIsStoredInOrderProtectedAndReopensReadOnly) {
  // The proxy asks for a user and password, so the test connection succeeds only if the page
  // really sends them.
  vn::test::peers::TinyproxyPeer proxy("u", "p");
  ASSERT_TRUE(proxy.start());
  open();
  EXPECT_FALSE(page->form()->isVisible());
  fillHttp(proxy.port(), QString(), u"u"_s, u"p"_s);
  EXPECT_TRUE(page->buttonEnabled());
  const qint64 took = tapAndSettle();
  // A local proxy answers quickly, yet the page takes at least half a second to settle.
  EXPECT_GE(took, 500);
  EXPECT_TRUE(page->isApplied());

  // Comparing the whole list catches a missing, doubled or misplaced write. Network/open comes
  // last, after the values it switches on.
  EXPECT_EQ(serviceWrites(), kServiceOrder);
  EXPECT_EQ(config(u"base"_s, u"auto_proxy"_s), u"0"_s);
  EXPECT_EQ(config(u"Network"_s, u"address"_s), u"127.0.0.1"_s);
  EXPECT_EQ(config(u"Network"_s, u"port"_s), QString::number(proxy.port()));
  EXPECT_EQ(config(u"Network"_s, u"domain"_s), QString());
  EXPECT_EQ(config(u"Network"_s, u"username"_s), u"u"_s);
  EXPECT_EQ(config(u"Network"_s, u"password"_s), u"p"_s);
  EXPECT_EQ(config(u"Network"_s, u"type"_s), u"1"_s);
  EXPECT_EQ(config(u"Network"_s, u"open"_s), u"1"_s);
  EXPECT_EQ(preference(u"proxy_open"_s), u"1"_s);
  EXPECT_EQ(preference(u"proxy_auto"_s), u"0"_s);
  EXPECT_EQ(preference(u"proxy_type"_s), u"1"_s);
  EXPECT_EQ(preference(u"proxy_username"_s), u"u"_s);
  // The service got the plain password above, while the preference store has to hold a protected
  // form that SecretProtector can turn back into "p".
  const QString stored = preference(u"proxy_password"_s);
  EXPECT_NE(stored, u"p"_s);
  EXPECT_EQ(SecretProtector::readable(stored), u"p"_s);

  // The notice comes as a route of its own above the page, and has to be closed before the page
  // can be used again.
  ASSERT_TRUE(vn::test::waitUntil([&] { return router->names().contains(u"/networkSettingChanged"_s); }, 2000));
  auto* dialog = router->topWidget()->findChild<PexaAlertDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->options().title, texts().netWorkSetting());
  EXPECT_EQ(dialog->options().content, texts().netWorkSetting_desc());
  dialog->options().sureCallback();
  ASSERT_TRUE(vn::test::waitUntil([&] { return !router->names().contains(u"/networkSettingChanged"_s); }, 2000));

  // Opened again: applied, read-only, the password decrypted, the button closes the proxy.
  open();
  EXPECT_TRUE(page->isApplied());
  EXPECT_TRUE(page->form()->isVisible());
  EXPECT_EQ(page->proxyType(), ProxyType::HTTP);
  EXPECT_EQ(page->passwordInput()->text(), u"p"_s);
  EXPECT_FALSE(page->addressInput()->options().enabled);
  EXPECT_TRUE(page->startedBadge()->isVisible());
  EXPECT_EQ(page->button()->options().text, texts().netWorkSetting_close());
  // While a proxy is applied neither the switch nor the type menu reacts; it has to be disabled
  // with the button first.
  EXPECT_FALSE(page->proxySwitch()->options().canToggle);
  page->openTypeMenu();
  EXPECT_FALSE(page->typeMenu()->isVisible());

  // Disable Proxy: open and auto "0", the rest empty, no test.
  logMark = service->requests().size();
  tapAndSettle();
  // Disabling writes the same eight keys in the same order, only with other values.
  EXPECT_EQ(serviceWrites(), kServiceOrder);
  EXPECT_EQ(config(u"Network"_s, u"open"_s), u"0"_s);
  EXPECT_EQ(config(u"base"_s, u"auto_proxy"_s), u"0"_s);
  for (const QString& key : {u"address"_s, u"port"_s, u"domain"_s, u"username"_s, u"password"_s, u"type"_s}) {
    EXPECT_EQ(config(u"Network"_s, key), QString()) << key.toStdString();
  }
  EXPECT_EQ(preference(u"proxy_open"_s), u"0"_s);
  // The protected password is overwritten with empty text, not left behind.
  EXPECT_EQ(preference(u"proxy_password"_s), QString());
  EXPECT_FALSE(page->isApplied());
  EXPECT_FALSE(page->switchOn());
  EXPECT_FALSE(page->form()->isVisible());
}

TEST_F(NetworkSetupE2eTest, FailedTestsStoreNothingAndShowTheErrorToast) {
  vn::test::peers::TinyproxyPeer proxy("u", "p");
  ASSERT_TRUE(proxy.start());
  // Listens but never accepts. The system still completes the connection, so the page sees an open
  // proxy that does not answer and has to give up by itself.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  quint16 refused = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    // The system picked a free port, and the probe closes at the end of this block, so connections
    // to that port are refused.
    refused = probe.serverPort();
  }
  struct Case {
    const char* name;
    quint16 port;
    const char* password;
    // Text for a port that quint16 cannot hold: 65536 is one above its maximum of 65535. With
    // nullptr the number in port is typed.
    const char* portText;
  };
  for (const Case& row : {Case{"wrong password (407)", proxy.port(), "nope", nullptr},
                          Case{"refused port", refused, "p", nullptr}, Case{"silent listener", silent.serverPort(), "p", nullptr},
                          Case{"port 65536", 0, "p", "65536"}}) {
    SCOPED_TRACE(row.name);
    logMark = service->requests().size();
    open();
    fillHttp(row.port, QString(), u"u"_s, QString::fromLatin1(row.password));
    if (row.portText != nullptr) type(page->portInput(), QString::fromLatin1(row.portText));
    // The field accepts 65536 because it has five digits, so the range is refused only after the
    // button is pressed.
    EXPECT_EQ(page->portInput()->text(), row.portText != nullptr ? QString::fromLatin1(row.portText) : QString::number(row.port));
    const qint64 took = tapAndSettle();
    EXPECT_GE(took, 500);
    // The silent listener sets the need for this limit; it must not keep the page waiting without
    // end.
    EXPECT_LT(took, 6000);
    EXPECT_FALSE(page->isApplied());
    EXPECT_FALSE(page->isTesting());
    EXPECT_TRUE(page->addressInput()->options().enabled);
    EXPECT_TRUE(serviceWrites().isEmpty());
    // Not even "0" is written: the key is still missing after a failed test.
    EXPECT_EQ(preference(u"proxy_open"_s), u"<none>"_s);
    ASSERT_TRUE(BaseToast::isShowing());
    // The progress of a test is shown in a toast as well, so the failure toast is told apart by
    // its object name.
    EXPECT_NE(BaseToast::toastWidget()->findChild<QWidget*>(u"networkProxyFailedToast"_s), nullptr);
  }
}

TEST_F(NetworkSetupE2eTest, ClosingThePageDuringATestStoresNothingAndTakesTheToastDown) {
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  open();
  fillHttp(silent.serverPort(), QString(), u"u"_s, u"p"_s);
  // A plain click, because tapAndSettle() would wait for the end and the page has to be caught in
  // the middle of the test.
  click(page->button());
  ASSERT_TRUE(page->isTesting());
  EXPECT_EQ(page->button()->options().text, texts().netWorkSetting_saving());
  EXPECT_FALSE(page->buttonEnabled());
  EXPECT_FALSE(page->addressInput()->options().enabled);
  EXPECT_TRUE(BaseToast::isShowing());
  QTest::qWait(100);
  delete page;
  // TearDown() deletes the page too, so the pointer must not keep the old address.
  page = nullptr;
  EXPECT_FALSE(BaseToast::isShowing());
  // Leaves time for anything still pending from the test to run, so a late write would show up
  // below.
  QTest::qWait(700);
  EXPECT_TRUE(serviceWrites().isEmpty());
  EXPECT_EQ(preference(u"proxy_open"_s), u"<none>"_s);
}

TEST_F(NetworkSetupE2eTest, AutoDetectTakesTheSystemProxyAndTheFieldsKeepTheirRules) {
  EXPECT_EQ(NetworkSetupWidget::systemProxyHost(u"a=10.0.0.1:3128;b=10.0.0.1:3129"_s), u"10.0.0.1"_s);
  EXPECT_EQ(NetworkSetupWidget::systemProxyPort(u"a=10.0.0.1:3128;b=10.0.0.1:3129"_s), u"3128"_s);
  EXPECT_EQ(NetworkSetupWidget::systemProxyHost(u"proxy.lan"_s), u"proxy.lan"_s);

  // No system proxy: the toast, nothing stored.
  open();
  click(page->proxySwitch()->switchWidget());
  // Switching on starts with auto detection, which hides the address field and enables the button
  // with nothing typed.
  EXPECT_EQ(page->proxyType(), ProxyType::autoDetect);
  EXPECT_FALSE(page->addressInput()->isVisible());
  EXPECT_TRUE(page->buttonEnabled());
  click(page->button());
  ASSERT_TRUE(vn::test::waitUntil([] { return BaseToast::isShowing(); }, 2000));
  EXPECT_FALSE(page->isTesting());
  EXPECT_TRUE(serviceWrites().isEmpty());

  // The system proxy is a real tinyproxy; the auto kind stores its host and port.
  vn::test::peers::TinyproxyPeer proxy;
  ASSERT_TRUE(proxy.start());
  // The second entry points to port 1, so a page that took the wrong entry would not reach the
  // proxy.
  const QString entry = u"a=127.0.0.1:"_s + QString::number(proxy.port()) + u";b=127.0.0.1:1"_s;
  systemProxy = {{u"ip"_s, entry}, {u"port"_s, entry}};
  open();
  click(page->proxySwitch()->switchWidget());
  // The lookup runs asynchronously; the button is pressed only when its result is there.
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->systemPort().has_value(); }, 2000));
  EXPECT_EQ(*page->systemHost(), u"127.0.0.1"_s);
  tapAndSettle();
  EXPECT_TRUE(page->isApplied());
  EXPECT_EQ(config(u"base"_s, u"auto_proxy"_s), u"1"_s);
  EXPECT_EQ(config(u"Network"_s, u"address"_s), u"127.0.0.1"_s);
  EXPECT_EQ(config(u"Network"_s, u"port"_s), QString::number(proxy.port()));
  // The detected proxy is stored with the same type value as one entered by hand as HTTP; only
  // auto_proxy tells them apart.
  EXPECT_EQ(config(u"Network"_s, u"type"_s), u"1"_s);
  EXPECT_EQ(preference(u"proxy_auto"_s), u"1"_s);

  // Input rules on a fresh form.
  awaitTask(SharedPreferencesUtils::setData(u"proxy_open"_s, u"0"_s));
  open();
  click(page->proxySwitch()->switchWidget());
  page->openTypeMenu();
  page->typeMenu()->actions().at(2)->trigger();
  EXPECT_EQ(page->proxyType(), ProxyType::SOCKS5);
  // An address edit with a space or a letter outside ASCII is refused as a whole; "a b" does not
  // become "ab".
  type(page->addressInput(), u"a b"_s);
  EXPECT_EQ(page->addressInput()->text(), QString());
  type(page->addressInput(), u"\u00e4"_s);
  EXPECT_EQ(page->addressInput()->text(), QString());
  type(page->addressInput(), u"proxy.lan"_s);
  EXPECT_EQ(page->addressInput()->text(), u"proxy.lan"_s);
  // An address alone is not enough for the button. It needs the port too, but neither user nor
  // password.
  EXPECT_FALSE(page->buttonEnabled());
  // The port field filters instead: "1x2" keeps its digits as "12", and "12345678" is cut to five
  // digits.
  type(page->portInput(), u"1x2"_s);
  EXPECT_EQ(page->portInput()->text(), u"12"_s);
  type(page->portInput(), u"12345678"_s);
  EXPECT_EQ(page->portInput()->text(), u"12345"_s);
  EXPECT_TRUE(page->buttonEnabled());
  type(page->userNameInput(), u"u"_s);
  type(page->passwordInput(), u"p@\"`"_s);
  EXPECT_EQ(page->passwordInput()->text(), u"p@\"`"_s);
  // Choosing another type empties user and password but keeps the address.
  page->openTypeMenu();
  page->typeMenu()->actions().at(0)->trigger();
  EXPECT_EQ(page->userNameInput()->text(), QString());
  EXPECT_EQ(page->passwordInput()->text(), QString());
  EXPECT_EQ(page->addressInput()->text(), u"proxy.lan"_s);
}

// The page off, editing HTTP, testing, applied and the error toast, in both looks.
TEST_F(NetworkSetupE2eTest, PhotographsOfThePageStates) {
  vn::test::peers::TinyproxyPeer proxy;
  ASSERT_TRUE(proxy.start());
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  for (const PexaThemeMode mode : {PexaThemeMode::light, PexaThemeMode::dark}) {
    const QString look = mode == PexaThemeMode::light ? u"Light"_s : u"Dark"_s;
    SCOPED_TRACE(look.toStdString());
    setMode(mode);
    awaitTask(SharedPreferencesUtils::setData(u"proxy_open"_s, u"0"_s));
    open();
    photograph(u"off"_s + look);
    fillHttp(silent.serverPort(), u"D"_s, u"u"_s, u"p"_s);
    photograph(u"editingHttp"_s + look);
    // The steps of tapAndSettle() are spelled out here because a picture is needed between the
    // click and the end. The silent listener keeps the page testing while it is taken.
    bool settled = false;
    const auto connection = QObject::connect(page, &NetworkSetupWidget::settled, [&] { settled = true; });
    passLock();
    click(page->button());
    photograph(u"testing"_s + look);
    ASSERT_TRUE(vn::test::waitUntil([&] { return settled; }, 10000));
    QObject::disconnect(connection);
    photograph(u"errorToast"_s + look);
    BaseToast::dismiss();
    // A failed test leaves the form editable, so only the port has to change before the next
    // attempt.
    type(page->portInput(), QString::number(proxy.port()));
    tapAndSettle();
    ASSERT_TRUE(page->isApplied());
    ASSERT_TRUE(vn::test::waitUntil([&] { return router->names().contains(u"/networkSettingChanged"_s); }, 2000));
    router->topWidget()->findChild<PexaAlertDialog*>()->options().sureCallback();
    ASSERT_TRUE(vn::test::waitUntil([&] { return !router->names().contains(u"/networkSettingChanged"_s); }, 2000));
    photograph(u"applied"_s + look);
    // The page is applied now, so this tap disables the proxy again and brings up the same notice.
    tapAndSettle();
    router->topWidget()->findChild<PexaAlertDialog*>()->options().sureCallback();
    ASSERT_TRUE(vn::test::waitUntil([&] { return !router->names().contains(u"/networkSettingChanged"_s); }, 2000));
  }
  // The dark look would otherwise stay set at the end of the loop.
  setMode(PexaThemeMode::light);
}

// Right after a start the service's link may not be up yet: the values it refuses are not
// reported as saved, and neither store changes. The main client stays down afterwards (it is not
// started twice in one process), so this case comes last.
TEST_F(NetworkSetupE2eTest, ValuesTheServiceRefusesAreNotReportedAsSaved) {
  vn::test::peers::TinyproxyPeer proxy;
  ASSERT_TRUE(proxy.start());
  open();
  fillHttp(proxy.port(), QString(), QString(), QString());
  // First a save that works, so both stores hold values that a refused change could damage.
  tapAndSettle();
  ASSERT_TRUE(page->isApplied());
  ASSERT_TRUE(vn::test::waitUntil([&] { return router->names().contains(u"/networkSettingChanged"_s); }, 2000));
  router->topWidget()->findChild<PexaAlertDialog*>()->options().sureCallback();
  ASSERT_TRUE(vn::test::waitUntil([&] { return !router->names().contains(u"/networkSettingChanged"_s); }, 2000));

  // The link down: "Disable Proxy" stores nothing, says so, and leaves the form applied.
  VNRpcclientMgr& mgr = VNRpcclientMgr::share();
  // Takes the client down and sets it up again without a connection, so the page still has a
  // client to call but its writes are refused.
  mgr.uninit();
  mgr.unInitRpcClient();
  mgr.init(true);
  ASSERT_FALSE(mgr.isConnect());
  logMark = service->requests().size();
  // The page signals settled after a refused save too, so the same helper works.
  tapAndSettle();
  EXPECT_TRUE(page->isApplied());
  EXPECT_FALSE(router->names().contains(u"/networkSettingChanged"_s));
  const ToastWidget* toast = BaseToast::toastWidget();
  ASSERT_TRUE(toast != nullptr && toast->text() != nullptr);
  EXPECT_EQ(toast->text()->options().text, texts().saveFailed());
  // The preferences still describe the applied proxy, which matches what the service holds: its
  // Network/open is "1" as well.
  EXPECT_EQ(preference(u"proxy_open"_s), u"1"_s);
  EXPECT_EQ(preference(u"proxy_address"_s), u"127.0.0.1"_s);

  EXPECT_EQ(serviceWrites(), QStringList());
  EXPECT_EQ(config(u"Network"_s, u"open"_s), u"1"_s);
}

}  // namespace
