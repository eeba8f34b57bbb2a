#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "personal_credit_records.h"

class PersonalCreditCredentialRepository;

// Files the keys a host's connect answer returns under the account the attempt was made for.
class PersonalCreditResponseHandler {
 public:
  using AccountNameProvider = std::function<std::optional<QString>()>;

  PersonalCreditResponseHandler(std::shared_ptr<PersonalCreditCredentialRepository> repository,
                                AccountNameProvider accountName);

  // An answer for another account than the one signed in now is dropped and stores nothing.
  QCoro::Task<PersonalCreditResponseResult> handle(PersonalCreditAttemptContext attempt,
                                                   QList<PersonalCreditRemoteKeyEntry> entries, QString currentKey);

 private:
  std::shared_ptr<PersonalCreditCredentialRepository> _repository;
  AccountNameProvider _accountName;
};
