#include "port_forward_manager.h"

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
