#pragma once

#include <QtCore/QString>

#include <memory>

#include <qcoro/qcorotask.h>

#include "host_kvm_requests.h"

class VNHost;

// The MAC address through which a KVM host wakes the computer attached to it, kept on the server.
// The last address read, set or deleted is remembered for each remote id as long as the process
// lives, beside the host's own "kvm_mac_address", so a host shows what it was last told even
// before its cached record is reloaded. Every call reports failure as false and never throws.
namespace ExtensionKvMacAddressOnVNHost {

// The address remembered for the host's remote id when it is not empty; else the host's info map
// entry "kvm_mac_address" (empty when there is none).
QString getKvmMacAddress(const VNHost& host);
// The remembered address of `remoteId` alone, empty when none was remembered.
QString lastKvmMacAddress(const QString& remoteId);

// Reads, sets or deletes the address on the server. A call that would change nothing (no remote
// id, setting the known address in any letter case, deleting while none is known) sends nothing
// and gives true.
QCoro::Task<bool> handleMacAddressApi(std::shared_ptr<VNHost> host, QString mac,
                                      OperateMethod method);
bool _shouldSkipApiCall(const VNHost& host, const QString& mac, OperateMethod method);
// Remembers `mac` for the host and writes it into its info map, then tells the host's cache.
void _setKvmMacAddress(const std::shared_ptr<VNHost>& host, const QString& mac);

// Whether the KVM of `remoteId` can wake its computer: "trigger_wol_support" of the answer's data
// is a whole number other than 0. False for an empty id, without data, or for any failure.
QCoro::Task<bool> handleKvmSupportWakeUpApi(QString remoteId);

// Wakes the computer behind the KVM; needs a remote id and a known address. True when the answer
// carries data.
QCoro::Task<bool> handleKvmOperateWakeUpByMacAddressApi(std::shared_ptr<VNHost> host);

// Forgets every remembered address (tests).
void _clearRememberedAddresses();

}  // namespace ExtensionKvMacAddressOnVNHost
