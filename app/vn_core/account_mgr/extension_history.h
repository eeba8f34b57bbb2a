#pragma once

#include <QtCore/QList>

#include <qcoro/qcorotask.h>

#include <memory>

class VNAccount;

// The accounts saved on this PC: one base file each, listed for the account switch.
namespace ExtensionHistory {

// Every base file of the accounts folder with its details. Files that name the same account
// give one entry: the one whose refresh token lives longer, the first one listed when either
// has no token.
QCoro::Task<QList<std::shared_ptr<VNAccount>>> loadHistoryAccounts();
// Deletes the account's folder (its _removeLocalData).
QCoro::Task<bool> removeHistoryAccount(std::shared_ptr<VNAccount> account);

}  // namespace ExtensionHistory
