#include "credit_app_auth_timers.h"

#include <exception>

#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void cancelTimer(PersonalCredRemindTimer& entry) {
  try {
    if (entry.timer) entry.timer->cancel();
  } catch (const std::exception& error) {
    VnLogger::warning(u"[CreditAppAuthTimerManager] cancel timer error: "_s + QString::fromUtf8(error.what()));
  }
  entry.timer.reset();
}

}  // namespace

CreditAppAuthTimerManager::~CreditAppAuthTimerManager() {
  for (auto it = _timers.begin(); it != _timers.end(); ++it) cancelTimer(it.value());
}

void CreditAppAuthTimerManager::setRemainSeconds(PersonalCreditControlStatus status, const QString& key,
                                                 int seconds) {
  _retired.clear();
  PersonalCredRemindTimer entry = _timers.value(key, PersonalCredRemindTimer{seconds, status, nullptr});
  cancelTimer(entry);
  entry.remaining = seconds;
  entry.status = status;
  if (seconds > 0) {
    entry.timer = vn::toolkit::periodic(1000, [this, key] { _tick(key); });
  }
  _timers.insert(key, entry);
  VnLogger::info(u"[CreditAppAuthTimerManager] setRemainSeconds for "_s + key + u": "_s +
                 QString::number(entry.remaining));
}

void CreditAppAuthTimerManager::_tick(const QString& key) {
  auto it = _timers.find(key);
  if (it == _timers.end()) return;
  try {
    it->remaining -= 1;
    if (it->remaining <= 0) {
      // The timer being cancelled is the one running this tick: it is freed at the next change,
      // never from inside its own callback.
      _retired.push_back(it->timer);
      cancelTimer(*it);
      _timers.erase(it);
    }
  } catch (const std::exception& error) {
    VnLogger::warning(u"[CreditAppAuthTimerManager] timer tick error: "_s + QString::fromUtf8(error.what()));
  }
}

std::optional<PersonalCredRemindTimer> CreditAppAuthTimerManager::getRemainSeconds(const QString& key) const {
  const auto it = _timers.constFind(key);
  if (it == _timers.constEnd()) return std::nullopt;
  return *it;
}

void CreditAppAuthTimerManager::removeRemainSeconds(const QString& key) {
  auto it = _timers.find(key);
  if (it == _timers.end()) return;
  cancelTimer(*it);
  it->remaining = 0;
}

void CreditAppAuthTimerManager::clearRemainSeconds(const QString& key) {
  auto it = _timers.find(key);
  if (it == _timers.end()) return;
  cancelTimer(*it);
  _timers.erase(it);
}
