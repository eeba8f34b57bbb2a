#include "personal_credit_credential_repository.h"

#include "host_store.h"
#include "signed_in_account.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

HostStorePersonalCreditRepository::HostStorePersonalCreditRepository(
    std::shared_ptr<PersonalCreditStoreGateway> gateway, AccountNameSource accountName)
    : _gateway(std::move(gateway)), _accountName(std::move(accountName)) {}

std::optional<QString> HostStorePersonalCreditRepository::currentAccountName() const {
  std::optional<QString> name = _accountName ? _accountName() : std::nullopt;
  if (!name || name->isEmpty()) {
    VnLogger::warning(u"[personal_credit] repository op aborted: no logged-in account"_s);
    return std::nullopt;
  }
  return name;
}

QCoro::Task<std::optional<PersonalCreditCredential>> HostStorePersonalCreditRepository::get(QString remoteId) {
  const std::optional<QString> accountName = currentAccountName();
  if (!accountName || remoteId.isEmpty()) co_return std::nullopt;
  QCoro::Task<std::optional<QString>> reading = _gateway->getPersonalCreditKey(*accountName, remoteId);
  const std::optional<QString> key = co_await std::move(reading);
  if (!key || key->isEmpty()) co_return std::nullopt;
  co_return PersonalCreditCredential{*key};
}

QCoro::Task<bool> HostStorePersonalCreditRepository::putForAccount(QString accountName, QString remoteId,
                                                                   QString key) {
  if (accountName.isEmpty() || remoteId.isEmpty()) co_return false;
  QCoro::Task<bool> writing = _gateway->updatePersonalCreditKey(
      accountName, remoteId, key.isEmpty() ? std::nullopt : std::optional<QString>(key));
  co_return co_await std::move(writing);
}

QCoro::Task<bool> HostStorePersonalCreditRepository::putAllForAccount(QString accountName,
                                                                      QList<std::pair<QString, QString>> keys) {
  if (accountName.isEmpty() || keys.isEmpty()) co_return false;
  QList<std::pair<QString, std::optional<QString>>> writes;
  for (const auto& [remoteId, key] : keys) {
    if (remoteId.isEmpty()) co_return false;
    writes.append({remoteId, key.isEmpty() ? std::nullopt : std::optional<QString>(key)});
  }
  QCoro::Task<bool> writing = _gateway->updatePersonalCreditKeys(accountName, std::move(writes));
  co_return co_await std::move(writing);
}

QCoro::Task<std::optional<QString>> HostStorePersonalCreditStoreGateway::getPersonalCreditKey(QString accountName,
                                                                                          QString remoteId) {
  return HostStore::getPersonalCreditKey(std::move(accountName), std::move(remoteId));
}

QCoro::Task<bool> HostStorePersonalCreditStoreGateway::updatePersonalCreditKey(QString accountName, QString remoteId,
                                                                               std::optional<QString> key) {
  return HostStore::updatePersonalCreditKey(std::move(accountName), std::move(remoteId), std::move(key));
}

QCoro::Task<bool> HostStorePersonalCreditStoreGateway::updatePersonalCreditKeys(
    QString accountName, QList<std::pair<QString, std::optional<QString>>> keys) {
  return HostStore::updatePersonalCreditKeys(std::move(accountName), std::move(keys));
}

std::unique_ptr<HostStorePersonalCreditRepository> createPersonalCreditCredentialRepository() {
  return std::make_unique<HostStorePersonalCreditRepository>(std::make_shared<HostStorePersonalCreditStoreGateway>(),
                                                             [] { return SignedInAccount::name(); });
}
