/*
 * Points the process-wide stores and the logger at the current case and undoes that afterwards, so
 * no open box or setting reaches the next one.
 */
#include "store_test_fixture.h"

#include "box_store.h"
#include "hive_key_store_impl.h"
#include "shared_preferences_message_utils.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "vn_logger.h"

void StoreTest::SetUp() {
  TempDirTest::SetUp();
  VnLogger::setImpl(&log);
  const QString dir = dirPath();
  StoreFolderProvider::set([dir] { return dir; });
  SharedPreferencesUtils::setStoreEnabled(true);
}

void StoreTest::TearDown() {
  // Comes first, so the boxes close while their folder and the logger are still set.
  restart();
  BoxStore::share().setBaseFolder({});
  StoreFolderProvider::set({});
  SharedPreferencesMessageUtils::setMessenger(nullptr);
  VnLogger::setImpl(nullptr);
}

void StoreTest::restart() {
  vn::test::awaitTask(BoxStore::share().closeAll());
  HiveKeyStoreImpl::share().forget();
  StoreIoQueue::share().waitForIdle();
}
