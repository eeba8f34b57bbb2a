#include "vn_account_auth_observer_hub.h"

namespace {

QList<std::shared_ptr<IAccountAuthObserver>>& hubObservers() {
  static QList<std::shared_ptr<IAccountAuthObserver>> observers;
  return observers;
}

template <typename Event, typename Method>
void notifyAll(const Event& event, Method method) {
  // A copy: an observer may change the list while it is told.
  const auto observers = hubObservers();
  for (const auto& observer : observers) ((*observer).*method)(event);
}

}  // namespace

void VNAccountAuthObserverHub::clearObservers() { hubObservers().clear(); }

void VNAccountAuthObserverHub::addObserver(std::shared_ptr<IAccountAuthObserver> observer) {
  // The same observer registered twice would see every event twice.
  if (observer && !hubObservers().contains(observer)) hubObservers().append(std::move(observer));
}

QList<std::shared_ptr<IAccountAuthObserver>> VNAccountAuthObserverHub::observers() {
  return hubObservers();
}

void VNAccountAuthObserverHub::notifySaveToLocal(const AccountSaveToLocalEvent& event) {
  notifyAll(event, &IAccountAuthObserver::onSaveToLocal);
}
void VNAccountAuthObserverHub::notifyLoadFromLocal(const AccountLoadFromLocalEvent& event) {
  notifyAll(event, &IAccountAuthObserver::onLoadFromLocal);
}
void VNAccountAuthObserverHub::notifyClearAuth(const AccountClearAuthEvent& event) {
  notifyAll(event, &IAccountAuthObserver::onClearAuth);
}
void VNAccountAuthObserverHub::notifyLogout(const AccountLogoutEvent& event) {
  notifyAll(event, &IAccountAuthObserver::onLogout);
}
void VNAccountAuthObserverHub::notifyRefreshToken(const AccountRefreshTokenEvent& event) {
  notifyAll(event, &IAccountAuthObserver::onRefreshToken);
}
