// The column button and menu of the host table, through the real menu and the account's store.

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "checkbox/pexa_checkbox.h"
#include "device_list_column_widget.h"
#include "device_list_services_recorder.h"
#include "hover/pexa_icon_button.h"
#include "kit_test_support.h"
#include "localization_scope.h"
#include "p_file_store.h"
#include "pop_menu/pexa_pop_menu_instance.h"
#include "pop_menu/pexa_pop_menu_mgr.h"
#include "await_task.h"
#include "vn_config.h"

using namespace Qt::Literals::StringLiterals;

namespace column_settings_test {
namespace {

using device_list_test::RecordingServices;

class ColumnSettingsTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    showRoot();
    root()->resize(1000, 700);
    DeviceListServices::install(services);
  }
  void TearDown() override {
    PexaPopMenuMgr::removeEntry();
    button.reset();
    DeviceListServices::install(nullptr);
    VNConfig::share().setAccountConfigStore(nullptr);
    KitTest::TearDown();
  }

  // Opens the menu through the button and gives back its content.
  DeviceListColumnListWidget* open() {
    button = std::make_unique<DeviceListColumnWidget>([this] { ++changes; }, root());
    button->move(600, 40);
    button->show();
    QApplication::processEvents();
    click(button->button());
    advance(DeviceListColumnWidget::kMenuDelayMs);
    QApplication::processEvents();
    return root()->window()->findChild<DeviceListColumnListWidget*>();
  }
  QStringList ticked(DeviceListColumnListWidget* menu) {
    QStringList names;
    for (DeviceColumnType column : menu->entries()) {
      if (menu->entryWidget(column)->property("ticked").toBool()) names << DeviceColumnTypeExt::memberName(column);
    }
    return names;
  }
  void tap(DeviceListColumnListWidget* menu, DeviceColumnType column) {
    click(menu->entryWidget(column), QPoint(80, 18));
    QApplication::processEvents();
  }

  std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
  std::unique_ptr<DeviceListColumnWidget> button;
  int changes = 0;
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
};

TEST_F(ColumnSettingsTest, AFirstStartStoresNoteAndActionAndTicksThem) {
  services->realStore = true;
  QTemporaryDir folder;
  VNConfig::share().setAccountConfigStore(std::make_shared<PFileStore>(folder.path(), u"config"_s));
  const QList<DeviceColumnType> columns = vn::test::awaitTask(loadDeviceListColumns());
  EXPECT_EQ(columns, (QList<DeviceColumnType>{DeviceColumnType::name, DeviceColumnType::memo, DeviceColumnType::operate}));

  DeviceListColumnListWidget* menu = open();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(ticked(menu), (QStringList{u"memo"_s, u"operate"_s}));
  EXPECT_EQ(services->tracks, QStringList{u"导航_设备|设备列表_列设置"_s});
  QWidget* entry = PexaPopMenuMgr::instance().popover().entryWidget();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->size(), QSize(160, 262));
  EXPECT_EQ(menu->entryWidget(DeviceColumnType::memo)->height(), 36);

  tap(menu, DeviceColumnType::group);
  tap(menu, DeviceColumnType::vornicVersion);
  EXPECT_EQ(vn::test::awaitTask(VNConfig::share().getHostListConfigColumns()),
            std::optional<QString>(u"memo,operate,group,vornicVersion"_s));
  EXPECT_EQ(deviceListColumnsOf(u"memo,operate,group,vornicVersion"_s),
            (QList<DeviceColumnType>{DeviceColumnType::name, DeviceColumnType::memo, DeviceColumnType::operate,
                                     DeviceColumnType::group, DeviceColumnType::vornicVersion}));
  EXPECT_EQ(changes, 2);
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        QFile file(folder.filePath(u"config"_s));
        return file.open(QIODevice::ReadOnly) &&
               file.readAll().contains(R"("hostListColumns":"memo,operate,group,vornicVersion")");
      }(),
      5000);
}

TEST_F(ColumnSettingsTest, TogglesStoreInTickOrderAndRecordTheTitle) {
  services->stored = u"memo,operate"_s;
  DeviceListColumnListWidget* menu = open();
  ASSERT_NE(menu, nullptr);
  tap(menu, DeviceColumnType::group);
  tap(menu, DeviceColumnType::vornicVersion);
  EXPECT_EQ(services->stored, std::optional<QString>(u"memo,operate,group,vornicVersion"_s));
  EXPECT_EQ(ticked(menu), (QStringList{u"memo"_s, u"group"_s, u"vornicVersion"_s, u"operate"_s})) << "menu order";
  EXPECT_EQ(services->tracks.mid(1),
            (QStringList{u"设备列表_列设置|Group|选中"_s, u"设备列表_列设置|Version|选中"_s}));

  // The checkbox toggles as the entry does.
  click(menu->entryWidget(DeviceColumnType::memo)->findChild<PexaCheckbox*>(), QPoint(7, 7));
  QApplication::processEvents();
  EXPECT_EQ(services->stored, std::optional<QString>(u"operate,group,vornicVersion"_s));
  EXPECT_EQ(services->tracks.last(), u"设备列表_列设置|Note|取消"_s);
  for (DeviceColumnType column : {DeviceColumnType::operate, DeviceColumnType::group, DeviceColumnType::vornicVersion}) {
    tap(menu, column);
  }
  EXPECT_EQ(services->stored, std::optional<QString>(u""_s));
  EXPECT_TRUE(ticked(menu).isEmpty());
  EXPECT_EQ(deviceListColumnsOf(QString()), QList<DeviceColumnType>{DeviceColumnType::name});
  EXPECT_EQ(changes, 6);
}

TEST_F(ColumnSettingsTest, WithoutGroupManagementTheGroupEntryIsMissingButAStoredGroupStays) {
  services->personal = false;
  services->stored = u"group,futureColumn,memo"_s;
  DeviceListColumnListWidget* menu = open();
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->entries().contains(DeviceColumnType::group));
  EXPECT_EQ(menu->entries().size(), 7);
  EXPECT_EQ(menu->tickedList(), (QStringList{u"group"_s, u"futureColumn"_s, u"memo"_s}));
  tap(menu, DeviceColumnType::operate);
  EXPECT_EQ(services->stored, std::optional<QString>(u"group,futureColumn,memo,operate"_s))
      << "an unknown name stays in the text";
  EXPECT_EQ(deviceListColumnsOf(*services->stored),
            (QList<DeviceColumnType>{DeviceColumnType::name, DeviceColumnType::group, DeviceColumnType::memo,
                                     DeviceColumnType::operate}));
  EXPECT_EQ(deviceListColumnsOf(u"memo,,memo,name,operate"_s),
            (QList<DeviceColumnType>{DeviceColumnType::name, DeviceColumnType::memo, DeviceColumnType::operate}))
      << "empty, repeated and the name entries are skipped";
}

}  // namespace
}  // namespace column_settings_test
