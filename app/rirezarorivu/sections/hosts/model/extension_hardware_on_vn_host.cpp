#include "extension_hardware_on_vn_host.h"

#include "extension_express_on_vn_host.h"
#include "extension_w7pro_on_vn_host.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace ExtensionHardwareOnVNHost {

QString hardwareModel(const VNHost& host) { return ExtensionExpressOnVNHost::getEnvInfo(host); }

bool isKvmW2(const VNHost& host) { return hardwareModel(host).startsWith(u"W2"_s); }

bool isKvmV5(const VNHost& host) { return hardwareModel(host).startsWith(u"V5-V"_s); }

bool isKvmV4uziNewVersion(const VNHost& host) {
  const QString model = hardwareModel(host);
  return model == u"V4uzi-RV1126"_s || model == u"V4uzi-V3"_s;
}

bool isPexaW7(const VNHost& host) {
  return ExtensionExpressOnVNHost::platform(host) == SystemType::pexaw7;
}

bool isKvm(const VNHost& host) {
  return ExtensionExpressOnVNHost::platform(host) == SystemType::kvm;
}

bool isPexaDrix(const VNHost& host) { return isKvm(host) || isPexaW7(host); }

bool isSupportCables(const VNHost& host) {
  return isPexaW7(host) || isKvmV4uziNewVersion(host) || isKvmV5(host) || isKvmW2(host);
}

bool isNewProtocol(const VNHost& host) {
  const auto state = ExtensionW7proOnVNHost::wakeUpState(host);
  return state && state->device.isNewProtocol && !state->device.cables.isEmpty();
}

QList<VNHardwareCable> cableListNewVersion(const WakeUpDeiveState& device) {
  QList<VNHardwareCable> cables;
  for (const KvmCableNewVersion& port : device.cables) {
    cables.append({port.display, port.status > 0, port.isInput});
  }
  return cables;
}

QList<VNHardwareCable> cableList(const VNHost& host) {
  QList<VNHardwareCable> cables;
  const auto state = ExtensionW7proOnVNHost::wakeUpState(host);
  if (!isSupportCables(host) || !state) return cables;
  const WakeUpDeiveState& device = state->device;
  if (device.isNewProtocol && !device.cables.isEmpty()) return cableListNewVersion(device);
  const auto add = [&cables](const QString& name, qint64 value) {
    cables.append({name, value > 0, false});
  };
  const auto addPresent = [&add](const QString& name, const std::optional<qint64>& value) {
    if (value) add(name, *value);
  };
  add(u"HDMI-IN"_s, device.hdmiin);
  if (isKvmW2(host)) {
    addPresent(u"USB-C"_s, device.typec);
    return cables;
  }
  add(u"HDMI-OUT"_s, device.hdmiout);
  if (!device.usb2) {
    addPresent(u"USB-A"_s, device.usb1);
  } else {
    addPresent(u"USB-A1"_s, device.usb1);
    add(u"USB-A2"_s, *device.usb2);
  }
  addPresent(u"USB-B"_s, device.typeb);
  addPresent(u"USB-C"_s, device.typec);
  addPresent(u"TF"_s, device.tf);
  return cables;
}

}  // namespace ExtensionHardwareOnVNHost
