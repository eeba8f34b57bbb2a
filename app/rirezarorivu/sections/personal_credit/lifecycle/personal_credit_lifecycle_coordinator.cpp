#include "personal_credit_lifecycle_coordinator.h"

#include <QtGui/QGuiApplication>

#include <exception>
#include <utility>

#include "pending_credit_request_store.h"
#include "personal_credit_incoming_coordinator.h"
#include "personal_credit_notification_coordinator.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs a withdrawal to its end without anyone waiting for it.
QCoro::Task<> detached(QCoro::Task<> task) {
  try {
    co_await std::move(task);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[personal_credit] cancel notifications failed: "_s + QString::fromUtf8(error.what()));
  }
}

}  // namespace

PersonalCreditLifecycleCoordinator::PersonalCreditLifecycleCoordinator(FeatureSwitch featureSwitch,
                                                                       AccountSnapshotProvider account,
                                                                       PersonalCreditIncomingCoordinator* incoming,
                                                                       PersonalCreditNotificationCoordinator* notification)
    : _featureSwitch(featureSwitch ? std::move(featureSwitch) : FeatureSwitch(&featureEnabled)),
      _accountSnapshot(account ? std::move(account) : AccountSnapshotProvider(&_defaultAccountSnapshot)),
      _incoming(incoming != nullptr ? incoming : &PersonalCreditIncomingCoordinator::share()),
      _notification(notification != nullptr ? notification : &PersonalCreditNotificationCoordinator::share()) {
  // The store lives from here on, as the coordinators that use it do.
  PendingCreditRequestStore::share();
}

PersonalCreditLifecycleCoordinator& PersonalCreditLifecycleCoordinator::share() {
  static PersonalCreditLifecycleCoordinator coordinator;
  return coordinator;
}

PersonalCreditAccountSnapshot PersonalCreditLifecycleCoordinator::_defaultAccountSnapshot() {
  const auto account = VNAccountMgr::share().currentAccount();
  if (!account) return PersonalCreditAccountSnapshot::empty();
  return {account->name(), account->userid()};
}

std::optional<PersonalCreditNotificationTexts> PersonalCreditLifecycleCoordinator::notificationTexts() const {
  if (!_textsProvider) return std::nullopt;
  return _textsProvider();
}

PersonalCreditAccountSnapshot PersonalCreditLifecycleCoordinator::_session() {
  PersonalCreditAccountSnapshot snapshot = _accountSnapshot();
  if (!snapshot.userId.isEmpty()) _lastUserId = snapshot.userId;
  return snapshot;
}

void PersonalCreditLifecycleCoordinator::didChangeAppLifecycleState(const QString& state) {
  VnLogger::info(u"[personal_credit] lifecycle state changed to "_s + state);
  if (!_featureSwitch()) return;
  _lastState = state;
  _session();
  if (isResumed()) _incoming->resumePresentation();
}

void PersonalCreditLifecycleCoordinator::observeApplication() {
  if (_observing || qGuiApp == nullptr) return;
  _observing = true;
  QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp, [this](Qt::ApplicationState state) {
    didChangeAppLifecycleState(lifecycleStateName(state));
  });
}

QString PersonalCreditLifecycleCoordinator::lifecycleStateName(Qt::ApplicationState state) {
  switch (state) {
    case Qt::ApplicationActive: return QString::fromUtf16(kResumed);
    case Qt::ApplicationInactive: return u"inactive"_s;
    case Qt::ApplicationHidden: return u"hidden"_s;
    case Qt::ApplicationSuspended: return u"paused"_s;
  }
  return u"inactive"_s;
}

void PersonalCreditLifecycleCoordinator::onAccountSessionReady() {
  if (_featureSwitch()) _session();
}

void PersonalCreditLifecycleCoordinator::onAccountCleared(const QString& accountId) {
  if (!_featureSwitch()) return;
  _incoming->reset();
  const QString id = accountId.isEmpty() ? _lastUserId : accountId;
  detached(_notification->cancelAllForAccount(id));
}

void PersonalCreditLifecycleCoordinator::handleEntryFinished(const PersonalCreditQueuedRequest& entry) {
  if (!_featureSwitch()) return;
  _incoming->finishEntry(entry);
}
