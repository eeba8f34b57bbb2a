#include "power_on_waits.h"

#include <algorithm>

#include <qcoro/qcorotask.h>

#include "app_localizations.h"
#include "extension_detail_on_vn_host.h"
#include "l10n.h"
#include "poweron_icon_widget.h"
#include "time_source.h"
#include "vn_host.h"

struct PowerOnWaits::Wait {
  std::shared_ptr<VNHost> host;
  QPointer<PoweronIconWidget> control;
  int ticks = 0;
  bool busy = false;  // a details reload of the last tick is still out
  bool stopped = false;
  std::unique_ptr<vn::toolkit::Timer> timer;
};

namespace {

QCoro::Task<void> tickTask(PowerOnWaits* owner, std::shared_ptr<PowerOnWaits::Wait> wait,
                           std::function<void(bool online)> decide) {
  (void)owner;
  if (!wait->host->isOnline()) {
    wait->busy = true;
    QCoro::Task<QList<bool>> reloading = ExtensionDetailOnVNHost::loadDetail(wait->host);
    co_await std::move(reloading);
    wait->busy = false;
  }
  if (wait->stopped) co_return;
  decide(wait->host->isOnline());
}

}  // namespace

PowerOnWaits& PowerOnWaits::share() {
  static PowerOnWaits waits;
  return waits;
}

void PowerOnWaits::start(std::shared_ptr<VNHost> host, QPointer<PoweronIconWidget> control) {
  std::erase_if(_waits, [](const auto& wait) { return wait->stopped; });
  auto wait = std::make_shared<Wait>();
  wait->host = std::move(host);
  wait->control = std::move(control);
  const std::weak_ptr<Wait> weak = wait;
  wait->timer = vn::toolkit::periodic(kTickMs, [this, weak] {
    if (const auto alive = weak.lock(); alive && !alive->stopped) tick(alive);
  });
  _waits.push_back(std::move(wait));
}

void PowerOnWaits::tick(const std::shared_ptr<Wait>& wait) {
  ++wait->ticks;
  if (wait->busy) {
    // The last reload has not come back: this tick only counts, unless it is the last one.
    if (wait->ticks > kLastTick - 1) {
      if (wait->control) wait->control->_showToast(getLocalizations(wait->control).powerOnTimeout());
      stop(wait);
    }
    return;
  }
  const int tickNumber = wait->ticks;
  [[maybe_unused]] auto running = tickTask(this, wait, [this, wait, tickNumber](bool online) {
    if (online) {
      if (wait->control) wait->control->_showToast(getLocalizations(wait->control).powerOnSuccessGoControl());
      stop(wait);
    } else if (tickNumber > kLastTick - 1) {
      if (wait->control) wait->control->_showToast(getLocalizations(wait->control).powerOnTimeout());
      stop(wait);
    }
  });
}

void PowerOnWaits::stop(const std::shared_ptr<Wait>& wait) {
  if (wait->stopped) return;
  wait->stopped = true;
  if (wait->timer) wait->timer->cancel();
  wait->ticks = 0;
  if (wait->control) wait->control->_setWakeuping(false);
  // Kept until the next start: this may run inside the wait's own timer callback, which must not
  // destroy that timer.
}

int PowerOnWaits::running() const {
  return int(std::count_if(_waits.begin(), _waits.end(), [](const auto& wait) { return !wait->stopped; }));
}

bool PowerOnWaits::isReloading() const {
  return std::any_of(_waits.begin(), _waits.end(), [](const auto& wait) { return wait->busy; });
}

void PowerOnWaits::clear() {
  for (const auto& wait : _waits) {
    wait->stopped = true;
    if (wait->timer) wait->timer->cancel();
  }
  _waits.clear();
}
