#include "personal_credit_remote_controller.h"

#include <QtCore/QPointer>

#include <exception>
#include <utility>

#include "personal_credit_api.h"
#include "personal_credit_credential_repository.h"
#include "personal_credit_response_handler.h"
#include "personal_credit_signature_service.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

PersonalCreditRemoteController::PersonalCreditRemoteController(
    AccountNameProvider accountName, std::shared_ptr<PersonalCreditConnectAdapter> adapter,
    std::shared_ptr<PersonalCreditApi> api, CancelRequest cancelRequest, ConnectLauncher connectLauncher,
    QString remoteId, std::shared_ptr<PersonalCreditCredentialRepository> repository, QObject* parent)
    : QObject(parent),
      _accountName(std::move(accountName)),
      _adapter(std::move(adapter)),
      _api(api ? std::move(api) : std::make_shared<PersonalCreditApi>()),
      _cancelRequest(std::move(cancelRequest)),
      _connectLauncher(std::move(connectLauncher)),
      _remoteId(std::move(remoteId)),
      _repository(std::move(repository)),
      _responseHandler(std::make_unique<PersonalCreditResponseHandler>(_repository, _accountName)) {}

PersonalCreditRemoteController::~PersonalCreditRemoteController() = default;

void PersonalCreditRemoteController::setState(PersonalCreditRemoteState state) {
  if (state == _state) return;
  _state = state;
  if (!_disposed) Q_EMIT changed();
}

void PersonalCreditRemoteController::invalidate() {
  ++_attemptSequence;
  _currentAttempt.reset();
}

QCoro::Task<> PersonalCreditRemoteController::prepare(bool allowAutoConnect) {
  if (_prepared) co_return;
  _prepared = true;
  QPointer<PersonalCreditRemoteController> self(this);
  const QString accountName = _accountName ? _accountName().value_or(QString()) : QString();
  if (!accountName.isEmpty() && _repository) {
    QCoro::Task<std::optional<PersonalCreditCredential>> reading = _repository->get(_remoteId);
    const std::optional<PersonalCreditCredential> saved = co_await std::move(reading);
    if (!self) co_return;
    if (saved && allowAutoConnect) {
      QCoro::Task<> starting = startConnect(accountName, saved->key);
      co_await std::move(starting);
      co_return;
    }
  }
  setState(PersonalCreditRemoteState::canRequest);
}

QCoro::Task<> PersonalCreditRemoteController::startConnect(QString accountName, QString key) {
  PersonalCreditLoginInfo login;
  if (!key.isEmpty()) login.key = key;
  const std::optional<QString> json = _adapter ? _adapter->buildConnectParamsJson(login) : std::nullopt;
  if (!json) {
    VnLogger::warning(u"[personal_credit] connect aborted: signature unavailable"_s);
    setState(PersonalCreditRemoteState::canRequest);
    co_return;
  }
  ++_attemptSequence;
  _currentAttempt = PersonalCreditAttemptContext{_attemptSequence, accountName, _remoteId, false, key};
  setState(PersonalCreditRemoteState::connectingWithCredential);
  if (!_connectLauncher) co_return;
  QCoro::Task<> launching = _connectLauncher(*json);
  co_await std::move(launching);
}

QCoro::Task<> PersonalCreditRemoteController::handleConnectSuccess(QList<PersonalCreditRemoteKeyEntry> entries,
                                                                   QString currentKey) {
  if (!_currentAttempt) co_return;
  const PersonalCreditAttemptContext attempt = *_currentAttempt;
  QPointer<PersonalCreditRemoteController> self(this);
  std::optional<PersonalCreditResponseResult> result;
  try {
    QCoro::Task<PersonalCreditResponseResult> handling =
        _responseHandler->handle(attempt, std::move(entries), std::move(currentKey));
    result = co_await std::move(handling);
  } catch (const std::exception&) {
    result.reset();
  }
  if (!self) co_return;
  if (!result) {
    VnLogger::warning(u"[personal_credit] handle connect response failed"_s);
    if (isCurrent(attempt.attemptId)) {
      invalidate();
      if (_cancelRequest) _cancelRequest();
      setState(PersonalCreditRemoteState::canRequest);
    }
    co_return;
  }
  // A newer attempt or a cancel came in while the keys were being stored.
  if (!isCurrent(attempt.attemptId)) co_return;
  if (result->dropped) {
    invalidate();
    if (_cancelRequest) _cancelRequest();
    setState(PersonalCreditRemoteState::canRequest);
    co_return;
  }
  setState(PersonalCreditRemoteState::connectionLoading);
}

void PersonalCreditRemoteController::cancel() {
  invalidate();
  setState(PersonalCreditRemoteState::canRequest);
  if (_cancelRequest) _cancelRequest();
}

void PersonalCreditRemoteController::dispose() {
  invalidate();
  _disposed = true;
}
