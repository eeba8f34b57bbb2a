#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include "vn_hardware_cable.h"

class VNHost;
struct WakeUpDeiveState;

// Which of the maker's hardware a host is (KVM lines W2, V4uzi and V5; the W7 line) and which of
// its ports are plugged in, from the host's environments and its last wake-up status.
namespace ExtensionHardwareOnVNHost {

// The "name" of the environment "hw_model"; empty when the host reports none.
QString hardwareModel(const VNHost& host);
bool isKvmW2(const VNHost& host);
bool isKvmV5(const VNHost& host);
bool isKvmV4uziNewVersion(const VNHost& host);
bool isPexaW7(const VNHost& host);
// The host's platform is the KVM kind; with the W7 kind too for isPexaDrix.
bool isKvm(const VNHost& host);
bool isPexaDrix(const VNHost& host);
bool isSupportCables(const VNHost& host);
// The last status uses the newer port protocol and lists ports.
bool isNewProtocol(const VNHost& host);
// Empty (never absent) while the host has no status or shows no cables.
QList<VNHardwareCable> cableList(const VNHost& host);
QList<VNHardwareCable> cableListNewVersion(const WakeUpDeiveState& device);

}  // namespace ExtensionHardwareOnVNHost
