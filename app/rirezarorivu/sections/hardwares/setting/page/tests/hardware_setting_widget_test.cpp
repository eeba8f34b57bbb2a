// The settings page and its sub-pages through their real widgets on the root router, with the
// device cloud scripted: what each kind of device shows, the name and note editor, the two
// switches, the network check, the about page's dot and the delete road.

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include "button/list_item_button.h"
#include "cell/pexa_cell.h"
#include "delete_hardware_section.h"
#include "electric_protection_services.h"
#include "electric_protection_widget.h"
#include "detail_frame_widgets.h"
#include "firmware_upgrade_widget.h"
#include "hardware_baseinfo_section.h"
#include "hardware_firmware_upgrade_view_model.h"
#include "hardware_runtime_cache.h"
#include "hardware_setting_about_detail_widget.h"
#include "hardware_setting_loaders.h"
#include "hardware_setting_parts.h"
#include "hardware_setting_services.h"
#include "hardware_setting_widget.h"
#include "input/pexa_input.h"
#include "kit/kit_text.h"
#include "network_check_widget.h"
#include "p_http_error.h"
#include "pexa_router.h"
#include "power_memory_section.h"
#include "root_dialog_fixture.h"
#include "switch/custom_brivell_switch.h"
#include "switch/pexa_switch.h"
#include "time_source.h"
#include "tooltip/pexa_smart_tooltip_text.h"
#include "wait_until.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds a refusal as the services throw it, with the status both in the error and in its
// response. An empty body stands for an answer without code or message.
PHttpError httpError(int status, QCborMap body) {
  PHttpResponse response;
  response.statusCode = status;
  response.data = body;
  return PHttpError(status, u"refused"_s, response);
}

// A refusal inside an HTTP success: plugResult(99) has status 200 and the body code 99, error
// "plug/result_99". The code has to decide here, since the status looks fine.
PHttpError plugResult(qint64 result) {
  return httpError(200, QCborMap{{u"code"_s, result}, {u"error"_s, u"plug/result_%1"_s.arg(result)}});
}

// Every text a page shows now, in widget order.
QStringList settingShownTexts(QWidget* page) {
  QStringList texts;
  for (QWidget* widget : page->findChildren<QWidget*>()) {
    // Visibility is judged relative to the page, so the result does not depend on whether the
    // windows above it are on screen.
    if (!widget->isVisibleTo(page)) continue;
    if (auto* text = qobject_cast<vn::kit::KitText*>(widget)) texts << text->options().text;
    if (auto* title = qobject_cast<PexaSmartTooltipText*>(widget)) texts << title->options().text;
  }
  return texts;
}

// Scripts the device cloud for one page at a time. The services that log do so before they may
// throw, so a refused request is still found in the log. Tests set the answer fields, call open(),
// act on the real widgets and then compare texts, state and log.
class HardwareSettingWidgetTest : public RootDialogFixture {
 protected:
  void SetUp() override {
    RootDialogFixture::SetUp();
    // The answer fields are read when a request runs, not here, so a test can change them after
    // SetUp and between two taps.
    HardwareSettingLoaders::setStatusLoader(
        [this](std::shared_ptr<WakeupDeviceItem>, QString sn) -> QCoro::Task<std::optional<PlugStatus>> {
          calls << u"get_plug_status "_s + sn;
          const std::optional<PlugStatus> answer = deviceStatus;
          co_return answer;
        });
    HardwareSettingLoaders::setFuncListLoader([](QString) -> QCoro::Task<std::optional<FuncListInfo>> {
      co_return std::nullopt;
    });
    HardwareSettingLoaders::setUpgradeInfoLoader([this](QString sn) -> QCoro::Task<std::optional<PlugUpgradeInfo>> {
      calls << u"upgrade "_s + sn;
      const std::optional<PlugUpgradeInfo> answer = offer;
      co_return answer;
    });
    HardwareSettingServices services;
    services.getPlugVersion = [this](QString sn) -> QCoro::Task<std::optional<PlugVersionInfo>> {
      calls << u"get_plug_version "_s + sn;
      co_return PlugVersionInfo{.version = u"v2.1.8"_s};
    };
    // Logs the same words as getPlugVersion above, so a test sees that the version was read but
    // not by which of the two.
    services.fetchAndApplyFirmwareVersion = [this](std::shared_ptr<WakeupDeviceItem> item) -> QCoro::Task<std::optional<QString>> {
      calls << u"get_plug_version "_s + item->sn;
      const QString version = item->version;
      co_return version;
    };
    // A "-" in the log marks an argument that was not passed, while an empty text is logged as
    // empty. That tells "leave the note alone" from "clear the note". The item is changed only
    // after the refusal check, so a refused rename leaves it as it was.
    services.updateNameOrDesc = [this](std::shared_ptr<WakeupDeviceItem> item, std::optional<QString> name,
                                       std::optional<QString> description) -> QCoro::Task<void> {
      calls << u"rename name=%1 description=%2"_s.arg(name.value_or(u"-"_s), description.value_or(u"-"_s));
      if (refusal) throw *refusal;
      if (name) item->name = *name;
      if (description) item->description = *description;
      co_return;
    };
    // The wait comes before the refusal check, which gives the tests a span in which the request
    // is open. The refusal that counts is the one set when the wait ends.
    services.setPlugLed = [this](bool enable, QString) -> QCoro::Task<void> {
      calls << u"set_plug_led enabled=%1"_s.arg(enable ? 1 : 0);
      co_await vn::toolkit::sleepFor(2000);
      if (refusal) throw *refusal;
    };
    // Answers without a wait, unlike the light, so two taps in a row both get through.
    services.setPlugDefaultStatus = [this](qint64 value, QString) -> QCoro::Task<void> {
      calls << u"set_plug_dfltstat default=%1"_s.arg(value);
      if (refusal) throw *refusal;
      co_return;
    };
    services.getPlugWifiSsid = [this](QString) -> QCoro::Task<QString> {
      calls << u"get_plug_wifi"_s;
      if (refusal) throw *refusal;
      const QString answer = ssid;
      co_return answer;
    };
    // The wait keeps the delete open long enough to look at the overlay before the outcome
    // arrives.
    services.deleteSmartPlug = [this](QString sn) -> QCoro::Task<void> {
      calls << u"delete "_s + sn;
      co_await vn::toolkit::sleepFor(500);
      if (refusal) throw *refusal;
    };
    // These three answer without logging, so a visit to the firmware page adds nothing to the log
    // through them.
    services.getPlugUpgradeStatus = [](QString) -> QCoro::Task<std::optional<PlugUpgradeStatusInfo>> {
      co_return std::nullopt;
    };
    services.startFirmwareUpgrade = [](QString, QString, QString, QString) -> QCoro::Task<qint64> { co_return -1; };
    services.getSmartPlugUpgradeInfo = [](QString, QString) -> QCoro::Task<PlugUpgradeInfo> { co_return PlugUpgradeInfo{}; };
    scope = std::make_unique<HardwareSettingServicesScope>(std::move(services));
  }
  // The page goes first, while the services it may still use are installed. The loaders are then
  // cleared because two of them capture this fixture. A test that has deleted the host itself sets
  // it to null, which makes the delete here do nothing.
  void TearDown() override {
    delete host;
    scope.reset();
    HardwareSettingLoaders::setStatusLoader({});
    HardwareSettingLoaders::setFuncListLoader({});
    HardwareSettingLoaders::setUpgradeInfoLoader({});
    RootDialogFixture::TearDown();
  }

  // Each call takes a new number, so the first device is SN1 and the next SN2, and a logged
  // request of one table row cannot pass for that of another. Item and runtime cache get the same
  // online state.
  std::shared_ptr<WakeupDeviceItem> device(const QString& model, bool strip, bool online, QString version = u"2.1.8"_s) {
    auto item = std::make_shared<WakeupDeviceItem>();
    item->deviceId = ++nextId;
    item->sn = u"SN%1"_s.arg(nextId);
    item->model = model;
    item->type = 5;
    item->powerboardFlag = strip;
    item->outletCount = strip ? 4 : 1;
    item->name = strip ? u"Office power strip 办公室排插"_s : u"Study socket"_s;
    item->description = u"by the desk"_s;
    item->mac = u"68:b9:d3:10:70:01"_s;
    item->version = version;
    item->isEnable = online;
    HardwareRuntimeCache::of(item)->online = online;
    return item;
  }

  // Builds the page under the root router's context, with the view model created before it. Only
  // the latest host is remembered and deleted in TearDown, so a test that opens several pages
  // deletes each host before the next call.
  HardwareSettingWidget* open(std::shared_ptr<WakeupDeviceItem> item) {
    host = new QWidget(delegate->context());
    model = new HardwareFirmwareUpgradeViewModel(host);
    host->setGeometry(0, 0, 420, 900);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    // The page has no parent until the layout takes it over, after which it is destroyed together
    // with the host.
    page = new HardwareSettingWidget({.device = std::move(item), .isPushed = false, .onBack = [] {}, .onDeleted = [this] {
                                        ++deleted;
                                      }});
    layout->addWidget(page);
    host->show();
    settleAll();
    return page;
  }

  // One round may finish an answer that queues more work, such as a rebuilt row, so it settles
  // twice with the posted events in between. Scripted waits are still open afterwards; a test ends
  // those with advance().
  void settleAll() {
    router_test::settle();
    QCoreApplication::processEvents();
    router_test::settle();
  }
  // Slides the open sub-page fully in or out.
  void slide() {
    // Has to cover the whole slide. With a longer animation, the checks that follow would look at
    // a page still moving.
    advance(400);
    settleAll();
  }
  // Finds the first widget of the type that is visible within the host. A sub-page that has been
  // left gives null even if its widget still exists, so the tests can use it to check that a page
  // has closed.
  template <typename T>
  T* shown() const {
    for (T* found : host->findChildren<T*>()) {
      if (found->isVisibleTo(host)) return found;
    }
    return nullptr;
  }
  // Searches the whole host by object name, sub-pages included. Null means that the device has no
  // such row, which the section test uses as its check.
  HardwareSettingCell* row(const QString& name) const { return host->findChild<HardwareSettingCell*>(name); }
  // Opens the sub-page behind a row and waits until it has slid in. A missing row ends only this
  // helper, not the test, so callers check the sub-page again.
  void tapRow(const QString& name) {
    HardwareSettingCell* cell = row(name);
    ASSERT_NE(cell, nullptr) << name.toStdString();
    click(cell->cell());
    settleAll();
    slide();
  }
  // Sends real key events, so the field's own filtering applies. The text goes in at the cursor or
  // replaces a selection.
  void type(PexaInput* input, const QString& text) {
    input->setFocus();
    QTest::keyClicks(input->lineEdit(), text);
    settleAll();
  }

  // Requests in the order they were made, with the arguments a test cares about. Tests clear it to
  // look at one step alone.
  QStringList calls;
  // Left empty, the status request answers nothing, and the light starts as off.
  std::optional<PlugStatus> deviceStatus;
  std::optional<PlugUpgradeInfo> offer;
  // While set, it is thrown by rename, light, default state, network name and delete. The status,
  // offer and version requests ignore it.
  std::optional<PHttpError> refusal;
  QString ssid = u"Office-WiFi"_s;
  std::unique_ptr<HardwareSettingServicesScope> scope;
  // Owns the view model and the page below, so those two pointers are stale once it has been
  // deleted.
  QWidget* host = nullptr;
  HardwareFirmwareUpgradeViewModel* model = nullptr;
  HardwareSettingWidget* page = nullptr;
  int deleted = 0;
  qint64 nextId = 0;
};

// The last row is the same socket as the second with the old version "V1.0.0", and only the
// network check disappears. So that row depends on the version as well as on the model, while both
// switches depend on being online.
TEST_F(HardwareSettingWidgetTest, EachKindOfDeviceShowsItsSections) {
  const struct {
    const char* model;
    bool strip, online;
    const char* version;
    const char* kindLine;
    bool powerMemory, led, checkNetwork;
    const char* deleteText;
  } rows[] = {
      {"J5Pro", true, true, "2.1.8", "Smart power stripJ5Pro", true, true, true, "Delete Power Strip"},
      {"H4-BLE-V2", false, true, "2.1.8", "Smart socketH4-BLE-V2", true, true, true, "Delete Socket"},
      {"J9Pro", true, true, "2.1.8", "Smart power stripJ9Pro", true, false, false, "Delete Power Strip"},
      {"H3Pro", false, false, "2.1.8", "Smart socketH3Pro", false, false, true, "Delete Socket"},
      {"H4-BLE-V2", false, true, "V1.0.0", "Smart socketH4-BLE-V2", true, true, false, "Delete Socket"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.model);
    calls.clear();
    auto item = device(QString::fromLatin1(r.model), r.strip, r.online, QString::fromLatin1(r.version));
    open(item);
    const QStringList texts = settingShownTexts(page);
    EXPECT_TRUE(texts.contains(u"Settings"_s));
    EXPECT_TRUE(texts.contains(QString::fromLatin1(r.kindLine))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(u"Hardware Name"_s));
    EXPECT_TRUE(texts.contains(item->name));
    // The value is measured because a present text could still be squeezed to almost nothing by
    // its title.
    auto* value = row(u"hardwareNameRow"_s)->findChild<vn::kit::KitText*>(u"hardwareSettingCellValue"_s);
    ASSERT_NE(value, nullptr);
    EXPECT_GT(value->width(), 100) << "the name has room beside its title";
    EXPECT_TRUE(texts.contains(u"Note"_s));
    EXPECT_EQ(texts.contains(u"Power Memory"_s), r.powerMemory);
    EXPECT_EQ(texts.contains(u"After power is restored, recover the previous switch state"_s), r.powerMemory);
    EXPECT_EQ(texts.contains(u"Indicator Light"_s), r.led);
    EXPECT_EQ(row(u"checkNetworkRow"_s) != nullptr, r.checkNetwork);
    EXPECT_NE(row(u"aboutRow"_s), nullptr);
    auto* remove = page->findChild<DeleteHardwareSection*>();
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->button()->accessibleName(), QString::fromLatin1(r.deleteText));
    // The status is read offline too; the offer only online.
    EXPECT_TRUE(calls.contains(u"get_plug_status "_s + item->sn));
    EXPECT_EQ(calls.contains(u"upgrade "_s + item->sn), r.online);
    // Clears the page before the next row opens its own; the null keeps TearDown from deleting it
    // a second time.
    delete host;
    host = nullptr;
  }
}

// Follows one editor through filtering, the length limit, an empty name, two refusals and a
// successful save. The steps build on each other: "Lamp" is typed once and has to survive both
// refusals to be saved at the end.
TEST_F(HardwareSettingWidgetTest, TheNameEditorDropsBlanksCutsCodePointsAndSavesOnlyTheName) {
  auto item = device(u"J5Pro"_s, true, true);
  open(item);
  tapRow(u"hardwareNameRow"_s);
  auto* editor = shown<HardwareBaseinfoEditWidget>();
  ASSERT_NE(editor, nullptr);
  const QStringList texts = settingShownTexts(editor);
  EXPECT_TRUE(texts.contains(u"EditHardware Name"_s)) << texts.join(u'|').toStdString();
  EXPECT_TRUE(texts.contains(u"* Hardware NameLimit 30 chars"_s));
  EXPECT_EQ(editor->text(), item->name) << "the start text is the shown name";

  editor->field()->lineEdit()->selectAll();
  // The blank is dropped while typing, so "Desk Lamp" becomes "DeskLamp".
  type(editor->field(), u"Desk Lamp"_s);
  EXPECT_EQ(editor->text(), u"DeskLamp"_s);

  // A paste of 40: 1 emoji (two code units) and 39 letters keeps 30 code points.
  editor->field()->lineEdit()->selectAll();
  // Arrives as one change, not key by key. The 40 code points are 41 code units because the emoji
  // takes two. Cutting at 30 units would leave 28 letters; cutting at 30 code points leaves 29.
  editor->field()->lineEdit()->insert(u"😀"_s + QString(39, u'a'));
  settleAll();
  EXPECT_EQ(editor->text(), u"😀"_s + QString(29, u'a'));

  editor->field()->lineEdit()->selectAll();
  QTest::keyClick(editor->field()->lineEdit(), Qt::Key_Delete);
  settleAll();
  // Saves with the field empty. The toast appears and no rename is logged, so the check comes
  // before the request.
  QCoro::Task<> saving = editor->_handleSave();
  settleAll();
  EXPECT_EQ(toastText(), u"Hardware Name cannot be empty"_s);
  EXPECT_FALSE(calls.join(u'|').contains(u"rename"_s));

  // Refusals keep the editor open with the text.
  type(editor->field(), u"Lamp"_s);
  // Code 3002 has a text of its own, even under status 200. Code 5 with status 500 falls back to
  // the general text of the editor.
  for (const auto& [error, text] : {std::pair{httpError(200, QCborMap{{u"code"_s, 3002}}), u"Device not exist"_s},
                                    std::pair{httpError(500, QCborMap{{u"code"_s, 5}}), u"Failed to set"_s}}) {
    refusal = error;
    QTest::keyClick(editor->field()->lineEdit(), Qt::Key_Return);
    settleAll();
    EXPECT_EQ(toastText(), text);
    // Compares the pointer, so an editor closed and built anew would fail too.
    EXPECT_EQ(shown<HardwareBaseinfoEditWidget>(), editor);
    EXPECT_EQ(editor->text(), u"Lamp"_s);
  }
  refusal.reset();
  calls.clear();
  QTest::keyClick(editor->field()->lineEdit(), Qt::Key_Return);
  settleAll();
  slide();
  // The exact list shows one request that carries the name alone; the "-" means that the note was
  // not sent.
  EXPECT_EQ(calls.filter(u"rename"_s), QStringList{u"rename name=Lamp description=-"_s});
  // An index of -1 means that no sub-page is open, so the successful save has closed the editor.
  EXPECT_EQ(page->currentPageIndex(), -1);
  EXPECT_EQ(page->baseinfoSection()->displayName(), u"Lamp"_s);
  EXPECT_TRUE(settingShownTexts(page).contains(u"Lamp"_s));
}

// The note field keeps blanks while typing, unlike the name field, and they are trimmed on saving.
// Three spaces are sent as an empty text, not as "-", so the old note is really cleared.
TEST_F(HardwareSettingWidgetTest, ANoteOfSpacesIsSavedEmpty) {
  auto item = device(u"H4-BLE-V2"_s, false, true);
  open(item);
  tapRow(u"hardwareNoteRow"_s);
  auto* editor = shown<HardwareBaseinfoEditWidget>();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(settingShownTexts(editor).contains(u"NoteLimit 20 chars"_s));
  editor->field()->lineEdit()->selectAll();
  type(editor->field(), u"   "_s);
  EXPECT_EQ(editor->text(), u"   "_s);
  QTest::keyClick(editor->field()->lineEdit(), Qt::Key_Return);
  settleAll();
  EXPECT_EQ(calls.filter(u"rename"_s), QStringList{u"rename name=- description="_s});
}

// Follows one light request through its open span and its success, then one that is refused. The
// tests ask the page for its section again after each step, so they hold even if a change of
// status makes the page replace it.
TEST_F(HardwareSettingWidgetTest, TheLightShowsOnAtOnceAndBlocksPowerMemoryUntilAnswered) {
  auto item = device(u"H4-BLE-V2"_s, false, true);
  open(item);
  PowerMemorySection* section = page->powerMemorySection();
  ASSERT_NE(section, nullptr);
  EXPECT_FALSE(section->_ledEnabled());
  click(section->ledRow()->switchWidget()->switchWidget());
  settleAll();
  EXPECT_TRUE(calls.contains(u"set_plug_led enabled=1"_s));
  EXPECT_TRUE(page->powerMemorySection()->_ledEnabled()) << "shown on before the answer";
  // The status request answered nothing, so the page has to make a status of its own to hold the
  // light's new value.
  EXPECT_TRUE(page->status() && page->status()->led == 1);
  // While the light request runs the other switch takes nothing.
  click(page->powerMemorySection()->powerMemoryRow()->switchWidget()->switchWidget());
  settleAll();
  EXPECT_TRUE(calls.filter(u"set_plug_dfltstat"_s).isEmpty());
  // Ends the scripted wait. The confirmed value is then found in the runtime cache too, not only
  // on the page.
  advance(2000);
  settleAll();
  EXPECT_TRUE(page->powerMemorySection()->_ledEnabled());
  EXPECT_EQ(HardwareRuntimeCache::of(item)->led, 1);

  // A device refusal: its text, and the light back off.
  refusal = plugResult(99);
  click(page->powerMemorySection()->ledRow()->switchWidget()->switchWidget());
  settleAll();
  EXPECT_FALSE(page->powerMemorySection()->_ledEnabled());
  click(page->powerMemorySection()->ledRow()->switchWidget()->switchWidget());
  settleAll();
  // Two in total: the successful request from before and the one now waiting.
  EXPECT_EQ(calls.filter(u"set_plug_led"_s).size(), 2) << "busy: the second tap sends nothing";
  advance(2000);
  settleAll();
  EXPECT_EQ(toastText(), u"Authentication failed"_s);
  EXPECT_TRUE(page->powerMemorySection()->_ledEnabled()) << "the old state (on) is back";

  refusal.reset();
  calls.clear();
  // Switching on sends 2 and switching off sends 0. This request answers at once, so the second
  // tap does not meet a busy section.
  click(page->powerMemorySection()->powerMemoryRow()->switchWidget()->switchWidget());
  settleAll();
  click(page->powerMemorySection()->powerMemoryRow()->switchWidget()->switchWidget());
  settleAll();
  EXPECT_EQ(calls.filter(u"set_plug_dfltstat"_s), (QStringList{u"set_plug_dfltstat default=2"_s, u"set_plug_dfltstat default=0"_s}));
}

// Four ways to an answer: a name, a blank name, a failed request and an offline device. The last
// has a good name scripted but must not ask for it, and the failed one shows the same text as no
// connection.
TEST_F(HardwareSettingWidgetTest, TheNetworkCheckByAnswer) {
  const struct {
    bool online;
    QString ssid;
    bool fails;
    bool connected;
    bool asks;
  } rows[] = {{true, u"Office-WiFi"_s, false, true, true},
              {true, u"  "_s, false, false, true},
              {true, u"x"_s, true, false, true},
              {false, u"Office-WiFi"_s, false, false, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.ssid.toStdString() + (r.online ? " online" : " offline"));
    calls.clear();
    ssid = r.ssid;
    // Set before the page is opened. Only the network request meets it here, as the requests at
    // opening do not throw it.
    refusal = r.fails ? std::optional(httpError(500, {})) : std::nullopt;
    open(device(u"H4-BLE-V2"_s, false, r.online));
    tapRow(u"checkNetworkRow"_s);
    auto* check = shown<NetworkCheckWidget>();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(calls.contains(u"get_plug_wifi"_s), r.asks);
    const QStringList texts = settingShownTexts(check);
    EXPECT_TRUE(texts.contains(u"Check network"_s));
    if (r.connected) {
      EXPECT_TRUE(texts.contains(u"Network is good"_s));
      EXPECT_TRUE(texts.contains(u"Connected Office-WiFi"_s));
    } else {
      EXPECT_TRUE(texts.contains(u"No network connection"_s));
      EXPECT_TRUE(texts.contains(u"Please confirm the device is connected to the network.\nIf necessary, reset the "
                                 u"network and try again."_s));
    }
    delete host;
    host = nullptr;
  }
}

// Takes one offer through the settings row, the about page and the firmware page. The dots have to
// follow the badge, and the offer is asked for again only after the firmware page has been left.
TEST_F(HardwareSettingWidgetTest, AnOfferedUpgradeDotsTheAboutRowAndTheAboutPageUsesThePageInfo) {
  PlugUpgradeInfo info;
  info.code = 0;
  info.isUpgrade = true;
  info.downloadUrl = u"http://127.0.0.1/downloads/firmware/h4.bin"_s;
  info.version = u"2.2.0"_s;
  offer = info;
  auto item = device(u"H4-BLE-V2"_s, false, true);
  open(item);
  EXPECT_TRUE(HardwareFirmwareUpgradeViewModel::hasBadge(item));
  QWidget* dot = row(u"aboutRow"_s)->findChild<HardwareUpgradeDot*>();
  ASSERT_NE(dot, nullptr);
  EXPECT_TRUE(dot->isVisibleTo(host));
  // Emptied after opening, so an "upgrade" entry from here on could only come from the about page.
  calls.clear();
  tapRow(u"aboutRow"_s);
  auto* about = shown<HardwareSettingAboutDetailWidget>();
  ASSERT_NE(about, nullptr);
  const QStringList texts = settingShownTexts(about);
  EXPECT_TRUE(texts.contains(u"About Smart socket"_s)) << texts.join(u'|').toStdString();
  for (const QString& expected : {u"MAC Address"_s, u"68:b9:d3:10:70:01"_s, u"SN"_s, item->sn, u"Model"_s,
                                  u"H4-BLE-V2"_s, u"Firmware"_s, u"2.1.8"_s}) {
    EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
  }
  EXPECT_TRUE(about->showsDot());
  EXPECT_FALSE(calls.contains(u"upgrade "_s + item->sn)) << "the settings page's info is used";

  // The badge cleared elsewhere leaves both rows without a dot.
  model->clearPlugUpgradeUiState(item);
  settleAll();
  EXPECT_FALSE(about->showsDot());
  EXPECT_FALSE(dot->isVisibleTo(host));

  // The firmware row slides the firmware page in; leaving it reads the version and the offer again.
  click(about->findChild<HardwareSettingCell*>(u"firmwareRow"_s)->cell());
  settleAll();
  slide();
  auto* firmware = shown<FirmwareUpgradeWidget>();
  ASSERT_NE(firmware, nullptr);
  // Changes the version and withdraws the offer behind the open firmware page, as a finished
  // upgrade would. The about page still holds the old values and can learn the new ones only by
  // reading again.
  item->version = u"2.2.0"_s;
  offer.reset();
  calls.clear();
  click(firmware->findChild<DetailNavWidget*>()->backButton());
  settleAll();
  slide();
  EXPECT_EQ(shown<FirmwareUpgradeWidget>(), nullptr);
  EXPECT_EQ(about->versionText(), u"2.2.0"_s);
  EXPECT_TRUE(calls.contains(u"upgrade "_s + item->sn)) << calls.join(u'|').toStdString();
  EXPECT_FALSE(about->showsDot());
}

// The fixture's own offer stays empty, so the version 2.2.0 on the page can only come from the
// prefetch.
TEST_F(HardwareSettingWidgetTest, APrefetchedOfferIsTakenOnceWithoutARequest) {
  auto item = device(u"H4-BLE-V2"_s, false, true);
  PlugUpgradeInfo info;
  info.code = 0;
  info.isUpgrade = true;
  info.downloadUrl = u"http://x"_s;
  info.version = u"2.2.0"_s;
  // A second view model, unknown to the page. What it stores reaches the page through the runtime
  // cache of the shared item.
  HardwareFirmwareUpgradeViewModel detailModel;
  detailModel.applyPlugUpgradePrefetch(item, info);
  open(item);
  EXPECT_FALSE(calls.contains(u"upgrade "_s + item->sn));
  ASSERT_TRUE(page->upgradeInfo());
  EXPECT_EQ(page->upgradeInfo()->version, u"2.2.0"_s);
  // Taking the offer empties the cache entry, so it serves one page only. The badge is kept apart
  // from it and remains.
  EXPECT_FALSE(HardwareRuntimeCache::of(item)->upgradeInfo) << "taken from the cache";
  EXPECT_TRUE(HardwareFirmwareUpgradeViewModel::hasBadge(item)) << "the badge stays";
}

// Goes through the whole delete three times on one page. The two refusals come first because the
// page has to stay usable after them; the success comes last.
TEST_F(HardwareSettingWidgetTest, DeletingAsksShowsTheOverlayAndReportsTheOutcome) {
  auto item = device(u"J5Pro"_s, true, true);
  const struct {
    std::optional<PHttpError> error;
    QString toast;
    int deletedAfter;
  } rows[] = {
      {httpError(500, QCborMap{{u"message"_s, u" device busy "_s}}), u"device busy"_s, 0},
      {httpError(200, QCborMap{{u"code"_s, 5}}), u"Failed to delete Power Strip"_s, 0},
      {std::nullopt, u"Power Strip deleted successfully"_s, 1},
  };
  open(item);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.toast.toStdString());
    refusal = r.error;
    click(page->findChild<DeleteHardwareSection*>()->button());
    settleAll();
    ASSERT_NE(alert(), nullptr);
    const QStringList texts = settingShownTexts(alert());
    EXPECT_TRUE(texts.contains(u"Tips"_s)) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(u"Are you sure you want to delete Power Strip?"_s));
    // Confirming starts the scripted delete, whose wait of 500 keeps the overlay up for the checks
    // before advance() ends it.
    pressSure();
    EXPECT_TRUE(page->isDeleting());
    EXPECT_TRUE(page->deletingOverlay()->isVisible());
    EXPECT_EQ(page->deletingOverlay()->messageText()->options().text, u"Removing..."_s);
    advance(500);
    settleAll();
    EXPECT_FALSE(page->isDeleting());
    EXPECT_EQ(toastText(), r.toast);
    // The count runs on over the rows: 0 after each refusal, 1 after the success. A refused delete
    // must not tell the owner that the device is gone.
    EXPECT_EQ(deleted, r.deletedAfter);
  }
  EXPECT_EQ(calls.filter(u"delete "_s).size(), 3);
}

// The serial number is cleared before opening, because the page sends its first requests then.
// Although the device is online, neither the opening nor the tap on delete logs a request, and the
// question does not appear.
TEST_F(HardwareSettingWidgetTest, ADeviceWithoutSerialNumberAsksNothing) {
  auto item = device(u"H4-BLE-V2"_s, false, true);
  item->sn.clear();
  item->version.clear();
  open(item);
  click(page->findChild<DeleteHardwareSection*>()->button());
  settleAll();
  EXPECT_TRUE(calls.isEmpty()) << calls.join(u'|').toStdString();
  EXPECT_EQ(alert(), nullptr);
}

// A current threshold alone is not enough; power or voltage is. Without a function list the result
// is no, and an offline device gets no even with a power threshold.
TEST_F(HardwareSettingWidgetTest, ElectricProtectionCountsPowerOrVoltageThresholdsOfAnOnlineDevice) {
  const struct {
    bool online;
    std::optional<FuncListInfo> funcs;
    bool shown;
  } rows[] = {{true, std::nullopt, false},
              {true, FuncListInfo{.currentThreshold = true}, false},
              {true, FuncListInfo{.powerThreshold = true}, true},
              {true, FuncListInfo{.volThreshold = true}, true},
              {false, FuncListInfo{.powerThreshold = true}, false}};
  for (const auto& row : rows) {
    const std::optional<FuncListInfo> funcs = row.funcs;
    // The loader has to be replaced before open(), since the page reads the list while opening. It
    // keeps its own copy of the row's value because it stays installed after this round.
    HardwareSettingLoaders::setFuncListLoader([funcs](QString) -> QCoro::Task<std::optional<FuncListInfo>> {
      const std::optional<FuncListInfo> answer = funcs;
      co_return answer;
    });
    open(device(u"J9Pro"_s, true, row.online));
    EXPECT_EQ(page->_showElectricProtection(), row.shown) << row.online;
    delete host;
    host = nullptr;
  }
}

// Uses voltage thresholds alone to qualify the device. The page has no row for electric
// protection, so the test opens the sub-page by a direct call and leaves it by its own back
// button.
TEST_F(HardwareSettingWidgetTest, TheElectricProtectionSlotShowsTheProtectionPageAndItsBackLeaves) {
  ElectricProtectionServices protection;
  protection.getVdcProtection = [this](QString sn) -> QCoro::Task<PduVdcProtect> {
    calls << u"vdc "_s + sn;
    // The answer has upperOn set, which the check on vdc() below looks for.
    co_return PduVdcProtect::defaults().withUpperOn(true);
  };
  protection.getCurrentProtection = [](QString) -> QCoro::Task<PduCurrentProtect> { co_return PduCurrentProtect::defaults(); };
  protection.getPowerProtects = [](QString) -> QCoro::Task<QList<PduPowerProtect>> { co_return QList<PduPowerProtect>{}; };
  ElectricProtectionServicesScope scoped(std::move(protection));
  HardwareSettingLoaders::setFuncListLoader([](QString) -> QCoro::Task<std::optional<FuncListInfo>> {
    FuncListInfo funcs;
    funcs.volThreshold = true;
    co_return funcs;
  });
  open(device(u"J9Pro"_s, true, true));
  EXPECT_TRUE(page->_showElectricProtection()) << "voltage thresholds are enough";
  EXPECT_EQ(page->findChild<QWidget*>(u"electricProtectionRow"_s), nullptr) << "the settings page offers no entry";
  page->_openElectricProtectionPage();
  settleAll();
  slide();
  auto* protectionPage = shown<ElectricProtectionWidget>();
  ASSERT_NE(protectionPage, nullptr);
  EXPECT_TRUE(protectionPage->vdc().upperOn) << "loaded for the page's device";
  // The first device of a test is SN1, so the log has to hold "vdc SN1": the sub-page asked with
  // the serial number of the settings page's device.
  EXPECT_TRUE(calls.contains(u"vdc "_s + page->device()->sn));
  click(protectionPage->backButton());
  settleAll();
  slide();
  EXPECT_EQ(shown<ElectricProtectionWidget>(), nullptr);
}

}  // namespace
