#include "extension_history.h"

#include "vn_account.h"
#include "vn_path_provider.h"

namespace {

// A refresh lifetime that is not a number counts as 0.
qint64 refreshLifetime(const VNAccount& account) {
  bool ok = false;
  const qint64 seconds = account.token()->refreshTtl().toLongLong(&ok);
  return ok ? seconds : 0;
}

}  // namespace

namespace ExtensionHistory {

QCoro::Task<QList<std::shared_ptr<VNAccount>>> loadHistoryAccounts() {
  QList<std::shared_ptr<VNAccount>> accounts;
  QCoro::Task<> listing = VnPathProvider::impl().enumHistoryAccounts(
      [&accounts](QString file) -> QCoro::Task<> {
        QCoro::Task<std::shared_ptr<VNAccount>> loading = VNAccount::_loadFromLocalFile(file, true);
        std::shared_ptr<VNAccount> account = co_await std::move(loading);
        if (!account) co_return;
        for (qsizetype i = accounts.size() - 1; i >= 0; --i) {
          const std::shared_ptr<VNAccount>& listed = accounts.at(i);
          if (listed->name() != account->name()) continue;
          if (listed->token() && account->token() && refreshLifetime(*account) > refreshLifetime(*listed)) {
            accounts[i] = std::move(account);
          }
          co_return;
        }
        accounts.append(std::move(account));
      });
  co_await std::move(listing);
  co_return accounts;
}

QCoro::Task<bool> removeHistoryAccount(std::shared_ptr<VNAccount> account) {
  if (!account) co_return false;
  QCoro::Task<bool> removing = account->_removeLocalData();
  co_return co_await std::move(removing);
}

}  // namespace ExtensionHistory
