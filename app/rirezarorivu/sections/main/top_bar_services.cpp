#include "top_bar_services.h"

#include <exception>

#include "api_manager.h"
#include "bool_value_notifier.h"
#include "config_rpc/general_config_rpc.h"
#include "vn_config.h"
#include "vn_logger.h"
#include "vn_rc_config.h"
#include "vn_usage_stats.h"

using namespace Qt::StringLiterals;

TopBarServices& TopBarServices::hooks() {
  static TopBarServices services;
  return services;
}

void TopBarServices::reset() { hooks() = {}; }

bool TopBarServices::international() {
  const auto& hook = hooks().isInternational;
  return hook ? hook() : ApiManager::isOverseas();
}

void TopBarServices::analytics(const QString& page, const QString& action, const QString& value) {
  TrackLog::Event event;
  event.clientPage = page;
  event.action = action;
  event.value = value;
  const auto& hook = hooks().sendAnalytics;
  if (hook) {
    hook(event);
  } else {
    TrackLog::sendDataAnalysisEvent(event);
  }
}

BoolValueNotifier& TopBarServices::listShowType() {
  static BoolValueNotifier own(true);
  const auto& hook = hooks().listShowTypeFlag;
  return hook ? hook() : own;
}

BoolValueNotifier& TopBarServices::groupShown() {
  const auto& hook = hooks().groupShownFlag;
  if (hook) return hook();
  static BoolValueNotifier* own = [] {
    auto* flag = new BoolValueNotifier(true);
    // The stored choice arrives later; until then groups show.
    [](BoolValueNotifier* target) -> QCoro::Task<> {
      try {
        QCoro::Task<bool> reading = VNConfig::share().getHostListShowGroup();
        const bool shown = co_await std::move(reading);
        target->setValue(shown);
      } catch (const std::exception& error) {
        VnLogger::warning(u"[top_bar_services] [groupShown] failed to read the stored group choice: "_s +
                          QString::fromUtf8(error.what()));
      }
    }(flag);
    return flag;
  }();
  return *own;
}
