/*
 * Stands the power-strip page up inside the test window, with its services replaced by lambdas
 * that answer from the fixture's own fields. A test fills those fields, calls open() with a record
 * from strip(), waits in settled() for the opening reads, then clears `calls` and acts. Page,
 * lambdas and test share the one fixture object, so a field changed later alters the next answer
 * without reopening the page.
 */
#pragma once

// The power-strip page on scripted reads and writes: every call it makes is recorded in `calls`.

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include "detail_frame_widgets.h"
#include "hardware_detail_view_model.h"
#include "hardware_runtime_cache.h"
#include "kit/kit_text.h"
#include "manual_time_source.h"
#include "p_http_error.h"
#include "pop_menu/pexa_pop_menu.h"
#include "pop_menu/pexa_pop_menu_mgr.h"
#include "hover/pexa_icon_button.h"
#include "powerboard_all_power_nav_icon_widget.h"
#include "tooltip/kit_hover_tooltip.h"
#include "plug_outlet_countdown_panel.h"
#include "powerboard_timing_countdown_widget.h"
#include "time_list_widget.h"
#include "dialog/modify_value_dialog_host_p.h"
#include "input/pexa_input.h"
#include "pexa_router.h"
#include "powerboard_detail_widget.h"
#include "powerboard_outlet_card.h"
#include "root_dialog_fixture.h"
#include "temperature_humidity_entry_widget.h"
#include "vn_hardware_mgr.h"
#include "wait_until.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

class PowerboardDetailTest : public RootDialogFixture {
 protected:
  void SetUp() override {
    RootDialogFixture::SetUp();
    HardwareDetailViewModel::Services services;
    // Deletes made through the view model's own service leave no entry; `calls` shows those that
    // go through the page's cntDownOps.
    services.delPlugCntDown = [](qint64, QString) -> QCoro::Task<> { co_return; };
    services.attachOutletStatus = [](const auto&) {};
    services.attachSensor = [](const auto&) {};
    detail = std::make_unique<HardwareDetailViewModel>(VNHardwareMgr::share(), services);
    // The sensor pages' web view is a plain box here; its address is all a test reads of it.
    TemperatureHumidityServices& sensor = TemperatureHumidityServices::instance();
    sensor.createWebView = [](std::shared_ptr<WebViewOption> option, QWidget* parent) {
      auto* view = new QWidget(parent);
      view->setProperty("address", option->base.url);
      return view;
    };
    sensor.getPlugVersion = [this](QString) -> QCoro::Task<std::optional<PlugVersionInfo>> {
      calls << u"plug_version"_s;
      co_return PlugVersionInfo{u"1.0.4"_s};
    };
    sensor.getSmartPlugUpgradeInfo = [](QString, QString) -> QCoro::Task<PlugUpgradeInfo> {
      PlugUpgradeInfo info;
      info.curVerTemperatureHumidityFunc = true;
      co_return info;
    };
    sensor.getTemperatureHumidityConfig = [](QString) -> QCoro::Task<TemperatureHumidityConfig> {
      co_return TemperatureHumidityConfig{};
    };
    sensor.accessToken = []() -> QCoro::Task<QString> { co_return u"token-1"_s; };
  }
  void TearDown() override {
    // The page holds a raw pointer to the view model and takes its receiver off it when destroyed,
    // so it goes first. A test that deletes the page itself sets the pointer to null, and this
    // delete then does nothing.
    delete page;
    detail.reset();
    TemperatureHumidityServices::reset();
    RootDialogFixture::TearDown();
  }
  std::shared_ptr<WakeupDeviceItem> strip(qint64 outlets, const QString& model = u"J5Pro"_s) {
    auto device = std::make_shared<WakeupDeviceItem>();
    device->deviceId = 7002;
    device->model = model;
    device->type = 5;
    device->powerboardFlag = true;
    device->outletCount = outlets;
    device->sn = u"J5PA00007002"_s;
    device->name = u"Office power strip 办公室排插"_s;
    device->isEnable = true;
    // Indexes start at 0, so this remark belongs to the card labelled S3. The blanks around it
    // tell the stored text from the trimmed one on the card.
    device->memos = QMap<qint64, QString>{{2, u" 打印机 Printer "_s}};
    HardwareRuntimeCache::of(device)->online = true;
    return device;
  }
  // Gives one entry per outlet, on where onOutlets holds its index. A count of 100 gives all 100
  // entries and a negative one gives none, so holding the cards to 64 is left to the page.
  PlugStatus status(qint64 outlets) const {
    PlugStatus value;
    for (qint64 i = 0; i < outlets; ++i) {
      PlugSocketStatus outlet;
      outlet.index = i;
      outlet.status = onOutlets.contains(i) ? 1 : 0;
      value.response.append(outlet);
    }
    return value;
  }
  PowerboardDetailWidget* open(std::shared_ptr<WakeupDeviceItem> device) {
    detail->setSelectedHardware(device);
    // `portrait` and `switchServices` are copied here and must be set before open(); the lambdas
    // read the other fields at each call. An earlier page is not deleted, so a test that opens
    // again deletes it first.
    PowerboardDetailWidget::Options options;
    options.device = device;
    options.detail = detail.get();
    options.onBack = [] {};
    options.fetchStatus = [this](std::shared_ptr<WakeupDeviceItem> item) -> QCoro::Task<std::optional<PlugStatus>> {
      calls << u"get_plug_status"_s;
      co_return status(item->outletCount);
    };
    options.saveRemark = [this](std::shared_ptr<WakeupDeviceItem>, qint64 index,
                                QString text) -> QCoro::Task<std::optional<QString>> {
      calls << u"set-socket-memo %1 %2"_s.arg(index).arg(text);
      // No value means the remark was accepted; a text is the refusal shown in the dialog.
      co_return remarkAnswer;
    };
    options.cntDownOps = {.add = {},
                          .del = [this](qint64 index, QString) -> QCoro::Task<void> {
                            calls << u"plug_cntdown_del %1"_s.arg(index);
                            co_return;
                          },
                          .get = [this](qint64 index, QString) -> QCoro::Task<PlugCntDown> {
                            calls << u"plug_cntdown_get %1"_s.arg(index);
                            // The call is recorded before it throws, so a failed read still counts
                            // in countReads(). An outlet with no entry in `countdowns` answers
                            // with a default PlugCntDown.
                            if (failRead == index) throw std::runtime_error("read failed");
                            co_return countdowns.value(index);
                          }};
    options.switchAll = [this](bool on, QString sn) -> QCoro::Task<void> {
      calls << u"all-switch/%1/%2"_s.arg(sn, on ? u"open"_s : u"close"_s);
      if (allHoldMs > 0) co_await vn::toolkit::sleepFor(allHoldMs);
      if (allError) throw *allError;
    };
    options.fetchElectric = [this](QString) -> QCoro::Task<PlugElectricInfo> {
      calls << u"get_plug_electric"_s;
      if (!electric) throw std::runtime_error("no readings");
      co_return *electric;
    };
    options.isPortrait = portrait;
    options.switchServices = switchServices;
    page = new PowerboardDetailWidget(std::move(options), root()->findChild<QWidget*>());
    page->resize(296, 720);
    page->show();
    return page;
  }
  // running(600, 0) has 600 s left of 660. Action 1 turns the outlet on at the end, action 0 turns
  // it off.
  static PlugCntDown running(qint64 remain, qint64 action) {
    PlugCntDown value;
    value.count = remain + 60;
    value.remain = remain;
    value.action = action;
    return value;
  }
  static QString countdownOf(PowerboardOutletCard* card) {
    return card->countdownField()->findChild<vn::kit::KitText*>(u"powerboardOutletCountdownValue"_s)->options().text;
  }
  // Counts from the last clearing of `calls`. An entry is written when a read starts, so the page
  // may not have applied the answer yet; tests wait once more for what they check.
  bool settled(qint64 reads) {
    return vn::test::waitUntil([&] { return calls.count(u"get_plug_status"_s) >= 1 && countReads() >= reads; }, 3000);
  }
  qint64 countReads() const {
    return std::count_if(calls.cbegin(), calls.cend(), [](const QString& c) { return c.startsWith(u"plug_cntdown_get"_s); });
  }

  std::unique_ptr<HardwareDetailViewModel> detail;
  PowerboardDetailWidget* page = nullptr;
  QStringList calls;
  QSet<qint64> onOutlets;
  QMap<qint64, PlugCntDown> countdowns;
  qint64 failRead = -1;
  std::optional<QString> remarkAnswer;
  qint64 allHoldMs = 0;
  std::optional<PlugElectricInfo> electric;
  bool portrait = false;
  std::optional<WakeupSwitchWidget::Services> switchServices;
  std::optional<PHttpError> allError;
};

// The refusal carries HTTP status 200 and names its error in the CBOR body. A null message leaves
// that key out altogether.
inline PHttpError serviceError(const QString& error, const QString& message = {}) {
  PHttpResponse response;
  response.statusCode = 200;
  QCborMap body{{u"code"_s, 5}, {u"error"_s, error}};
  if (!message.isNull()) body.insert(u"message"_s, message);
  response.data = body;
  return PHttpError(200, u"refused"_s, response);
}

