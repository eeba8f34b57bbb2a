#include "plugin_view_model.h"

#include "power_on_services.h"

namespace PluginViewModel {

QCoro::Task<> setPlugOnline(int index, QString sn) {
  const auto& switchOn = PowerOnServices::current().setPlugOnline;
  QCoro::Task<void> switching = switchOn(QString::number(index), std::move(sn));
  co_await std::move(switching);
}

QCoro::Task<> setPlugOffline(int index, QString sn) {
  const auto& switchOff = PowerOnServices::current().setPlugOffline;
  QCoro::Task<void> switching = switchOff(QString::number(index), std::move(sn));
  co_await std::move(switching);
}

int plugStatusResult() { return PowerOnServices::current().plugStatusResult(); }

}  // namespace PluginViewModel
