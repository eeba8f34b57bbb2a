#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

// Feature switches fixed when the program is built; a switch that is missing counts as on.
class ShowFeatureMap final {
 public:
  ShowFeatureMap() = delete;

  // "vn_unattended", "vn_rpc_connect" and "vn_ctrl_status_bar", all on.
  static const QHash<QString, bool>& vnFeatureMap();
  static bool isOn(const QString& name) { return vnFeatureMap().value(name, true); }

  // Unattended-access features of this PC.
  static bool showUnattendedFeature() { return isOn(QStringLiteral("vn_unattended")); }
  // The service connection state.
  static bool showRpcConnectFeature() { return isOn(QStringLiteral("vn_rpc_connect")); }
  // The status bar of connected controllers.
  static bool showCtrlStatusBarFeature() { return isOn(QStringLiteral("vn_ctrl_status_bar")); }
};
