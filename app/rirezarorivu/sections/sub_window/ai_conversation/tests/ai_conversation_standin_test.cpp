// The assistant's device answers and floating ball over their channels, with this platform's
// native sides (the device-information and floating-ball stand-ins) answering.
#include <gtest/gtest.h>

#include <QtCore/QCborArray>
#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include "app_window_create_ai_conversation.h"
#include "app_window_create_ai_conversation_utils.h"
#include "await_task.h"
#include "device_information.h"
#include "device_information_standin.h"
#include "floating_ball_standin.h"
#include "recording_logger.h"
#include "vn_logger.h"
#include "wait_until.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
namespace device = vn::plugins::device_information;
namespace ball = vn::plugins::floating_ball;

namespace {

// The real ball; the setting, the events and the window opening are recorded.
class BallServices final : public AiConversationServices {
 public:
  qint64 currentSender() override { return 0; }
  std::optional<bool> floatingBallSetting() override { return setting; }
  void setFloatingBallSetting(bool on) override {
    setting = on;
    AppWindowCreateAiConversation::instance().callbackVNRcConfigChange(false, true);
  }
  void track(const QString& page, const QString& action) override { tracked << page + u" "_s + action; }

  std::optional<bool> setting;
  QStringList tracked;
};

class AiConversationStandinTest : public WindowMessagingTest {
 protected:
  void SetUp() override {
    WindowMessagingTest::SetUp();
    becomeMainWindow();
    AppWindowCreateAiConversation::instance().resetForTest();
    AiConversationServices::install(services);
    DeviceInformationPlatform::setInstance(nullptr);
    device::install();
    ball::install();
    VnLogger::setImpl(&log);
  }
  void TearDown() override {
    AppWindowCreateAiConversation::instance().resetForTest();
    QCoreApplication::processEvents();
    ball::uninstall();
    device::uninstall();
    AiConversationServices::install(nullptr);
    VnLogger::setImpl(nullptr);
    WindowMessagingTest::TearDown();
  }
  static QCborMap deviceInfo() { return awaitTask(AppWindowCreateAiConversationUtils::getDeviceInfo()); }
  QAction* entry(int id) const {
    QMenu* menu = ball::menu();
    if (!menu) return nullptr;
    for (QAction* action : menu->actions()) {
      if (action->data().toInt() == id) return action;
    }
    return nullptr;
  }

  std::shared_ptr<BallServices> services = std::make_shared<BallServices>();
  vn::test::RecordingLogger log;
};

TEST_F(AiConversationStandinTest, ThisMachinesFactsComeFromTheNativeSide) {
  const QCborMap info = deviceInfo();
  EXPECT_EQ(device::calls(), device::queries());
  EXPECT_FALSE(info.value(u"system"_s).toMap().value(u"kernel"_s).toString().isEmpty());
  EXPECT_GT(info.value(u"cpu_info"_s).toMap().value(u"logical_cores"_s).toInteger(), 0);
  EXPECT_EQ(info.value(u"gpu_info"_s), QCborValue(QCborMap())) << "no adapter facts here: nothing answered";
  EXPECT_GT(info.value(u"memory_info"_s).toMap().value(u"total_kb"_s).toInteger(), 0);
  const QCborArray volumes = info.value(u"disk_info"_s).toMap().value(u"volumes"_s).toArray();
  ASSERT_FALSE(volumes.isEmpty());
  EXPECT_GT(volumes.at(0).toMap().value(u"total"_s).toInteger(), 0);
  bool foundSelf = false;
  for (const QCborValue& process : info.value(u"processes_info"_s).toArray()) {
    foundSelf = foundSelf || process.toMap().value(u"pid"_s).toInteger() == QCoreApplication::applicationPid();
  }
  EXPECT_TRUE(foundSelf);
  EXPECT_FALSE(info.value(u"network_info"_s).toMap().value(u"interfaces"_s).toArray().isEmpty());
  EXPECT_TRUE(info.value(u"uptime"_s).isInteger());
  EXPECT_TRUE(log.matching(u"[Utils] Error"_s).isEmpty());
}

TEST_F(AiConversationStandinTest, ScriptedFailuresAndSilencesTakeTheirDefaults) {
  ASSERT_TRUE(device::script(u"getGpuInfo"_s, device::Behaviour::failure));
  ASSERT_TRUE(device::script(u"getProcessesInfo"_s, device::Behaviour::nothing));
  ASSERT_TRUE(device::script(u"getUptime"_s, device::Behaviour::nothing));
  ASSERT_TRUE(device::script(u"getMemoryInfo"_s, device::Behaviour::nothing));
  EXPECT_FALSE(device::script(u"getBattery"_s, device::Behaviour::failure));
  const QCborMap info = deviceInfo();
  EXPECT_TRUE(info.value(u"gpu_info"_s).isNull());
  EXPECT_TRUE(log.contains(u"error:[app_window_create_ai_conversation] [Utils] Error getGpuInfo"_s));
  EXPECT_EQ(info.value(u"processes_info"_s), QCborValue(QCborArray()));
  EXPECT_TRUE(info.value(u"uptime"_s).isNull());
  EXPECT_EQ(info.value(u"memory_info"_s), QCborValue(QCborMap()));
  EXPECT_FALSE(info.value(u"system"_s).toMap().isEmpty());

  // A process started with a script; unknown queries and behaviours are left out.
  qputenv("VN_DEVICE_INFORMATION_SCRIPT", "getCpuInfo=failure, getDiskInfo=nothing,getBattery=failure,getUptime=slow");
  device::install();
  qunsetenv("VN_DEVICE_INFORMATION_SCRIPT");
  const QCborMap started = deviceInfo();
  EXPECT_TRUE(started.value(u"cpu_info"_s).isNull());
  EXPECT_EQ(started.value(u"disk_info"_s), QCborValue(QCborMap()));
  EXPECT_TRUE(started.value(u"uptime"_s).isInteger());
  EXPECT_TRUE(started.value(u"gpu_info"_s).isMap()) << "install() starts from the environment's script alone";

  // Without a native side every query fails alone and the answer still has all eight keys.
  device::uninstall();
  const QCborMap none = deviceInfo();
  EXPECT_EQ(none.size(), 8);
  for (auto it = none.cbegin(); it != none.cend(); ++it) EXPECT_TRUE(it.value().isNull()) << it.key().toString().toStdString();
  EXPECT_EQ(log.matching(u"[Utils] Error"_s).size(), 1 + 1 + 8);
}

// The facade itself over the channel: nothing answered is an empty value, a failure is thrown.
TEST_F(AiConversationStandinTest, TheFacadeTurnsSilenceIntoEmptyAnswersAndPassesFailuresOn) {
  ASSERT_TRUE(device::script(u"getSystemInfo"_s, device::Behaviour::nothing));
  ASSERT_TRUE(device::script(u"getProcessesInfo"_s, device::Behaviour::nothing));
  ASSERT_TRUE(device::script(u"getUptime"_s, device::Behaviour::nothing));
  ASSERT_TRUE(device::script(u"getGpuInfo"_s, device::Behaviour::failure));
  EXPECT_EQ(awaitTask(DeviceInformation::getSystemInfo()), QCborMap());
  EXPECT_EQ(awaitTask(DeviceInformation::getProcessesInfo()), QCborArray());
  EXPECT_EQ(awaitTask(DeviceInformation::getUptime()), std::nullopt);
  EXPECT_FALSE(awaitTask(DeviceInformation::getCpuInfo()).isEmpty());
  EXPECT_ANY_THROW(awaitTask(DeviceInformation::getGpuInfo()));
}

TEST_F(AiConversationStandinTest, TheBallFollowsTheSettingAndPostsClicksAndMenuChoices) {
  AppWindowCreateAiConversation& assistant = AppWindowCreateAiConversation::instance();
  services->setting = true;
  assistant.callbackVNRcConfigChange(true, false);
  ASSERT_TRUE(vn::test::waitUntil([] { return ball::ball() != nullptr; }, 5000));
  QWidget* shown = ball::ball();
  EXPECT_TRUE(shown->isVisible());
  EXPECT_TRUE(shown->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(shown->windowFlags().testFlag(Qt::FramelessWindowHint));
  ASSERT_EQ(ball::menu()->actions().size(), 2);
  EXPECT_FALSE(entry(1)->text().isEmpty());
  EXPECT_FALSE(entry(2)->text().isEmpty());
  assistant.callbackVNRcConfigChange(true, false);
  QCoreApplication::processEvents();
  EXPECT_EQ(ball::calls(), QStringList{u"createFloatingBall"_s}) << "one ball at most";

  QTest::mouseClick(shown, Qt::LeftButton, {}, shown->rect().center());
  ASSERT_TRUE(vn::test::waitUntil([this] { return !services->tracked.isEmpty(); }, 5000));
  EXPECT_EQ(services->tracked.first(), u"小Z悬浮球 打开AI会话聊天框"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return host.created.size() == 1; }, 5000)) << "the click opens the assistant";
  EXPECT_TRUE(host.created.first().contains(u"aiConversationFloating"_s));

  entry(1)->trigger();  // hidden until the next full load
  ASSERT_TRUE(vn::test::waitUntil([] { return ball::ball() == nullptr; }, 5000));
  EXPECT_EQ(services->setting, true);
  EXPECT_EQ(ball::calls().last(), u"destoryFloatingBall"_s);
  assistant.callbackVNRcConfigChange(true, false);
  ASSERT_TRUE(vn::test::waitUntil([] { return ball::ball() != nullptr; }, 5000));

  entry(2)->trigger();  // switched off
  ASSERT_TRUE(vn::test::waitUntil([] { return ball::ball() == nullptr; }, 5000));
  EXPECT_EQ(services->setting, false);
  EXPECT_TRUE(services->tracked.contains(u"小Z悬浮球 隐藏直至下次重启迩晴"_s));
  EXPECT_TRUE(services->tracked.contains(u"小Z悬浮球 停用小Z·AI会话悬浮球"_s));
}

TEST_F(AiConversationStandinTest, ABallDestroyedBeforeItsCreationIsAnsweredGoesAtOnce) {
  auto early = std::make_unique<FloatingBall>(FloatingBall::Callbacks{});
  QCoro::Task<bool> creating = early->createFloatingBall(u""_s, u""_s, {});
  early->destoryFloatingBall();
  awaitTask(std::move(creating));
  EXPECT_TRUE(vn::test::waitUntil([] { return ball::ball() == nullptr; }, 5000));
  EXPECT_EQ(ball::calls(), (QStringList{u"createFloatingBall"_s, u"destoryFloatingBall"_s}));

  FloatingBall first({});
  FloatingBall second({});
  EXPECT_TRUE(awaitTask(first.createFloatingBall(u""_s, u""_s, {})));
  EXPECT_FALSE(awaitTask(second.createFloatingBall(u""_s, u""_s, {}))) << "the native side shows one ball";
  EXPECT_FALSE(awaitTask(first.createFloatingBall(u""_s, u""_s, {})));
}

}  // namespace
