/*
 * Sorts a hardware host's ports into the three rows of its cable panel. forHost() reads the cable
 * list once and picks a builder by model; W2, V5 and V4uzi hosts on the new protocol share one
 * builder that goes by each cable's own input flag, while the other layouts come from fixed port
 * names. Within a row, cables keep the order of the host's list, not that of the name tables.
 */
#include "cable_configuration.h"

#include <QtCore/QStringList>

#include "extension_hardware_on_vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Where each named port goes; names are compared exactly.
struct Placement {
  QStringList connect;
  QStringList output;
  QStringList extra;
};

// Each cable lands in the first row that names it, and one that no row names is dropped. A name
// without a matching cable adds nothing, so a row can stay empty.
CableConfiguration place(const QList<VNHardwareCable>& cables, const Placement& placement) {
  CableConfiguration configuration;
  for (const VNHardwareCable& cable : cables) {
    if (placement.connect.contains(cable.name)) {
      configuration.connectCables.append({cable});
    } else if (placement.output.contains(cable.name)) {
      configuration.outputCables.append({cable});
    } else if (placement.extra.contains(cable.name)) {
      configuration.extraOutputCables.append({cable});
    }
  }
  return configuration;
}

// The named ports go to the first output row in the feature panel, to the second elsewhere.
Placement withOverflow(Placement placement, const QStringList& overflow, bool isPluginPanel) {
  (isPluginPanel ? placement.output : placement.extra) += overflow;
  return placement;
}

}  // namespace

CableConfiguration CableConfiguration::forHost(const VNHost& host, bool isPluginPanel) {
  using namespace ExtensionHardwareOnVNHost;
  const QList<VNHardwareCable> cables = cableList(host);
  // The tests run in this order and stop at the first match, so moving one changes the result for
  // a host that satisfies two of them.
  if (isKvmW2(host)) return _buildW2Configuration(host, cables, isPluginPanel);
  if (isPexaW7(host)) return _buildW7Configuration(cables, isPluginPanel);
  if (isKvmV5(host)) return _buildV5Configuration(host, cables, isPluginPanel);
  if (isKvmV4uziNewVersion(host)) return _buildV4UziConfiguration(host, cables, isPluginPanel);
  return {};
}

CableConfiguration CableConfiguration::_buildW2Configuration(const VNHost& host,
                                                            const QList<VNHardwareCable>& cables,
                                                            bool isPluginPanel) {
  if (ExtensionHardwareOnVNHost::isNewProtocol(host)) {
    return _builNewConfiguration(cables, isPluginPanel);
  }
  // Only the two connect ports are placed, so this layout is the same in both kinds of panel.
  return place(cables, {{u"HDMI-IN"_s, u"USB-C"_s}, {}, {}});
}

CableConfiguration CableConfiguration::_buildW7Configuration(const QList<VNHardwareCable>& cables,
                                                            bool isPluginPanel) {
  // With HDMI-IN, USB-A1 and USB-A2 present, the feature panel shows USB-A1 and USB-A2 together in
  // the first output row; elsewhere USB-A2 moves to the second.
  return place(cables, withOverflow({{u"HDMI-IN"_s, u"USB-B"_s}, {u"HDMI-OUT"_s, u"USB-A1"_s}, {}},
                                    {u"USB-A2"_s, u"USB-C"_s}, isPluginPanel));
}

CableConfiguration CableConfiguration::_buildV5Configuration(const VNHost& host,
                                                            const QList<VNHardwareCable>& cables,
                                                            bool isPluginPanel) {
  if (ExtensionHardwareOnVNHost::isNewProtocol(host)) {
    return _builNewConfiguration(cables, isPluginPanel);
  }
  // Nothing overflows here, so `isPluginPanel` matters to this model only on the new protocol.
  return place(cables, {{u"HDMI-IN"_s, u"USB-B"_s}, {u"HDMI-OUT"_s, u"USB-A"_s}, {}});
}

CableConfiguration CableConfiguration::_buildV4UziConfiguration(
    const VNHost& host, const QList<VNHardwareCable>& cables, bool isPluginPanel) {
  if (ExtensionHardwareOnVNHost::isNewProtocol(host)) {
    return _builNewConfiguration(cables, isPluginPanel);
  }
  // The port must be named exactly "TF" here, whereas the new-protocol builder accepts a name that
  // merely contains it.
  return place(cables, withOverflow({{u"HDMI-IN"_s, u"USB-B"_s}, {u"HDMI-OUT"_s, u"USB-A"_s}, {}},
                                    {u"TF"_s}, isPluginPanel));
}

CableConfiguration CableConfiguration::_builNewConfiguration(const QList<VNHardwareCable>& cables,
                                                            bool isPluginPanel) {
  CableConfiguration configuration;
  for (const VNHardwareCable& cable : cables) {
    // Tested before the name, so an input with "TF" in its name still goes to the connect row.
    if (cable.isInput) {
      configuration.connectCables.append({cable});
    } else if (cable.name.contains(u"TF"_s) && !isPluginPanel) {
      // In the feature panel this branch is skipped and TF ports fall through to the first output
      // row, so they are still shown.
      configuration.extraOutputCables.append({cable});
    } else {
      configuration.outputCables.append({cable});
    }
  }
  return configuration;
}
