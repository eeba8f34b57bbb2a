// The smart-hardware list, its scan and permission logic, the connect step, the single-model scan
// and the manual-add pages, over a fake radio and recording services.

#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include "ble_loading.h"
#include "button/pexa_button.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "manually_add_device.h"
#include "notice/notification_bar.h"
#include "smart_device_connect.h"
#include "smart_device_list.h"
#include "smart_device_list_controller.h"
#include "smart_device_scan_page.h"
#include "smart_device_vm.h"
#include "smart_device_widgets.h"
#include "smart_scan_fakes.h"

using namespace Qt::Literals::StringLiterals;
using smart_scan_test::Rig;
using smart_scan_test::seen;
using vn::platform::BleAdapterState;
using vn::platform::PermissionStatus;

namespace {

// The lambda captures nothing on purpose: a coroutine's frame can outlive the lambda object that
// holds the captures.
SmartDeviceVM::CatalogLoader catalogueLoader() {
  return []() -> QCoro::Task<ADHostGroup> { co_return smart_scan_test::catalogue(); };
}

// The co_return is never reached, but it makes the lambda a coroutine. Without it the exception
// would leave the call itself instead of being stored in the task and thrown where that is
// awaited.
SmartDeviceVM::CatalogLoader failingLoader() {
  return []() -> QCoro::Task<ADHostGroup> {
    throw CatalogFormatError("hostMgr error 500");
    co_return ADHostGroup{};
  };
}

// Looks a device up by its name in the built-in table, through the same forming step the app uses.
// An unknown name gives an empty device rather than a failure, so a misspelt model shows only in
// later checks.
SmartDevice deviceOf(const QString& model) {
  for (const SmartDeviceCategory& category : formSmartDeviceCategories(smart_scan_test::catalogue())) {
    for (const SmartDevice& device : category.devices) {
      if (device.hardwareName == model) return device;
    }
  }
  return {};
}

// Keeps the event loop running while it waits, which timers, queued signals and resumed coroutines
// need in order to make progress. Returns as soon as the condition holds, or false after `ms`.
bool waitFor(const std::function<bool()>& condition, int ms = 2000) { return QTest::qWaitFor(condition, ms); }

// The checks compare English text, so the locale is fixed for the whole test. Both members outlive
// what a test body creates, so pages and view models are destroyed while the fakes still exist.
class SmartPagesTest : public ::testing::Test {
 protected:
  SmartPagesTest() : english(vn::l10n::Locale(u"en"_s)) {}
  LocalizationScope english;
  Rig rig;
};

}  // namespace

TEST(SmartScanNamesTest, MatchingDisplayedNamesTitlesAndSubtitles) {
  const QList<SmartDeviceCategory> categories = formSmartDeviceCategories(smart_scan_test::catalogue());
  struct Case {
    QString advertised;
    QString model;  // empty: no entry
  };
  // A model code may stand anywhere in the advertised name and in any case, as "xj7x" shows.
  // "J9Pro-01" gives J9 because that entry comes first in the catalogue and its code is contained
  // in the name.
  const Case cases[] = {{u"J7-AB12"_s, u"J7"_s},        {u"xj7x"_s, u"J7"_s},       {u"H6-H6SC00007202"_s, u"H6"_s},
                        {u"J9Pro-01"_s, u"J9"_s},       {u"h3pro ble-9"_s, u"H3Pro BLE"_s},
                        {u"Q1-0001"_s, QString()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.advertised.toStdString());
    const std::optional<SmartDevice> hit = smart_scan::matchCatalog(categories, c.advertised);
    // No match is turned into an empty string, so that the row without an entry can be compared
    // like the others.
    EXPECT_EQ(hit ? hit->hardwareName : QString(), c.model);
  }
  // The platform's name first, the advertisement's local name when it is empty; both empty: none.
  EXPECT_EQ(smart_scan::advertisedName(seen(u"a"_s, u"  J7-1 "_s, u"X"_s)), u"J7-1"_s);
  // A name made only of blanks counts as empty and falls back to the local name; both sources are
  // trimmed.
  EXPECT_EQ(smart_scan::advertisedName(seen(u"a"_s, u" "_s, u" J7-2"_s)), u"J7-2"_s);
  EXPECT_TRUE(smart_scan::advertisedName(seen(u"a"_s, QString(), u" "_s)).isEmpty());
  // Names arrive as bytes: UTF-8 shows as its characters; what is not UTF-8 stays as it is.
  EXPECT_EQ(smart_scan::displayedName(QString::fromLatin1("J7-\xc3\xa9t\xc3\xa9")), u"J7-été"_s);
  // The byte 0xFF cannot occur in UTF-8, so decoding fails and the name is kept as received.
  EXPECT_EQ(smart_scan::displayedName(QString::fromLatin1("J7-\xff")), QString::fromLatin1("J7-\xff"));
  // This character does not fit in one byte, so the text cannot be a row of raw bytes and is left
  // alone.
  EXPECT_EQ(smart_scan::displayedName(u"J7-电"_s), u"J7-电"_s);
  // The split is at the last dash: "J7-AB-12" gives "J7-AB" and "12". Without a dash the title
  // stays empty and the whole name goes into the second line.
  EXPECT_EQ(smart_scan::titleAndSubtitle(u"J7-AB-12"_s), std::make_pair(u"J7-AB"_s, u"SN: 12"_s));
  EXPECT_EQ(smart_scan::titleAndSubtitle(u"J7AB12"_s), std::make_pair(QString(), u"SN: J7AB12"_s));
}

TEST(SmartConnectRulesTest, TimeOutsAndNetworkPagesByName) {
  struct Case {
    QString name;
    qint64 timeout;
    QString route;
  };
  // The time limit and the page follow separate rules. J9Pro shows it: it opens the same page as
  // J7 but has the 35-second limit of H6, not the two minutes of J7.
  const Case cases[] = {{u"J7-V2-J7AB00007201"_s, 120000, u"/nonWirelessBleConfigure"_s},
                        {u"J9Pro-J9PR00007203"_s, 35000, u"/nonWirelessBleConfigure"_s},
                        {u"V5-V-0001"_s, 120000, u"/nonWirelessBleConfigure"_s},
                        {u"W2-0001"_s, 120000, u"/nonWirelessBleConfigure"_s},
                        {u"H6-H6SC00007202"_s, 35000, u"/bleNetworkConfigure"_s},
                        {u"H3Pro-0001"_s, 35000, u"/bleNetworkConfigure"_s}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    EXPECT_EQ(smart_connect::connectTimeoutMs(c.name), c.timeout);
    EXPECT_EQ(smart_connect::networkRouteFor(c.name), c.route);
  }
}

TEST_F(SmartPagesTest, ListScansForItsBluetoothModelsOnceGrantedAndOnAndMatchesWhatItFinds) {
  NotificationBarController bar;
  SmartDeviceVM vm(2, &bar, catalogueLoader());
  // Constructing the view model starts the whole chain of loading the catalogue, checking the
  // permission and scanning. It runs through the event loop, so the test waits for its end.
  ASSERT_TRUE(waitFor([&] { return vm.isScanning(); }));
  EXPECT_EQ(rig.client->scansStarted, 1);
  // In catalogue order across both categories. H6 and J5Pro are missing because they are not added
  // over Bluetooth.
  EXPECT_EQ(vm.nameForScanning(), (QStringList{u"J7"_s, u"J9"_s, u"J9Pro"_s, u"H3Pro BLE"_s}));
  EXPECT_EQ(vm.categories().size(), 2);
  EXPECT_EQ(vm.selectedIndex(), 0);

  // The third device has no platform name, so it can be matched only through its advertised local
  // name.
  rig.client->reportScan({seen(u"r1"_s, u"J7-V2-J7AB00007201"_s), seen(u"r2"_s, u"H6-H6SC00007202"_s),
                          seen(u"r3"_s, QString(), u"J9Pro-J9PR00007203"_s)});
  // The manager keeps only the wanted names (H6 is not added over Bluetooth).
  ASSERT_EQ(vm.results().size(), 2);
  EXPECT_EQ(vm.results().at(0).name, u"J7-V2-J7AB00007201"_s);
  EXPECT_EQ(vm.results().at(0).info.model, u"J7"_s);
  EXPECT_EQ(vm.results().at(1).info.model, u"J9"_s);  // the first hit wins

  // A run that ends with results goes on at once.
  rig.scanEnds();
  // The count rises without any call from the test: the view model starts the next run itself.
  EXPECT_EQ(rig.client->scansStarted, 2);
  // The adapter going off clears them; turning off alone does not.
  Q_EMIT rig.client->adapterStateChanged(BleAdapterState::turningOff);
  EXPECT_EQ(vm.bluetoothOn(), true);
  Q_EMIT rig.client->adapterStateChanged(BleAdapterState::off);
  EXPECT_EQ(vm.bluetoothOn(), false);
  EXPECT_TRUE(vm.results().isEmpty());
  vm.dispose();
  EXPECT_GE(rig.client->disconnects, 0);
}

TEST_F(SmartPagesTest, ARunWithoutResultsRemindsOnceAfterHalfASecondButNotWhilePaused) {
  NotificationBarController bar;
  SmartDeviceVM vm(2, &bar, catalogueLoader());
  ASSERT_TRUE(waitFor([&] { return vm.isScanning(); }));
  rig.scanEnds();
  // Read straight after the run has ended, to show that the reminder is delayed and not raised in
  // the same step.
  EXPECT_FALSE(vm.isScanning());
  EXPECT_FALSE(rig.services->calls.contains(u"notFoundDialog cancel+ok"_s));
  ASSERT_TRUE(waitFor([&] { return rig.services->calls.contains(u"notFoundDialog cancel+ok"_s); }));
  EXPECT_EQ(rig.client->scansStarted, 1);  // not restarted

  vm.rescanDevice();
  // A QCoro task starts running when it is called, so the pause is under way here although nothing
  // awaits it.
  QCoro::Task<void> pausing = vm.stopScanWithPause();
  Q_UNUSED(pausing)
  rig.scanEnds();
  // Longer than the half-second delay, so a second reminder would have shown by now; the count
  // staying at 1 proves that the pause held it back.
  QTest::qWait(700);
  EXPECT_EQ(rig.services->calls.count(u"notFoundDialog cancel+ok"_s), 1);
  EXPECT_TRUE(vm.isPaused());
}

// `status` is what the system reports at first and `answer` is what a request would then return.
// The remaining fields are the expected outcome.
TEST_F(SmartPagesTest, PermissionStatesDriveTheBarTheDialogAndTheScan) {
  struct Case {
    PermissionStatus status;
    PermissionStatus answer;
    std::optional<bool> granted;
    bool permanentlyDenied;
    bool barShown;
    bool dialog;
    bool scans;
  };
  // Limited access counts as granted. Only a plain denial leads to a request, and the bar appears
  // when that request is refused. The restricted and permanently denied rows end without bar or
  // dialog, whatever the answer would have been; the last one even has a granting answer that goes
  // unused.
  const Case cases[] = {
      {PermissionStatus::granted, PermissionStatus::granted, true, false, false, false, true},
      {PermissionStatus::limited, PermissionStatus::limited, true, false, false, false, true},
      {PermissionStatus::denied, PermissionStatus::granted, true, false, false, false, true},
      {PermissionStatus::restricted, PermissionStatus::denied, false, false, false, false, false},
      {PermissionStatus::denied, PermissionStatus::denied, false, false, true, false, false},
      {PermissionStatus::denied, PermissionStatus::permanentlyDenied, false, true, true, true, false},
      {PermissionStatus::permanentlyDenied, PermissionStatus::granted, false, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(vn::platform::permissionStatusName(c.status).toStdString() + " then " +
                 vn::platform::permissionStatusName(c.answer).toStdString());
    // A fresh rig for each row keeps recorded calls and scan counts from leaking into the next
    // one.
    Rig local;
    local.permission->current = c.status;
    local.permission->afterRequest = c.answer;
    NotificationBarController bar;
    SmartDeviceVM vm(2, &bar, catalogueLoader());
    // The value is unset until the permission has been settled, so having one at all marks the end
    // of the check.
    ASSERT_TRUE(waitFor([&] { return vm.permissionGranted().has_value(); }));
    // Leaves a moment for a dialog or scan that follows the decision, so that the rows expecting
    // none are really tested.
    QTest::qWait(20);
    EXPECT_EQ(vm.permissionGranted(), c.granted);
    EXPECT_EQ(vm.permanentlyDenied(), c.permanentlyDenied);
    EXPECT_EQ(bar.visible(), c.barShown);
    if (c.barShown) {
      EXPECT_EQ(bar.title(), u"Bluetooth scan permission, Bluetooth connection permission"_s);
    }
    EXPECT_EQ(local.services->calls.contains(u"permissionDialog"_s), c.dialog);
    EXPECT_EQ(local.client->scansStarted, c.scans ? 1 : 0);
    // OK in the dialog opens the system settings.
    if (c.dialog && local.services->permissionOk) {
      // Runs the callback that the view model passed to the dialog, as pressing OK would. It has
      // to happen inside the loop, while `vm` is alive.
      local.services->permissionOk();
      EXPECT_TRUE(waitFor([&] { return local.permission->settingsOpened == 1; }));
    }
  }
}

TEST_F(SmartPagesTest, RefusedForGoodIsReadAgainWhenTheAppComesBackAndTheHintLinkTellsWhatToDo) {
  rig.permission->current = PermissionStatus::permanentlyDenied;
  NotificationBarController bar;
  QWidget window;
  // The window is the parent and deletes the list. The controller may be null, which leaves out
  // the app bar's entry.
  auto* list = new SmartDeviceList(&bar, nullptr, &window, catalogueLoader());
  window.resize(420, 600);
  list->resize(420, 600);
  window.show();
  SmartDeviceVM* vm = list->page()->viewModel();
  ASSERT_TRUE(waitFor([&] { return vm->permanentlyDenied(); }));
  // A second wait is needed because the card is built after the view model's state has changed.
  ASSERT_TRUE(waitFor([&] { return list->findChild<QWidget*>(u"smartPermissionCard"_s) != nullptr; }));
  // The gate and the card open the dialog instead of asking again.
  list->page()->onManuallyConfigure(deviceOf(u"J7"_s));
  EXPECT_EQ(rig.services->calls.count(u"permissionDialog"_s), 1);
  // A permanent refusal can be lifted only in the system settings, so no request may be made.
  EXPECT_EQ(rig.permission->requests, 0);
  // The user granted it in the system settings and came back.
  rig.permission->current = PermissionStatus::granted;
  // Emitted by hand to stand for the return from the settings; the page reads the permission again
  // on this signal.
  Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  ASSERT_TRUE(waitFor([&] { return vm->permissionGranted() == true; }));
  EXPECT_FALSE(vm->permanentlyDenied());
  // The header's link: the tips with one OK.
  list->findChild<smart_widgets::Tappable*>(u"scanHintLinkTap"_s)->tap();
  EXPECT_EQ(rig.services->calls.last(), u"notFoundDialog ok"_s);
}

// The scan needs the catalogue's model names, so without a catalogue even the permission status is
// not read. The user sees a general message, not the exception's "hostMgr error 500".
TEST_F(SmartPagesTest, AFailedCatalogueShowsTheErrorAndAsksNothingOfBluetooth) {
  NotificationBarController bar;
  SmartDeviceVM vm(2, &bar, failingLoader());
  ASSERT_TRUE(waitFor([&] { return !vm.isLoading(); }));
  EXPECT_EQ(vm.errorText().value_or(QString()), u"Network or connection error"_s);
  // Gives a permission check started by mistake the time to show up in the counts below.
  QTest::qWait(20);
  EXPECT_EQ(rig.permission->statusCalls, 0);
  EXPECT_EQ(rig.client->scansStarted, 0);
}

TEST_F(SmartPagesTest, ScanPageLooksForItsModelOnlyAndNamesItsCards) {
  SmartDeviceScanPage page(deviceOf(u"J7"_s));
  page.resize(400, 600);
  page.show();
  SmartDeviceScanVM* vm = page.viewModel();
  ASSERT_TRUE(waitFor([&] { return vm->isScanning(); }));
  EXPECT_EQ(vm->nameForScanning(), QStringList{u"J7"_s});
  EXPECT_NE(page.findChild<QWidget*>(u"smartScanning"_s), nullptr);
  // The J9 is reported too and must be filtered out, since this page wants only the one model it
  // was opened for.
  rig.client->reportScan({seen(u"r1"_s, u"J7-AB-12"_s), seen(u"r2"_s, u"J9-0001"_s)});
  ASSERT_EQ(vm->results().size(), 1);
  EXPECT_EQ(vm->results().at(0).title, u"J7-AB"_s);
  EXPECT_EQ(vm->results().at(0).subtitle, u"SN: 12"_s);
  // The results are there at once, but the cards appear only after the event loop has run.
  ASSERT_TRUE(waitFor([&] { return page.findChild<QLabel*>(u"smartScanItemTitle"_s) != nullptr; }));
  EXPECT_EQ(page.findChild<QLabel*>(u"smartScanItemTitle"_s)->text(), u"J7-AB"_s);
  EXPECT_EQ(page.findChild<QLabel*>(u"smartScanItemSubtitle"_s)->text(), u"SN: 12"_s);
  // The scan stops by itself after its run: no restart, no reminder; the empty view after a clear.
  rig.scanEnds();
  // Switching the adapter off clears the found device, which is what brings up the empty view.
  Q_EMIT rig.client->adapterStateChanged(BleAdapterState::off);
  ASSERT_TRUE(waitFor([&] { return page.findChild<QWidget*>(u"smartScanEmpty"_s) != nullptr; }));
  EXPECT_EQ(rig.client->scansStarted, 1);
  // The calls are joined into one string so that either variant of the dialog, with or without
  // Cancel, would be found.
  EXPECT_FALSE(rig.services->calls.join(u'|').contains(u"notFoundDialog"_s));
}

TEST_F(SmartPagesTest, ConnectingAJ7ShowsTheOverlayPausesAndOpensTheCellularPageThenRescans) {
  // Registered under the id that the scan reports later, so that the fake client has a device to
  // connect to.
  rig.client->devices.insert(u"r1"_s, {{vn::test::FakeBleClient::standardService()}});
  NotificationBarController bar;
  SmartDeviceListController controller;
  QWidget window;
  window.resize(420, 700);
  auto* list = new SmartDeviceList(&bar, &controller, &window, catalogueLoader());
  list->resize(420, 700);
  window.show();
  SmartDeviceVM* vm = list->page()->viewModel();
  ASSERT_TRUE(waitFor([&] { return vm->isScanning(); }));
  rig.client->reportScan({seen(u"r1"_s, u"J7-V2-J7AB00007201"_s)});
  ASSERT_TRUE(waitFor([&] { return list->findChild<QWidget*>(u"smartFoundItem"_s) != nullptr; }));

  // Calls the handler directly instead of tapping the card, so the test depends on the connect
  // step and not on the layout.
  list->page()->_onConnectDevice(vm->results().first());
  // openPushes counts the routes that have not been popped yet, so 1 means that the page is open
  // and the list is waiting for it.
  ASSERT_TRUE(waitFor([&] { return rig.services->openPushes == 1; }, 5000));
  EXPECT_EQ(rig.services->calls.last(), u"push /nonWirelessBleConfigure"_s);
  // value() gives an empty object when the variant holds another type, so the checks on name and
  // id also prove that the right type was passed.
  const ScannedSmartDevice found = rig.services->arguments.last().value<ScannedSmartDevice>();
  EXPECT_EQ(found.name, u"J7-V2-J7AB00007201"_s);
  EXPECT_EQ(found.device.remoteId, u"r1"_s);
  EXPECT_TRUE(vm->isPaused());
  ASSERT_TRUE(waitFor([&] { return !BleLoading::isShown(); }));

  // Taken before the pop, because the number of scans so far is not fixed; only the one extra scan
  // matters.
  const int scans = rig.client->scansStarted;
  // Popping lets the awaited push resolve. The list then carries on by ending the pause and
  // scanning again.
  rig.services->popAll();
  ASSERT_TRUE(waitFor([&] { return rig.client->scansStarted == scans + 1; }, 3000));
  EXPECT_FALSE(vm->isPaused());
  EXPECT_GE(rig.client->disconnects, 1);
}

TEST_F(SmartPagesTest, TappingAddOnTheScanPageShowsTheConnectingOverlay) {
  rig.client->devices.insert(u"r2"_s, {{vn::test::FakeBleClient::standardService()}, 185, false});
  SmartDeviceScanPage page(deviceOf(u"H3Pro BLE"_s));
  page.show();
  ASSERT_TRUE(waitFor([&] { return page.viewModel()->isScanning(); }));
  rig.client->reportScan({seen(u"r2"_s, u"H3Pro BLE-0001"_s)});
  ASSERT_EQ(page.viewModel()->results().size(), 1);
  auto* add = page.findChild<PexaButton*>(u"smartScanItemAdd"_s);
  ASSERT_TRUE(waitFor([&] { return page.findChild<PexaButton*>(u"smartScanItemAdd"_s) != nullptr; }));
  // Looked up again because the button exists only once the card has been built.
  add = page.findChild<PexaButton*>(u"smartScanItemAdd"_s);
  add->options().onTap();
  // Checked without waiting: the overlay has to be up by the time the tap handler returns.
  EXPECT_TRUE(BleLoading::isShown());
  // The overlay is reached through static calls and not owned by the page, so it is taken down
  // here and does not stay up for later tests.
  BleLoading::dismiss();
}

TEST_F(SmartPagesTest, ModelCardsLeadToTheBindMethodOrTheManualAddPageAndRescanAfter) {
  NotificationBarController bar;
  SmartDeviceListController controller;
  QWidget window;
  window.resize(480, 720);
  auto* list = new SmartDeviceList(&bar, &controller, &window, catalogueLoader());
  list->resize(480, 720);
  window.show();
  SmartDeviceVM* vm = list->page()->viewModel();
  ASSERT_TRUE(waitFor([&] { return vm->isScanning(); }));
  EXPECT_EQ(vm->crossAxisCount(), 3);
  // Just under the limit of 480, so the column count drops and the block starts are computed anew.
  // The second block starts at 208, which is two rows of 96 and the padding of 16.
  list->page()->setListWidth(479.9);
  EXPECT_EQ(vm->crossAxisCount(), 2);
  EXPECT_EQ(vm->sectionOffsets(), (QList<double>{0, 208}));

  list->page()->onManuallyConfigure(deviceOf(u"J7"_s));
  ASSERT_TRUE(waitFor([&] { return rig.services->openPushes == 1; }));
  // J7 has several ways to be added and gets the page that offers them; H6, further down, goes
  // straight to the manual page.
  EXPECT_EQ(rig.services->calls.last(), u"push /smartDeviceBindMethod"_s);
  EXPECT_TRUE(vm->isPaused());
  const int scans = rig.client->scansStarted;
  rig.services->popAll();
  // Half of the one-second delay, so the count must not have changed yet; the wait after it covers
  // the other half.
  QTest::qWait(500);
  EXPECT_EQ(rig.client->scansStarted, scans);  // one second later
  ASSERT_TRUE(waitFor([&] { return rig.client->scansStarted == scans + 1; }));

  list->page()->onManuallyConfigure(deviceOf(u"H6"_s));
  ASSERT_TRUE(waitFor([&] { return rig.services->openPushes == 1; }));
  EXPECT_EQ(rig.services->calls.last(), u"push /manuallyAddDevice"_s);
  rig.services->popAll();

  // The app bar's SIM entry reaches the list through the controller.
  controller.openActiveSimList();
  ASSERT_TRUE(waitFor([&] { return rig.services->calls.last() == u"push /activeSimList"_s; }));
  rig.services->popAll();
  // Lets the code that resumes after the pop run while the list and the view model still exist.
  QTest::qWait(50);
}

TEST_F(SmartPagesTest, CategoryTapsSelectAndScrollTheGrid) {
  NotificationBarController bar;
  QWidget window;
  // Kept low so that the grid is taller than its view and has room to scroll.
  window.resize(420, 360);
  auto* list = new SmartDeviceList(&bar, nullptr, &window, catalogueLoader());
  list->resize(420, 360);
  window.show();
  SmartDeviceVM* vm = list->page()->viewModel();
  ASSERT_TRUE(waitFor([&] { return list->page()->grid() != nullptr; }));
  int notified = 0;
  QObject::connect(vm, &SmartDeviceVM::changed, [&] { ++notified; });
  list->page()->_onCategoryTap(0);  // already selected: no notice
  EXPECT_EQ(notified, 0);
  list->page()->_onCategoryTap(1);
  EXPECT_EQ(vm->selectedIndex(), 1);
  QScrollBar* bar2 = list->page()->grid()->verticalScrollBar();
  // A scroll bar clamps its value to the maximum, so with a smaller range the target of 208 could
  // never be reached.
  ASSERT_GE(bar2->maximum(), 208);
  ASSERT_TRUE(waitFor([&] { return bar2->value() == 208; }));
  // Scrolling also selects by position, so this checks that arriving at 208 confirms the tapped
  // category instead of replacing it.
  EXPECT_EQ(vm->selectedIndex(), 1);
}

TEST_F(SmartPagesTest, BindMethodPageOffersBluetoothThenScanningForTheJ7) {
  const SmartDevice j7 = deviceOf(u"J7"_s);
  ASSERT_TRUE(SmartDeviceBindMethodRegistry::isSupported(j7));
  SmartDevice j7other = j7;
  // "1" is neither of the two types with an add method of their own; support is decided by the
  // model alone.
  j7other.info.type = u"1"_s;
  EXPECT_TRUE(SmartDeviceBindMethodRegistry::isSupported(j7other));  // whatever its type
  EXPECT_FALSE(SmartDeviceBindMethodRegistry::isSupported(deviceOf(u"H6"_s)));
  SmartDeviceBindMethodPage page(j7);
  ASSERT_TRUE(page.content().has_value());
  EXPECT_EQ(page.content()->title, u"Add J7 power strip"_s);
  ASSERT_EQ(page.content()->options.size(), 2);
  EXPECT_EQ(page.content()->options.at(0).sectionTitle, u"Method 1: Bluetooth binding"_s);
  EXPECT_EQ(page.content()->options.at(0).supportedModels, u"Supported models: J7、J7-v2"_s);
  EXPECT_EQ(page.content()->options.at(0).illustration, u"assets/images/J7_ble_bind_guide.png"_s);
  EXPECT_EQ(page.content()->options.at(1).sectionTitle, u"Method 2: Scan code binding"_s);
  EXPECT_EQ(page.content()->options.at(1).supportedModels, u"Supported models: J7-v2"_s);
  ASSERT_EQ(page.buttons().size(), 2);
  // The buttons follow the order of the options: index 0 is Bluetooth and index 1 the code
  // scanner.
  page.buttons().at(1)->options().onTap();
  EXPECT_EQ(rig.services->calls.last(), u"simQrScan"_s);
  page.buttons().at(0)->options().onTap();
  EXPECT_EQ(rig.services->calls.last(), u"push /manuallyAddDeviceScan"_s);
  // The device itself travels as the route's argument, so the scan page knows which model to look
  // for.
  EXPECT_EQ(rig.services->arguments.last().value<SmartDevice>().hardwareName, u"J7"_s);
  rig.services->popAll();
  // A device no profile fits: only the back button.
  SmartDeviceBindMethodPage empty(deviceOf(u"H6"_s));
  EXPECT_TRUE(empty.buttons().isEmpty());
}

TEST_F(SmartPagesTest, ManualAddPageOffersTheActionOfItsAddMethod) {
  // "6": the code scanner.
  ManuallyAddDevicePage h6(deviceOf(u"H6"_s));
  // This text belongs to the H6 tips variant; the J5Pro below shows the default one.
  EXPECT_EQ(h6.findChild<QLabel*>(u"manuallyAddTips"_s)->text(),
            u"Scan the outlet QR code\nH6 can be bound and activated quickly without powering on"_s);
  ASSERT_NE(h6.actionButton(), nullptr);
  EXPECT_EQ(h6.actionButton()->options().text, u"Scan QR Code"_s);
  h6.actionButton()->options().onTap();
  EXPECT_EQ(rig.services->calls.last(), u"simQrScan"_s);
  // "4": the light hint and OK, which opens the single-model scan.
  ManuallyAddDevicePage j9(deviceOf(u"J9"_s));
  EXPECT_EQ(j9.findChild<QLabel*>(u"manuallyAddLightHint"_s)->text(), u"Indicator light is flashing blue"_s);
  EXPECT_EQ(j9.actionButton()->options().text, u"OK"_s);
  j9.actionButton()->options().onTap();
  EXPECT_EQ(rig.services->calls.last(), u"push /manuallyAddDeviceScan"_s);
  rig.services->popAll();
  // Anything else: the two inert rhythm tiles.
  ManuallyAddDevicePage j5(deviceOf(u"J5Pro"_s));
  EXPECT_EQ(j5.actionButton(), nullptr);
  EXPECT_NE(j5.findChild<QWidget*>(u"manuallyAddLightChoice"_s), nullptr);
  EXPECT_EQ(j5.findChild<QLabel*>(u"manuallyAddTips"_s)->text(),
            u"Please plug in the outlet/power strip\nand make sure the device is in pairing mode"_s);
  // The manual's link opens the model's address; without one there is no link.
  auto* link = j5.findChild<smart_widgets::Tappable*>(u"manuallyAddHelpLink"_s);
  // The address comes from the install settings and may be empty where the test runs, so the link
  // is checked only if there is one.
  if (!deviceOf(u"J5Pro"_s).documentUrl.isEmpty()) {
    ASSERT_NE(link, nullptr);
    link->tap();
    EXPECT_EQ(rig.services->calls.last(), u"browser "_s + deviceOf(u"J5Pro"_s).documentUrl);
  }
  SmartDevice bare = deviceOf(u"J5Pro"_s);
  // Clearing the address makes the case without a link certain, whatever the settings hold.
  bare.documentUrl.clear();
  ManuallyAddDevicePage noLink(bare);
  EXPECT_EQ(noLink.findChild<QWidget*>(u"manuallyAddHelpLink"_s), nullptr);
}

TEST(ScanScrollTextTest, HeldShowsTheFirstMessageAndReleaseRestartsTheTurn) {
  const LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  int taps = 0;
  ScanScrollText hint({u"one"_s, u"two"_s}, false, [&] { ++taps; });
  EXPECT_TRUE(hint.isTurning());
  EXPECT_EQ(hint.linkLabel()->text(), u"Can't find any devices?"_s);
  // Waits for a real turn to the second message, so that the reset checked next starts from an
  // index other than 0.
  ASSERT_TRUE(QTest::qWaitFor([&] { return hint.index() == 1; }, 6000));
  EXPECT_EQ(hint.shownMessage(), u"two"_s);
  // Holding stops the turning and also goes back to the first message, so the index drops from 1
  // to 0.
  hint.setHeld(true);
  EXPECT_FALSE(hint.isTurning());
  EXPECT_EQ(hint.index(), 0);
  EXPECT_EQ(hint.shownMessage(), u"one"_s);
  hint.setHeld(false);
  EXPECT_TRUE(hint.isTurning());
  // After the release the first message gets a full turn again instead of jumping to the next one.
  EXPECT_EQ(hint.shownMessage(), u"one"_s);
  auto* tap = hint.findChild<smart_widgets::Tappable*>(u"scanHintLinkTap"_s);
  ASSERT_NE(tap, nullptr);
  tap->tap();
  EXPECT_EQ(taps, 1);
}
