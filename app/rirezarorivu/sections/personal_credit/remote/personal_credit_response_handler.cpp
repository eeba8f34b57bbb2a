#include "personal_credit_response_handler.h"

#include <QtCore/QHash>

#include <utility>

#include "personal_credit_credential_repository.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

PersonalCreditResponseHandler::PersonalCreditResponseHandler(
    std::shared_ptr<PersonalCreditCredentialRepository> repository, AccountNameProvider accountName)
    : _repository(std::move(repository)), _accountName(std::move(accountName)) {}

QCoro::Task<PersonalCreditResponseResult> PersonalCreditResponseHandler::handle(
    PersonalCreditAttemptContext attempt, QList<PersonalCreditRemoteKeyEntry> entries, QString currentKey) {
  const std::optional<QString> accountName = _accountName ? _accountName() : std::nullopt;
  if (!accountName || accountName->isEmpty() || *accountName != attempt.accountName) {
    VnLogger::warning(u"[personal_credit] response dropped: account context mismatch"_s);
    co_return PersonalCreditResponseResult::droppedResult();
  }
  PersonalCreditResponseResult result;
  // Remote id -> key in the order first seen; a later entry for the same host wins.
  QList<std::pair<QString, QString>> keys;
  QHash<QString, qsizetype> position;
  bool currentSeen = false;
  for (const PersonalCreditRemoteKeyEntry& entry : std::as_const(entries)) {
    if (entry.remoteId.isEmpty() || !entry.hasCreditKey) {
      ++result.skippedCount;
      continue;
    }
    const auto found = position.constFind(entry.remoteId);
    if (found != position.constEnd()) {
      keys[*found].second = entry.creditKey;
    } else {
      position.insert(entry.remoteId, keys.size());
      keys.append({entry.remoteId, entry.creditKey});
    }
    if (entry.remoteId == attempt.remoteId) currentSeen = true;
  }
  if (!keys.isEmpty()) {
    const qsizetype count = keys.size();
    QCoro::Task<bool> storing = _repository->putAllForAccount(attempt.accountName, keys);
    const bool stored = co_await std::move(storing);
    if (stored) {
      result.storedCount = static_cast<int>(count);
    } else {
      VnLogger::warning(u"[personal_credit] persist remote_keys failed, count="_s + QString::number(count));
    }
  }
  if (currentSeen) {
    // The list's value wins over the answer's own key and has been written above.
    result.currentKeyStored = !keys.value(position.value(attempt.remoteId)).second.isEmpty();
  } else if (!currentKey.isEmpty()) {
    QCoro::Task<bool> storing = _repository->putForAccount(attempt.accountName, attempt.remoteId, currentKey);
    result.currentKeyStored = co_await std::move(storing);
    if (!result.currentKeyStored) VnLogger::warning(u"[personal_credit] persist current credit key failed"_s);
  }
  co_return result;
}
