// The diagnosis of a session and its USB mapping on the stand-in core: the switch and the core's
// performance diagnosis, the samples of the figures and what they turn into, the tab's network
// level, the controlled-device report; the USB-over-IP switch with its hand-over file, the plug-in
// and the watch on the helper process.

#include <QtCore/QCborArray>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <sys/stat.h>

#include "rd_switch_fixture.h"
#include "rd_upload_log_session.h"
#include "remote_desktop_vm_services.h"
#include "upload_log_event_manager.h"
#include "secret_protector.h"
#include "shell_helper_native.h"
#include "shell_helper_standin.h"
#include "usbip_ipc_recorder.h"
#include "usbip_login_info.h"
#include "vn_path_provider.h"
#include "vn_path_utils.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

using C = RChannelPropertyType;

// The tag tells the reader which kind of value the record holds: these tests script whole numbers
// under 0, decimals under 5 and number pairs under 10. A value without this wrapper is not read as
// a figure, as the untagged "0" in the network level test shows.
QJsonObject tagged(int tag, const QJsonValue& value) { return {{u"tag"_s, tag}, {u"value"_s, value}}; }
// For a load, the first number is the percentage and the second says whether it is valid: (37, 1)
// becomes "37%", (55, 0) becomes "Unknown". For the codec, the first number picks the encoding and
// the second packs two library numbers into its low and high 16 bits, so 7 | (15 << 16) is 983047.
QJsonObject pair(qint64 high, qint64 low) { return tagged(10, QJsonArray{high, low}); }

// Adds scripted core figures to the switch fixture. Channel properties set through set() are
// remembered by number and cleared in TearDown, so that one test's figures are not read by the
// next.
class DiagnosisTest : public SwitchTest {
 protected:
  void SetUp() override {
    SwitchTest::SetUp();
    // The width is given as a text with a fraction on purpose: the window resolution expected
    // further down is 1281, so the text is parsed and 1280.4 is rounded up, not to the nearest
    // number.
    vmServices->frame = QVariantMap{{u"width"_s, u"1280.4"_s}, {u"height"_s, 720}};
    vmServices->metrics = QVariantMap{{u"deviceWidth"_s, 2560}, {u"deviceHeight"_s, 1440}};
  }
  void TearDown() override {
    // A null value scripts the property as missing. A number stands in the list once for each
    // set() call, and clearing it repeatedly does no harm.
    for (int number : _scripted) channelProperty(number, QJsonValue());
    _scripted.clear();
    // desktopProperty() keeps no record of what it sets, so the connection type is cleared here by
    // name, whether or not the test touched it.
    desktopProperty(static_cast<int>(RPropertyType::sDataConnectType), QJsonValue());
    SwitchTest::TearDown();
  }
  // Use this rather than channelProperty() directly, or TearDown will not know that the property
  // has to be cleared.
  void set(C property, const QJsonValue& value) {
    channelProperty(static_cast<int>(property), value);
    _scripted << static_cast<int>(property);
  }
  // A failed ASSERT in a helper leaves only the helper: the test is marked as failed but runs on
  // with the old value of the property.
  static void desktopProperty(int number, const QJsonValue& value) {
    ASSERT_TRUE(harness().command(QJsonObject{{u"cmd"_s, u"property"_s},
                                              {u"fn"_s, u"control_desktop_get_property"_s},
                                              {u"number"_s, number},
                                              {u"value"_s, value}}));
  }
  // Every figure a refresh needs, as a Windows host's core gives them.
  void fullSample(int bandwidth = 120) {
    set(C::iBandwidth, tagged(0, bandwidth));
    set(C::iFps, tagged(0, 60));
    set(C::iMaxFps, tagged(0, 75));
    set(C::iRealtimeNetworkLatency, tagged(0, 10));
    set(C::iNetworkLatency, tagged(0, 12));
    set(C::iEncodeAvgDelay, tagged(0, 1234));
    set(C::iDecodeAvgDelay, tagged(0, 500));
    set(C::uRemoteCpuUsage, pair(37, 1));
    set(C::uControlCpuUsage, pair(12, 1));
    set(C::uRemoteGpuUsage, pair(55, 0));
    set(C::uControlGpuUsage, pair(8, 1));
    set(C::sGetCodecInfo, pair(3, 7 | (15 << 16)));
    set(C::iCurrentStreamIsHdr, tagged(0, 0));
    set(C::iCaptureType, tagged(0, 5));
    set(C::iNetworkState, tagged(0, 0));
  }
  // Waits until the whole refresh is done, so the record can be checked on the next line without
  // polling. A level passed here ends up in networkStateLevel.
  void refresh(RemoteDesktopVM& vm, std::optional<int> level = std::nullopt) { awaitTask(vm.getDiagnosisInfo(level)); }

  QList<int> _scripted;
};

TEST_F(DiagnosisTest, SwitchingOnTurnsOnTheCoresDiagnosisAndSamplesEverySecondUntilOff) {
  auto vm = hostVm(u"DIAG1"_s);
  // The figures have to be there before the switch goes on, because a refresh that misses one of
  // the figures it needs ends without adding a sample.
  fullSample();
  int notices = 0;
  QObject::connect(vm.get(), &RemoteDesktopVM::changed, vm.get(), [&notices] { ++notices; });
  awaitTask(operations->run(*vm, u"switchDesktopEnableDiagnosis"_s, {true}));
  EXPECT_TRUE(vm->propertyData.enableDesktopDiagnosis);
  // Comparing with a list of one entry also proves that switching on made this call exactly once.
  EXPECT_EQ(calls(u"control_desktop_enable_performance_diagnosis"_s), (QList<QJsonArray>{QJsonArray{pid, 0, 1, 0}}));
  EXPECT_EQ(calls(u"control_desktop_enable_performance_diagnosis_detail"_s), (QList<QJsonArray>{QJsonArray{pid, 0, 1}}));
  EXPECT_GE(vmServices->propertySaves, 1);
  // One sample at once, then one a second.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->rdDiagnosisData.bandwidthList.size() == 1; }));
  // Three seconds on the test's clock add three samples to the first, which makes four. The
  // samples finish asynchronously, hence the wait instead of a direct check.
  clock->advance(3000);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->rdDiagnosisData.bandwidthList.size() == 4; }));
  // Four samples must bring at least five notices, so a listener cannot count samples by counting
  // changed signals.
  EXPECT_GT(notices, 4);
  // A hidden tab stops the sampling; off stops it for good and keeps the record.
  awaitTask(operations->run(*vm, u"closeDesktopDiagnosis"_s, {}));
  EXPECT_FALSE(vm->propertyData.enableDesktopDiagnosis);
  EXPECT_EQ(vm->diagnosisTimer, nullptr);
  clock->advance(3000);
  // Gives anything still queued the chance to arrive; without it the unchanged count of four would
  // prove little.
  QCoreApplication::processEvents();
  EXPECT_EQ(vm->rdDiagnosisData.bandwidthList.size(), 4);
  // Opening again goes on with the history.
  vm->switchDesktopEnableDiagnosis(true);
  // Five, not one: the first sample after switching on again is added to the four already kept.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->rdDiagnosisData.bandwidthList.size() == 5; }));
  vm->switchDesktopEnableDiagnosis(false);
  // Every record the core handed over went back.
  EXPECT_EQ(harness().outstandingProperties(), 0);
}

TEST_F(DiagnosisTest, TheSessionsOwnUploadLogReporterReadsTheViewModelWhileItLives) {
  auto vm = hostVm(u"DIAG-UL"_s);
  const QString key = u"DIAG-UL-desktop"_s;
  // The manager is a single shared instance, so it is emptied before the test, to start without a
  // reporter, and at the end, so that no reporter of this view model stays behind for later tests.
  UploadLogEventManager::instance().clear();
  // The product's own services make the reporter, whatever the fixture installed.
  RemoteDesktopVMServices product;
  EXPECT_FALSE(product.hasUploadLogReporter(key));
  // Making the view model may already have called this function, so the test counts the difference
  // and not the total.
  const qsizetype before = calls(u"control_desktop_enable_performance_diagnosis"_s).size();
  product.startUploadLogReporter(key, u"desktop"_s, *vm);
  ASSERT_TRUE(product.hasUploadLogReporter(key));
  // It switches the core's diagnosis on for the session.
  EXPECT_EQ(calls(u"control_desktop_enable_performance_diagnosis"_s).size(), before + 1);
  // The view model's session is kept with it and goes with it.
  const std::shared_ptr<RdUploadLogSession> session = RdUploadLogSession::attach(*vm);
  EXPECT_EQ(session->remoteId(), u"DIAG-UL"_s);
  EXPECT_EQ(session->propertyData().fps, fpsNumber(vm->propertyData.currentFps));
  // attach() makes a session only on the first call for a view model; later calls hand out the
  // same one, so callers share its state.
  EXPECT_EQ(RdUploadLogSession::attach(*vm), session) << "one session a view model";
  UploadLogEventManager::instance().clear();
}

TEST_F(DiagnosisTest, AHiddenTabPausesTheSamplingWhileTheSwitchIsOn) {
  connector = connectDesktop(u"DIAG6"_s);
  // The notifier has to be passed in when the view model is created, which is why this test fills
  // in the arguments itself instead of calling hostVm().
  TabVisibilityNotifier visibility;
  visibility.onTabShow();
  RemoteDesktopVM::Arguments arguments;
  arguments.context = window.get();
  arguments.remoteId = u"DIAG6"_s;
  arguments.tabVisibilityNotifier = &visibility;
  auto vm = RemoteDesktopVM::create(arguments);
  made.push_back(vm);
  // create() returns before the start-up has run to its end, so the test waits for it before it
  // uses the switch.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->isStartupDone; }));
  fullSample();
  vm->switchDesktopEnableDiagnosis(true);
  ASSERT_NE(vm->diagnosisTimer, nullptr);
  visibility.onTabHide();
  // Hiding removes the timer at once, but the switch itself stays on; that is what lets
  // onTabShow() bring the sampling back below.
  EXPECT_EQ(vm->diagnosisTimer, nullptr);
  // The count is taken here instead of being written as a fixed number, as the first sample may or
  // may not have arrived by now.
  const qsizetype samples = vm->rdDiagnosisData.bandwidthList.size();
  clock->advance(3000);
  QCoreApplication::processEvents();
  EXPECT_EQ(vm->rdDiagnosisData.bandwidthList.size(), samples);
  visibility.onTabShow();
  EXPECT_NE(vm->diagnosisTimer, nullptr);
  // With the switch off, showing the tab starts nothing.
  vm->switchDesktopEnableDiagnosis(false);
  visibility.onTabHide();
  visibility.onTabShow();
  EXPECT_EQ(vm->diagnosisTimer, nullptr);
}

TEST_F(DiagnosisTest, TheNetworkLevelFollowsTheCoresStateAndReachesTheSelectedTab) {
  auto vm = hostVm(u"DIAG2"_s);
  struct Row {
    QJsonValue state;
    int level;
  };
  // States 0, 1 and 2 map to levels 3, 2 and 1, so a higher level is a better network. A missing
  // state and a bare text without a tag both fall to the lowest level, 1.
  for (const Row& row : {Row{tagged(0, 0), 3}, Row{tagged(0, 1), 2}, Row{tagged(0, 2), 1}, Row{QJsonValue(), 1},
                         Row{u"0"_s, 1}}) {
    set(C::iNetworkState, row.state);
    EXPECT_EQ(RemoteDesktopVM::getNetworkStateLevel(*connector), row.level) << row.level;
  }
  // The level is written to the selected tab, so the tab of this session has to be the selected
  // one or the checks below would read another tab's value.
  if (tabs->selectedIndex() != 0) tabs->switchTab(0);
  set(C::iNetworkState, tagged(0, 1));
  awaitTask(operations->run(*vm, u"startNetworkTimer"_s, {}));
  // The first task runs as an event of its own.
  EXPECT_EQ(tabs->getSelectedNetworkStateValue(), std::nullopt);
  // Advancing by 0 runs what is already due without moving the time on, so the value 2 comes from
  // the first task and not from a later tick.
  ASSERT_TRUE(StandinHarness::waitFor([&] {
    clock->advance(0);
    return tabs->getSelectedNetworkStateValue() == 2;
  }));
  set(C::iNetworkState, tagged(0, 0));
  // One second is one tick: the state scripted just before, 0, now shows as level 3.
  clock->advance(1000);
  EXPECT_EQ(tabs->getSelectedNetworkStateValue(), 3);
  awaitTask(operations->run(*vm, u"closeNetworkTimer"_s, {}));
  set(C::iNetworkState, tagged(0, 2));
  // With the timer still running, state 2 would have turned the level into 1 within these two
  // seconds; that it stays 3 proves the timer is closed.
  clock->advance(2000);
  EXPECT_EQ(tabs->getSelectedNetworkStateValue(), 3);
  EXPECT_EQ(vm->networkTimer, nullptr);
}

TEST_F(DiagnosisTest, ASampleTurnsTheFiguresIntoTexts) {
  auto vm = hostVm(u"DIAG3"_s);
  fullSample(150);
  desktopProperty(static_cast<int>(RPropertyType::sDataConnectType), u"{\"isP2p\":false,\"isUdp\":true}"_s);
  // The scripted network state is 0, which would give level 3. The expected 2 shows that a level
  // handed to the refresh is taken as it is.
  refresh(*vm, 2);
  const RDDiagnosisData& d = vm->rdDiagnosisData;
  EXPECT_EQ(d.networkStateLevel, 2);
  EXPECT_EQ(d.bandwidth, u"150"_s);
  EXPECT_EQ(d.bandwidthList, QList<int>{150});
  EXPECT_EQ(d.maxBandwidth, 150);
  EXPECT_EQ(d.fps, u"60"_s);
  EXPECT_EQ(d.maxFps, u"75"_s);
  EXPECT_EQ(d.networkLatency, u"12"_s);
  EXPECT_EQ(d.realtimeNetworkLatency, 10);
  // The core gives the average delays in hundredths: 1234 becomes "12.34" and 500 becomes "5.00",
  // with two decimals kept even when they are zero.
  EXPECT_EQ(d.encodeAvgDelay, u"12.34"_s);
  EXPECT_EQ(d.decodeAvgDelay, u"5.00"_s);
  EXPECT_EQ(d.remoteCpuUsage, u"37%"_s);
  EXPECT_EQ(d.controlCpuUsage, u"12%"_s);
  // The percentage 55 is there, but its second number is 0, so the text must not show it. The
  // report of the controlled device treats the same pair differently.
  EXPECT_EQ(d.remoteGpuUsage, u"Unknown"_s);
  EXPECT_EQ(d.encodeInfo, u"Hardware-Nvidia/AVC"_s);
  EXPECT_EQ(d.decodeInfo, u"Hardware-D11VA"_s);
  EXPECT_EQ(d.captureSchemeName, u"DXGI"_s);
  EXPECT_EQ(d.connectType, u"UDP"_s);
  // The name is put together from the transport and the route: isUdp gives "UDP", and isP2p being
  // false adds "Forward".
  EXPECT_EQ(d.connectTypeName, u"UDPForward"_s);
  // This size comes from the core's answer about the current display, which is replaced further
  // down to get the "null X null" text.
  EXPECT_EQ(d.remoteResolution, u"1920 X 1080"_s);
  EXPECT_EQ(d.windowResolution, u"1281 X 720"_s);
  EXPECT_EQ(d.controlResolution, u"2560 X 1440"_s);
  EXPECT_EQ(d.remotePlatform, u"windows"_s);
  EXPECT_EQ(d.controlOs, u"windows"_s);
  EXPECT_EQ(d.renderName, u"GPU"_s);
  EXPECT_EQ(d.remoteSystemType, SystemType::windows);
  EXPECT_EQ(d.currentDelay(), 19);

  // Codecs: the software-only scheme, a software encoder, no codec with HDR.
  struct Codec {
    qint64 encoding;
    qint64 libs;
    bool hdr;
    QString encode;
    QString decode;
  };
  // Scheme 4 counts as software on both sides even with the library numbers that mean hardware in
  // the third row. Library number 0 drops the hardware prefix. Encoding 0 has no name, yet HDR
  // still adds its suffix, which leaves "-HDR"; the unknown encoding 99 without HDR leaves both
  // texts empty.
  for (const Codec& row : {Codec{4, 7 | (15 << 16), false, u"SADDC"_s, u"Software"_s},
                           Codec{3, 0 | (0 << 16), false, u"AVC"_s, u"Software"_s},
                           Codec{3, 7 | (15 << 16), true, u"Hardware-Nvidia/AVC-HDR"_s, u"Hardware-D11VA"_s},
                           Codec{0, 7, true, u"-HDR"_s, QString()}, Codec{99, 7, false, QString(), QString()}}) {
    set(C::sGetCodecInfo, pair(row.encoding, row.libs));
    set(C::iCurrentStreamIsHdr, tagged(0, row.hdr ? 1 : 0));
    refresh(*vm);
    EXPECT_EQ(vm->rdDiagnosisData.encodeInfo, row.encode) << row.encoding;
    EXPECT_EQ(vm->rdDiagnosisData.decodeInfo, row.decode) << row.encoding;
  }

  // A P2P connection names no relay; no current display writes "null X null".
  desktopProperty(static_cast<int>(RPropertyType::sDataConnectType), u"{\"isP2p\":true}"_s);
  // The answer list holds one null, so the call itself succeeds but brings no display.
  answer(u"control_desktop_get_current_displaysetting"_s, QJsonArray{QJsonValue()});
  refresh(*vm);
  EXPECT_EQ(vm->rdDiagnosisData.connectTypeName, u"P2P"_s);
  EXPECT_TRUE(vm->rdDiagnosisData.netP2pServer.isEmpty());
  EXPECT_EQ(vm->rdDiagnosisData.remoteResolution, u"null X null"_s);
  // A text that is no JSON object counts as P2P.
  desktopProperty(static_cast<int>(RPropertyType::sDataConnectType), u"not json"_s);
  // The property still holds a text here, only an unreadable one, so the refresh must carry on
  // with the default instead of ending early.
  refresh(*vm);
  EXPECT_EQ(vm->rdDiagnosisData.connectType, u"P2P"_s);
  EXPECT_EQ(harness().outstandingProperties(), 0);
}

TEST_F(DiagnosisTest, TheBandwidthHistoryKeepsThirtySamplesAndAStrangeValueResetsTheMaximum) {
  auto vm = hostVm(u"DIAG4"_s);
  fullSample();
  // One sample more than the history holds: the newest goes to the front and the oldest falls off
  // the end, so after 31 refreshes the list runs from 31 down to 2 and the 1 is gone.
  for (int i = 1; i <= 31; ++i) {
    set(C::iBandwidth, tagged(0, i));
    refresh(*vm);
  }
  const RDDiagnosisData& d = vm->rdDiagnosisData;
  ASSERT_EQ(d.bandwidthList.size(), 30);
  EXPECT_EQ(d.bandwidthList.first(), 31);
  EXPECT_EQ(d.bandwidthList.last(), 2);
  EXPECT_EQ(d.bandwidthChartList, d.bandwidthList);
  EXPECT_EQ(d.maxBandwidth, 31);
  // A bandwidth given as a decimal is read from its text and starts a new maximum.
  set(C::iBandwidth, tagged(5, 7.5));
  refresh(*vm);
  // "7.5" is no whole number, so the sample counts as 0, and the maximum falls from 31 to 0 with
  // it.
  EXPECT_EQ(vm->rdDiagnosisData.maxBandwidth, 0);
  EXPECT_EQ(vm->rdDiagnosisData.bandwidthList.first(), 0);
  set(C::iBandwidth, tagged(0, 9));
  refresh(*vm);
  // The maximum is 9 although 31 is still in the history: it grows from the last reset and is not
  // computed anew from the list.
  EXPECT_EQ(vm->rdDiagnosisData.maxBandwidth, 9);

  // A missing load ends the refresh and keeps the record; so does a missing codec record.
  const RDDiagnosisData before = vm->rdDiagnosisData;
  // Each round takes away a single figure, so each one is shown to end the refresh on its own.
  for (C missing : {C::uControlGpuUsage, C::sGetCodecInfo, C::iNetworkLatency}) {
    set(missing, QJsonValue());
    refresh(*vm);
    EXPECT_EQ(vm->rdDiagnosisData.bandwidthList, before.bandwidthList) << static_cast<int>(missing);
    // Puts all figures back, so that the next round misses only its own.
    fullSample(9);
  }
  // The refreshes that ended early are counted too: on those paths as well, each property record
  // taken from the core has to be returned.
  EXPECT_EQ(harness().outstandingProperties(), 0);
}

TEST_F(DiagnosisTest, TheReportOfTheControlledDeviceKeepsItsOrder) {
  auto vm = hostVm(u"DIAG5"_s);
  fullSample(321);
  connector->host()->info = QCborMap{{u"name"_s, u"Office"_s},        {u"os"_s, u"Windows 11"_s},
                                     {u"memory"_s, u"16384MB"_s},    {u"cpu"_s, u"Ryzen 7"_s},
                                     {u"video_controller"_s, u"RTX"_s}};
  // Two names go into the report: this one becomes device_name, while "name" from the host's info
  // becomes hostname.
  connector->host()->pcName = u"DESKTOP-1"_s;
  // Neither P2P nor UDP is what the report calls "TCP".
  desktopProperty(static_cast<int>(RPropertyType::sDataConnectType), u"{\"isP2p\":false,\"isUdp\":false}"_s);
  const QCborMap report = awaitTask(vm->getControlledDeviceInfo());
  // QCborMap keeps its entries in the order of insertion and compares them in that order, so this
  // check and the map comparisons below fail when fields are merely swapped.
  ASSERT_EQ(report.keys(), (QList<QCborValue>{u"controlled_device"_s, u"session_info"_s}));
  const QCborMap device = report.value(u"controlled_device"_s).toMap();
  EXPECT_EQ(device.keys(), (QList<QCborValue>{u"system"_s, u"cpu_info"_s, u"gpu_info"_s, u"memory_info"_s}));
  EXPECT_EQ(device.value(u"system"_s).toMap(),
            (QCborMap{{u"device_name"_s, u"DESKTOP-1"_s}, {u"os"_s, u"Windows 11"_s}, {u"hostname"_s, u"Office"_s}}));
  EXPECT_EQ(device.value(u"cpu_info"_s).toMap(), (QCborMap{{u"name"_s, u"Ryzen 7"_s}, {u"usage"_s, 37}}));
  // The percentage is reported whether or not the core marked it valid.
  EXPECT_EQ(device.value(u"gpu_info"_s).toMap(), (QCborMap{{u"name"_s, u"RTX"_s}, {u"usage"_s, 55}}));
  // The unit is cut off and the rest becomes a number: "16384MB" is reported as the integer 16384.
  EXPECT_EQ(device.value(u"memory_info"_s).toMap().value(u"total"_s).toInteger(), 16384);
  const QCborMap session = report.value(u"session_info"_s).toMap();
  EXPECT_EQ(session.keys(), (QList<QCborValue>{u"connection_type"_s, u"quality"_s, u"frame_rate"_s, u"delay"_s,
                                               u"bandwidth"_s}));
  EXPECT_EQ(session.value(u"connection_type"_s).toString(), u"TCP"_s);
  EXPECT_EQ(session.value(u"frame_rate"_s).toMap(), (QCborMap{{u"avg"_s, u"60fps"_s}, {u"max"_s, u"75fps"_s}}));
  // The average comes from the network latency, 12, and the current value from the realtime
  // latency, 10; mixing up the two properties would show here.
  EXPECT_EQ(session.value(u"delay"_s).toMap(), (QCborMap{{u"avg"_s, u"12ms"_s}, {u"current"_s, u"10ms"_s}}));
  EXPECT_EQ(session.value(u"bandwidth"_s).toString(), u"321/kbs"_s);

  // "16 GB" is no number of megabytes; a missing load is null.
  connector->host()->info->insert(u"memory"_s, u"16 GB"_s);
  set(C::uRemoteCpuUsage, QJsonValue());
  // Calls the synchronous function directly, so the changed figures are read at once and without
  // the task around it.
  const QCborMap second = vm->getControlledDeviceInfoFromInterface();
  EXPECT_TRUE(second.value(u"controlled_device"_s).toMap().value(u"memory_info"_s).toMap().value(u"total"_s).isNull());
  EXPECT_TRUE(second.value(u"controlled_device"_s).toMap().value(u"cpu_info"_s).toMap().value(u"usage"_s).isNull());
  // A latency that is no integer fails the whole report.
  set(C::iNetworkLatency, tagged(5, 1.5));
  // Unlike a missing load, which only leaves a null in its field, this gives an empty map, so
  // callers must be ready for a report without any keys. The failure is also logged.
  EXPECT_TRUE(vm->getControlledDeviceInfoFromInterface().isEmpty());
  EXPECT_FALSE(log.matching(u"[remote_desktop_vm_diagnosis] [getControlledDeviceInfoFromInterface] "_s).isEmpty());
  // Without a connection there is nothing to report.
  VNPluginMgr::share().disconnect(PluginType::desktop, u"DIAG5"_s);
  // The view model lets go of its connection some time after the disconnect, so the test waits for
  // that before it asks for the report again.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->_interface() == nullptr; }));
  EXPECT_TRUE(vm->getControlledDeviceInfoFromInterface().isEmpty());
  EXPECT_EQ(harness().outstandingProperties(), 0);
}

// USB over IP: the native shell's server, the hand-over file in a folder of the test's own, the
// local service's link recorded.
class UsbipTest : public SwitchTest {
 protected:
  // Order matters: the paths and the key file must point into the temporary folder before a switch
  // writes or protects anything, or the test would touch the user's own data.
  void SetUp() override {
    SwitchTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    PathRoots roots;
    roots.appDataRoaming = folder.filePath(u"data"_s);
    roots.appSupport = folder.filePath(u"support"_s);
    roots.installDir = folder.filePath(u"install/bin"_s);
    VnPathProvider::init(roots);
    SecretProtector::setKeyFilePath(folder.filePath(u"key/push-secret.key"_s));
    // The login info is shared by the whole process; emptying it keeps values read by an earlier
    // test from passing for the ones in this test's file.
    UsbIpLoginInfo::current() = {};
    usbip = std::make_shared<UsbipIpcRecorder>(folder.path());
    UsbipIpcClient::install(usbip);
    // The token and the two credit values are what the first test looks for in the stored text;
    // the account name is only checked for coming back unchanged.
    vmServices->handOver = QJsonObject{{u"token"_s, u"tok-usb-1"_s},       {u"clientId"_s, u"client-9"_s},
                                       {u"themeMode"_s, u"dark"_s},        {u"accountName"_s, u"ann@example.invalid"_s},
                                       {u"logPath"_s, QString()},          {u"statuscode"_s, 0},
                                       {u"creditPwd"_s, u"credit-pass-1"_s}, {u"creditSignatureSecret"_s, u"sig-secret-1"_s}};
  }
  void TearDown() override {
    // Takes the recorder out of the process-wide client before the fixture goes, so later tests do
    // not record into it.
    UsbipIpcClient::install(nullptr);
    SwitchTest::TearDown();
  }
  QTemporaryDir folder;
  std::shared_ptr<UsbipIpcRecorder> usbip;
};

TEST_F(UsbipTest, SwitchingOnWritesAPrivateHandOverFileAndStartsThePlugin) {
  auto vm = hostVm(u"USB1"_s);
  vmServices->mainAnswers.insert(u"getMainInfo"_s, QVariantMap{{u"userId"_s, u"user-7"_s}});
  // Sends the start request through the shell helper's channel, where the answer scripted below is
  // waiting, instead of using usbipServerAnswer.
  vmServices->realUsbipServer = true;
  vn::plugins::shell_helper::install();
  vn::plugins::shell_helper::setAnswer(QString::fromUtf16(vn::plugins::shell_helper::kShellHelperChannel), u"startUsbipServer"_s,
                                       vn::plugins::shell_helper::ScriptedAnswer::of(true));
  awaitTask(operations->run(*vm, u"switchUsbipMapping"_s, {true}));
  vn::plugins::shell_helper::uninstall();
  EXPECT_TRUE(vm->propertyData.isUsbMapping);
  EXPECT_TRUE(vmServices->events.contains(u"远程电脑桌面_更多/USBIP/开启"_s));

  // The file is the user's alone and holds none of the secrets in clear; the helper reads them back.
  const QString path = VnPathUtils::handOverFilePath();
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  // The mask removes the file type bits, leaving the permissions: 0600 is read and write for the
  // owner and nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // This is the text as it lies in the file, so it can be searched for the secrets before anything
  // is decoded.
  const QString stored = VnPathUtils::readJsonFromFile();
  for (const QString& secret : {u"tok-usb-1"_s, u"credit-pass-1"_s, u"sig-secret-1"_s}) {
    EXPECT_FALSE(stored.contains(secret)) << secret.toStdString();
  }
  // Loading restores the protected values, which the checks on the token and both credit values
  // prove.
  ASSERT_TRUE(UsbIpLoginInfo::loadHandOverFile());
  const QJsonObject back = UsbIpLoginInfo::current().values;
  EXPECT_EQ(back.value(u"token"_s).toString(), u"tok-usb-1"_s);
  EXPECT_EQ(back.value(u"creditPwd"_s).toString(), u"credit-pass-1"_s);
  EXPECT_EQ(back.value(u"creditSignatureSecret"_s).toString(), u"sig-secret-1"_s);
  EXPECT_EQ(back.value(u"accountName"_s).toString(), u"ann@example.invalid"_s);

  // The local service has to be started before the plug-in, and no other call may come between or
  // after.
  ASSERT_EQ(usbip->names(), (QStringList{u"start"_s, u"startPlugin"_s}));
  const QJsonArray started = usbip->argsOf(u"startPlugin"_s).value(0);
  EXPECT_EQ(started.at(0).toObject(), (QJsonObject{{u"remoteid"_s, u"USB1"_s},
                                                   {u"mac"_s, QString()},
                                                   {u"userid"_s, u"user-7"_s},
                                                   {u"hostname"_s, QString()},
                                                   {u"local_fastcode"_s, u"555666777"_s},
                                                   {u"pluginname"_s, u"usbip"_s},
                                                   {u"clientid"_s, QString()}}));
  EXPECT_EQ(started.at(1).toString(), u"USB1"_s);
  // The plug-in also gets the path of the running program, which in this test is the test binary
  // itself.
  EXPECT_EQ(started.at(2).toString(), QCoreApplication::applicationFilePath());
  EXPECT_NE(vm->_usbipProcessMonitorTimer, nullptr);
  EXPECT_GE(vmServices->menuBuilds, 1);

  // Off stops the watch and the plug-in.
  awaitTask(operations->run(*vm, u"switchUsbipMapping"_s, {false}));
  EXPECT_FALSE(vm->propertyData.isUsbMapping);
  EXPECT_EQ(vm->_usbipProcessMonitorTimer, nullptr);
  EXPECT_EQ(usbip->argsOf(u"stopPlugin"_s), (QList<QJsonArray>{QJsonArray{u"USB1"_s}}));
  EXPECT_TRUE(vmServices->events.contains(u"远程电脑桌面_更多/USBIP/关闭"_s));
}

TEST_F(UsbipTest, AServerThatDoesNotStartOrAPluginWithoutAProcessSwitchesBackOff) {
  auto vm = hostVm(u"USB2"_s);
  struct Row {
    bool server;
    int processId;
    QStringList calls;
  };
  // Without a server, the valid process number 4242 is never used and no call goes out. With a
  // server, 0 and -1 both count as a plug-in that did not start. The recorder is not emptied
  // between the rows, so the last one lists the calls of two rounds.
  for (const Row& row : {Row{false, 4242, {}}, Row{true, 0, {u"start"_s, u"startPlugin"_s}},
                         Row{true, -1, {u"start"_s, u"startPlugin"_s, u"start"_s, u"startPlugin"_s}}}) {
    vmServices->usbipServerAnswer = row.server;
    usbip->processId = row.processId;
    vmServices->toasts.clear();
    const int builds = vmServices->menuBuilds;
    awaitTask(vm->switchUsbipMapping(true));
    EXPECT_FALSE(vm->propertyData.isUsbMapping) << row.processId;
    EXPECT_EQ(vmServices->toasts, QStringList{u"Switch failed"_s});
    // One rebuild for each failed attempt, so the menu shows the switch as off again.
    EXPECT_EQ(vmServices->menuBuilds, builds + 1);
    EXPECT_EQ(vm->_usbipProcessMonitorTimer, nullptr);
    EXPECT_EQ(usbip->names(), row.calls);
  }
}

// The native shell names what this system lacks for USB/IP; the switch goes back off and says it
// instead of a bare "Switch failed". On a kernel without the modules (as most containers are) the
// real native side is asked too.
TEST_F(UsbipTest, ASystemWithoutUsbipSaysWhatIsMissing) {
  auto vm = hostVm(u"USB5"_s);
  vmServices->realUsbipServer = true;
  vn::plugins::shell_helper::install();
  const QString channel = QString::fromUtf16(vn::plugins::shell_helper::kShellHelperChannel);
  // The code chooses the wording and the message supplies the name put into it. A general server
  // failure keeps the short text, and its message, "usbipd: error", is not shown to the user.
  struct Row {
    QString code;
    QString message;
    QString toast;
  } rows[] = {
      {u"usbip_module_missing"_s, u"vhci-hcd"_s,
       u"USB mapping needs the kernel module vhci-hcd, which this system does not have"_s},
      {u"usbip_tool_missing"_s, u"usbipd"_s, u"USB mapping needs the program usbipd (package usbip), which is not installed"_s},
      {u"usbip_server_failed"_s, u"usbipd: error"_s, u"Switch failed"_s},
  };
  for (const Row& row : rows) {
    vn::plugins::shell_helper::setAnswer(channel, u"startUsbipServer"_s,
                                         vn::plugins::shell_helper::ScriptedAnswer::failure(row.code, row.message));
    vmServices->toasts.clear();
    awaitTask(vm->switchUsbipMapping(true));
    EXPECT_FALSE(vm->propertyData.isUsbMapping) << row.code.toStdString();
    EXPECT_EQ(vmServices->toasts, QStringList{row.toast}) << row.code.toStdString();
    EXPECT_TRUE(usbip->names().isEmpty()) << row.code.toStdString() << ": no plug-in without a server";
  }
  // The kernel lists a loaded module as a folder under /sys/module. Only where this one is absent
  // is the outcome of asking the real native side known.
  if (!QFileInfo(u"/sys/module/usbip_core"_s).isDir()) {
    vn::plugins::shell_helper::clearAnswers();
    vmServices->toasts.clear();
    awaitTask(vm->switchUsbipMapping(true));
    EXPECT_FALSE(vm->propertyData.isUsbMapping);
    ASSERT_EQ(vmServices->toasts.size(), 1);
    EXPECT_TRUE(vmServices->toasts.first().startsWith(u"USB mapping needs the kernel module usbip-core"_s))
        << vmServices->toasts.first().toStdString();
  }
  vn::plugins::shell_helper::clearAnswers();
  vn::plugins::shell_helper::uninstall();
}

TEST_F(UsbipTest, OnAndOffAtOnceNeverStartsThePlugin) {
  auto vm = hostVm(u"USB3"_s);
  vmServices->handOverLater = true;
  // A QCoro task starts running at once and stops at the hand-over data, which comes late here.
  // The task is kept so that it can be awaited below, before the view model goes away.
  QCoro::Task<> on = vm->switchUsbipMapping(true);
  awaitTask(vm->switchUsbipMapping(false));
  awaitTask(std::move(on));
  EXPECT_FALSE(vm->propertyData.isUsbMapping);
  // Only the stop is recorded: when the first switch resumes, it finds the mapping off again and
  // starts neither the service nor the plug-in.
  EXPECT_EQ(usbip->names(), QStringList{u"stopPlugin"_s});
}

TEST_F(UsbipTest, AConnectionThatEndsTakesTheMappingWithIt) {
  auto vm = hostVm(u"USB5"_s);
  awaitTask(vm->switchUsbipMapping(true));
  ASSERT_TRUE(vm->propertyData.isUsbMapping);
  ASSERT_NE(vm->_usbipProcessMonitorTimer, nullptr);
  VNPluginMgr::share().disconnect(PluginType::desktop, u"USB5"_s);
  // Nobody calls the switch here; the end of the connection alone has to turn the mapping off,
  // stop the watch and stop the plug-in for this remote ID.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !vm->propertyData.isUsbMapping; }));
  EXPECT_EQ(vm->_usbipProcessMonitorTimer, nullptr);
  EXPECT_EQ(vmServices->usbipStops, QStringList{u"USB5"_s});
}

TEST_F(UsbipTest, TheWatchSwitchesOffWhenTheHelperEnds) {
  auto vm = hostVm(u"USB4"_s);
  QProcess helper;
  // A real process stands for the plug-in's helper, since the watch asks the system about the
  // number. It sleeps far longer than the test needs and is killed below.
  helper.start(u"sleep"_s, {u"60"_s});
  ASSERT_TRUE(helper.waitForStarted());
  usbip->processId = static_cast<int>(helper.processId());
  EXPECT_TRUE(awaitTask(RemoteDesktopVM::_isProcessRunning(helper.processId())));
  awaitTask(vm->switchUsbipMapping(true));
  ASSERT_TRUE(vm->propertyData.isUsbMapping);
  // Switching on already saved and built the menu, so both counts are taken now to measure only
  // what the watch does.
  const int saves = vmServices->propertySaves;
  const int builds = vmServices->menuBuilds;
  clock->advance(2000);
  QCoreApplication::processEvents();
  EXPECT_TRUE(vm->propertyData.isUsbMapping);

  helper.kill();
  // A killed child keeps its process number until its parent collects it. Waiting here does that;
  // before it, the number could still look alive.
  ASSERT_TRUE(helper.waitForFinished());
  EXPECT_FALSE(awaitTask(RemoteDesktopVM::_isProcessRunning(usbip->processId)));
  clock->advance(2000);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !vm->propertyData.isUsbMapping; }));
  EXPECT_EQ(vm->_usbipProcessMonitorTimer, nullptr);
  // Exactly one more menu and one more save: the watch must switch off once and not again on later
  // ticks.
  EXPECT_EQ(vmServices->menuBuilds, builds + 1);
  EXPECT_EQ(vmServices->propertySaves, saves + 1);
  // In POSIX calls such as kill, 0 and negative numbers address process groups instead of one
  // process, so they must count as not running.
  EXPECT_FALSE(awaitTask(RemoteDesktopVM::_isProcessRunning(0)));
  EXPECT_FALSE(awaitTask(RemoteDesktopVM::_isProcessRunning(-3)));
}

}  // namespace
