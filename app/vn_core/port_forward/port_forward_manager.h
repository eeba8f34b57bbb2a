#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

#include "port_forward_rule.h"

// The port-forward rules of one host.
struct PortForwardModel {
  QString remoteid;
  QList<PortForwardRule> rules;
};

// The engine's port-forward models by remote id. In the main window it is the store session
// windows read and write; a model exists only once the rule dialog created it.
class PortForwardManager final {
 public:
  static PortForwardManager& share();

  // The model of `remoteId`; nullptr when none was created.
  std::shared_ptr<PortForwardModel> find(const QString& remoteId) const;
  // The model of `remoteId`, created with `rules` on first use.
  std::shared_ptr<PortForwardModel> getModel(const QString& remoteId,
                                             const QList<PortForwardRule>& rules = {});
  // Forgets the model; nothing when there is none.
  void remove(const QString& remoteId);
  void clear() { _models.clear(); }

 private:
  PortForwardManager() = default;

  QHash<QString, std::shared_ptr<PortForwardModel>> _models;
};
