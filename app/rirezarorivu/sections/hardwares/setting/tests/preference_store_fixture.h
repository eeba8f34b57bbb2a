#pragma once

// The app preferences in a folder of the test's own, closed again afterwards.

#include <QtCore/QString>

#include <optional>

#include <gtest/gtest.h>

#include "await_task.h"
#include "box_store.h"
#include "hive_key_store_impl.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "temp_dir_test.h"

namespace vn::test {

// For the life of the object the preference box lives in `folder`.
class PreferenceStoreScope {
 public:
  explicit PreferenceStoreScope(const QString& folder) {
    StoreFolderProvider::set([folder] { return folder; });
    BoxStore::share().setBaseFolder(folder);
  }
  ~PreferenceStoreScope() {
    awaitTask(BoxStore::share().closeAll());
    StoreIoQueue::share().waitForIdle();
    HiveKeyStoreImpl::share().forget();
    BoxStore::share().setBaseFolder({});
    StoreFolderProvider::set({});
  }
  PreferenceStoreScope(const PreferenceStoreScope&) = delete;
  PreferenceStoreScope& operator=(const PreferenceStoreScope&) = delete;
};

class PreferenceStoreTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    _store.emplace(dirPath());
  }
  void TearDown() override {
    _store.reset();
    TempDirTest::TearDown();
  }

 private:
  std::optional<PreferenceStoreScope> _store;
};

}  // namespace vn::test
