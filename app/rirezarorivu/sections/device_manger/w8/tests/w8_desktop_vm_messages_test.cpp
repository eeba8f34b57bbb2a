#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QHash>

#include <gtest/gtest.h>

#include <stdexcept>

#include "app_main_windows_listener_manager.h"
#include "await_task.h"
#include "qstring_print.h"
#include "w8_desktop_vm.h"
#include "w8_dev_info.h"
#include "w8_send_message_model.h"
#include "w8_widget_mgr.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// The main window's settings messages over an in-memory store: a read answers {key: stored or
// default}, a {"type": "set"} write stores the value.
class SettingsStore {
 public:
  SettingsStore() {
    const QList<std::pair<QString, QCborValue>> defaults = {
        {u"w8_play_remote_sound"_s, 0}, {u"w8_local_mouse"_s, 1}, {u"check_w8_exist"_s, 1}, {u"w8_video_type"_s, 0},
        {u"w8_color_type"_s, 1},        {u"w8_video_quality"_s, 0}, {u"w8_menu_info"_s, QString()}};
    for (const auto& [key, value] : defaults) {
      _keys << key;
      AppMainWindowsListenerManager::share().addMethodListener(key, [this, key, value](QCborMap payload) -> QCoro::Task<QCborValue> {
        if (failing) throw std::runtime_error("store unavailable");
        if (payload.value(u"type"_s) == QCborValue(u"set"_s)) {
          stored.insert(key, payload.value(key));
          writes << key;
          co_return QCborMap();
        }
        co_return QCborMap{{key, stored.value(key, value)}};
      });
    }
  }
  ~SettingsStore() {
    for (const QString& key : _keys) AppMainWindowsListenerManager::share().removeMethodListener(key);
  }

  QHash<QString, QCborValue> stored;
  QStringList writes;
  bool failing = false;

 private:
  QStringList _keys;
};

}  // namespace

TEST(W8DesktopVMMessagesTest, NeverWrittenKeysReadAsTheirDefaults) {
  SettingsStore store;
  W8DesktopVM vm;
  vm.checkW8Exist = false;
  awaitTask(vm.initConfigData());
  EXPECT_TRUE(vm.configLoaded);
  EXPECT_TRUE(vm.showLocalMouse);
  EXPECT_EQ(vm.videoFitMode, VideoDrawType::auto_);
  EXPECT_TRUE(vm.checkW8Exist);
  EXPECT_EQ(vm.videoColorType, VideoColorType::best);
  EXPECT_EQ(vm.videoQualityType, VideoQualityType::quality_1080);
  EXPECT_FALSE(vm.playRemoteSound);
  EXPECT_EQ(awaitTask(vm.getBubbleMenuInfo()), std::nullopt);
}

TEST(W8DesktopVMMessagesTest, WritesStoreTheNumbersTheReadsUnderstand) {
  SettingsStore store;
  W8DesktopVM vm;
  awaitTask(vm.setW8VideoQualityType(VideoQualityType::quality_720));
  awaitTask(vm.setW8VideoFitMode(VideoDrawType::origin));
  awaitTask(vm.setW8VideoColorType(VideoColorType::normal));
  awaitTask(vm.setPlayRemoteSound());
  EXPECT_EQ(store.stored.value(u"w8_video_quality"_s), QCborValue(1));
  EXPECT_EQ(store.stored.value(u"w8_video_type"_s), QCborValue(1));
  EXPECT_EQ(store.stored.value(u"w8_color_type"_s), QCborValue(0));
  EXPECT_EQ(store.stored.value(u"w8_play_remote_sound"_s), QCborValue(1));
  W8DesktopVM other;  // another engine reads what this one wrote
  awaitTask(other.initConfigData());
  EXPECT_EQ(other.videoQualityType, VideoQualityType::quality_720);
  EXPECT_EQ(other.videoFitMode, VideoDrawType::origin);
  EXPECT_EQ(other.videoColorType, VideoColorType::normal);
  EXPECT_TRUE(other.playRemoteSound);
  EXPECT_TRUE(awaitTask(vm.setBubbleMenuInfo({0.25, 0.75})));
  EXPECT_EQ(awaitTask(other.getBubbleMenuInfo()), (BubbleAnchorPointScale{0.25, 0.75}));
  store.stored.insert(u"w8_menu_info"_s, u"{broken"_s);
  EXPECT_EQ(awaitTask(other.getBubbleMenuInfo()), (BubbleAnchorPointScale{0, 0}));
}

// The toolbar's place is kept with the size of the window it was taken in; read for a window,
// it is given back only for a window of that size and when it lies on the window.
TEST(W8DesktopVMMessagesTest, AStoredToolbarPlaceCountsOnlyForTheWindowSizeItWasTakenIn) {
  SettingsStore store;
  W8DesktopVM vm;
  const QSize screen(1600, 1000);
  ASSERT_TRUE(awaitTask(vm.setBubbleMenuInfo({0.4, 0.2}, screen)));
  W8DesktopVM other;
  EXPECT_EQ(awaitTask(other.getBubbleMenuInfo(screen)), (BubbleAnchorPointScale{0.4, 0.2}));
  EXPECT_EQ(awaitTask(other.getBubbleMenuInfo(QSize(1080, 640))), std::nullopt) << "kept for another size";
  // Read with no window, the place as stored.
  EXPECT_EQ(awaitTask(other.getBubbleMenuInfo()), (BubbleAnchorPointScale{0.4, 0.2}));

  struct Case {
    const char* name;
    QString stored;
  };
  const Case dropped[] = {
      // Stored before sizes were kept: a corner taken from a window of unknown size.
      {"no size", uR"({"xPointScale":0.3225,"yPointScale":0.252})"_s},
      {"left of the window", uR"({"xPointScale":-0.2,"yPointScale":0.2,"windowWidth":1600,"windowHeight":1000})"_s},
      {"right of the window", uR"({"xPointScale":1.3,"yPointScale":0.2,"windowWidth":1600,"windowHeight":1000})"_s},
      {"below the window", uR"({"xPointScale":0.4,"yPointScale":1.5,"windowWidth":1600,"windowHeight":1000})"_s},
      {"unreadable", u"{broken"_s},
  };
  for (const Case& c : dropped) {
    SCOPED_TRACE(c.name);
    store.stored.insert(u"w8_menu_info"_s, c.stored);
    EXPECT_EQ(awaitTask(other.getBubbleMenuInfo(screen)), std::nullopt);
  }
}

TEST(W8DesktopVMMessagesTest, AnUnansweredReadFollowsTheReadRules) {
  // A main-window handler that fails answers null: every rule then takes its "anything else" side.
  SettingsStore store;
  store.failing = true;
  W8DesktopVM vm;
  awaitTask(vm.initConfigData());
  EXPECT_TRUE(vm.configLoaded);
  EXPECT_FALSE(vm.checkW8Exist);
  EXPECT_FALSE(vm.showLocalMouse);
  EXPECT_EQ(vm.videoColorType, VideoColorType::normal);
  EXPECT_EQ(vm.videoQualityType, VideoQualityType::quality_720);
  EXPECT_EQ(awaitTask(vm.getBubbleMenuInfo()), std::nullopt);
}

TEST(W8SendMessageModelTest, DeviceInfoGoesToTheMainWindowOnlyWithASerialNumber) {
  QList<QCborMap> received;
  AppMainWindowsListenerManager::share().addMethodListener(u"w8MsgDevInfoChanged"_s, [&](QCborMap payload) -> QCoro::Task<QCborValue> {
    received << payload;
    co_return QCborValue(true);
  });
  W8DevInfo::share().sn.clear();
  awaitTask(w8_send_message_model::sendW8DeviceInfoToMain());
  EXPECT_TRUE(received.isEmpty());
  W8DevInfo::share().updateFromList({u"Lab box"_s, u"SN9"_s, u"1"_s, u"1.0.3"_s});
  W8DesktopVM::share().videoQualityType = VideoQualityType::quality_720;
  awaitTask(w8_send_message_model::sendW8DeviceInfoToMain());
  ASSERT_EQ(received.size(), 1);
  EXPECT_EQ(received.first(), (QCborMap{{u"name"_s, u"Lab box"_s}, {u"sn"_s, u"SN9"_s}, {u"hdmin_status"_s, u"1"_s},
                                        {u"version"_s, u"1.0.3"_s}, {u"video_quality"_s, u"720"_s}}));
  W8DesktopVM::share().videoQualityType = VideoQualityType::quality_1080;
  AppMainWindowsListenerManager::share().removeMethodListener(u"w8MsgDevInfoChanged"_s);
}

TEST(W8SendMessageModelTest, NoControlViewNoTitle) {
  W8WidgetMgr::share().controlViewId = u"-1"_s;  // no window registered under the key code either
  EXPECT_FALSE(awaitTask(w8_send_message_model::sendVideoTitleChangedToControlView(u"Lab box"_s)));
}
