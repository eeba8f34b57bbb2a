// The USB-over-IP helper's own start settings: the main window's stores left alone and the theme
// the support file names.

#include <gtest/gtest.h>

#include "await_task.h"
#include "box_store.h"
#include "hive_key_store_impl.h"
#include "p_store.h"
#include "recording_logger.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "temp_dir_test.h"
#include "theme_config.h"
#include "usbip_helper_start.h"
#include "usbip_login_info.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::app::UsbIpHelperStart;
using vn::test::awaitTask;

namespace {

// Points the process-wide stores at a temporary folder and turns them on, so a test can play the
// main window first and the helper afterwards.
class UsbIpHelperStartTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    VnLogger::setImpl(&log);
    const QString dir = dirPath();
    StoreFolderProvider::set([dir] { return dir; });
    BoxStore::share().setBaseFolder(filePath(u"boxes"_s));
    SharedPreferencesUtils::setStoreEnabled(true);
    PStore::share().setEnabled(true);
  }
  void TearDown() override {
    // The switches are process-wide and a test may have left them off, so both stores are turned
    // on again before they are closed.
    SharedPreferencesUtils::setStoreEnabled(true);
    PStore::share().setEnabled(true);
    awaitTask(PStore::share().close());
    awaitTask(BoxStore::share().closeAll());
    HiveKeyStoreImpl::share().forget();
    // Queued store work is waited out before the folder settings are cleared, so that none of it
    // runs without its folder.
    StoreIoQueue::share().waitForIdle();
    StoreFolderProvider::set({});
    BoxStore::share().setBaseFolder({});
    PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::dark);
    // The logger is a member of the fixture, so it is taken out of the slot before it is
    // destroyed.
    VnLogger::setImpl(nullptr);
  }

  vn::test::RecordingLogger log;
};

TEST_F(UsbIpHelperStartTest, TheAppStoresReadNothingAndKeepNothingInTheHelper) {
  // What the main window keeps in the installation's stores.
  ASSERT_TRUE(awaitTask(SharedPreferencesUtils::setData(u"language"_s, u"en"_s)));
  ASSERT_TRUE(awaitTask(PStore::share().set(u"token"_s, u"main-window"_s)));

  // From here the process acts as the helper: reads must come back empty and writes must report
  // false, although both values are on record.
  UsbIpHelperStart::switchOffAppStores();
  EXPECT_FALSE(awaitTask(SharedPreferencesUtils::getData(u"language"_s)).isValid());
  EXPECT_FALSE(awaitTask(SharedPreferencesUtils::setData(u"language"_s, u"de"_s)));
  // The result of the two deletes is not checked here; that they did nothing shows below, where
  // language still reads en.
  awaitTask(SharedPreferencesUtils::deleteData(u"language"_s));
  awaitTask(SharedPreferencesUtils::deleteAllData());
  EXPECT_EQ(awaitTask(PStore::share().get(u"token"_s)), std::nullopt);
  EXPECT_FALSE(awaitTask(PStore::share().set(u"token"_s, u"helper"_s)));
  // Setting no value is refused in the same way as setting one, so the helper cannot remove the
  // token either.
  EXPECT_FALSE(awaitTask(PStore::share().set(u"token"_s, std::nullopt)));

  // The main window's values are as it left them.
  SharedPreferencesUtils::setStoreEnabled(true);
  PStore::share().setEnabled(true);
  EXPECT_EQ(awaitTask(SharedPreferencesUtils::getData(u"language"_s)).toString(), u"en"_s);
  EXPECT_EQ(awaitTask(PStore::share().get(u"token"_s)), std::optional<QString>(u"main-window"_s));
}

TEST_F(UsbIpHelperStartTest, TheThemeIsTheOneTheSupportFileNamesOrTheFallback) {
  struct Case {
    QJsonValue named;
    PexaThemeMode mode;
  };
  // Names are matched exactly, so "Dark" with a capital falls back to light, as do a missing entry
  // and the number 7.
  for (const Case& c : {Case{u"light"_s, PexaThemeMode::light}, Case{u"dark"_s, PexaThemeMode::dark},
                        Case{u"system"_s, PexaThemeMode::system}, Case{u"Dark"_s, PexaThemeMode::light},
                        Case{QJsonValue::Undefined, PexaThemeMode::light}, Case{7, PexaThemeMode::light}}) {
    // Starts from a mode other than the expected one, so that a call changing nothing would fail:
    // system when dark is expected, dark in the other cases.
    PexaThemeConfig::setCurrentThemeMode(c.mode == PexaThemeMode::dark ? PexaThemeMode::system : PexaThemeMode::dark);
    UsbIpLoginInfo login;
    // An undefined value stands for a support file without the entry, so the key is left out
    // altogether.
    if (!c.named.isUndefined()) login.values.insert(u"themeMode"_s, c.named);
    UsbIpHelperStart::applyThemeMode(login);
    EXPECT_EQ(PexaThemeConfig::currentThemeMode(), c.mode) << c.named.toVariant().toString().toStdString();
  }
}

}  // namespace
