#pragma once

#include <QtCore/QString>

#include "await_task.h"
#include "box_store.h"
#include "hive_key_store_impl.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"

// The app preferences ("app_prefs") kept in a test's own folder, and closed again after the case.
inline void openAppPrefsIn(const QString& folder) {
  StoreFolderProvider::set([folder] { return folder; });
  BoxStore::share().setBaseFolder(folder);
  SharedPreferencesUtils::setStoreEnabled(true);
}

inline void closeAppPrefs() {
  vn::test::awaitTask(BoxStore::share().closeAll());
  HiveKeyStoreImpl::share().forget();
  StoreIoQueue::share().waitForIdle();
  BoxStore::share().setBaseFolder({});
  StoreFolderProvider::set({});
}
