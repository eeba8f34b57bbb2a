// The signed-in account's two flash-transfer settings. They live in the account's local data and
// are saved with its base file, so they follow the account from PC session to session.

#include "pexa_map.h"
#include "vn_account.h"
#include "vn_account_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFlashTransferRemoteIdKey = u"fileFlashTransferRemoteId"_s;
const QString kFlashTransferEnableKey = u"fileFlashTransferEnable"_s;

}  // namespace

std::optional<QString> VNAccountMgr::getFileFlashTransferRemoteId() const {
  if (!isLoginSuccess()) return std::nullopt;
  return PexaMap(_currentAccount->localData()).nullableStringValue(kFlashTransferRemoteIdKey);
}

QCoro::Task<> VNAccountMgr::setFileFlashTransferRemoteId(std::optional<QString> remoteId) {
  const std::shared_ptr<VNAccount> account = isLoginSuccess() ? _currentAccount : nullptr;
  if (!account) co_return;
  account->setLocalData(kFlashTransferRemoteIdKey, remoteId.value_or(u""_s));
  const QString reason = u"set_file_flash_transfer_remote_id"_s;
  auto save = account->_saveToLocal(reason);
  co_await std::move(save);
}

bool VNAccountMgr::getFileFlashTransferEnable() const {
  if (!isLoginSuccess()) return false;
  return PexaMap(_currentAccount->localData())
      .nullableBoolValue(kFlashTransferEnableKey)
      .value_or(true);
}

QCoro::Task<> VNAccountMgr::setFileFlashTransferEnable(bool enable) {
  const auto self = shared_from_this();
  if (const std::shared_ptr<VNAccount> account = isLoginSuccess() ? _currentAccount : nullptr) {
    account->setLocalData(kFlashTransferEnableKey, enable);
    const QString reason = u"set_file_flash_transfer_enable"_s;
    auto save = account->_saveToLocal(reason);
    co_await std::move(save);
  }
  _notifyFileFlashTransferModify();
}
