#pragma once

#include "host_request.h"

// What is done with a KVM's MAC address on the server, by index.
enum class OperateMethod { kvmGet = 0, kvmPost = 1, kvmDelete = 2 };

// The MAC address through which a KVM wakes the computer attached to it: read (GET), set (POST
// with {"mac"}) or removed (DELETE).
class KvmMacAdressRequest final : public HostRequest {
 public:
  KvmMacAdressRequest(const QString& remoteId, OperateMethod method, const QString& mac);
};

// Whether the KVM can wake the computer attached to it ("trigger_wol_support" in the data).
class KvmSupportWakeUpRequest final : public HostRequest {
 public:
  explicit KvmSupportWakeUpRequest(const QString& remoteId);
};

// Asks the KVM to send the wake-on-LAN packet to `mac`.
class KvmWakeUpByMacAddressRequest final : public HostRequest {
 public:
  KvmWakeUpByMacAddressRequest(const QString& remoteId, const QString& mac);
};
