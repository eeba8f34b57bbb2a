#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <vector>

#include "personal_credit_control_status.h"

namespace vn::toolkit {
class Timer;
}

// The countdown of one host's pending authorisation request.
struct PersonalCredRemindTimer {
  int remaining = 0;
  PersonalCreditControlStatus status = PersonalCreditControlStatus::personalCreditControlNone;
  std::shared_ptr<vn::toolkit::Timer> timer;
};

// Countdowns per host (remote id), ticking once a second on the engine's time seam. An entry set
// with 0 seconds, or removed, keeps its status until it is cleared.
class CreditAppAuthTimerManager final {
 public:
  CreditAppAuthTimerManager() = default;
  ~CreditAppAuthTimerManager();

  void setRemainSeconds(PersonalCreditControlStatus status, const QString& key, int seconds);
  std::optional<PersonalCredRemindTimer> getRemainSeconds(const QString& key) const;
  void removeRemainSeconds(const QString& key);
  void clearRemainSeconds(const QString& key);

 private:
  void _tick(const QString& key);

  QHash<QString, PersonalCredRemindTimer> _timers;
  std::vector<std::shared_ptr<vn::toolkit::Timer>> _retired;

  Q_DISABLE_COPY_MOVE(CreditAppAuthTimerManager)
};
