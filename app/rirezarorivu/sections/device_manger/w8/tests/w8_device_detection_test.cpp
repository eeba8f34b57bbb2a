#include <QtCore/QHash>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <qcoro/qcorosignal.h>

#include "await_task.h"
#include "method_channel.h"
#include "qstring_print.h"
#include "w8_dev_info.h"
#include "w8_device_detection.h"
#include "w8_upload_operation_data.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// The window framework and the box as the detection sees them, with a log of what it did.
class FakeDetectionServices final : public W8DetectionServices {
 public:
  bool windowManagerReady() override { return ready; }
  QCoro::Task<bool> checkW8Exist() override {
    const bool on = switchOn;
    co_return on;
  }
  QCoro::Task<bool> isVidPidExist() override {
    const bool present = plugged;
    co_return present;
  }
  QCoro::Task<> release() override {
    log << u"release"_s;
    if (holdRelease) co_await qCoro(this->releaseGate.get(), &QTimer::timeout);
  }
  QCoro::Task<> setLedStatus(int status) override {
    log << u"setLedStatus "_s + QString::number(status);
    co_return;
  }
  QCoro::Task<> createCircleFloatWindow() override {
    log << u"create badgeW8CircleFloatWndView"_s;
    ids.insert(u"badgeW8CircleFloatWndView"_s, u"11"_s);
    co_return;
  }
  QCoro::Task<QString> windowId(QString keyCode) override {
    ++lookUps;
    const QString id = ids.value(keyCode, u"-1"_s);
    co_return id;
  }
  QCoro::Task<bool> isVisible(int windowId) override {
    const bool shown = visible.contains(windowId);
    co_return shown;
  }
  QCoro::Task<bool> isFullScreen(int windowId) override {
    const bool full = fullScreen.contains(windowId);
    co_return full;
  }
  QCoro::Task<> setAlwaysOnTop(int windowId, bool on) override {
    log << u"setAlwaysOnTop "_s + QString::number(windowId) + (on ? u" true"_s : u" false"_s);
    if (on) visible.insert(windowId);
    co_return;
  }
  QCoro::Task<> setSkipTaskbar(int windowId, bool on) override {
    log << u"setSkipTaskbar "_s + QString::number(windowId) + (on ? u" true"_s : u" false"_s);
    co_return;
  }
  QCoro::Task<> hide(int windowId) override {
    log << u"hide "_s + QString::number(windowId);
    visible.remove(windowId);
    co_return;
  }
  QCoro::Task<QCborValue> sendToSub(QString method, QString windowId, QCborMap) override {
    log << method + u" -> "_s + windowId;
    const QCborValue answer = initAnswer;
    co_return answer;
  }
  void addMainHandler(QString method, std::function<QCoro::Task<QCborValue>(QCborMap)> handler) override {
    handlers.insert(method, std::move(handler));
  }
  void removeMainHandler(QString method) override { handlers.remove(method); }

  bool ready = true;
  bool switchOn = true;
  bool plugged = false;
  bool holdRelease = false;
  std::unique_ptr<QTimer> releaseGate = std::make_unique<QTimer>();
  QCborValue initAnswer{true};
  QHash<QString, QString> ids;
  QSet<int> visible;
  QSet<int> fullScreen;
  int lookUps = 0;
  QStringList log;
  QHash<QString, std::function<QCoro::Task<QCborValue>(QCborMap)>> handlers;
};

class FakeRecordServices final : public W8UploadOperationDataServices {
 public:
  QCoro::Task<W8RecordFacts> facts() override { co_return W8RecordFacts{}; }
  QString folder() override { return u"/support/"_s; }
  QCoro::Task<bool> upload(QString body) override {
    bodies << body;
    co_return true;
  }
  int64_t nowMicros() override { return 0; }
  QStringList bodies;
};

// The plug-in's record store: every written record gets the next index; nothing is unsent.
class FakeStoreSide {
 public:
  FakeStoreSide() {
    vn::toolkit::MethodChannel(u"uikit_w8"_s)
        .setMethodCallHandler([this](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
          if (call.method == u"writeW8DataToDB"_s) {
            result.success(QVariant::fromValue<qlonglong>(++written));
          } else if (call.method == u"readAllW8UnUploadDataFromDB"_s) {
            result.success(QString());
          } else {
            result.success(true);
          }
        });
  }
  ~FakeStoreSide() { vn::toolkit::MethodChannel(u"uikit_w8"_s).setMethodCallHandler({}); }
  qlonglong written = 0;
};

class W8DeviceDetectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services->ids = {{u"badgeW8FloatWndView"_s, u"12"_s}, {u"badgeW8ControlView"_s, u"13"_s}};
    services->releaseGate->setSingleShot(true);
  }
  void startDetecting() {
    detection.startW8Detection();
    awaitTask(detection.configCheckTick());
    ASSERT_TRUE(detection.detecting());
  }
  QStringList records() const {
    QStringList events;
    for (const QString& body : records_->bodies) {
      events << (body.contains(u"\"event\":\"in\""_s) ? u"in"_s : u"out"_s);
    }
    return events;
  }

  FakeStoreSide store;
  std::shared_ptr<FakeDetectionServices> services = std::make_shared<FakeDetectionServices>();
  std::shared_ptr<FakeRecordServices> records_ = std::make_shared<FakeRecordServices>();
  W8DeviceDetection detection{services, std::make_shared<W8UploadOperationData>(records_)};
};

}  // namespace

TEST_F(W8DeviceDetectionTest, ConfigurationCheckWaitsTwentyTicksThenGivesUp) {
  services->ready = false;
  detection.startW8Detection();
  for (int tick = 0; tick < 20; ++tick) awaitTask(detection.configCheckTick());
  EXPECT_TRUE(detection.configChecking());
  services->ready = true;  // too late: the 21st tick gives up without asking
  services->ready = false;
  awaitTask(detection.configCheckTick());
  EXPECT_FALSE(detection.configChecking());
  EXPECT_FALSE(detection.detecting());
}

TEST_F(W8DeviceDetectionTest, SwitchOffMeansNoDetection) {
  services->switchOn = false;
  detection.startW8Detection();
  awaitTask(detection.configCheckTick());
  EXPECT_FALSE(detection.configChecking());
  EXPECT_FALSE(detection.detecting());
}

TEST_F(W8DeviceDetectionTest, PlugCreatesTheBadgeThenShowsItAndInitialisesTheFloatWindow) {
  startDetecting();
  awaitTask(detection.checkW8Status());
  EXPECT_TRUE(services->log.isEmpty());
  services->plugged = true;
  awaitTask(detection.checkW8Status());
  EXPECT_EQ(services->log, QStringList{u"create badgeW8CircleFloatWndView"_s});
  EXPECT_TRUE(detection.pendingAttachInit());
  services->log.clear();
  services->initAnswer = QCborValue(false);
  awaitTask(detection.checkW8Status());
  EXPECT_EQ(services->log, (QStringList{u"setAlwaysOnTop 11 true"_s, u"initW8Device -> 12"_s}));
  EXPECT_TRUE(detection.pendingAttachInit());  // a refusal is asked again on the next tick
  services->log.clear();
  services->initAnswer = QCborValue(true);
  awaitTask(detection.checkW8Status());
  EXPECT_EQ(services->log, (QStringList{u"setAlwaysOnTop 11 true"_s, u"initW8Device -> 12"_s}));
  EXPECT_FALSE(detection.pendingAttachInit());
  services->log.clear();
  awaitTask(detection.checkW8Status());  // shown and initialised: nothing to do
  EXPECT_TRUE(services->log.isEmpty());
  const int lookUps = services->lookUps;
  awaitTask(detection.checkW8Status());
  EXPECT_EQ(services->lookUps, lookUps);  // valid ids are cached
}

TEST_F(W8DeviceDetectionTest, UnplugHidesVisibleWindowsReleasesAndCancelsTheInfoTimer) {
  startDetecting();
  services->plugged = true;
  awaitTask(detection.checkW8Status());
  awaitTask(detection.checkW8Status());
  services->visible.insert(13);
  services->log.clear();
  services->plugged = false;
  awaitTask(detection.checkW8Status());
  EXPECT_EQ(services->log, (QStringList{u"setAlwaysOnTop 11 false"_s, u"setSkipTaskbar 11 true"_s, u"hide 11"_s,
                                        u"forceShowLocalMouse -> 13"_s, u"hide 13"_s, u"release"_s,
                                        u"w8MsgCancelGetDevInfoTimer -> 12"_s}));
  services->log.clear();
  awaitTask(detection.checkW8Status());  // still absent: nothing again
  EXPECT_TRUE(services->log.isEmpty());
  services->plugged = true;  // plugged again: no second badge, shown and initialised again
  awaitTask(detection.checkW8Status());
  EXPECT_EQ(services->log, (QStringList{u"setAlwaysOnTop 11 true"_s, u"initW8Device -> 12"_s}));
}

TEST_F(W8DeviceDetectionTest, UsageRecordsOncePerConnectionAfterTheQualityIsKnown) {
  startDetecting();
  services->plugged = true;
  awaitTask(detection.checkW8Status());
  awaitTask(detection.checkW8Status());
  EXPECT_TRUE(records().isEmpty());
  QCborMap info{{u"name"_s, u"W0.8"_s}, {u"sn"_s, u"SN1"_s}, {u"hdmin_status"_s, u"1"_s},
                {u"version"_s, u"1.0.3"_s}, {u"video_quality"_s, u"1080"_s}};
  ASSERT_TRUE(services->handlers.contains(u"w8MsgDevInfoChanged"_s));
  EXPECT_EQ(awaitTask(services->handlers.value(u"w8MsgDevInfoChanged"_s)(info)), QCborValue(true));
  EXPECT_EQ(detection.videoQuality(), u"1080"_s);
  EXPECT_EQ(W8DevInfo::share().sn, u"SN1"_s);
  awaitTask(detection.checkW8Status());
  awaitTask(detection.checkW8Status());
  ASSERT_TRUE(vn::test::waitUntil([&] { return records().size() == 1; }));
  services->plugged = false;
  awaitTask(detection.checkW8Status());
  ASSERT_TRUE(vn::test::waitUntil([&] { return records().size() == 2; }));
  EXPECT_EQ(records(), (QStringList{u"in"_s, u"out"_s}));
  EXPECT_TRUE(records_->bodies.last().contains(u"\"output_resolution\":\"1080\""_s));
  EXPECT_FALSE(detection.inReported());
}

TEST_F(W8DeviceDetectionTest, ASlowReleaseIsNotRunTwiceByTheNextTick) {
  startDetecting();
  services->plugged = true;
  awaitTask(detection.checkW8Status());
  awaitTask(detection.checkW8Status());
  services->plugged = false;
  services->holdRelease = true;
  QCoro::Task<> slow = detection.checkW8Status();
  ASSERT_TRUE(vn::test::waitUntil([&] { return services->log.contains(u"release"_s); }));
  awaitTask(detection.checkW8Status());  // the next tick while release is held
  services->releaseGate->start(0);
  awaitTask(std::move(slow));
  EXPECT_EQ(services->log.count(u"release"_s), 1);
  ASSERT_TRUE(vn::test::waitUntil([&] { return records().size() == 1; }));
  awaitTask(detection.checkW8Status());
  EXPECT_EQ(services->log.count(u"release"_s), 1);
  EXPECT_EQ(records(), QStringList{u"out"_s});
}

TEST_F(W8DeviceDetectionTest, StopTurnsTheLightOffHidesAndEndsTheLoop) {
  startDetecting();
  services->plugged = true;
  awaitTask(detection.checkW8Status());
  awaitTask(detection.checkW8Status());
  services->log.clear();
  detection.stopW8Detection();
  ASSERT_TRUE(vn::test::waitUntil([&] { return services->log.contains(u"hide 11"_s); }));
  EXPECT_EQ(services->log.first(), u"setLedStatus 0"_s);
  EXPECT_FALSE(detection.detecting());
  EXPECT_FALSE(services->handlers.contains(u"w8MsgDevInfoChanged"_s));
  EXPECT_TRUE(detection.circleFloatCreated());
}
