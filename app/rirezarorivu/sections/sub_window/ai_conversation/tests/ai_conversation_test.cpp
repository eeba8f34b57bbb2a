#include <gtest/gtest.h>

#include <QtCore/QCborArray>

#include <stdexcept>

#include "app_main_windows_listener_manager.h"
#include "app_window_create_ai_conversation.h"
#include "await_task.h"
#include "device_information.h"
#include "recording_logger.h"
#include "vn_logger.h"
#include "window_message_sender.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// Answers each query as scripted: a value, nothing (the platform's empty answer), or a failure
// ("fail").
class ScriptedInformation final : public DeviceInformationPlatform {
 public:
  QCoro::Task<QCborMap> getSystemInfo() override { return map(u"getSystemInfo"_s); }
  QCoro::Task<QCborMap> getCpuInfo() override { return map(u"getCpuInfo"_s); }
  QCoro::Task<QCborMap> getGpuInfo() override { return map(u"getGpuInfo"_s); }
  QCoro::Task<QCborMap> getMemoryInfo() override { return map(u"getMemoryInfo"_s); }
  QCoro::Task<QCborMap> getDiskInfo() override { return map(u"getDiskInfo"_s); }
  QCoro::Task<QCborArray> getProcessesInfo() override {
    if (failing.contains(u"getProcessesInfo"_s)) throw std::runtime_error("native side failed");
    if (nothing.contains(u"getProcessesInfo"_s)) co_return QCborArray();
    co_return QCborArray{QCborMap{{u"q"_s, u"getProcessesInfo"_s}}};
  }
  QCoro::Task<QCborMap> getNetworkInfo() override { return map(u"getNetworkInfo"_s); }
  QCoro::Task<std::optional<qint64>> getUptime() override {
    if (failing.contains(u"getUptime"_s)) throw std::runtime_error("native side failed");
    if (nothing.contains(u"getUptime"_s)) co_return std::nullopt;
    co_return 42;
  }

  QCoro::Task<QCborMap> map(QString name) {
    if (failing.contains(name)) throw std::runtime_error("native side failed");
    if (nothing.contains(name)) co_return QCborMap();
    co_return QCborMap{{u"q"_s, name}};
  }
  QStringList failing, nothing;
};

class FakeBall final : public FloatingBall {
 public:
  explicit FakeBall(int* alive) : FloatingBall(Callbacks{}), _alive(alive) { ++*_alive; }
  ~FakeBall() override { --*_alive; }

 private:
  int* _alive;
};

class FakeServices final : public AiConversationServices {
 public:
  QString remoteWindowId() override { return remote; }
  QCoro::Task<QCborValue> sendToWindow(QString method, QString windowId) override {
    sent << method + u" "_s + windowId;
    if (method == u"GetCurrentRemoteDeviceInfo"_s) {
      co_return QCborValue(QCborMap{{u"controlled_device"_s, QCborMap{{u"os"_s, u"win"_s}}},
                                    {u"session_info"_s, QCborMap{{u"fps"_s, 30}}},
                                    {u"other"_s, 1}});
    }
    co_return QCborValue(QCborMap{{u"launched"_s, true}});
  }
  qint64 currentSender() override { return useHubSender ? AiConversationServices::currentSender() : sender; }
  std::optional<bool> floatingBallSetting() override { return setting; }
  void setFloatingBallSetting(bool on) override {
    setting = on;
    // The configuration tells its listeners of the stored change.
    AppWindowCreateAiConversation::instance().callbackVNRcConfigChange(false, true);
  }
  std::unique_ptr<FloatingBall> createFloatingBall(FloatingBall::Callbacks given) override {
    callbacks = std::move(given);
    return std::make_unique<FakeBall>(&balls);
  }
  void track(const QString& page, const QString& action) override { tracked << page + u" "_s + action; }
  qint64 nowMs() override { return 1'700'000'000'123; }

  QString remote = u"-1"_s;
  qint64 sender = 0;
  bool useHubSender = false;
  std::optional<bool> setting;
  int balls = 0;
  FloatingBall::Callbacks callbacks;
  QStringList sent, tracked;
};

class AiConversationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppWindowCreateAiConversation::instance().resetForTest();
    AiConversationServices::install(services);
    DeviceInformationPlatform::setInstance(information);
    VnLogger::setImpl(&log);
  }
  void TearDown() override {
    AppWindowCreateAiConversation::instance().resetForTest();
    AiConversationServices::install(nullptr);
    DeviceInformationPlatform::setInstance(nullptr);
    VnLogger::setImpl(nullptr);
  }
  QCborMap deviceInfo() { return awaitTask(AppWindowCreateAiConversation::instance()._handleGetRemoteDeviceInfo()); }

  std::shared_ptr<FakeServices> services = std::make_shared<FakeServices>();
  std::shared_ptr<ScriptedInformation> information = std::make_shared<ScriptedInformation>();
  vn::test::RecordingLogger log;
};

TEST_F(AiConversationTest, WithoutASessionOnlyThisComputerIsAnsweredWithEveryQueryLogged) {
  const QCborMap answer = deviceInfo();
  EXPECT_EQ(answer.keys(), (QList<QCborValue>{u"timestamp"_s, u"master_device"_s}));
  EXPECT_EQ(answer.value(u"timestamp"_s).toInteger(), 1'700'000'000'123);
  const QCborMap master = answer.value(u"master_device"_s).toMap();
  EXPECT_EQ(master.keys(), (QList<QCborValue>{u"system"_s, u"cpu_info"_s, u"gpu_info"_s, u"memory_info"_s,
                                              u"disk_info"_s, u"processes_info"_s, u"network_info"_s, u"uptime"_s}));
  EXPECT_EQ(master.value(u"uptime"_s).toInteger(), 42);
  EXPECT_TRUE(log.contains(u"info:[app_window_create_ai_conversation] [Utils]  Begin getSystemInfo"_s));
  EXPECT_TRUE(log.contains(u"info:[app_window_create_ai_conversation] [Utils] End getUptime"_s));
  EXPECT_TRUE(services->sent.isEmpty());
}

TEST_F(AiConversationTest, AFailingQueryIsNullAndEmptyAnswersTakeTheirDefaults) {
  information->failing = {u"getGpuInfo"_s};
  information->nothing = {u"getCpuInfo"_s, u"getProcessesInfo"_s, u"getUptime"_s};
  const QCborMap master = deviceInfo().value(u"master_device"_s).toMap();
  EXPECT_TRUE(master.value(u"gpu_info"_s).isNull());
  EXPECT_TRUE(log.contains(u"error:[app_window_create_ai_conversation] [Utils] Error getGpuInfo"_s));
  EXPECT_EQ(master.value(u"cpu_info"_s), QCborValue(QCborMap()));
  EXPECT_EQ(master.value(u"processes_info"_s), QCborValue(QCborArray()));
  EXPECT_TRUE(master.value(u"uptime"_s).isNull());
  EXPECT_EQ(master.value(u"system"_s).toMap().value(u"q"_s).toString(), u"getSystemInfo"_s);
}

TEST_F(AiConversationTest, TheFirstSessionWindowAddsTheControlledSideAndRunsTheTaskManager) {
  services->remote = u"5"_s;
  const QCborMap answer = deviceInfo();
  EXPECT_EQ(answer.value(u"controlled_device"_s).toMap().value(u"os"_s).toString(), u"win"_s);
  EXPECT_EQ(answer.value(u"session_info"_s).toMap().value(u"fps"_s).toInteger(), 30);
  EXPECT_FALSE(answer.contains(u"other"_s));
  const QCborMap launched = awaitTask(AppWindowCreateAiConversation::instance()._handleLaunchRemoteTaskManager());
  EXPECT_TRUE(launched.value(u"launched"_s).toBool());
  EXPECT_EQ(services->sent, (QStringList{u"GetCurrentRemoteDeviceInfo 5"_s, u"LaunchCurrentRemoteTaskManager 5"_s}));

  services->remote = u"-1"_s;
  EXPECT_TRUE(awaitTask(AppWindowCreateAiConversation::instance()._handleLaunchRemoteTaskManager()).isEmpty());
}

TEST_F(AiConversationTest, OnlyTheMainEngineAndTheAssistantWindowAreAnswered) {
  services->remote = u"5"_s;
  AppWindowCreateAiConversation::instance().setWindowIdForTest(9);
  services->sender = 12;  // a notice window
  EXPECT_TRUE(deviceInfo().isEmpty());
  EXPECT_TRUE(awaitTask(AppWindowCreateAiConversation::instance()._handleLaunchRemoteTaskManager()).isEmpty());
  EXPECT_TRUE(services->sent.isEmpty());
  EXPECT_EQ(log.matching(u"refused for window 12"_s).size(), 2);
  services->sender = 9;
  EXPECT_TRUE(deviceInfo().contains(u"master_device"_s));
}

TEST_F(AiConversationTest, TheMainTableAnswersTheAssistantByTheHubsSender) {
  AppMainWindowsListenerManager& table = AppMainWindowsListenerManager::share();
  table.clear();
  AppWindowCreateAiConversation::instance().initListener(table);
  AppWindowCreateAiConversation::instance().initListener(table);
  EXPECT_EQ(table.methodNames(),
            (QStringList{u"StartAiConversation"_s, u"GetRemoteDeviceInfo"_s, u"LaunchRemoteTaskManager"_s}));
  services->useHubSender = true;
  services->remote = u"5"_s;
  AppWindowCreateAiConversation::instance().setWindowIdForTest(9);
  const auto ask = [&table](qint64 sender, const QString& method) {
    WindowMessageSenderScope scope(sender);
    return vn::test::awaitTask(table.dispatchMessage(method, {}, notConfigTarget()));
  };
  EXPECT_EQ(ask(12, u"GetRemoteDeviceInfo"_s), QCborValue(QCborMap()));
  EXPECT_EQ(ask(12, u"LaunchRemoteTaskManager"_s), QCborValue(QCborMap()));
  EXPECT_TRUE(services->sent.isEmpty());
  EXPECT_TRUE(ask(0, u"GetRemoteDeviceInfo"_s).toMap().contains(u"controlled_device"_s));
  EXPECT_TRUE(ask(9, u"LaunchRemoteTaskManager"_s).toMap().value(u"launched"_s).toBool());
  table.clear();
}

TEST_F(AiConversationTest, TheFloatingBallFollowsItsSettingAndItsMenu) {
  AppWindowCreateAiConversation& assistant = AppWindowCreateAiConversation::instance();
  services->setting = true;
  assistant.callbackVNRcConfigChange(true, false);
  EXPECT_EQ(services->balls, 1);
  assistant.callbackVNRcConfigChange(true, false);
  EXPECT_EQ(services->balls, 1) << "one ball at most";

  services->callbacks.onMenu(1);  // hidden until the next full load
  EXPECT_EQ(services->balls, 0);
  EXPECT_EQ(services->setting, true);
  assistant.callbackVNRcConfigChange(false, false);
  EXPECT_EQ(services->balls, 0) << "other keys change nothing";
  assistant.callbackVNRcConfigChange(true, false);
  EXPECT_EQ(services->balls, 1);

  services->callbacks.onMenu(7);
  EXPECT_EQ(services->balls, 1);
  services->callbacks.onMenu(2);  // switched off
  EXPECT_EQ(services->setting, false);
  EXPECT_EQ(services->balls, 0);
  EXPECT_EQ(services->tracked, (QStringList{u"小Z悬浮球 隐藏直至下次重启迩晴"_s, u"小Z悬浮球 停用小Z·AI会话悬浮球"_s}));
  assistant.callbackVNRcConfigChange(true, false);
  EXPECT_EQ(services->balls, 0);
}

}  // namespace
