// The bind page, the bound-host page and the guide on the real device operations against the
// device simulator of the stand-in back end: binding with and without a stored delay, the default
// delay failing after the bind, the delay row, a device the back end does not know, and unbinding.

#include <QtCore/QJsonArray>
#include <QtWidgets/QApplication>

#include "bind_device_list_widget.h"
#include "hardware_detail_view_model.h"
#include "hardware_ops.h"
#include "hardware_record_updates.h"
#include "host_standin_fixture.h"
#include "kit/kit_text.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "shutdown_guide_widget.h"
#include "theme_utils.h"
#include "toast/base_toast.h"
#include "toast/toast_widget.h"
#include "unbind_device_list_widget.h"
#include "vn_hardware_mgr.h"
#include "vn_host.h"
#include "wait_until.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::waitUntil;

namespace {

// SetUp registers the devices under these serials and deviceOf looks them up by the same ones, so
// a change here keeps both sides in step. They are plain C strings, hence the fromLatin1 at each
// use.
constexpr auto kStrip = "J5PA00009001";
constexpr auto kSocket = "H4B2A0009002";

// Builds one entry of the remotes array that VNHostMgr::_handleRemotes is fed with. The system is
// written twice, under info.os and under state.osname.platform, so the two places never disagree
// about a host.
QCborMap hostJson(const char* id, const char* name, const char* os, bool online) {
  return QCborMap{{u"remote_id"_s, QString::fromLatin1(id)},
                  {u"info"_s, QCborMap{{u"name"_s, QString::fromUtf8(name)}, {u"os"_s, QString::fromLatin1(os)}}},
                  {u"state"_s, QCborMap{{u"state"_s, online}, {u"osname"_s, QCborMap{{u"platform"_s, QString::fromLatin1(os)}}}}}};
}

class BindPagesE2eTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
    new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                  &brightness);
    root.resize(296, 800);
    HardwareDetailViewModel::Services services = HardwareDetailViewModel::defaultServices();
    // Live outlet status and the sensor are cut off with empty functions. The other services stay
    // the default ones, which is why bind, unbind and delay calls still go out over HTTP.
    services.attachOutletStatus = [](const auto&) {};
    services.attachSensor = [](const auto&) {};
    detail = std::make_unique<HardwareDetailViewModel>(VNHardwareMgr::share(), services);
    // One online Linux host, one offline Windows host and two hosts on systems that the bind page
    // leaves out. That is enough to see the filter and the online-first order in the first test.
    QCborArray remotes{hostJson("100000261", "Render node", "linux", true), hostJson("100000018", "Study PC", "windows", false),
                       hostJson("100000030", "MacBook", "mac", true), hostJson("100000040", "Phone", "android", true)};
    VNHostMgr::share()._handleRemotes(QCborMap{{u"remotes"_s, remotes}, {u"total"_s, 4}});
    // The strip has a stored delay of 60 s on outlet 1 alone, so binding outlet 2 or 3 takes the
    // path with the default delay. The socket starts out bound to 100000018 on outlet 0 with 3900
    // s, which the unbind tests rely on.
    standin().command(
        {{u"cmd"_s, u"hardware.devices"_s},
         {u"userid"_s, host_test::kUserId},
         {u"devices"_s,
          QJsonArray{QJsonObject{{u"device_id"_s, 9001}, {u"sn"_s, QString::fromLatin1(kStrip)}, {u"model"_s, u"J5Pro"_s},
                                 {u"type"_s, 5}, {u"isenable"_s, true}, {u"ispowerboard"_s, true}, {u"outletcount"_s, 4},
                                 {u"name"_s, u"Desk strip"_s},
                                 {u"delays"_s, QJsonArray{QJsonObject{{u"number"_s, 1}, {u"delay"_s, 60}}}}},
                     QJsonObject{{u"device_id"_s, 9002}, {u"sn"_s, QString::fromLatin1(kSocket)}, {u"model"_s, u"H4-BLE-V2"_s},
                                 {u"type"_s, 5}, {u"isenable"_s, true}, {u"outletcount"_s, 1},
                                 {u"name"_s, u"Study socket"_s},
                                 {u"remote_ids"_s, QJsonArray{u"100000018"_s}},
                                 {u"remotes"_s, QJsonArray{QJsonObject{{u"number"_s, 0}, {u"remote_id"_s, u"100000018"_s}}}},
                                 {u"delays"_s, QJsonArray{QJsonObject{{u"number"_s, 0}, {u"delay"_s, 3900}}}}}}}});
    ASSERT_TRUE(awaitTask(VNHardwareMgr::share().loadWakeupDevices()));
    // deviceOf hands out the manager's own records, not copies. A test can therefore check on
    // strip and socket what an operation changed locally, without loading again.
    strip = deviceOf(QString::fromLatin1(kStrip));
    socket = deviceOf(QString::fromLatin1(kSocket));
    ASSERT_TRUE(strip && socket);
    // Drops the calls made while loading, so the log a test reads starts with its own requests.
    standin().clearLog();
  }
  // The pages go before detail, because the bind page was given a bare pointer to it. A page that
  // a test did not open is a null QPointer, and deleting null does nothing. The host manager is
  // shared by the whole process, so its hosts are cleared for the next test.
  void TearDown() override {
    delete bindPage;
    delete unbindPage;
    detail.reset();
    BaseToast::dismiss();
    VNHostMgr::share().clearData();
    HostStandinTest::TearDown();
  }
  // Searches the manager's current list on every call, so after a reload it finds the new state. A
  // list that was not loaded counts as empty and gives null.
  static std::shared_ptr<WakeupDeviceItem> deviceOf(const QString& sn) {
    for (const auto& item : VNHardwareMgr::share().wakeupDevices.value_or(QList<std::shared_ptr<WakeupDeviceItem>>())) {
      if (item->sn == sn) return item;
    }
    return nullptr;
  }
  static std::shared_ptr<VNHost> hostOf(const QString& remoteId) {
    for (const auto& host : VNHostMgr::share().remoteHosts()) {
      if (host->remoteId() == remoteId) return host;
    }
    return nullptr;
  }
  // The page becomes a child of root and is remembered in bindPage, which holds just the latest
  // one. Each successful bind is expected to raise bound through onBound, so tests count binds
  // there.
  BindDeviceListWidget* openBind(const std::shared_ptr<WakeupDeviceItem>& device, qint64 index) {
    bindPage = new BindDeviceListWidget({.device = device,
                                         .index = index,
                                         .onBack = [] {},
                                         .onBound = [this] { ++bound; },
                                         .detail = detail.get()},
                                        &root);
    bindPage->setGeometry(0, 0, 296, 800);
    root.show();
    return bindPage;
  }
  // guideFirst is off, so the bound-host page itself is what shows. The page reports leaving
  // through onBack, counted in backs; a finished unbind ends there too.
  UnBindDeviceListWidget* openUnbind(const std::shared_ptr<WakeupDeviceItem>& device, qint64 index) {
    unbindPage = new UnBindDeviceListWidget(
        {.device = device, .index = index, .onBack = [this] { ++backs; }, .guideFirst = false, .guideAsRoute = false,
         .detail = detail.get()},
        &root);
    unbindPage->setGeometry(0, 0, 296, 800);
    root.show();
    return unbindPage;
  }
  // The multipart field `name` of a bind or unbind call.
  static bool hasField(const QJsonObject& call, const QString& name, const QString& value) {
    // Compares raw multipart text: the quoted name, a blank line, the value and its line end.
    // Since the line end belongs to the match, index 2 is not found in a body that carries 20. It
    // also means no other part header may stand between name and value.
    const QString body = call.value(u"body"_s).toString();
    return body.contains(u"name=\""_s + name + u"\"\r\n\r\n"_s + value + u"\r\n"_s);
  }
  // Gives an empty string when there is no toast or it has no text, so a missing toast shows up as
  // a failed comparison and not as a null access.
  static QString toastText() {
    ToastWidget* card = BaseToast::toastWidget();
    return card && card->text() ? card->text()->options().text : QString();
  }
  // Runs an operation to its end before the test goes on, so the expectations after it see the
  // final state.
  void run(QCoro::Task<> task) { awaitTask(std::move(task)); }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  // The bus address names no real socket, so the desktop's own light or dark setting stays out of
  // the test. Declared before root because the theme on root is given its address: members are
  // destroyed in reverse order, so root goes first.
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  QWidget root;
  std::unique_ptr<HardwareDetailViewModel> detail;
  std::shared_ptr<WakeupDeviceItem> strip;
  std::shared_ptr<WakeupDeviceItem> socket;
  // A QPointer turns null when its page is deleted elsewhere, for example by its parent, so
  // TearDown cannot delete a page twice.
  QPointer<BindDeviceListWidget> bindPage;
  QPointer<UnBindDeviceListWidget> unbindPage;
  int bound = 0;
  int backs = 0;
};

TEST_F(BindPagesE2eTest, BindingAnOutletWithoutADelaySendsTheBindThenTheDefaultDelay) {
  BindDeviceListWidget* page = openBind(strip, 2);
  // With a view model passed in, the list need not exist as soon as the page does, so the test
  // waits for it before reading the hosts.
  ASSERT_TRUE(waitUntil([page] { return page->list() != nullptr; }));
  QStringList names;
  for (const auto& host : page->shownHosts()) names << host->name();
  EXPECT_EQ(names, (QStringList{u"Render node"_s, u"Study PC"_s})) << "Windows and Linux hosts only, online first";

  // Calls the confirmed step directly, so no dialog has to be opened and pressed.
  run(page->confirmBind(hostOf(u"100000261"_s), nullptr));
  const QList<QJsonObject> binds = callsTo(u"/smart-plug/bind"_s);
  ASSERT_EQ(binds.size(), 1);
  EXPECT_TRUE(hasField(binds.first(), u"sn"_s, QString::fromLatin1(kStrip)));
  EXPECT_TRUE(hasField(binds.first(), u"remoteid"_s, u"100000261"_s));
  // The outlet index goes out as it is held, counted from zero: 2 stays 2.
  EXPECT_TRUE(hasField(binds.first(), u"index"_s, u"2"_s));
  const QList<QJsonObject> delays = callsTo(u"/smart-plug/set-delay"_s);
  ASSERT_EQ(delays.size(), 1);
  // Outlet 2 has no stored delay, so the bind is followed by a second call with the default of 300
  // s.
  EXPECT_TRUE(delays.first().value(u"body"_s).toString().contains(u"delay=300"_s));
  EXPECT_EQ(bound, 1);
  // The local record already carries the delay here, before anything is loaded again.
  EXPECT_EQ(HardwareRecordUpdates::shutdownDelaySecondsForOutlet(*strip, 2), 300);
  EXPECT_TRUE(VNHardwareMgr::share().remoteIdDevices && VNHardwareMgr::share().remoteIdDevices->contains(u"100000261"_s))
      << "the host list's power-on entry sees the binding without a reload";

  // The device keeps it: the next load shows the host on outlet 2 with its delay.
  ASSERT_TRUE(awaitTask(VNHardwareMgr::share().loadWakeupDevices()));
  // Looked up again because strip still points to the record from SetUp, which would only show the
  // local change.
  const auto reloaded = deviceOf(QString::fromLatin1(kStrip));
  ASSERT_TRUE(reloaded);
  EXPECT_TRUE(reloaded->remotes.contains(WakeupDeviceItemRemote{2, u"100000261"_s}));
  EXPECT_EQ(HardwareRecordUpdates::shutdownDelaySecondsForOutlet(*reloaded, 2), 300);
}

TEST_F(BindPagesE2eTest, AStoredDelayIsKeptAndAFailedBindToastsAndBindsNothing) {
  BindDeviceListWidget* page = openBind(strip, 1);
  run(page->confirmBind(hostOf(u"100000018"_s), nullptr));
  EXPECT_EQ(callsTo(u"/smart-plug/bind"_s).size(), 1);
  // Outlet 1 came with a delay of 60 s, so the step that sends the default is left out.
  EXPECT_TRUE(callsTo(u"/smart-plug/set-delay"_s).isEmpty()) << "outlet 1 keeps its 60 s";
  EXPECT_EQ(bound, 1);

  // HTTP status 200 with a code of 5 in the body: the failure has to be read from the body, not
  // from the status. The last argument limits the canned answer to one call.
  answer(u"POST"_s, u"/smart-plug/bind"_s, 200, QJsonObject{{u"code"_s, 5}}, 1);
  run(page->confirmBind(hostOf(u"100000261"_s), nullptr));
  // Still 1 from the first bind, as the counter runs through the whole test.
  EXPECT_EQ(bound, 1);
  EXPECT_EQ(toastText(), u"Failed to connect"_s) << "a power strip's bind failure";
  EXPECT_TRUE(callsTo(u"/smart-plug/set-delay"_s).isEmpty());
  EXPECT_FALSE(strip->remoteIds.contains(u"100000261"_s));
}

// The default delay failing after the bind went through: the host is bound on the device, so the
// page treats the bind as done and says the delay was not set.
TEST_F(BindPagesE2eTest, AFailedDefaultDelayAfterTheBindStillCountsAsBound) {
  BindDeviceListWidget* page = openBind(strip, 3);
  // Outlet 3 has no stored delay, so the bind is followed by the default delay call, and that is
  // the one that meets the 500.
  answer(u"POST"_s, u"/smart-plug/set-delay"_s, 500, QJsonValue(), 1);
  run(page->confirmBind(hostOf(u"100000261"_s), nullptr));
  // Exactly one call: the refused delay is not sent again.
  EXPECT_EQ(callsTo(u"/smart-plug/set-delay"_s).size(), 1);
  EXPECT_EQ(bound, 1);
  EXPECT_EQ(toastText(), u"Failed to set"_s);
  EXPECT_TRUE(strip->remotes.contains(WakeupDeviceItemRemote{3, u"100000261"_s}));
  // 0 stands for no delay on this outlet. The refused 300 s must not reach the local record.
  EXPECT_EQ(HardwareRecordUpdates::shutdownDelaySecondsForOutlet(*strip, 3), 0);
}

TEST_F(BindPagesE2eTest, TheDelayRowShowsTheStoredDelayAndSendsNeverAsZero) {
  UnBindDeviceListWidget* page = openUnbind(socket, 0);
  ASSERT_TRUE(page->host());
  EXPECT_EQ(page->host()->name(), u"Study PC"_s);
  // 3900 s is one hour (3600) plus 300 s, or 5 minutes; the row's text and the two getters below
  // split it in the same way.
  EXPECT_EQ(page->timingOffRow()->value(), u"1h5min"_s);
  EXPECT_EQ(page->delayHours(), 1);
  EXPECT_EQ(page->delayMinutes(), 5);

  // The three numbers are the outlet index, the hours and the minutes. The callback is what puts
  // the delay on the page, so the row shows whether it ran.
  run(ShutdownDelay::send(page, socket, 0, 0, 0, [page](int h, int m) { page->storeDelay(h, m); }));
  const QList<QJsonObject> sent = callsTo(u"/smart-plug/set-delay"_s);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent.first().value(u"body"_s).toString().contains(u"delay=0"_s));
  EXPECT_EQ(page->timingOffRow()->value(), u"Never"_s);
  EXPECT_EQ(HardwareRecordUpdates::shutdownDelaySecondsForOutlet(*socket, 0), 0);

  // A device the back end no longer knows.
  auto gone = std::make_shared<WakeupDeviceItem>(*socket);
  // Changed on a copy, so the socket record keeps its serial. The simulator has no device with
  // this one.
  gone->sn = u"GONE00000000"_s;
  run(ShutdownDelay::send(page, gone, 0, 2, 0, [page](int h, int m) { page->storeDelay(h, m); }));
  EXPECT_EQ(toastText(), u"Device not exist"_s);
  EXPECT_EQ(page->timingOffRow()->value(), u"Never"_s) << "the shown delay stays";

  answer(u"POST"_s, u"/smart-plug/set-delay"_s, 500, QJsonValue(), 1);
  // 45 minutes would change the row if the callback ran, so the unchanged text shows that it runs
  // on success only.
  run(ShutdownDelay::send(page, socket, 0, 0, 45, [page](int h, int m) { page->storeDelay(h, m); }));
  EXPECT_EQ(toastText(), u"Failed to set"_s);
  EXPECT_EQ(page->timingOffRow()->value(), u"Never"_s);
}

TEST_F(BindPagesE2eTest, UnbindingDropsTheHostAndAFailureKeepsThePage) {
  UnBindDeviceListWidget* page = openUnbind(socket, 0);
  // Used up by the first unbind; the second one below reaches the simulator and succeeds.
  answer(u"POST"_s, u"/smart-plug/unbind"_s, 200, QJsonObject{{u"code"_s, 5}}, 1);
  run(page->confirmUnbind(nullptr));
  EXPECT_EQ(toastText(), u"Unbind Failed"_s);
  // The page has not gone back and the record still lists the host, so the unbind can be tried
  // again from the same page.
  EXPECT_EQ(backs, 0);
  EXPECT_TRUE(socket->remoteIds.contains(u"100000018"_s));

  run(page->confirmUnbind(nullptr));
  const QList<QJsonObject> unbinds = callsTo(u"/smart-plug/unbind"_s);
  // The refused call is logged as well, hence two; last() picks the one that went through.
  ASSERT_EQ(unbinds.size(), 2);
  EXPECT_TRUE(hasField(unbinds.last(), u"remoteid"_s, u"100000018"_s));
  EXPECT_TRUE(hasField(unbinds.last(), u"index"_s, u"0"_s));
  EXPECT_EQ(backs, 1);
  EXPECT_FALSE(socket->remoteIds.contains(u"100000018"_s));
  // An unset map and a map without this host are both accepted, since the socket's only binding
  // has just gone.
  const auto& map = VNHardwareMgr::share().remoteIdDevices;
  EXPECT_FALSE(map && map->contains(u"100000018"_s)) << "the host's power-on entry goes without a reload";
  // Loads from the simulator again to show that the binding is gone on the device and not just in
  // the local record.
  ASSERT_TRUE(awaitTask(VNHardwareMgr::share().loadWakeupDevices()));
  EXPECT_TRUE(deviceOf(QString::fromLatin1(kSocket))->remotes.isEmpty());
}

}  // namespace
