#include "host_store_manager.h"

#include <QtCore/QHash>

#include <exception>

#include "exception_text.h"
#include "host_store.h"
#include "host_store_manager_p.h"
#include "signed_in_account.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct ManagerState {
  QHash<QString, std::shared_ptr<HostStoreModel>> records;
  QHash<QString, QString> accounts;
  QHash<QString, std::shared_ptr<FifoAsyncMutex>> hostSteps;
  QHash<QString, std::shared_ptr<FifoAsyncMutex>> accountSteps;
  std::shared_ptr<IHostStoreSettings> settings;
  std::shared_ptr<ISwitchVersion> switchVersion;
};

ManagerState& state() {
  static ManagerState manager;
  return manager;
}

FifoAsyncMutex& stepOf(QHash<QString, std::shared_ptr<FifoAsyncMutex>>& steps, const QString& key) {
  std::shared_ptr<FifoAsyncMutex>& step = steps[key];
  if (!step) step = std::make_shared<FifoAsyncMutex>();
  return *step;
}

QString signedInName() { return SignedInAccount::name().value_or(QString()); }

QCoro::Task<> writeCachedRecord(QString id) {
  const FifoAsyncMutex::Guard step = co_await host_store_manager_detail::hostStep(id).lock();
  QCoro::Task<std::shared_ptr<HostStoreModel>> getting = host_store_manager_detail::cached(id);
  std::shared_ptr<HostStoreModel> record = co_await std::move(getting);
  QCoro::Task<bool> writing = host_store_manager_detail::write(id, std::move(record));
  co_await std::move(writing);
}

// Writes `record` and only then gives the host's step back.
QCoro::Task<> writeInStep(QString id, std::shared_ptr<HostStoreModel> record, FifoAsyncMutex::Guard step) {
  const FifoAsyncMutex::Guard held = std::move(step);
  QCoro::Task<bool> writing = host_store_manager_detail::write(std::move(id), std::move(record));
  co_await std::move(writing);
}

// A credential setter: the cached record (read first when none), changed, and written when asked.
// The write keeps the host's step: a step queued meanwhile may read the file afresh and make that
// the cached record, which must already hold the change, else the typed password is lost.
// The setter does not wait for the write.
template <typename Change>
QCoro::Task<> changeCredentials(QString id, bool isSyncLocal, Change change) {
  FifoAsyncMutex::Guard step = co_await host_store_manager_detail::hostStep(id).lock();
  QCoro::Task<std::shared_ptr<HostStoreModel>> getting = host_store_manager_detail::cached(id);
  std::shared_ptr<HostStoreModel> record = co_await std::move(getting);
  change(*record);
  if (!isSyncLocal) co_return;
  QCoro::Task<> writing = writeInStep(std::move(id), std::move(record), std::move(step));
  Q_UNUSED(writing)
}

template <typename Field>
QCoro::Task<std::invoke_result_t<Field, const HostStoreModel&>> readCached(QString id, Field field) {
  const FifoAsyncMutex::Guard step = co_await host_store_manager_detail::hostStep(id).lock();
  QCoro::Task<std::shared_ptr<HostStoreModel>> getting = host_store_manager_detail::cached(id);
  const std::shared_ptr<HostStoreModel> record = co_await std::move(getting);
  co_return field(*record);
}

}  // namespace

namespace host_store_manager_detail {

FifoAsyncMutex& hostStep(const QString& id) { return stepOf(state().hostSteps, id); }

FifoAsyncMutex& accountStep(const QString& accountName) { return stepOf(state().accountSteps, accountName); }

QCoro::Task<std::shared_ptr<HostStoreModel>> load(QString id) {
  QCoro::Task<HostStoreModel> reading = HostStore::getHostDesktopInfo(id);
  auto record = std::make_shared<HostStoreModel>(co_await std::move(reading));
  state().records.insert(id, record);
  state().accounts.insert(id, signedInName());
  co_return record;
}

QCoro::Task<std::shared_ptr<HostStoreModel>> cached(QString id) {
  if (const auto found = state().records.constFind(id); found != state().records.constEnd()) {
    co_return found.value();
  }
  QCoro::Task<std::shared_ptr<HostStoreModel>> loading = load(id);
  co_return co_await std::move(loading);
}

QCoro::Task<std::shared_ptr<HostStoreModel>> byRecovery(QString id) {
  QCoro::Task<std::shared_ptr<HostStoreModel>> loading = load(recoveryOn() ? id : QString());
  co_return co_await std::move(loading);
}

QCoro::Task<bool> write(QString id, std::shared_ptr<HostStoreModel> record) {
  QCoro::Task<bool> writing = HostStore::setHostDesktopInfo(std::move(record), id);
  co_return co_await std::move(writing);
}

bool recoveryOn() { return settings().remoteSettingRecovery().value_or(false); }

IHostStoreSettings& settings() {
  std::shared_ptr<IHostStoreSettings>& installed = state().settings;
  if (!installed) installed = IHostStoreSettings::fromRcConfig();
  return *installed;
}

}  // namespace host_store_manager_detail

void HostStoreManager::setSettings(std::shared_ptr<IHostStoreSettings> settings) {
  state().settings = std::move(settings);
}

void HostStoreManager::setSwitchVersion(std::shared_ptr<ISwitchVersion> switchVersion) {
  state().switchVersion = std::move(switchVersion);
}

QCoro::Task<bool> HostStoreManager::updateCache(QString id) {
  const FifoAsyncMutex::Guard step = co_await host_store_manager_detail::hostStep(id).lock();
  const QString recorded = state().accounts.value(id);
  if (recorded == signedInName()) co_return false;
  QCoro::Task<std::shared_ptr<HostStoreModel>> loading = host_store_manager_detail::load(id);
  co_await std::move(loading);
  co_return true;
}

void HostStoreManager::updateHostInfo(QString id) {
  QCoro::Task<> writing = writeCachedRecord(std::move(id));
  Q_UNUSED(writing)
}

void HostStoreManager::deleteHostStoreInfo(const QString& accountName) {
  ManagerState& manager = state();
  if (manager.records.isEmpty() || manager.accounts.isEmpty()) return;
  const QStringList ids = manager.accounts.keys(accountName);
  for (const QString& id : ids) {
    manager.records.remove(id);
    manager.accounts.remove(id);
  }
}

bool HostStoreManager::switchVersion() {
  const std::shared_ptr<ISwitchVersion> version = state().switchVersion;
  if (!version) {
    VnLogger::warning(u"[host_store_manager] [switchVersion] no version switch installed"_s);
    return true;
  }
  const auto run = [](std::shared_ptr<ISwitchVersion> target) -> QCoro::Task<> {
    try {
      QCoro::Task<> handing = target->startSwitchVersion();
      co_await std::move(handing);
      target->windowsSwitchVersion();
    } catch (...) {
      VnLogger::error(u"[host_store_manager] [switchVersion] failed: "_s +
                      vn::tool::exceptionText(std::current_exception()));
    }
  };
  QCoro::Task<> switching = run(version);
  Q_UNUSED(switching)
  return true;
}

std::shared_ptr<const HostStoreModel> HostStoreManager::cachedRecord(const QString& id) {
  return state().records.value(id);
}

std::optional<QString> HostStoreManager::cachedAccount(const QString& id) {
  const auto found = state().accounts.constFind(id);
  if (found == state().accounts.constEnd()) return std::nullopt;
  return found.value();
}

void HostStoreManager::resetCache() {
  state().records.clear();
  state().accounts.clear();
}

QCoro::Task<QString> HostStoreManager::getVisitCode(QString id) {
  return readCached(std::move(id), [](const HostStoreModel& record) { return record.visitCode(); });
}

QCoro::Task<QString> HostStoreManager::getVisitPassword(QString id) {
  return readCached(std::move(id), [](const HostStoreModel& record) { return record.visitPwd(); });
}

QCoro::Task<QString> HostStoreManager::getSysName(QString id) {
  return readCached(std::move(id), [](const HostStoreModel& record) { return record.sysName(); });
}

QCoro::Task<QString> HostStoreManager::getSysPassword(QString id) {
  return readCached(std::move(id), [](const HostStoreModel& record) { return record.sysPwd(); });
}

QCoro::Task<qint64> HostStoreManager::getVisitType(QString id) {
  return readCached(std::move(id), [](const HostStoreModel& record) { return record.visitType(); });
}

QCoro::Task<bool> HostStoreManager::isRememberPwd(QString id) {
  return readCached(std::move(id), [](const HostStoreModel& record) { return record.isRememberPwd(); });
}

QCoro::Task<> HostStoreManager::setVisitCode(bool isSyncLocal, QString id, QString code) {
  return changeCredentials(std::move(id), isSyncLocal,
                           [code = std::move(code)](HostStoreModel& record) { record.setVisitCode(code); });
}

QCoro::Task<> HostStoreManager::setVisitPassword(bool isSyncLocal, QString id, QString password) {
  return changeCredentials(std::move(id), isSyncLocal, [password = std::move(password)](HostStoreModel& record) {
    record.setVisitPwd(password);
  });
}

QCoro::Task<> HostStoreManager::setNameAndPwd(bool isSyncLocal, QString id, QString userName, QString password) {
  return changeCredentials(std::move(id), isSyncLocal,
                           [userName = std::move(userName), password = std::move(password)](HostStoreModel& record) {
                             record.setSysName(userName);
                             record.setSysPwd(password);
                           });
}

QCoro::Task<> HostStoreManager::setVisitType(qint64 type, bool isSyncLocal, QString id) {
  return changeCredentials(std::move(id), isSyncLocal, [type](HostStoreModel& record) { record.setVisitType(type); });
}

QCoro::Task<> HostStoreManager::setIsRememberPwd(QString id, bool value, bool isSyncLocal) {
  return changeCredentials(std::move(id), isSyncLocal,
                           [value](HostStoreModel& record) { record.setIsRememberPwd(value); });
}

QCoro::Task<> HostStoreManager::clearLoginInfo(bool isSyncLocal, QString id) {
  return changeCredentials(std::move(id), isSyncLocal, [](HostStoreModel& record) {
    record.setSysName(QString());
    record.setSysPwd(QString());
    record.setVisitPwd(QString());
  });
}

QCoro::Task<bool> HostStoreManager::updateIsRememberPwd(bool value, QString id) {
  const FifoAsyncMutex::Guard step = co_await host_store_manager_detail::hostStep(id).lock();
  QCoro::Task<std::shared_ptr<HostStoreModel>> loading = host_store_manager_detail::load(id);
  std::shared_ptr<HostStoreModel> record = co_await std::move(loading);
  record->setIsRememberPwd(value);
  QCoro::Task<bool> writing = host_store_manager_detail::write(id, std::move(record));
  co_return co_await std::move(writing);
}
