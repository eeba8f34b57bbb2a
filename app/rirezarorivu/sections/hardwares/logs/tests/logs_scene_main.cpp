// The log pages on a display of their own. VN_LOGS_STATE is "<state>-<light|dark>", the state one
// of "switchlog" (a power strip's switch log across a year boundary, with year and day headings),
// "alarmlog" (a PDU's alarms), "empty" (a switch log without entries), "statistics" (a socket's
// electricity page with its switch and alarm previews), "logquery" (a PDU's log query on outlet
// 3's tab), "pdu0" / "pdu3" (a PDU's electricity page on the whole device's tab and on outlet
// 3's), "chartdetail" (the detailed chart page of outlet 3) and "voltagelog" (the PDU's voltage
// log page). The log pages get their entries from scripted services; the chart views show the
// stand-in back end's chart page, which the scene starts on loopback with the devices shown.
//
// Built as hardware-gallery, the same program opens a page for a device of the demo seed and stays
// open: "hardware-gallery <state> [serial number] [light|dark]". The power-strip page that opens
// these pages in the app is not built yet; until then this is where they are looked at.
// VN_GALLERY_SHOT=<file.png> saves the drawn page there and ends the program.

#include <QtCore/QCborValue>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <functional>
#include <memory>

#include "backend_standin_process.h"
#include "bridge_settings.h"
#include "chart_web_view.h"
#include "electric_chart_widgets.h"
#include "electric_log_widget.h"
#ifdef VN_HARDWARE_GALLERY
#include "electric_protection_gallery.h"
#endif
#include "electric_statistics_widget.h"
#include "hardware_alarm_log_page.h"
#include "hardware_detail_view_model.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "log_entry_list.h"
#include "log_preview_section_card.h"
#include "log_query_widget.h"
#include "pdu_electric_tab_page.h"
#include "pdu_landscape_segmented_tab_bar.h"
#include "pdu_voltage_log_widgets.h"
#include "pexa_ssl_cert.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "rire_dedodir_webview.h"
#include "theme_utils.h"
#include "vn_hardware_mgr.h"
#include "wakeup_device_item.h"
#include "web_page_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Positions are relative to the window, so they can be used directly on a picture of it. A null
// widget gives an empty object, which the tests read as an invalid rectangle; that is how a
// missing card is told from a hidden one, which keeps its size and has "visible" false.
QJsonObject areaOf(const QWidget* widget, const QWidget* window) {
  if (!widget) return {};
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return {{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()},
          {u"visible"_s, widget->isVisibleTo(window)}};
}

// The date and time are taken as local time, so the day headings fall on the days written in the
// table whatever the time zone of the machine.
qint64 at(int year, int month, int day, int hour, int minute) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute)).toSecsSinceEpoch();
}

// Early January of this year, then the last days of the year before: both headings show.
QList<HardwareLog> switches() {
  const int year = QDate::currentDate().year();
  const QList<std::tuple<qint64, int, int>> rows = {
      {at(year, 1, 3, 21, 40), 0, 2}, {at(year, 1, 3, 9, 5), 1, 2},    {at(year, 1, 3, 8, 59), 1, 0},
      {at(year, 1, 2, 18, 30), 0, 3}, {at(year - 1, 12, 31, 23, 50), 0, 1}, {at(year - 1, 12, 31, 7, 0), 1, 1},
      {at(year - 1, 12, 30, 12, 0), 0, 0}, {at(year - 1, 12, 28, 6, 15), 1, 3}};
  QList<HardwareLog> logs;
  // Eight rows are repeated to make 45 entries, each round a week earlier. A round spans less than
  // seven days, so the list stays newest first: entry 7 is 28 December 06:15, and entry 8 is row 0
  // moved from 3 January to 27 December 21:40. A shorter shift would let the rounds overlap.
  for (int i = 0; i < 45; ++i) {
    const auto& row = rows.at(i % rows.size());
    HardwareLog log;
    log.createTime = std::get<0>(row) - qint64(i / rows.size()) * 7 * 86'400;
    log.status = std::get<1>(row);
    // Outlet numbers count from 0 here and from 1 on screen. The first row, with status 0 and
    // index 2, is shown as " (S3) Off", which the screen test expects.
    log.index = std::get<2>(row);
    logs.append(log);
  }
  return logs;
}

// Builds nine alarms relative to the present moment, the newest half an hour old and each next one
// five hours older, so the last is 40.5 hours old.
PlugAlarmLogsPageResult alarms() {
  PlugAlarmLogsPageResult page;
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  for (int index = 0; index <= 8; ++index) {
    PlugAlarmLog alarm;
    alarm.createTime = now - 1800 - qint64(index) * 5 * 3600;
    alarm.desc = index == 0 ? u"Above 1100 W"_s : u"Above 10 A"_s;
    // Index -1 stands for the whole device and 0 to 7 for outlets 1 to 8. Entry 3 therefore gets
    // index 2 and trigger type 2, as 1 + 3 % 2.
    alarm.index = index - 1;
    alarm.triggerType = 1 + index % 2;
    page.items.append(alarm);
  }
  return page;
}

#ifdef VN_HARDWARE_GALLERY
// The record of a device of the demo seed, or none.
std::shared_ptr<WakeupDeviceItem> seedDevice(const QString& sn) {
  // A file that cannot be opened, content that is not valid JSON and an unknown serial number all
  // end in a null result, which main reports as a device not found in the seed.
  QFile file(QString::fromUtf8(VN_DEMO_SEED));
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  for (const QJsonValue& record : QJsonDocument::fromJson(file.readAll()).object().value(u"hardware"_s).toArray()) {
    if (record.toObject().value(u"sn"_s).toString() != sn) continue;
    // The record goes through CBOR because that is the form fromJson takes.
    return std::make_shared<WakeupDeviceItem>(WakeupDeviceItem::fromJson(QCborValue::fromJsonValue(record)));
  }
  return nullptr;
}
#endif

// The device's record as the stand-in's device list holds it.
QJsonObject standinRecord(const WakeupDeviceItem& item) {
  // The count is raised to at least 1, so a record without an outlet count is still listed as a
  // device with one outlet. The type is fixed at 5 and not read from the item.
  return {{u"device_id"_s, item.deviceId}, {u"sn"_s, item.sn},       {u"model"_s, item.model},
          {u"type"_s, 5},                 {u"isenable"_s, true},    {u"ispowerboard"_s, item.powerboardFlag},
          {u"outletcount"_s, qMax<qint64>(1, item.outletCount)},    {u"name"_s, item.name}};
}

// The stand-in back end with an account owning `devices`, its chart page on the web console's
// host and the account's token handed to the chart views; none when it cannot start.
std::unique_ptr<vn::backend::BackendStandinProcess> startChartPages(const QTemporaryDir& dir, const QJsonArray& devices) {
  // Whatever standard exception the start or a command throws ends as a message and a null result.
  // The scene then still opens its window, with chart views that have no back end behind them.
  try {
    auto standin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                        dir.path(), QStringList{u"web=https"_s});
    QFile ca(standin->caPem());
    if (!ca.open(QIODevice::ReadOnly)) return nullptr;
    PexaSslCert::setDeploymentRoots(ca.readAll());
    // Both settings name the same authority: the host the charts are loaded from and the host
    // whose pages may use the bridge have to agree, port included.
    if (!writeBridgeSettings(dir.filePath(u"install-settings.ini"_s),
                             {{u"web_pages/bridge_hosts"_s, standin->authority(u"web"_s)},
                              {u"web_console/host"_s, standin->authority(u"web"_s)}})) {
      return nullptr;
    }
    // The order counts: the account must exist before a token can be issued for its name, and the
    // devices are stored under the user id given here, so the two ids must stay equal.
    standin->command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"gallery"_s}, {u"password"_s, u"pw-gallery"_s},
                      {u"userid"_s, u"500001"_s}});
    const QString token = standin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"gallery"_s}})
                              .value(u"access_token"_s)
                              .toString();
    standin->command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, u"500001"_s}, {u"devices"_s, devices}});
    // The lambda is a coroutine, and its captures live in the lambda object and not in the
    // coroutine's frame. Storing it in the shared services object keeps the token alive while a
    // call is suspended.
    WebPageServices::instance().accessToken = [token]() -> QCoro::Task<QString> { co_return token; };
    return standin;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "the chart pages' back end did not start: %s\n", error.what());
    return nullptr;
  }
}

// Calls `done` once every chart view shown has its picture (each asked the stand-in and the web
// view had a moment to paint it), or after 40 s.
void whenChartsDrawn(QWidget* window, vn::backend::BackendStandinProcess* standin, std::function<void()> done) {
  // The timer is a child of the window and the window is also the context of both callbacks, so
  // nothing is called once the window is gone.
  auto* poll = new QTimer(window);
  // Shared with the callback because this function returns long before the first tick.
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  QObject::connect(poll, &QTimer::timeout, window, [window, standin, poll, started, done] {
    int shown = 0;
    // Counted anew on each tick, since views may be created or become visible after the polling
    // began.
    for (ChartWebView* chart : window->findChildren<ChartWebView*>()) shown += chart->isVisibleTo(window) ? 1 : 0;
    int drawn = 0;
    // Without a back end the count stays 0. A scene with charts then waits the full 40 s, while
    // one without charts has 0 of 0 drawn and goes on at the first tick.
    if (standin) {
      for (const QJsonObject& call : standin->calls()) drawn += call.value(u"route"_s) == u"chart_page"_s ? 1 : 0;
    }
    if (drawn < shown && started->elapsed() < 40'000) return;
    // Stopped before the pause is started. Otherwise the 200 ms ticks would keep coming during the
    // 1500 ms and call done several times.
    poll->stop();
    QTimer::singleShot(shown > 0 ? 1500 : 0, window, done);
  });
  poll->start(200);
}

}  // namespace

int main(int argc, char** argv) {
  // A directory set by the caller is kept; the source tree is just the fallback.
  if (qEnvironmentVariableIsEmpty("VN_ASSETS_DIR")) qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  // Takes argc by address and runs ahead of QApplication, which then sees the arguments as they
  // were left here.
  RireDedodir::prepareProcess(&argc, argv);
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
#ifdef VN_HARDWARE_GALLERY
  const QStringList arguments = QCoreApplication::arguments();
  // "--page electric-protection --sn <sn> [--stacked]": the protection page of a seed device.
  if (const int code = runElectricProtectionGalleryPage(arguments, QString::fromUtf8(VN_DEMO_SEED)); code >= 0) return code;
  const QString state = arguments.value(1, u"switchlog"_s);
  const bool dark = arguments.contains(u"dark"_s);
  // The second argument is a serial number unless it is a scheme word. "pdu0 dark" leaves the
  // serial number empty, so the state's default device is used, and "pdu0 <serial> dark" gives
  // both.
  const QString seedSn = arguments.size() > 2 && arguments.at(2) != u"light"_s && arguments.at(2) != u"dark"_s
                             ? arguments.at(2)
                             : QString();
#else
  // "pdu3-dark" is split at the hyphen into the state "pdu3" and the scheme "dark", so a state
  // name must not contain a hyphen. Anything but "dark" after it means light.
  const QString scenario = qEnvironmentVariable("VN_LOGS_STATE", u"switchlog-light"_s);
  const QString state = scenario.section(u'-', 0, 0);
  const bool dark = scenario.section(u'-', 1, 1) == u"dark"_s;
#endif

  auto strip = std::make_shared<WakeupDeviceItem>();
  strip->deviceId = 7002;
  // The serial number is what the scripted log service looks at, so this value alone makes the
  // same page come up without entries.
  strip->sn = state == u"empty"_s ? u"EMPTY"_s : u"J5PA00007002"_s;
  strip->model = u"J5Pro"_s;
  strip->type = 5;
  strip->powerboardFlag = true;
  strip->outletCount = 4;
  strip->name = u"Office strip"_s;
  auto socket = std::make_shared<WakeupDeviceItem>();
  socket->deviceId = 7001;
  socket->sn = u"H4B2A0007001"_s;
  socket->model = u"H4"_s;
  socket->type = 5;
  socket->outletCount = 1;
  socket->name = u"Study socket"_s;
  auto pdu = std::make_shared<WakeupDeviceItem>();
  pdu->deviceId = 7003;
  pdu->sn = u"J9PR00007003"_s;
  pdu->model = u"J9Pro"_s;
  pdu->type = 5;
  pdu->powerboardFlag = true;
  pdu->outletCount = 8;
  pdu->name = u"Rack PDU A1"_s;

#ifdef VN_HARDWARE_GALLERY
  {
    // Without a serial number the state picks a device of the fitting kind: the socket for
    // "statistics", the strip for "switchlog" and the PDU for all other states.
    const QString wanted = seedSn.isEmpty() ? (state == u"statistics"_s ? socket->sn
                                               : state == u"switchlog"_s ? u"J5PA00007002"_s
                                                                         : pdu->sn)
                                            : seedSn;
    const auto seeded = seedDevice(wanted);
    if (!seeded) {
      std::fprintf(stderr, "no device %s in the demo seed\n", qPrintable(wanted));
      return 2;
    }
    // All three pointers share the seed record, so whichever page is built below shows the chosen
    // device.
    strip = socket = pdu = seeded;
  }
#endif
  // Starts from empty services and not from the defaults, so the switch log cannot reach a real
  // back end.
  HardwareDetailViewModel::Services services;
  services.attachOutletStatus = [](const auto&) {};
  services.attachSensor = [](const auto&) {};
  // Serves the 45 scripted entries like a paged back end. Pages count from 1: page 3 is mid(40,
  // 20) and gives the last 5, and page 4 starts past the end and gives none.
  services.fetchHardwareLogs = [](QString sn, qint64 page) -> QCoro::Task<HardwareLogsPageResult> {
    HardwareLogsPageResult result;
    if (sn == u"EMPTY"_s) co_return result;
    const QList<HardwareLog> all = switches();
    // The total and not the size of the page, so that the reader can tell whether more pages
    // follow.
    result.count = all.size();
    result.logs = all.mid((page - 1) * 20, 20);
    co_return result;
  };
  // Declared before the window, so it is destroyed after it. The pages below are the window's
  // children and hold its address.
  HardwareDetailViewModel detail(VNHardwareMgr::share(), services);
  // Starting the back end takes time, so it is left out for the states whose pages contain no
  // chart view.
  const bool charts = state == u"statistics"_s || state.startsWith(u"pdu"_s) || state == u"chartdetail"_s ||
                      state == u"voltagelog"_s;
  // Declared before the process that works in it, so the directory is removed after the process
  // object is gone.
  QTemporaryDir standinDir;
  const std::unique_ptr<vn::backend::BackendStandinProcess> standin =
      charts ? startChartPages(standinDir, QJsonArray{standinRecord(*socket), standinRecord(*pdu)}) : nullptr;

  QWidget window;
  window.setWindowTitle(u"vn-logs-scene"_s);
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
  window.setAutoFillBackground(true);
  QPalette palette = window.palette();
  // The background is set by hand because the window is a plain widget and the pages are laid
  // directly on it. The colours follow the same flag as the theme mode above.
  palette.setColor(QPalette::Window, dark ? QColor(0x17, 0x17, 0x1A) : QColor(0xF2, 0xF3, 0xF5));
  window.setPalette(palette);
  window.resize(360, 760);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);

  // At most one of these is set, by the branch that builds its page. The scrolling and the report
  // use them to tell which page is open, and a page of a single chart leaves all three null.
  LogEntryListView* list = nullptr;
  ElectricStatisticsWidget* statistics = nullptr;
  LogQueryWidget* query = nullptr;
  if (state == u"alarmlog"_s) {
    HardwareAlarmLogPage::Options options;
    options.sn = pdu->sn;
    options.onBack = [] {};
    // Ignores the serial number and the paging arguments and returns the same nine alarms on each
    // call.
    options.services.fetchAlarms = [](QString, qint64, qint64) -> QCoro::Task<PlugAlarmLogsPageResult> {
      co_return alarms();
    };
    options.services.devices = [pdu] { return QList<std::shared_ptr<WakeupDeviceItem>>{pdu}; };
    auto* page = new HardwareAlarmLogPage(std::move(options), &window);
    list = page->listView();
    layout->addWidget(page);
  } else if (state == u"logquery"_s) {
    detail.setSelectedHardware(pdu);
    LogQueryWidget::Options options;
    options.hardware = pdu;
    options.onBack = [] {};
    options.detail = &detail;
    options.fetchAlarms = [](QString, qint64 index) -> QCoro::Task<PlugAlarmLogsPageResult> {
      PlugAlarmLogsPageResult page = alarms();
      // Moves every alarm to the outlet asked for, changing from the tab's count from 1 to the
      // record's count from 0: tab 3 gives index 2, and 0 would give -1, the whole device.
      for (PlugAlarmLog& alarm : page.items) alarm.index = index - 1;
      co_return page;
    };
    query = new LogQueryWidget(std::move(options), &window);
    // Tab 0 holds all logs, so the tab index equals the outlet number. It is chosen before the
    // window is shown.
    query->tabController()->setIndex(3);
    layout->addWidget(query);
  } else if (state.startsWith(u"pdu"_s)) {
    detail.setSelectedHardware(pdu);
    // Live readings are in thousandths: the power of 320'000 appears as 320 W in the overview.
    PlugElectricInfo live;
    live.power = 320'000;
    live.curr = 1500;
    live.vol = 220'500;
    detail.setSelectedHardwareElectricInfo(live);
    PlugStatus status;
    for (int i = 0; i < 8; ++i) {
      PlugSocketStatus outlet;
      // Counts from 0, so outlet 3 is the entry with i = 2 and a power of 40 + 2 = 42, the value
      // the screen test looks for on its tab.
      outlet.index = i;
      outlet.status = 1;
      outlet.power = 40 + i;
      status.response << outlet;
    }
    detail.setSelectedHardwareOutletStatus(status);
    ElectricStatisticsWidget::Options options;
    options.hardware = pdu;
    options.showHeader = true;
    options.onBack = [] {};
    options.detail = &detail;
    options.loadFuncList = [](QString) -> QCoro::Task<std::optional<FuncListInfo>> { co_return std::nullopt; };
    options.loadPduTodayAll = [](QString, QString) -> QCoro::Task<SmartPlugElectricInfo> {
      SmartPlugElectricInfo all;
      // Today's figures for the whole device: 12'340 is shown as 12.34, and 9 times on plus 6
      // times off make the switch count of 15.
      all.powerconsume = 12'340;
      all.powerontimes = 9;
      all.powerofftimes = 6;
      all.alarmTotal = 2;
      SmartPlugElectricInfo third;
      // Here outlets count from 1, unlike the outlet states above. Outlet 3 is the one with
      // figures of its own, and its 1500 is shown as 1.5.
      third.index = 3;
      third.powerconsume = 1500;
      third.powerontimes = 2;
      third.powerofftimes = 1;
      all.sub = QList<SmartPlugElectricInfo>{third};
      co_return all;
    };
    options.onOpenFullscreenOnParent = [](ElectricStatisticsSubPage, std::optional<qint64>) {};
    statistics = new ElectricStatisticsWidget(std::move(options), &window);
    // The digits after "pdu" are the tab: "pdu3" gives 3 and "pdu0" gives 0, the whole device. A
    // state with no number there also gives 0.
    statistics->pduTabs()->setIndex(state.mid(3).toInt());
    layout->addWidget(statistics);
  } else if (state == u"statistics"_s) {
    detail.setSelectedHardware(socket);
    ElectricStatisticsWidget::Options options;
    options.hardware = socket;
    options.showHeader = true;
    options.onBack = [] {};
    options.detail = &detail;
    // Two services in a fixed order, first the live reading and then the day's totals. They are
    // matched by position, so swapping them would not compile or would feed the wrong figures.
    options.overviewServices = {[](QString) -> QCoro::Task<PlugElectricInfo> {
                                  PlugElectricInfo info;
                                  info.curr = 1234;
                                  info.power = 15499;
                                  info.vol = 220500;
                                  co_return info;
                                },
                                [](QString, QString) -> QCoro::Task<SmartPlugElectricInfo> {
                                  SmartPlugElectricInfo info;
                                  info.powerconsume = 1234;
                                  info.powerontimes = 3;
                                  info.powerofftimes = 2;
                                  co_return info;
                                }};
    options.loadFuncList = [](QString) -> QCoro::Task<std::optional<FuncListInfo>> {
      FuncListInfo funcs;
      funcs.powerThreshold = true;
      co_return funcs;
    };
    options.loadAlarmPreview = [](QString) -> QCoro::Task<PlugAlarmLogsPageResult> { co_return alarms(); };
    options.onOpenFullscreenOnParent = [](ElectricStatisticsSubPage, std::optional<qint64>) {};
    statistics = new ElectricStatisticsWidget(std::move(options), &window);
    layout->addWidget(statistics);
  } else if (state == u"chartdetail"_s) {
    layout->addWidget(new ElectricStatisticsChartWidget([] {}, pdu, 3, &window));
  } else if (state == u"voltagelog"_s) {
    layout->addWidget(new PduVoltageLogWidget(pdu, [] {}, &window));
  } else {
    // The remaining states end here: "switchlog", "empty" and any unknown name.
    detail.setSelectedHardware(strip);
    auto* page = new ElectricLogWidget(
        {.hardware = strip, .onBack = [] {}, .useCache = false, .showHeader = true, .detail = &detail}, &window);
    list = page->listView();
    layout->addWidget(page);
  }
  window.show();

  // The previews stand below the chart: the page is scrolled to its end.
  QTimer::singleShot(900, &window, [&] {
    // Runs 900 ms after the window is shown, once the page has a layout and a scroll range, and
    // ahead of the timers at 1200 ms, so that the report and the picture see the scrolled page.
    if (!statistics) return;
    if (auto* scroll = statistics->findChild<QScrollArea*>(u"electricStatisticsScroll"_s)) {
      scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    }
  });
#ifdef VN_HARDWARE_GALLERY
  window.setWindowTitle(u"hardware-gallery"_s);
  // VN_GALLERY_SHOT=<file.png>: the page is saved there once drawn, and the program ends.
  if (const QString shot = qEnvironmentVariable("VN_GALLERY_SHOT"); !shot.isEmpty()) {
    QTimer::singleShot(1200, &window, [&window, &standin, shot] {
      whenChartsDrawn(&window, standin.get(), [&window, shot] {
        window.grab().save(shot);
        QCoreApplication::quit();
      });
    });
  }
  return application.exec();
#endif
  // The report is put together after the charts are drawn, so that its areas match what a picture
  // taken after it will show.
  QTimer::singleShot(1200, &window, [&] { whenChartsDrawn(&window, standin.get(), [&] {
    QJsonObject report;
    QJsonArray chartAreas;
    for (ChartWebView* chart : window.findChildren<ChartWebView*>()) {
      // Hidden views are skipped, which lets a test expect exactly one area on a page with one
      // visible chart.
      if (chart->isVisibleTo(&window)) chartAreas.append(areaOf(chart, &window));
    }
    report.insert(u"charts"_s, chartAreas);
    if (standin) {
      QJsonArray kinds;
      // One kind for each chart page requested, in the order of the requests and repeated if a
      // chart was loaded twice.
      for (const QJsonObject& call : standin->calls()) {
        if (call.value(u"route"_s) == u"chart_page"_s) kinds.append(call.value(u"kind"_s));
      }
      report.insert(u"chartKinds"_s, kinds);
    }
    if (list) {
      report.insert(u"card"_s, areaOf(list, &window));
      // The placeholder's area is given just while it is shown; otherwise the object is empty and
      // the rectangle read from it is invalid.
      report.insert(u"empty"_s, areaOf(list->isEmptyShown() ? list->emptyView() : nullptr, &window));
      report.insert(u"entries"_s, int(list->model()->entries().size()));
      int years = 0;
      int days = 0;
      // Counts the entries that carry a heading, not the rows visible on screen.
      for (const LogEntryLook& look : list->model()->entries()) {
        years += look.showYear ? 1 : 0;
        days += look.showDate ? 1 : 0;
      }
      report.insert(u"yearHeadings"_s, years);
      report.insert(u"dayHeadings"_s, days);
      if (!list->model()->entries().isEmpty()) {
        report.insert(u"firstText"_s, list->model()->entries().first().text);
        // visualRect answers in the coordinates of the list's viewport, so the corner is mapped to
        // the window before it stands beside the other areas.
        const QRect first = list->list()->visualRect(list->model()->index(0));
        const QPoint topLeft = list->list()->viewport()->mapTo(&window, first.topLeft());
        report.insert(u"firstRow"_s, QJsonObject{{u"x"_s, topLeft.x()}, {u"y"_s, topLeft.y()},
                                                 {u"w"_s, first.width()}, {u"h"_s, first.height()}});
      }
    }
    if (query) {
      report.insert(u"tabBar"_s, areaOf(query->tabBar(), &window));
      // The summary of outlet 3's tab may be null, and then the report has no preview keys at all.
      if (PduLogOutletSummary* summary = query->summary(3)) {
        report.insert(u"alarmPreview"_s, areaOf(summary->alarmCard(), &window));
        report.insert(u"switchPreview"_s, areaOf(summary->switchCard(), &window));
        // Tells whether the card holds an entry, which its area cannot show, since a card without
        // content can still have a size.
        report.insert(u"alarmPreviewHasEntry"_s, summary->alarmCard() && summary->alarmCard()->content());
        report.insert(u"switchPreviewHasEntry"_s, summary->switchCard() && summary->switchCard()->content());
      }
    }
    // The presence of tabs separates a PDU's page from a socket's, which is handled in the branch
    // below.
    if (statistics && statistics->pduTabs()) {
      report.insert(u"tabBar"_s, areaOf(statistics->pduTabBar(), &window));
      if (PduElectricTabPage* tab = statistics->pduTab(statistics->pduTabs()->index())) {
        report.insert(u"overview"_s, areaOf(tab->overview(), &window));
        // On an outlet's tab there is no such card and areaOf writes an empty object, which the
        // screen test checks for.
        report.insert(u"voltageCard"_s, areaOf(tab->voltageLogCard(), &window));
        report.insert(u"detailCard"_s, areaOf(tab->detailCard(), &window));
        QJsonArray rows;
        // Rows are written as label=value, for example "Current Power (W)=320", so a test can look
        // for one row whatever its position.
        for (const auto& [label, value] : tab->overview()->rows()) rows.append(QString(label + u"="_s + value));
        report.insert(u"rows"_s, rows);
        report.insert(u"consumption"_s, tab->overview()->consumption());
      }
    } else if (statistics) {
      report.insert(u"switchPreview"_s, areaOf(statistics->switchLogCard(), &window));
      report.insert(u"alarmPreview"_s, areaOf(statistics->alarmCard(), &window));
      report.insert(u"switchPreviewHasEntry"_s, statistics->switchLogCard()->content() != nullptr);
      report.insert(u"alarmPreviewHasEntry"_s, statistics->alarmCard() && statistics->alarmCard()->content());
    }
    // The report is a single line, so a reader can take it as complete at the line break. The
    // flush is needed because the program keeps running, and text left in the buffer of a pipe
    // would not arrive.
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  }); });
  return application.exec();
}
