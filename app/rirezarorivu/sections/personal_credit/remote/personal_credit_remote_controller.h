#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "personal_credit_records.h"

class PersonalCreditApi;
class PersonalCreditConnectAdapter;
class PersonalCreditCredentialRepository;
class PersonalCreditResponseHandler;

enum class PersonalCreditRemoteState { canRequest, connectingWithCredential, connectionLoading };

// Drives one connect attempt with a saved password-free key from the feature connect screen and
// files the keys the host's answer returns. The attempt number makes late answers harmless: an
// answer is acted on only while the attempt that produced it is still current.
//
// canRequest -> connectingWithCredential (a connect with a saved key starts) -> connectionLoading
// (the answer was filed); back to canRequest on cancel(), an answer for another account, a
// handler failure, or when no signature can be made.
class PersonalCreditRemoteController final : public QObject {
  Q_OBJECT

 public:
  using AccountNameProvider = std::function<std::optional<QString>()>;
  using CancelRequest = std::function<void()>;
  // Starts the connect again with the signed parameters.
  using ConnectLauncher = std::function<QCoro::Task<>(QString paramsJson)>;

  PersonalCreditRemoteController(AccountNameProvider accountName, std::shared_ptr<PersonalCreditConnectAdapter> adapter,
                                 std::shared_ptr<PersonalCreditApi> api, CancelRequest cancelRequest,
                                 ConnectLauncher connectLauncher, QString remoteId,
                                 std::shared_ptr<PersonalCreditCredentialRepository> repository,
                                 QObject* parent = nullptr);
  ~PersonalCreditRemoteController() override;

  PersonalCreditRemoteState state() const { return _state; }
  const QString& remoteId() const { return _remoteId; }
  std::optional<PersonalCreditAttemptContext> currentAttempt() const { return _currentAttempt; }
  bool hasCurrentAttempt() const { return _currentAttempt.has_value(); }
  PersonalCreditApi& api() const { return *_api; }

  // Acts once: with a saved key (and auto-connect allowed) it starts a connect, else it stays
  // ready for a request.
  QCoro::Task<> prepare(bool allowAutoConnect = true);
  // A connect started with the signed parameters succeeded.
  QCoro::Task<> handleConnectSuccess(QList<PersonalCreditRemoteKeyEntry> entries, QString currentKey);
  void cancel();
  // No notification after this.
  void dispose();

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<> startConnect(QString accountName, QString key);
  bool isCurrent(int attemptId) const { return _currentAttempt && _currentAttempt->attemptId == attemptId; }
  void invalidate();
  void setState(PersonalCreditRemoteState state);

  AccountNameProvider _accountName;
  std::shared_ptr<PersonalCreditConnectAdapter> _adapter;
  std::shared_ptr<PersonalCreditApi> _api;
  CancelRequest _cancelRequest;
  ConnectLauncher _connectLauncher;
  QString _remoteId;
  std::shared_ptr<PersonalCreditCredentialRepository> _repository;
  std::unique_ptr<PersonalCreditResponseHandler> _responseHandler;
  PersonalCreditRemoteState _state = PersonalCreditRemoteState::canRequest;
  int _attemptSequence = 0;
  std::optional<PersonalCreditAttemptContext> _currentAttempt;
  bool _prepared = false;
  bool _disposed = false;
};
