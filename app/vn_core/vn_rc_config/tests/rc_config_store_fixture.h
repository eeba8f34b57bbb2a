#pragma once

#include <QtCore/QDir>

#include <memory>

#include "await_task.h"
#include "box_store.h"
#include "fake_service_config_port.h"
#include "hive_key_store_impl.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "temp_dir_test.h"
#include "vn_config.h"
#include "vn_path_provider.h"

// A fresh preference store and path roots in a temp folder, and the in-memory service file
// installed as the settings' way to the service.
class RcConfigStoreTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    const QString dir = dirPath();
    StoreFolderProvider::set([dir] { return dir; });
    BoxStore::share().setBaseFolder(dir);
    SharedPreferencesUtils::setStoreEnabled(true);
    port = std::make_shared<FakeServiceConfigPort>();
    installServiceConfigPort(port);
    PathRoots roots;
    roots.appSupport = dir + QStringLiteral("/support");
    roots.desktop = dir + QStringLiteral("/Desktop");
    roots.downloads = dir + QStringLiteral("/Downloads");
    roots.installDir = dir + QStringLiteral("/install");
    QDir().mkpath(roots.appSupport);
    QDir().mkpath(roots.desktop);
    VnPathProvider::init(roots);
  }
  void TearDown() override {
    // Loads without the link open the app's own store lazily; never carry it into the next test.
    vn::test::awaitTask(VNConfig::share().close());
    VnPathProvider::reset();
    installServiceConfigPort(nullptr);
    vn::test::awaitTask(BoxStore::share().closeAll());
    HiveKeyStoreImpl::share().forget();
    StoreIoQueue::share().waitForIdle();
    BoxStore::share().setBaseFolder({});
    StoreFolderProvider::set({});
    TempDirTest::TearDown();
  }
  QVariant preference(const QString& key) {
    return vn::test::awaitTask(SharedPreferencesUtils::getData(key));
  }
  void setPreference(const QString& key, const QVariant& value) {
    vn::test::awaitTask(SharedPreferencesUtils::setData(key, value));
  }

  std::shared_ptr<FakeServiceConfigPort> port;
};
