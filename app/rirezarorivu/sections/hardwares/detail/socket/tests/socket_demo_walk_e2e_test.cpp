// The demo account's study socket walked on the demo stack's back end and data: the account's
// hosts and devices loaded as the app loads them, the side panel of "书房插座 Study socket" with its
// tabs and bound host, the bound-host page and unbinding, then binding the study PC again with the
// guide that follows.

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtTest/QTest>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>

#include <gtest/gtest.h>

#include <memory>

#include "await_task.h"
#include "backend_standin_process.h"
#include "base_option.h"
#include "bind_device_list_widget.h"
#include "button/list_item_button.h"
#include "checkbox/pexa_checkbox.h"
#include "detail_bars.h"
#include "hardware_detail_view_model.h"
#include "plug_outlet_countdown_panel.h"
#include "time_list_widget.h"
#include "timing_list.h"
#include "timing_model.h"
#include "hardware_ops.h"
#include "hardware_record_updates.h"
#include "host_test_support.h"
#include "http_connection_client.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "shutdown_guide_widget.h"
#include "socket_detail_widget.h"
#include "theme_utils.h"
#include "switch/pexa_switch.h"
#include "toast/base_toast.h"
#include "tooltip/pexa_smart_tooltip_text.h"
#include "unbind_device_list_widget.h"
#include "vn_hardware_mgr.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_host_view_model_extension.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "wait_until.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
using vn::test::waitUntil;

namespace {

// Runs a seeded back end over HTTPS in a process of its own and drives the study socket's detail
// page against it with a token issued for the demo account. The process is started once for the
// suite, while the HTTP setup, view model, window and page belong to each test, so changes made on
// the back end by one test can outlast it. A test first loads hosts and devices into the shared
// managers, then selects the socket, builds the page and waits for its first load. Results are
// read from the widgets, the view model and the back end's recorded calls. The first test counts
// calls under /smart-plug, the second the countdown calls under /plug.
constexpr auto kStudySocket = "H4B2A0007001";
constexpr auto kStudyPc = "100000018";

class SocketDemoWalkTest : public ::testing::Test {
 protected:
  // The secrets file has to be complete before the process starts, since the process is handed its
  // path. It is therefore written and closed first, and the backend directory sits beside it in
  // the same temporary directory.
  static void SetUpTestSuite() {
    dir = std::make_unique<QTemporaryDir>();
    QFile secrets(dir->filePath(u"secrets.json"_s));
    ASSERT_TRUE(secrets.open(QIODevice::WriteOnly));
    secrets.write(R"({"accounts": {"demo": {"password": "pw-demo-walk"}, "lin": {"password": "pw-lin"}}})");
    secrets.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    secrets.close();
    // The api service is started with https, which is why SetUp has to install the process's own
    // CA certificate before a request can succeed.
    standin = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir->filePath(u"backend"_s), QStringList{u"api=https"_s},
        QStringList{u"--seed"_s, QString::fromUtf8(VN_DEMO_SEED), u"--secrets"_s, secrets.fileName()});
  }
  // The process goes first because it works inside the directory, which is removed when dir is
  // destroyed.
  static void TearDownTestSuite() {
    standin.reset();
    dir.reset();
  }
  void SetUp() override {
    // The token comes from a command to the process, so no login page or password is involved. An
    // empty one stops the test here instead of failing later in every load.
    const QJsonObject issued = standin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"demo"_s}});
    ASSERT_FALSE(issued.value(u"access_token"_s).toString().isEmpty());
    QFile ca(standin->caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Replaces the default CA list with the process's own, so the TLS check stays on and accepts
    // its certificate.
    tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
    const auto client = std::make_shared<HttpConnectionClient>(tls);
    BaseOption option;
    // The factory hands out the one client made above, which carries the TLS settings; the
    // lambda's copy of the shared pointer keeps it alive.
    option.connectionClientFactory = [client] { return client; };
    option.defaultHeaders.insert(u"Authorization"_s, QString(u"Bearer "_s + issued.value(u"access_token"_s).toString()));
    // Token header and client have to be in place before the first load. The option is moved from
    // and must not be used after this line.
    VNHttp::share().initBaseOption(std::move(option));
    // Both API hosts point at the same service, so requests of either kind reach the process.
    VNHttpConfig::setBaseUrl(HostType::stdApi, standin->authority(u"api"_s));
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin->authority(u"api"_s));
    // No login runs, so the app-side user id is set by hand to go with the issued token.
    account.source->userId = u"300001"_s;
    new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                  &brightness);
    root.resize(296, 800);
    HardwareDetailViewModel::Services services = HardwareDetailViewModel::defaultServices();
    services.attachOutletStatus = [](const auto&) {};
    services.attachSensor = [](const auto&) {};
    // Unlike the view model, the page isn't made here: it needs a device record, and each test
    // loads the devices itself.
    detail = std::make_unique<HardwareDetailViewModel>(VNHardwareMgr::share(), services);
  }
  void TearDown() override {
    // An empty function removes the offset source the timing test sets. It is global, so it would
    // otherwise carry over into later tests.
    PlugTimingTimeUtils::setRawOffsetSourceForTesting({});
    // The page is deleted before the view model its options point to. The managers and base URLs
    // are shared by the whole program, so hosts and URLs are reset afterwards.
    delete page;
    detail.reset();
    BaseToast::dismiss();
    VNHostMgr::share().clearData();
    VNHttpConfig::resetHosts();
  }
  // Looks a device up by serial number in the manager's current list. A list that was never loaded
  // counts as empty, so the result is null in that case as well as for an unknown number. Called
  // after a reload, it searches the newly loaded list.
  static std::shared_ptr<WakeupDeviceItem> deviceOf(const QString& sn) {
    for (const auto& item : VNHardwareMgr::share().wakeupDevices.value_or(QList<std::shared_ptr<WakeupDeviceItem>>())) {
      if (item->sn == sn) return item;
    }
    return nullptr;
  }
  // Matches the path alone; the query is a separate field of the recorded call.
  QList<QJsonObject> callsTo(const QString& path) const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : standin->calls()) {
      if (call.value(u"path"_s).toString() == path) found << call;
    }
    return found;
  }
  // Gathers the texts of the tooltip labels at any depth below the widget. A null widget gives an
  // empty list, so the subtitle can be passed without a check.
  static QStringList textsIn(const QWidget* widget) {
    QStringList texts;
    if (!widget) return texts;
    for (auto* text : widget->findChildren<PexaSmartTooltipText*>()) texts << text->options().text;
    return texts;
  }
  // Picks the first instance visible relative to the page, which keeps a hidden sub-page of the
  // same type from being returned.
  template <typename T>
  T* shown() const {
    for (T* widget : page->findChildren<T*>()) {
      if (widget->isVisibleTo(page)) return widget;
    }
    return nullptr;
  }

  // The demo's hosts and devices loaded as the app loads them, and the study socket's side panel.
  std::shared_ptr<WakeupDeviceItem> openStudySocket() {
    awaitTask(VNHostMgr::share().loadRemoteList(0));
    // The helper returns a value, so it can't use the ASSERT macros, which return void. A failed
    // load, a missing socket and a first load that never comes each give null, and the caller
    // checks once.
    if (!awaitTask(VNHardwareMgr::share().loadWakeupDevices())) return nullptr;
    const std::shared_ptr<WakeupDeviceItem> socket = deviceOf(QString::fromLatin1(kStudySocket));
    if (!socket) return nullptr;
    detail->setSelectedHardware(socket);
    SocketDetailWidget::Options options;
    options.device = socket;
    options.detail = detail.get();
    options.onBack = [] {};
    options.onFirstLoad = [this] { ++firstLoads; };
    page = new SocketDetailWidget(options, &root);
    page->setGeometry(0, 0, 296, 800);
    root.show();
    if (!waitUntil([this] { return firstLoads == 1; })) return nullptr;
    return socket;
  }
  // The plug operations share the one path /plug and differ by the _api query parameter, so they
  // are told apart here by the parsed query.
  QList<QUrlQuery> plugCalls(const QString& api) const {
    QList<QUrlQuery> found;
    for (const QJsonObject& call : callsTo(u"/plug"_s)) {
      const QUrlQuery query(call.value(u"query"_s).toString());
      if (query.queryItemValue(u"_api"_s) == api) found << query;
    }
    return found;
  }

  static inline std::unique_ptr<QTemporaryDir> dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> standin;
  host_test::AccountScope account;
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  QWidget root;
  std::unique_ptr<HardwareDetailViewModel> detail;
  // Becomes null when the page is destroyed, so TearDown's delete does nothing in a test that
  // stopped before creating it.
  QPointer<SocketDetailWidget> page;
  int firstLoads = 0;
};

TEST_F(SocketDemoWalkTest, TheStudySocketsPanelUnbindingAndBindingAgainWithTheGuide) {
  awaitTask(VNHostMgr::share().loadRemoteList(0));
  // Without hosts the later comparison of offered hosts with known ones would mean nothing, so
  // this stops the test early.
  ASSERT_FALSE(VNHostMgr::share().remoteHosts().isEmpty()) << "the demo account's hosts";
  ASSERT_TRUE(awaitTask(VNHardwareMgr::share().loadWakeupDevices()));
  const std::shared_ptr<WakeupDeviceItem> socket = deviceOf(QString::fromLatin1(kStudySocket));
  ASSERT_TRUE(socket);
  EXPECT_EQ(socket->name, u"书房插座 Study socket"_s);

  // The side panel: the tabs and the bound host in the subtitle.
  detail->setSelectedHardware(socket);
  SocketDetailWidget::Options options;
  options.device = socket;
  options.detail = detail.get();
  options.onBack = [] {};
  options.onFirstLoad = [this] { ++firstLoads; };
  page = new SocketDetailWidget(options, &root);
  page->setGeometry(0, 0, 296, 800);
  root.show();
  ASSERT_TRUE(waitUntil([this] { return firstLoads == 1; }));
  ASSERT_TRUE(page->isOnline());
  const QStringList tabs = SocketDetailWidget::landscapeTabTitles(*socket, true, getLocalizations(page));
  // Three tabs are the least expected. A metering model can have more, so the names are compared
  // for the first three alone.
  ASSERT_GE(tabs.size(), 3);
  EXPECT_EQ(tabs.mid(0, 3), (QStringList{u"Details"_s, u"Countdown"_s, u"Timer"_s}));
  // Holding the pointer keeps the host's name at hand after unbinding, when the view model no
  // longer has a bound host.
  const std::shared_ptr<VNHost> studyPc = detail->bindedHost();
  ASSERT_TRUE(studyPc);
  EXPECT_EQ(studyPc->remoteId(), QString::fromLatin1(kStudyPc));
  EXPECT_TRUE(textsIn(page->navSubtitle()).contains(u"Bound："_s + studyPc->name()))
      << textsIn(page->navSubtitle()).join(u'|').toStdString();

  // The bound entry: the bound-host page with the demo's 60 s delay, then unbinding.
  page->_onTapBind();
  ASSERT_EQ(page->shownStackPage(), SocketStackPageType::unbindDevice);
  UnBindDeviceListWidget* unbind = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (unbind = shown<UnBindDeviceListWidget>()) != nullptr; }));
  ASSERT_TRUE(unbind->host());
  EXPECT_EQ(unbind->host()->remoteId(), QString::fromLatin1(kStudyPc));
  // The delay is kept in seconds and shown in minutes: 60 becomes 1min.
  EXPECT_EQ(unbind->timingOffRow()->value(), u"1min"_s);
  awaitTask(unbind->confirmUnbind(nullptr));
  ASSERT_EQ(callsTo(u"/smart-plug/unbind"_s).size(), 1);
  EXPECT_EQ(detail->bindedHost(), nullptr);
  const auto& map = VNHardwareMgr::share().remoteIdDevices;
  // A map that isn't there passes as well, since it holds no entry for the host either.
  EXPECT_FALSE(map && map->contains(QString::fromLatin1(kStudyPc))) << "the study PC's power-on entry goes";
  // The subtitle is read after the sub-page has left. It is searched for the name alone, so the
  // test doesn't depend on the wording shown for an unbound socket.
  ASSERT_TRUE(waitUntil([&] { return !page->shownStackPage().has_value(); }));
  EXPECT_FALSE(textsIn(page->navSubtitle()).join(u' ').contains(studyPc->name())) << "the subtitle follows";

  // Binding it again: only Windows and Linux hosts with a remote id are offered.
  page->_onTapBind();
  // The same entry now opens the other page, because unbinding cleared the bound host.
  ASSERT_EQ(page->shownStackPage(), SocketStackPageType::bindDevice);
  BindDeviceListWidget* bind = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (bind = shown<BindDeviceListWidget>()) && bind->list(); }));
  std::shared_ptr<VNHost> again;
  // Checks every offered host and, on the way, picks out the study PC for the bind below; it stays
  // null if it isn't offered.
  for (const auto& host : bind->shownHosts()) {
    EXPECT_TRUE(VNHostViewModelExtension::isSystemType(*host, SystemType::windows) ||
                VNHostViewModelExtension::isSystemType(*host, SystemType::linux))
        << host->name().toStdString();
    EXPECT_FALSE(host->remoteId().isEmpty());
    if (host->remoteId() == QString::fromLatin1(kStudyPc)) again = host;
  }
  ASSERT_TRUE(again) << "the study PC is offered";
  // Strictly fewer: the demo account has at least one host that the filter must leave out.
  EXPECT_LT(bind->shownHosts().size(), VNHostMgr::share().remoteHosts().size()) << "some hosts are not offered";
  awaitTask(bind->confirmBind(again, nullptr));
  EXPECT_EQ(callsTo(u"/smart-plug/bind"_s).size(), 1);
  // Unbinding left the outlet's delay in place, so binding again sends none. A socket without a
  // delay would get one at this point.
  EXPECT_TRUE(callsTo(u"/smart-plug/set-delay"_s).isEmpty()) << "the outlet keeps its 60 s";

  // The bound-host page follows with the guide; completing it leaves both.
  ASSERT_EQ(page->shownStackPage(), SocketStackPageType::unbindDevice);
  // The earlier pointer belonged to the page that closed after unbinding, so the widget is looked
  // up again on each try. Its guide opens a little later than the page itself, hence the wait for
  // both.
  ASSERT_TRUE(waitUntil([&] {
    unbind = page->findChild<UnBindDeviceListWidget*>();
    return unbind && unbind->guideShown();
  }));
  ShutdownGuideWidget* guide = unbind->guide();
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide->timingOffRow()->value(), u"1min"_s);
  // The button stays disabled until the checkbox is ticked, which fixes the order of the two
  // clicks below.
  EXPECT_TRUE(guide->completeButton()->options().disabled);
  QTest::mouseClick(guide->checkbox(), Qt::LeftButton);
  QTest::mouseClick(guide->completeButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !page->shownStackPage().has_value(); }));
  ASSERT_TRUE(detail->bindedHost());
  EXPECT_EQ(detail->bindedHost()->remoteId(), QString::fromLatin1(kStudyPc));
  EXPECT_TRUE(textsIn(page->navSubtitle()).contains(u"Bound："_s + studyPc->name()))
      << textsIn(page->navSubtitle()).join(u'|').toStdString();

  ASSERT_TRUE(awaitTask(VNHardwareMgr::share().loadWakeupDevices()));
  const auto reloaded = deviceOf(QString::fromLatin1(kStudySocket));
  ASSERT_TRUE(reloaded);
  // Compares the whole list, so the binding must be there once, on outlet 0, with nothing left
  // over from before the unbind.
  EXPECT_EQ(reloaded->remotes, (QList<WakeupDeviceItemRemote>{{0, QString::fromLatin1(kStudyPc)}}));
  // The back end still has the 60 seconds, which confirms that neither unbinding nor binding
  // changed them.
  EXPECT_EQ(HardwareRecordUpdates::shutdownDelaySecondsForOutlet(*reloaded, 0), 60);
}

// At UTC+8: the device's own timer on the timing tab, and a countdown started from the count down
// tab of the switched-on socket.
TEST_F(SocketDemoWalkTest, TheStudySocketsTimingAndCountdownTabs) {
  // The offset is in minutes: 480 is 8 hours. Setting it before the page loads makes the expected
  // timer text independent of the machine's time zone.
  PlugTimingTimeUtils::setRawOffsetSourceForTesting([] { return 480; });
  const std::shared_ptr<WakeupDeviceItem> socket = openStudySocket();
  ASSERT_TRUE(socket);
  ASSERT_NE(page->tabController(), nullptr);
  // Tab indexes follow the titles checked in the other test: 0 Details, 1 Countdown, 2 Timer.
  page->tabController()->setIndex(2);
  ASSERT_TRUE(waitUntil([this] { return page->timingTab() && page->timingTab()->loaded(); }));
  const QList<TimingItemContent*> cards = page->timingTab()->list()->contents();
  ASSERT_EQ(cards.size(), 1);
  // Hour and weekday both depend on the offset: 06:00 on Tuesday at UTC+8 is 22:00 on Monday in
  // UTC.
  EXPECT_EQ(cards.first()->timeText()->options().text, u"06:00"_s);
  EXPECT_EQ(cards.first()->repeatText()->options().text, u"every Tuesday，Power on"_s);
  ASSERT_NE(cards.first()->toggle(), nullptr);

  // Outlet 0 is switched on before the countdown tab opens, because the countdown works towards
  // the opposite state. That is why the caption and the action below are about turning off.
  awaitTask(ExtensionDetailPlugOpsOnWakeupDeviceItem::setPlugStatus(socket->sn, 0, 1));
  page->tabController()->setIndex(1);
  PlugOutletCountdownPanel* panel = page->countdownTab();
  ASSERT_NE(panel, nullptr);
  // The panel has to finish loading before a time is picked and started.
  ASSERT_TRUE(waitUntil([panel] { return panel->loaded(); }));
  panel->setPicked(1, 30);
  // The task runs at once up to its first wait, so the running view can be read while the request
  // is still open. It is kept in a variable to be awaited further down.
  QCoro::Task<> starting = panel->_startCountDown();
  // Shown before the device answers; the device's count runs on the wall clock after that, so a
  // stalled machine may already show the next second.
  const QString shown = panel->runningView()->timeText();
  // The view shows hours and whole minutes: 5400 seconds read 01:30, and one second less, 5399,
  // already reads 01:29.
  EXPECT_TRUE(shown == u"01:30"_s || shown == u"01:29"_s) << shown.toStdString();
  EXPECT_EQ(panel->runningView()->caption(), u"before turning off"_s);
  // The task can't be copied, so it is moved into the wait. The calls are counted after it ends,
  // when the add request has been answered.
  awaitTask(std::move(starting));
  const QList<QUrlQuery> added = plugCalls(u"plug_cntdown_add"_s);
  ASSERT_EQ(added.size(), 1);
  // 1 hour 30 minutes is sent as seconds: 3600 + 1800 = 5400. Action 0 on the next line is the off
  // state, the counterpart of the 1 passed to setPlugStatus.
  EXPECT_EQ(added.first().queryItemValue(u"count"_s), u"5400"_s);
  EXPECT_EQ(added.first().queryItemValue(u"action"_s), u"0"_s);
  EXPECT_TRUE(panel->running());
  // Cancelling needs a countdown that is running, so that is checked first; it then sends one
  // delete call.
  awaitTask(panel->_cancelCountDown());
  EXPECT_EQ(plugCalls(u"plug_cntdown_del"_s).size(), 1);
}

}  // namespace
