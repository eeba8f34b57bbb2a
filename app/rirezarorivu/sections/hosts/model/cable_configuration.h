#pragma once

#include <QtCore/QList>

#include "vn_hardware_cable.h"

class VNHost;

// Which ports a hardware host's cable panel shows, and where: the ports to connect to the
// computer, then two rows of outputs. Every group holds one cable; a port no rule of the model
// places is not shown.
struct CableConfiguration {
  using Groups = QList<QList<VNHardwareCable>>;

  // By the host's model (W2, W7, V5, V4uzi, first match wins) from its current cable list; the
  // empty configuration for any other host. `isPluginPanel`: the panel sits in the connect
  // screen's feature panel, which has room for one output row only.
  static CableConfiguration forHost(const VNHost& host, bool isPluginPanel);

  static CableConfiguration _buildW2Configuration(const VNHost& host,
                                                  const QList<VNHardwareCable>& cables,
                                                  bool isPluginPanel);
  static CableConfiguration _buildW7Configuration(const QList<VNHardwareCable>& cables,
                                                  bool isPluginPanel);
  static CableConfiguration _buildV5Configuration(const VNHost& host,
                                                  const QList<VNHardwareCable>& cables,
                                                  bool isPluginPanel);
  static CableConfiguration _buildV4UziConfiguration(const VNHost& host,
                                                     const QList<VNHardwareCable>& cables,
                                                     bool isPluginPanel);
  // Inputs to connect; ports named "...TF..." in the output row the panel has room for; the rest
  // in the first output row.
  static CableConfiguration _builNewConfiguration(const QList<VNHardwareCable>& cables,
                                                  bool isPluginPanel);

  bool isEmpty() const {
    return connectCables.isEmpty() && outputCables.isEmpty() && extraOutputCables.isEmpty();
  }

  Groups connectCables;
  Groups outputCables;
  Groups extraOutputCables;
};
