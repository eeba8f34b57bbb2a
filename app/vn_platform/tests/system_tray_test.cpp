#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include "await_task.h"
#include "tray/qt_system_tray.h"
#include "tray/system_tray_recorder.h"

using namespace Qt::Literals::StringLiterals;
using vn::platform::QtSystemTray;
using vn::platform::SystemTrayRecorder;
using vn::platform::TrayError;
using vn::platform::TrayMenuItem;
using vn::platform::TrayMouseEvent;
using vn::test::awaitTask;

namespace {

class Listener final : public vn::platform::TrayListener {
 public:
  void onTrayIconMouse(TrayMouseEvent event) override { events << int(event); }
  void onTrayMenuItemSelected(const TrayMenuItem& item) override { clicked << item.key; }
  QList<int> events;
  QStringList clicked;
};

class SystemTrayTest : public ::testing::Test {
 protected:
  void SetUp() override { qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR); }
  void TearDown() override { qunsetenv("VN_ASSETS_DIR"); }
};

TEST_F(SystemTrayTest, EveryStateIconOfTheAppIsAPicture) {
  QtSystemTray tray;
  for (const QString& name : {u"app_unonline_lock"_s, u"app_unonline"_s, u"app_lock"_s, u"app_unlock"_s,
                              u"app_control"_s}) {
    EXPECT_NO_THROW(awaitTask(tray.setIcon(u"assets/images/"_s + name + u".ico"_s))) << name.toStdString();
  }
  awaitTask(tray.destroy());
}

TEST_F(SystemTrayTest, AFileWithoutAPictureIsRefused) {
  QtSystemTray tray;
  EXPECT_THROW(awaitTask(tray.setIcon(u"assets/images/none.ico"_s)), TrayError);
  EXPECT_THROW(awaitTask(tray.setIcon(QString::fromUtf8(VN_APP_SOURCE_DIR) + u"/CMakeLists.txt"_s)), TrayError);
}

TEST_F(SystemTrayTest, MenuItemsGetIdsAndSeparatorsCannotBeClicked) {
  QtSystemTray tray;
  TrayMenuItem separator;
  separator.type = QString::fromLatin1(TrayMenuItem::kSeparator);
  const QList<TrayMenuItem> items =
      awaitTask(tray.setContextMenu({{{}, u"open_main"_s, u"Open Main"_s}, separator, {{}, u"exit_app"_s, u"Exit"_s}}));
  ASSERT_EQ(items.size(), 3);
  EXPECT_NE(items.at(0).id, items.at(2).id);
  EXPECT_FALSE(items.at(1).id.isEmpty());

  SystemTrayRecorder recorder;
  Listener listener;
  recorder.addListener(&listener);
  recorder.addListener(&listener);
  awaitTask(recorder.setContextMenu({{{}, u"a"_s, u"A"_s}, separator}));
  EXPECT_TRUE(recorder.clickItem(u"a"_s));
  EXPECT_FALSE(recorder.clickItem(u""_s));
  EXPECT_FALSE(recorder.clickItem(u"b"_s));
  recorder.click(TrayMouseEvent::rightDown);
  EXPECT_EQ(listener.clicked, QStringList{u"a"_s});
  EXPECT_EQ(listener.events, QList<int>{int(TrayMouseEvent::rightDown)});
  recorder.removeListener(&listener);
  recorder.click(TrayMouseEvent::leftDown);
  EXPECT_EQ(listener.events.size(), 1);
}

TEST_F(SystemTrayTest, TriggeringAnItemOfTheBuiltMenuReportsItAsAClickAndOnlyItemsItHolds) {
  QtSystemTray tray;
  Listener listener;
  tray.addListener(&listener);
  TrayMenuItem separator;
  separator.type = QString::fromLatin1(TrayMenuItem::kSeparator);
  EXPECT_FALSE(tray.triggerItem(u"open_main"_s));  // no menu yet
  awaitTask(tray.setContextMenu({{{}, u"open_main"_s, u"Open Main"_s}, separator, {{}, u"logout"_s, u"Sign out"_s}}));
  EXPECT_TRUE(tray.triggerItem(u"logout"_s));
  EXPECT_FALSE(tray.triggerItem(QString()));
  EXPECT_FALSE(tray.triggerItem(u"controlled_records"_s));
  // A rebuilt menu without the item no longer offers it.
  awaitTask(tray.setContextMenu({{{}, u"open_main"_s, u"Open Main"_s}}));
  EXPECT_FALSE(tray.triggerItem(u"logout"_s));
  EXPECT_TRUE(tray.triggerItem(u"open_main"_s));
  EXPECT_EQ(listener.clicked, (QStringList{u"logout"_s, u"open_main"_s}));
  tray.removeListener(&listener);
  awaitTask(tray.destroy());
}

}  // namespace
