// The power-strip page on a display of its own, on scripted reads. VN_POWERBOARD_STATE is
// "<state>-<light|dark>", the state one of "portrait" (a strip as a page of its own),
// "pduportrait" (a PDU as a page of its own), "pdu" (a
// PDU in the side panel with its tabs, summary and sensor warning), "offline" (an offline strip
// in the side panel), "timing" and "timer" (an outlet's countdown and timer tabs), "pdutab1" to
// "pdutab3" (the PDU's electric, Temp/Humidity and Log query tabs; the charts show no web view, the
// sensor tab the firmware that lacks the function, the log query no back end) and "led" (a strip
// whose light is off, with its banner).

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <cstdio>

#include <QtWidgets/QStackedWidget>

#include "box_store.h"
#include "chart_web_view.h"
#include "detail_bars.h"
#include "hardware_detail_view_model.h"
#include "hardware_runtime_cache.h"
#include "kit/kit_text.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "powerboard_bottom_toolbar.h"
#include "powerboard_detail_widget.h"
#include "powerboard_outlet_card.h"
#include "powerboard_timing_countdown_widget.h"
#include "screen/scene_text_entry.h"
#include "store_folder_provider.h"
#include "temperature_humidity_entry_widget.h"
#include "theme_utils.h"
#include "vn_hardware_mgr.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Gives a widget's rectangle as JSON in the window's coordinates, for which window must be an
// ancestor of widget. The default text is a null string and adds no "text" key, while an empty
// string that isn't null still adds one. The visible flag is relative to the window, so it tells
// whether the widget or a parent below the window is hidden.
QJsonObject areaOf(const QWidget* widget, const QWidget* window, const QString& text = {}) {
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  QJsonObject area{{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()}};
  if (!text.isNull()) area.insert(u"text"_s, text);
  area.insert(u"visible"_s, widget->isVisibleTo(window));
  return area;
}

// Builds the scripted strip: a J9Pro with eight outlets or a J5Pro with four. The online state
// goes into the item and into its runtime cache, and the two must agree.
std::shared_ptr<WakeupDeviceItem> device(bool pdu, bool online) {
  auto item = std::make_shared<WakeupDeviceItem>();
  item->deviceId = pdu ? 7003 : 7002;
  item->model = pdu ? u"J9Pro"_s : u"J5Pro"_s;
  item->type = 5;
  item->powerboardFlag = true;
  item->outletCount = pdu ? 8 : 4;
  item->sn = pdu ? u"J9PR00007003"_s : u"J5PA00007002"_s;
  item->name = pdu ? u"机房 PDU A1"_s : u"Office power strip 办公室排插"_s;
  item->isEnable = online;
  // S2 has a remark of the full 20 characters, wider than its row.
  item->memos = QMap<qint64, QString>{{1, u"机房一号机柜左侧上方的网络交换机电源适配"_s}, {2, u"打印机 Printer"_s}};
  HardwareRuntimeCache::of(item)->online = online;
  return item;
}

}  // namespace

int main(int argc, char** argv) {
  // Set before any widget can look for an asset, and only when empty, so a caller's own folder
  // wins.
  if (qEnvironmentVariableIsEmpty("VN_ASSETS_DIR")) qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  const QString scenario = qEnvironmentVariable("VN_POWERBOARD_STATE", u"portrait-light"_s);
  // For example "pdutab2-dark" gives the state "pdutab2", dark, tab 2, a PDU, not portrait. A
  // second part other than "dark" means light.
  const QString state = scenario.section(u'-', 0, 0);
  const bool dark = scenario.section(u'-', 1, 1) == u"dark"_s;
  // Drops the six letters of "pdutab" and reads the rest. Text that is no number gives 0, and the
  // scene is then no PDU and switches no tab.
  const int pduTab = state.startsWith(u"pdutab"_s) ? state.mid(6).toInt() : 0;
  const bool pdu = state == u"pdu"_s || state == u"pduportrait"_s || pduTab > 0;
  const bool portrait = state == u"portrait"_s || state == u"pduportrait"_s;
  // A fresh preference box: the sensor warning has never been closed.
  QTemporaryDir folder;
  // The provider's lambda keeps its own copy of the path. The folder itself lives until main
  // returns, so it outlasts each widget that reads preferences.
  const QString boxes = folder.path();
  StoreFolderProvider::set([boxes] { return boxes; });
  BoxStore::share().setBaseFolder(boxes);

  // The default services with the two attach hooks cleared. This has to happen before the view
  // model is given the set.
  HardwareDetailViewModel::Services services = HardwareDetailViewModel::defaultServices();
  services.attachOutletStatus = nullptr;
  services.attachSensor = nullptr;
  HardwareDetailViewModel detail(VNHardwareMgr::share(), services);

  QWidget window;
  window.setWindowTitle(u"vn-powerboard-scene"_s);
  window.setAutoFillBackground(true);
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  // Owned by the window and made before the page, so the page's widgets find it above them. The
  // mode comes from the scenario.
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, dark ? QColor(0x17, 0x17, 0x1A) : QColor(0xF2, 0xF3, 0xF5));
  palette.setColor(QPalette::WindowText, dark ? QColor(0xF6, 0xF6, 0xF6) : QColor(0x1D, 0x21, 0x29));
  window.setPalette(palette);
  const QSize size = portrait ? QSize(420, 800) : QSize(296, 800);
  window.resize(size);

  const auto strip = device(pdu, state != u"offline"_s);
  // Set before the page is built, so the banner belongs to its first layout.
  if (state == u"led"_s) HardwareRuntimeCache::of(strip)->led = 0;
  // The tabs' own pages without a browser engine or a back end.
  ChartWebViewServices::instance().createWebview = [](std::shared_ptr<WebViewOption>, QWidget*) -> IWebviewPlatform* {
    return nullptr;
  };
  // Hands the address back unchanged, so nothing is looked up.
  ChartWebViewServices::instance().urlHandler = [](QString baseUrl, const QWidget*, std::optional<int>, QString,
                                                   QString) -> QCoro::Task<QString> { co_return baseUrl; };
  TemperatureHumidityServices& sensor = TemperatureHumidityServices::instance();
  sensor.getPlugVersion = [](QString) -> QCoro::Task<std::optional<PlugVersionInfo>> {
    co_return PlugVersionInfo{u"3.0.2"_s};
  };
  sensor.getSmartPlugUpgradeInfo = [](QString, QString) -> QCoro::Task<PlugUpgradeInfo> {
    PlugUpgradeInfo info;
    // The current firmware lacks the sensor function and the next one has it, so the sensor tab
    // offers an upgrade in place of its settings.
    info.curVerTemperatureHumidityFunc = false;
    info.nextVerTemperatureHumidityFunc = true;
    co_return info;
  };
  detail.setSelectedHardware(strip);
  // Adding and deleting finish at once and change nothing, so get gives the same answers however
  // the scene is used.
  PlugCntDownOpsMixin::Ops ops{.add = [](qint64, qint64, qint64, QString) -> QCoro::Task<void> { co_return; },
                               .del = [](qint64, QString) -> QCoro::Task<void> { co_return; },
                               .get = [](qint64 index, QString) -> QCoro::Task<PlugCntDown> {
                                 PlugCntDown countdown;
                                 // Only outlet 3 has a countdown: 3930 of 4000 remain, so 70 have
                                 // run. It is the outlet the timing page opens on, so its
                                 // countdown tab has something to show.
                                 if (index == 3) {
                                   countdown.count = 4000;
                                   countdown.remain = 3930;
                                   countdown.action = 0;
                                 }
                                 co_return countdown;
                               }};
  QWidget* shown = nullptr;
  if (state == u"timing"_s || state == u"timer"_s) {
    auto* timing = new PowerboardTimingCountdownWidget(
        {.device = strip, .outletIndex = 3, .onBack = [] {}, .isPortrait = false, .cntDownOps = ops}, &window);
    if (state == u"timer"_s) timing->selectTab(1);
    shown = timing;
  } else {
    PowerboardDetailWidget::Options options;
    options.device = strip;
    options.detail = &detail;
    options.isPortrait = portrait;
    options.onBack = [] {};
    options.cntDownOps = ops;
    options.fetchStatus = [](std::shared_ptr<WakeupDeviceItem> item) -> QCoro::Task<std::optional<PlugStatus>> {
      PlugStatus status;
      for (qint64 i = 0; i < item->outletCount; ++i) {
        PlugSocketStatus outlet;
        outlet.index = i;
        // Every third outlet is on, with a power of 40: 0 and 3 on the strip of four, 0, 3 and 6
        // on the PDU of eight. The scene so shows both kinds of card.
        outlet.status = i % 3 == 0 ? 1 : 0;
        outlet.power = i % 3 == 0 ? 40 : 0;
        status.response.append(outlet);
      }
      co_return status;
    };
    options.fetchElectric = [pdu](QString) -> QCoro::Task<PlugElectricInfo> {
      PlugElectricInfo info;
      // In thousandths, as the summary takes them: 80.4 shows as 80 and 221.3 as 221.
      info.power = 80'400;
      info.vol = 221'300;
      info.curr = 364'000;
      // The PDU's sensor is detached: its warning shows.
      if (pdu) {
        info.temperature = u"--"_s;
        info.humidity = u"--"_s;
      }
      co_return info;
    };
    auto* page = new PowerboardDetailWidget(std::move(options), &window);
    if (pduTab > 0) {
      // Waits until the page has had time to build its tabs, and still checks the controller. With
      // page as the context, the call is dropped if the page goes first.
      QTimer::singleShot(300, page, [page, pduTab] {
        if (page->tabController()) page->tabController()->setIndex(pduTab);
      });
    }
    shown = page;
  }
  // The window has no layout, so the page is given its full size by hand.
  shown->setGeometry(QRect(QPoint(0, 0), size));
  window.show();

  // Late enough to follow the tab switch at 300 and the scripted reads. The lambda captures by
  // reference, which holds because main stays in exec while the timer runs.
  QTimer::singleShot(1300, &window, [&] {
    QJsonObject report;
    QJsonArray labels;
    for (vn::kit::KitText* text : window.findChildren<vn::kit::KitText*>()) {
      if (text->isVisibleTo(&window) && !text->options().text.isEmpty()) {
        labels.append(vn::test::sceneTextEntry(text, &window, text->options().text));
      }
    }
    report.insert(u"labels"_s, labels);
    QJsonArray cards;
    for (PowerboardOutletCard* card : window.findChildren<PowerboardOutletCard*>()) {
      if (card->isVisibleTo(&window)) cards.append(areaOf(card, &window));
    }
    report.insert(u"cards"_s, cards);
    // A part the scene doesn't have adds no key, so a reader of the report must take a missing key
    // as "not there".
    if (auto* bar = window.findChild<DetailUnderlineTabBar*>()) {
      report.insert(u"tabs"_s, QJsonArray::fromStringList(bar->tabs()));
      if (bar->controller()) report.insert(u"tabIndex"_s, bar->controller()->index());
    }
    if (auto* views = window.findChild<QStackedWidget*>(u"powerboardTabViews"_s)) {
      QWidget* holder = views->currentWidget();
      // Each tab sits in a holder, so the page itself is the holder's direct child. A deeper
      // search could report some inner widget's class as the kind.
      QWidget* view = holder ? holder->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
      if (view) {
        QJsonObject area = areaOf(view, &window);
        area.insert(u"kind"_s, QString::fromLatin1(view->metaObject()->className()));
        report.insert(u"tabView"_s, area);
      }
    }
    for (auto* notice : window.findChildren<LedSwitchCloseNotcieWidget*>()) {
      if (notice->isVisibleTo(&window)) report.insert(u"ledBanner"_s, areaOf(notice, &window));
    }
    if (auto* toolbar = window.findChild<PowerboardBottomToolbar*>()) {
      QJsonObject area = areaOf(toolbar, &window);
      area.insert(u"labels"_s, QJsonArray::fromStringList(toolbar->labels()));
      report.insert(u"toolbar"_s, area);
    }
    if (auto* tabs = window.findChild<PowerboardTimingTabBar*>()) {
      QJsonObject area = areaOf(tabs, &window);
      area.insert(u"tabs"_s, QJsonArray::fromStringList(tabs->tabs()));
      area.insert(u"index"_s, tabs->index());
      report.insert(u"timingTabs"_s, area);
    }
    if (auto* timing = window.findChild<PowerboardTimingCountdownWidget*>()) {
      // Reported as a plain flag, true only when the button can be seen on the selected timing
      // tab.
      report.insert(u"addButton"_s, timing->addButton()->isVisibleTo(&window));
    }
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    // The program goes on running after the report, and output to a pipe is buffered, so without
    // the flush a reader would wait for the line.
    std::fflush(stdout);
  });
  // Keeps the window open after the report, so the scene can still be looked at or captured until
  // it is closed.
  return application.exec();
}
