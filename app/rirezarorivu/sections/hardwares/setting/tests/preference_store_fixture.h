#pragma once

// The app preferences in a fresh folder per test case, closed again afterwards.

#include <gtest/gtest.h>

#include "await_task.h"
#include "box_store.h"
#include "hive_key_store_impl.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "temp_dir_test.h"

namespace vn::test {

class PreferenceStoreTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    StoreFolderProvider::set([dir = dirPath()] { return dir; });
    BoxStore::share().setBaseFolder(dirPath());
  }
  void TearDown() override {
    awaitTask(BoxStore::share().closeAll());
    StoreIoQueue::share().waitForIdle();
    HiveKeyStoreImpl::share().forget();
    BoxStore::share().setBaseFolder({});
    StoreFolderProvider::set({});
    TempDirTest::TearDown();
  }
};

}  // namespace vn::test
