#include "config_test_fixture.h"

#include "box_store.h"
#include "hive_key_store_impl.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "vn_config.h"
#include "vn_logger.h"
#include "vn_path_provider.h"

void ConfigTest::SetUp() {
  TempDirTest::SetUp();
  VnLogger::setImpl(&log);
  const QString dir = dirPath();
  StoreFolderProvider::set([dir] { return dir; });
  VnPathProvider::reset();
  vn::test::awaitTask(VNConfig::share().init());
}

void ConfigTest::TearDown() {
  VNConfig& config = VNConfig::share();
  vn::test::awaitTask(config.close());
  config.setAccountConfigStore(nullptr);
  config.setSavedAutoLoginReader({});
  vn::test::awaitTask(BoxStore::share().closeAll());
  HiveKeyStoreImpl::share().forget();
  StoreIoQueue::share().waitForIdle();
  BoxStore::share().setBaseFolder({});
  StoreFolderProvider::set({});
  VnPathProvider::reset();
  VnLogger::setImpl(nullptr);
}

std::optional<QString> ConfigTest::rawConfig(const QString& key) {
  return vn::test::awaitTask(VNConfig::share().store().get(key));
}

void ConfigTest::setRawConfig(const QString& key, const std::optional<QString>& value) {
  vn::test::awaitTask(VNConfig::share().store().set(key, value));
}
