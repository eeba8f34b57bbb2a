#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// One saved personal authorisation key.
struct PersonalCreditCredential {
  QString key;
};

// Where the keys are kept: read one, write one, write several at once (all or nothing). A none
// key removes the host's key.
class PersonalCreditStoreGateway {
 public:
  virtual ~PersonalCreditStoreGateway() = default;
  virtual QCoro::Task<std::optional<QString>> getPersonalCreditKey(QString accountName, QString remoteId) = 0;
  virtual QCoro::Task<bool> updatePersonalCreditKey(QString accountName, QString remoteId,
                                                    std::optional<QString> key) = 0;
  virtual QCoro::Task<bool> updatePersonalCreditKeys(
      QString accountName, QList<std::pair<QString, std::optional<QString>>> keys) = 0;
};

// The personal authorisation keys of the signed-in account, one per host.
class PersonalCreditCredentialRepository {
 public:
  virtual ~PersonalCreditCredentialRepository() = default;
  // The current account's key for the host; none without an account, a host or a key.
  virtual QCoro::Task<std::optional<PersonalCreditCredential>> get(QString remoteId) = 0;
  // Stores one key, or removes it for an empty key.
  virtual QCoro::Task<bool> putForAccount(QString accountName, QString remoteId, QString key) = 0;
  // Stores several keys at once, all or nothing; empty keys remove.
  virtual QCoro::Task<bool> putAllForAccount(QString accountName, QList<std::pair<QString, QString>> keys) = 0;
};

// The repository over a store gateway and the source of the current account's name (none when
// nobody is signed in). It holds no keys itself.
class HostStorePersonalCreditRepository final : public PersonalCreditCredentialRepository {
 public:
  using AccountNameSource = std::function<std::optional<QString>()>;

  HostStorePersonalCreditRepository(std::shared_ptr<PersonalCreditStoreGateway> gateway,
                                    AccountNameSource accountName);

  QCoro::Task<std::optional<PersonalCreditCredential>> get(QString remoteId) override;
  QCoro::Task<bool> putForAccount(QString accountName, QString remoteId, QString key) override;
  QCoro::Task<bool> putAllForAccount(QString accountName, QList<std::pair<QString, QString>> keys) override;

 private:
  std::optional<QString> currentAccountName() const;

  std::shared_ptr<PersonalCreditStoreGateway> _gateway;
  AccountNameSource _accountName;
};

// The gateway over HostStore's key operations.
class HostStorePersonalCreditStoreGateway final : public PersonalCreditStoreGateway {
 public:
  QCoro::Task<std::optional<QString>> getPersonalCreditKey(QString accountName, QString remoteId) override;
  QCoro::Task<bool> updatePersonalCreditKey(QString accountName, QString remoteId,
                                            std::optional<QString> key) override;
  QCoro::Task<bool> updatePersonalCreditKeys(QString accountName,
                                             QList<std::pair<QString, std::optional<QString>>> keys) override;
};

// A new repository over the host store whose account is the signed-in one. Each caller makes
// its own.
std::unique_ptr<HostStorePersonalCreditRepository> createPersonalCreditCredentialRepository();
