// HostStoreManager: the account's host configuration and the local service's settings.

#include "host_store.h"
#include "host_store_manager.h"
#include "host_store_manager_p.h"

namespace hsm = host_store_manager_detail;

namespace {

// Reads the account's configuration, changes it and writes it back, in the account's step.
template <typename Change>
QCoro::Task<bool> changeAccountConfig(QString accountName, Change change) {
  const FifoAsyncMutex::Guard step = co_await hsm::accountStep(accountName).lock();
  QCoro::Task<AccountHostConfigModel> reading = HostStore::getAccountHostConfig(accountName);
  AccountHostConfigModel config = co_await std::move(reading);
  change(config);
  QCoro::Task<bool> writing = HostStore::setAccountHostConfig(std::move(config), accountName);
  co_return co_await std::move(writing);
}

template <typename Field>
QCoro::Task<std::invoke_result_t<Field, const AccountHostConfigModel&>> readAccountConfig(QString accountName,
                                                                                            Field field) {
  const FifoAsyncMutex::Guard step = co_await hsm::accountStep(accountName).lock();
  QCoro::Task<AccountHostConfigModel> reading = HostStore::getAccountHostConfig(accountName);
  const AccountHostConfigModel config = co_await std::move(reading);
  co_return field(config);
}

}  // namespace

QCoro::Task<AccountHostConfigModel> HostStoreManager::getAccountHostConfig(QString accountName) {
  return readAccountConfig(std::move(accountName), [](const AccountHostConfigModel& config) { return config; });
}

QCoro::Task<bool> HostStoreManager::updateAccountHostConfig(AccountHostConfigModel config, QString accountName) {
  const FifoAsyncMutex::Guard step = co_await hsm::accountStep(accountName).lock();
  QCoro::Task<bool> writing = HostStore::setAccountHostConfig(std::move(config), accountName);
  co_return co_await std::move(writing);
}

QCoro::Task<QString> HostStoreManager::currentRemoteUserProperty(QString accountName) {
  return readAccountConfig(std::move(accountName),
                           [](const AccountHostConfigModel& config) { return config.currentRemoteDesktopProperty; });
}

QCoro::Task<bool> HostStoreManager::updateUserProperty(QString text, QString accountName) {
  return changeAccountConfig(std::move(accountName), [text = std::move(text)](AccountHostConfigModel& config) {
    config.currentRemoteDesktopProperty = text;
  });
}

QCoro::Task<qint64> HostStoreManager::currentServerLineByRemoteId(QString accountName, QString id) {
  return readAccountConfig(std::move(accountName), [id = std::move(id)](const AccountHostConfigModel& config) {
    return config.serverLineByRemoteId(id);
  });
}

QCoro::Task<bool> HostStoreManager::updateServerLineByRemoteId(QString accountName, QString id, qint64 line) {
  return changeAccountConfig(std::move(accountName), [id = std::move(id), line](AccountHostConfigModel& config) {
    config.setServerLineByRemoteId(id, line);
  });
}

QCoro::Task<qint64> HostStoreManager::currentServerLineByFastCode(QString accountName, QString fastCode) {
  return readAccountConfig(std::move(accountName), [fastCode = std::move(fastCode)](const AccountHostConfigModel& config) {
    return config.serverLineByFastCode(fastCode);
  });
}

QCoro::Task<bool> HostStoreManager::updateServerLineByFastCode(QString accountName, QString fastCode, qint64 line) {
  return changeAccountConfig(std::move(accountName), [fastCode = std::move(fastCode), line](AccountHostConfigModel& config) {
    config.setServerLineByFastCode(fastCode, line);
  });
}

QCoro::Task<bool> HostStoreManager::getCloudRecordSettingCloseConfirm() {
  QCoro::Task<QString> naming = HostStore::accountName();
  const QString accountName = co_await std::move(naming);
  if (accountName.isEmpty()) co_return false;
  QCoro::Task<bool> reading = readAccountConfig(
      accountName, [](const AccountHostConfigModel& config) { return config.cloudRecordSettingCloseConfirm; });
  co_return co_await std::move(reading);
}

QCoro::Task<> HostStoreManager::setCloudRecordSettingCloseConfirm(bool value) {
  QCoro::Task<QString> naming = HostStore::accountName();
  const QString accountName = co_await std::move(naming);
  if (accountName.isEmpty()) co_return;
  QCoro::Task<bool> writing = changeAccountConfig(
      accountName, [value](AccountHostConfigModel& config) { config.cloudRecordSettingCloseConfirm = value; });
  co_await std::move(writing);
}

bool HostStoreManager::getAiReportSettingCloseConfirm() {
  return hsm::settings().aiReportCloseConfirm().value_or(false);
}

bool HostStoreManager::setAiReportSettingCloseConfirm(bool value) { return hsm::settings().setAiReportCloseConfirm(value); }

bool HostStoreManager::setRemoteControlSettingCloseConfirm(bool value) {
  return hsm::settings().setRemoteControlCloseConfirm(value);
}

bool HostStoreManager::isEnableFullScreenControl() { return hsm::settings().fullScreenControl().value_or(false); }
