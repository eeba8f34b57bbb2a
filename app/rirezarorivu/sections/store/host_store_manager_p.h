#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "fifo_async_mutex.h"
#include "host_store_manager_services.h"
#include "host_store_model.h"

// Shared by the parts of HostStoreManager. Every helper that touches a host's record expects the
// caller to hold that host's step.
namespace host_store_manager_detail {

// The step of one host id, and of one account's host configuration.
FifoAsyncMutex& hostStep(const QString& id);
FifoAsyncMutex& accountStep(const QString& accountName);

// The host's record read from its file, now the cached one.
QCoro::Task<std::shared_ptr<HostStoreModel>> load(QString id);
// The cached record, else load.
QCoro::Task<std::shared_ptr<HostStoreModel>> cached(QString id);
// The host's record when recovery is on, else the shared default record.
QCoro::Task<std::shared_ptr<HostStoreModel>> byRecovery(QString id);
QCoro::Task<bool> write(QString id, std::shared_ptr<HostStoreModel> record);

bool recoveryOn();
IHostStoreSettings& settings();

}  // namespace host_store_manager_detail
