#include "port_forward_manager.h"

#include "port_forward_channel_control.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

PortForwardManager::ControlLookup& controlLookup() {
  static PortForwardManager::ControlLookup lookup;
  return lookup;
}

}  // namespace

double PortForwardModel::getTotalSendDataPortForward() const {
  const std::shared_ptr<PortForwardChannelControl> control = PortForwardManager::control(remoteid);
  return control ? control->getTotalSendData() : 0;
}

double PortForwardModel::getTotalRecvDataPortForward() const {
  const std::shared_ptr<PortForwardChannelControl> control = PortForwardManager::control(remoteid);
  return control ? control->getTotalRecvData() : 0;
}

PortForwardManager::PortForwardManager() {
  VnLogger::debug(u"[PortForwardManager] creating new instance: "_s +
                  QString::number(reinterpret_cast<quintptr>(this), 16));
}

PortForwardManager& PortForwardManager::share() {
  static PortForwardManager manager;
  return manager;
}

std::shared_ptr<PortForwardModel> PortForwardManager::find(const QString& remoteId) const {
  return _models.value(remoteId);
}

std::shared_ptr<PortForwardModel> PortForwardManager::getModel(const QString& remoteId,
                                                               const QList<PortForwardRule>& rules) {
  std::shared_ptr<PortForwardModel>& model = _models[remoteId];
  if (!model) model = std::make_shared<PortForwardModel>(PortForwardModel{remoteId, rules});
  return model;
}

void PortForwardManager::remove(const QString& remoteId) { _models.remove(remoteId); }

void PortForwardManager::setControlLookup(ControlLookup lookup) { controlLookup() = std::move(lookup); }

std::shared_ptr<PortForwardChannelControl> PortForwardManager::control(const QString& remoteId) {
  return controlLookup() ? controlLookup()(remoteId) : nullptr;
}
