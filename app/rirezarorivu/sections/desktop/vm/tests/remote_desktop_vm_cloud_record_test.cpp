// Cloud recording in a session: the service's allowance, the remembered choice applied once, the
// closing notice, and the segment timer that cuts a recording into 30-minute pieces.

#include "app_sub_windows_listener_manager.h"
#include "manual_time_source.h"
#include "rd_cloud_ai_manager.h"
#include "vm_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

class CloudRecordSessionTest : public VmTest {
 protected:
  // The desktop must be connected before the view model is created. Waiting for isStartupDone lets
  // the start-up work settle before a test looks at the results. Records are not cleared here, so
  // a recording begun during start-up is still counted by starts(). The copy in made keeps the
  // view model alive after the test's own pointer is gone.
  std::shared_ptr<RemoteDesktopVM> startedVm(const QString& id) {
    connectDesktop(id);
    RemoteDesktopVM::Arguments arguments;
    arguments.context = window.get();
    arguments.remoteId = id;
    arguments.windowKeyCode = u"tab-1"_s;
    arguments.multipleTabController = tabs;
    auto vm = RemoteDesktopVM::create(arguments);
    made.push_back(vm);
    EXPECT_TRUE(StandinHarness::waitFor([&] { return vm->isStartupDone; }));
    return vm;
  }
  // Counts since actions was last cleared, start-up included.
  int starts() const { return int(vmServices->actionNames().count(u"startRecord"_s)); }
  // Delivers the service notice and waits until its handling ends, so that a test can check the
  // effects on the next line.
  static void serviceChanged() {
    awaitTask(AppSubWindowsListenerManager::share().dispatchMessage(u"AppWindowNotifyUpdateServiceSub"_s,
                                                                   QCborMap{{u"name"_s, u"acct"_s}},
                                                                   notConfigTarget()));
  }
};

TEST_F(CloudRecordSessionTest, ARememberedAllowedChoiceStartsOneCloudRecording) {
  // The remembered choice reaches the session through its property record's start.
  vmServices->realProperties = true;
  vmServices->cloudRecordRemembered = true;
  cloudRecordAllowed = true;
  auto vm = startedVm(u"CR1"_s);
  EXPECT_TRUE(vm->propertyData.cloudRecordRememberSwitch);
  EXPECT_EQ(cloudAllowanceAsked, QStringList{u"CR1"_s});
  EXPECT_TRUE(vm->isCloudRecordOn);
  EXPECT_TRUE(vm->cloudRecordSwitchApplied);
  EXPECT_EQ(vm->propertyData.recordVideoModeEnum, RecordVideoEnum::cloudRecord);
  EXPECT_EQ(starts(), 1);
  // The notice makes the session ask for the allowance again, hence two entries, but the
  // remembered choice has already been applied and the count of starts stays at 1.
  serviceChanged();
  EXPECT_EQ(cloudAllowanceAsked.size(), 2);
  EXPECT_EQ(starts(), 1);
}

TEST_F(CloudRecordSessionTest, NoCloudRecordingStartsWithoutBothTheChoiceAndTheAllowance) {
  struct Case {
    bool remembered;
    bool allowed;
  };
  // The fourth combination, both true, is the test above. The trace shows the pair as digits: "10"
  // is remembered but not allowed.
  for (const Case each : {Case{true, false}, Case{false, true}, Case{false, false}}) {
    SCOPED_TRACE(std::to_string(each.remembered) + std::to_string(each.allowed));
    vmServices->realProperties = true;
    vmServices->cloudRecordRemembered = each.remembered;
    cloudRecordAllowed = each.allowed;
    // Without this, starts() would also count what an earlier case recorded.
    vmServices->actions.clear();
    // Each case gets its own ID (CR210, CR201, CR200), so no case meets the connection of another.
    auto vm = startedVm(u"CR2"_s + QString::number(int(each.remembered)) + QString::number(int(each.allowed)));
    serviceChanged();
    // The allowance alone decides isCloudRecordOn; the remembered choice matters only for the
    // start. With {false, true} the feature is on, yet nothing is applied or started.
    EXPECT_EQ(vm->isCloudRecordOn, each.allowed);
    EXPECT_FALSE(vm->cloudRecordSwitchApplied);
    EXPECT_EQ(starts(), 0);
    // Gone before the next case, whose service notice would reach it too.
    vm->dispose();
  }
}

TEST_F(CloudRecordSessionTest, ClosingTellsTheMainWindowOnlyAboutCloudRecordingOrTheAiReport) {
  struct Case {
    bool ai;
    bool recording;
    RecordVideoEnum mode;
    std::optional<QCborMap> notice;
  };
  // isRecording in the notice is true only for a recording in cloud mode. So {true, true,
  // localRecord} gives isRecording false and isAiReporting true, and the message is sent for the
  // report alone. An absent notice means that no message may be sent.
  const QList<Case> cases{
      {false, true, RecordVideoEnum::cloudRecord, QCborMap{{u"isRecording"_s, true}, {u"isAiReporting"_s, false}}},
      {true, true, RecordVideoEnum::localRecord, QCborMap{{u"isRecording"_s, false}, {u"isAiReporting"_s, true}}},
      {true, false, RecordVideoEnum::cloudRecord, QCborMap{{u"isRecording"_s, false}, {u"isAiReporting"_s, true}}},
      {false, true, RecordVideoEnum::localRecord, std::nullopt},
      {false, false, RecordVideoEnum::cloudRecord, std::nullopt}};
  for (const Case& each : cases) {
    cloudMessages.clear();
    RdCloudAiManager::share().closeAiAndCloudRecord(each.ai, each.recording, each.mode);
    if (!each.notice) {
      EXPECT_TRUE(cloudMessages.isEmpty());
      continue;
    }
    ASSERT_EQ(cloudMessages.size(), 1);
    EXPECT_EQ(cloudMessages.first().first, u"closeAiAndCloudRecordVideoTip"_s);
    EXPECT_EQ(cloudMessages.first().second, *each.notice);
  }
  // Through a session's release.
  auto vm = startedVm(u"CR3"_s);
  // The state is set by hand, as no recording runs here. The release takes the mode from
  // activeRecordVideoEnum, the mode of the recording under way.
  vm->isRecording = true;
  vm->propertyData.activeRecordVideoEnum = RecordVideoEnum::cloudRecord;
  cloudMessages.clear();
  awaitTask(VNPluginMgr::share().emitRaw(u"SyncReleaseResource"_s, PluginType::desktop, u"CR3"_s, {}));
  ASSERT_EQ(cloudMessages.size(), 1);
  EXPECT_EQ(cloudMessages.first().second, (QCborMap{{u"isRecording"_s, true}, {u"isAiReporting"_s, false}}));
}

TEST_F(CloudRecordSessionTest, ASeventyFiveMinuteRecordingReachesTheMainWindowAsThreeSegments) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // The manual clock has to be in place before the timer starts, or the timer would run on real
  // time.
  vn::toolkit::ScopedTimeSource time(clock);
  RdCloudAiManager& manager = RdCloudAiManager::share();
  qint64 segment = 0;
  bool recording = true;
  // segment is captured by reference, so each call sends the number current at that moment.
  const auto start = [&] {
    manager.sendStartRecordVideoToMain({{u"filename"_s, u"/rec/s.mp4"_s}, {u"seqnum"_s, segment}});
  };
  // The session menu's restart: the segment ends (upload), the next starts.
  const int session = 0;
  // The timer is keyed by the address of session; its value plays no part. The upload comes before
  // the increment, so it carries the number of the piece that just ended, and start() then
  // announces the next one.
  manager.startCloudRecordTimer(&session, [&]() -> QCoro::Task<> {
    manager.sendUploadRecordVideoToMain({{u"filename"_s, u"/rec/s.mp4"_s}, {u"seqnum"_s, segment}});
    ++segment;
    start();
    co_return;
  });
  start();
  // The timer fires at 30 and 60 minutes, which raises segment from 0 to 2. The last 15 minutes
  // belong to segment 2 and are uploaded by the stop below.
  clock->advance(75 * 60 * 1000);
  // The user stops at 75 minutes: the last piece uploads and the timer goes.
  recording = false;
  manager.stopCloudRecordTimer(&session);
  manager.sendUploadRecordVideoToMain({{u"filename"_s, u"/rec/s.mp4"_s}, {u"seqnum"_s, segment}});
  QStringList seen;
  for (const auto& [method, payload] : cloudMessages) {
    // Six letters are enough to tell the two messages apart: a start of segment 1 becomes
    // "startC1", its upload "upload1".
    seen << method.left(6) + QString::number(payload.value(u"seqnum"_s).toInteger());
  }
  EXPECT_EQ(seen, (QStringList{u"startC0"_s, u"upload0"_s, u"startC1"_s, u"upload1"_s, u"startC2"_s, u"upload2"_s}));
  EXPECT_FALSE(recording);

  // A failing restart is logged and the timer goes on.
  int failures = 0;
  manager.startCloudRecordTimer(&session, [&]() -> QCoro::Task<> {
    ++failures;
    throw std::runtime_error("menu gone");
    // Never reached, but it makes the lambda a coroutine, so the exception is carried by the task
    // and not thrown out of the call itself.
    co_return;
  });
  // Two periods pass. The second failure shows that the first one did not end the timer.
  clock->advance(60 * 60 * 1000);
  EXPECT_EQ(failures, 2);
  EXPECT_TRUE(log.contains(u"[RdCloudAiManager] error in onRestart: menu gone"_s));
  EXPECT_TRUE(manager.isCloudRecordTimerRunning(&session));
  // The interval is logged in seconds: 1800 is 30 minutes.
  EXPECT_TRUE(log.contains(u"[RdCloudAiManager] startCloudRecordTimer interval=1800"_s));
}

// Two tabs of one window record to the cloud at once: each keeps its own segments, and one tab's
// stop (or a new start) leaves the other's timer running.
TEST_F(CloudRecordSessionTest, EachTabOfAWindowKeepsItsOwnSegmentTimer) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource time(clock);
  RdCloudAiManager& manager = RdCloudAiManager::share();
  // Both keys hold 0 and differ only in their address, so a timer looked up by value would mix up
  // the two tabs.
  const int first = 0;
  const int second = 0;
  QStringList ticks;
  manager.startCloudRecordTimer(&first, [&]() -> QCoro::Task<> {
    ticks << u"first"_s;
    co_return;
  });
  clock->advance(10 * 60 * 1000);
  // Started at minute 10, so this timer is due at 40 while the first is due at 30, 60 and 90.
  manager.startCloudRecordTimer(&second, [&]() -> QCoro::Task<> {
    ticks << u"second"_s;
    co_return;
  });
  // Now at minute 35: the first timer has fired once, the second not yet.
  clock->advance(25 * 60 * 1000);
  EXPECT_EQ(ticks, QStringList{u"first"_s});
  manager.stopCloudRecordTimer(&second);
  EXPECT_TRUE(manager.isCloudRecordTimerRunning(&first));
  EXPECT_FALSE(manager.isCloudRecordTimerRunning(&second));
  // Now at minute 65: the first fired again at 60, and the stopped second missed its turn at 40.
  clock->advance(30 * 60 * 1000);
  EXPECT_EQ(ticks, (QStringList{u"first"_s, u"first"_s}));
  manager.stopCloudRecordTimer(&first);
  clock->advance(60 * 60 * 1000);
  EXPECT_EQ(ticks.size(), 2);
}

}  // namespace
