#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>

#include "port_forward_rule.h"

class PortForwardChannelControl;

// The port-forward rules of one host in one engine. Nothing notifies of a change: the readers
// (the page's rate timer, the upload log, the main window's message handlers) look when they need.
struct PortForwardModel {
  QString remoteid;
  QList<PortForwardRule> rules;

  // KB the host's port-forward connection sent and received; 0 without one.
  double getTotalSendDataPortForward() const;
  double getTotalRecvDataPortForward() const;
};

// The engine's port-forward models by remote id. In the main window it is the store session
// windows read and write; a model exists only once the rule dialog created it.
class PortForwardManager final {
 public:
  static PortForwardManager& share();

  // The model of `remoteId`; nullptr when none was created.
  std::shared_ptr<PortForwardModel> find(const QString& remoteId) const;
  // The model of `remoteId`, created with `rules` on first use; an existing model keeps its rules.
  std::shared_ptr<PortForwardModel> getModel(const QString& remoteId,
                                             const QList<PortForwardRule>& rules = {});
  // Forgets the model; nothing when there is none.
  void remove(const QString& remoteId);
  void clear() { _models.clear(); }

  // The port-forward connection of a remote id in this engine, as the feature manager knows it;
  // nullptr without one. The feature manager installs the lookup when it is made.
  using ControlLookup = std::function<std::shared_ptr<PortForwardChannelControl>(const QString& remoteId)>;
  static void setControlLookup(ControlLookup lookup);
  static std::shared_ptr<PortForwardChannelControl> control(const QString& remoteId);

 private:
  PortForwardManager();

  QHash<QString, std::shared_ptr<PortForwardModel>> _models;
};
