#pragma once

#include <QtCore/QList>

#include <memory>

#include "account_auth_events.h"

// The engine's audit observers of the account; the account code reports to every one of them, in
// the order they were added. An observer already in the list is not added again.
class VNAccountAuthObserverHub final {
 public:
  VNAccountAuthObserverHub() = delete;

  static void clearObservers();
  static void addObserver(std::shared_ptr<IAccountAuthObserver> observer);
  static QList<std::shared_ptr<IAccountAuthObserver>> observers();

  static void notifySaveToLocal(const AccountSaveToLocalEvent& event);
  static void notifyLoadFromLocal(const AccountLoadFromLocalEvent& event);
  static void notifyClearAuth(const AccountClearAuthEvent& event);
  static void notifyLogout(const AccountLogoutEvent& event);
  static void notifyRefreshToken(const AccountRefreshTokenEvent& event);
};
