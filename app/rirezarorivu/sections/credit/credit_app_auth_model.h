#pragma once

#include <QtCore/QString>

#include <optional>

#include "credit_app_auth_timers.h"

// The engine's remote-access authorisation model. This build carries its countdown store: the
// connect screen starts a countdown per host when it applies for authorisation, restores its
// display from it when rebuilt, and clears it when it closes.
class CreditAppAuthModel final {
 public:
  static CreditAppAuthModel& _instance();

  void setRemainSeconds(PersonalCreditControlStatus status, const QString& key, int seconds) {
    _timers.setRemainSeconds(status, key, seconds);
  }
  std::optional<PersonalCredRemindTimer> getRemainSeconds(const QString& key) const {
    return _timers.getRemainSeconds(key);
  }
  void removeRemainSeconds(const QString& key) { _timers.removeRemainSeconds(key); }
  void clearRemainSeconds(const QString& key) { _timers.clearRemainSeconds(key); }

 private:
  CreditAppAuthModel() = default;

  CreditAppAuthTimerManager _timers;

  Q_DISABLE_COPY_MOVE(CreditAppAuthModel)
};
