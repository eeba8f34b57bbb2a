#include "shared_preferences_utils.h"

#include <atomic>

#include "hive_key_store_impl.h"
#include "shared_preferences_handlers.h"
#include "shared_preferences_messages.h"

namespace {

std::atomic<bool> gPreferencesStoreEnabled{true};

}  // namespace

void SharedPreferencesUtils::setStoreEnabled(bool enabled) { gPreferencesStoreEnabled = enabled; }

bool SharedPreferencesUtils::isStoreEnabled() { return gPreferencesStoreEnabled; }

QCoro::Task<QVariant> SharedPreferencesUtils::getData(QString key, QVariant defaultValue) {
  if (!isStoreEnabled()) {
    co_return QVariant();
  }
  co_return co_await HiveKeyStoreImpl::share().getData(std::move(key), std::move(defaultValue));
}

QCoro::Task<bool> SharedPreferencesUtils::setData(QString key, QVariant value) {
  if (!isStoreEnabled()) {
    co_return false;
  }
  co_return co_await HiveKeyStoreImpl::share().setData(std::move(key), std::move(value));
}

QCoro::Task<> SharedPreferencesUtils::deleteData(QString key) {
  if (isStoreEnabled()) {
    co_await HiveKeyStoreImpl::share().deleteData(std::move(key));
  }
}

QCoro::Task<> SharedPreferencesUtils::deleteAllData() {
  if (isStoreEnabled()) {
    co_await HiveKeyStoreImpl::share().deleteAllData();
  }
}

QList<std::pair<QString, MainWindowMessageHandler>> SharedPreferencesUtils::mainWindowHandlers() {
  using namespace shared_preferences_messages;
  return {{methodSetData(), &SharedPreferencesHandlers::setData},
          {methodGetData(), &SharedPreferencesHandlers::getData},
          {methodGetAndSetIfEmpty(), &SharedPreferencesHandlers::getAndSetIfEmpty},
          {methodDeleteData(), &SharedPreferencesHandlers::deleteData},
          {methodDeleteAllData(), &SharedPreferencesHandlers::deleteAllData}};
}
