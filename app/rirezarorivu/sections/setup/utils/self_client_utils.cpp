/*
 * Keeps a flag under a key made from the current user id. Off is the absence of the key, not a
 * stored false.
 */
#include "self_client_utils.h"

#include <QtCore/QVariant>

#include <memory>
#include <utility>

#include "shared_preferences_utils.h"
#include "vn_account.h"
#include "vn_account_mgr.h"

using namespace Qt::Literals::StringLiterals;

QString SelfClientUtils::getNeedAutoBindKey() {
  const std::shared_ptr<VNAccount> account = VNAccountMgr::share().currentAccount();
  return u"needAutoBind_"_s + (account ? account->userid() : QString());
}

QCoro::Task<bool> SelfClientUtils::setNeedAutoBindDeviceSP(bool flag) {
  // Taken before the first wait, so a change of account meanwhile cannot redirect the write.
  QString key = getNeedAutoBindKey();
  if (flag) {
    QCoro::Task<bool> writing = SharedPreferencesUtils::setData(std::move(key), QVariant(true));
    const bool written = co_await std::move(writing);
    co_return written;
  }
  // The deletion yields no result; true only says it was awaited.
  QCoro::Task<> deleting = SharedPreferencesUtils::deleteData(std::move(key));
  co_await std::move(deleting);
  co_return true;
}
