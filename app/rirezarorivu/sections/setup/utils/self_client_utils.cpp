#include "self_client_utils.h"

#include <memory>

#include "shared_preferences_utils.h"
#include "vn_account.h"
#include "vn_account_mgr.h"

using namespace Qt::Literals::StringLiterals;

QString SelfClientUtils::getNeedAutoBindKey() {
  const std::shared_ptr<VNAccount> account = VNAccountMgr::share().currentAccount();
  return u"needAutoBind_"_s + (account ? account->userid() : QString());
}

QCoro::Task<bool> SelfClientUtils::setNeedAutoBindDeviceSP(bool flag) {
  const QString key = getNeedAutoBindKey();
  if (flag) co_return co_await SharedPreferencesUtils::setData(key, true);
  co_await SharedPreferencesUtils::deleteData(key);
  co_return true;
}
