#pragma once

#include <QtCore/QString>
#include <QtCore/qnamespace.h>

#include <functional>
#include <optional>

#include "personal_credit_request.h"

class PersonalCreditIncomingCoordinator;
class PersonalCreditNotificationCoordinator;

// Ties the incoming requests to the app's lifecycle and the signed-in account. The incoming side
// is switched off in this build: the switch answers false, and then a lifecycle change only logs.
class PersonalCreditLifecycleCoordinator final {
 public:
  using FeatureSwitch = std::function<bool()>;
  using AccountSnapshotProvider = std::function<PersonalCreditAccountSnapshot()>;
  using TextsProvider = std::function<PersonalCreditNotificationTexts()>;

  // Lifecycle state names as the app reports them.
  static constexpr char16_t kResumed[] = u"resumed";

  // Empty arguments take the product's switch, account and singletons.
  explicit PersonalCreditLifecycleCoordinator(FeatureSwitch featureSwitch = {}, AccountSnapshotProvider account = {},
                                              PersonalCreditIncomingCoordinator* incoming = nullptr,
                                              PersonalCreditNotificationCoordinator* notification = nullptr);
  PersonalCreditLifecycleCoordinator(const PersonalCreditLifecycleCoordinator&) = delete;
  PersonalCreditLifecycleCoordinator& operator=(const PersonalCreditLifecycleCoordinator&) = delete;

  static PersonalCreditLifecycleCoordinator& share();
  // The product's switch: off.
  static bool featureEnabled() { return false; }

  void setTextsProvider(TextsProvider provider) { _textsProvider = std::move(provider); }
  std::optional<PersonalCreditNotificationTexts> notificationTexts() const;

  // Hears the application's state changes from now on (once).
  void observeApplication();
  static QString lifecycleStateName(Qt::ApplicationState state);

  // "resumed", "inactive", "hidden" or "paused".
  void didChangeAppLifecycleState(const QString& state);
  void onAccountSessionReady();
  // The leaving account's user id; empty takes the last one seen.
  void onAccountCleared(const QString& accountId = {});
  void handleEntryFinished(const PersonalCreditQueuedRequest& entry);

  QString lastState() const { return _lastState; }
  bool isResumed() const { return _lastState == QStringView(kResumed); }
  QString lastUserId() const { return _lastUserId; }

 private:
  PersonalCreditAccountSnapshot _session();
  static PersonalCreditAccountSnapshot _defaultAccountSnapshot();

  FeatureSwitch _featureSwitch;
  AccountSnapshotProvider _accountSnapshot;
  PersonalCreditIncomingCoordinator* _incoming;
  PersonalCreditNotificationCoordinator* _notification;
  TextsProvider _textsProvider;
  QString _lastState = QString::fromUtf16(kResumed);
  QString _lastUserId;
  bool _observing = false;
};
