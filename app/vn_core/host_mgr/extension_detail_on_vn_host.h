#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class VNHost;
namespace event {
class RemoteState;
}

// What a host's detail panel needs beyond the host list: the full host object, the plug-ins and
// environments installed on it, its wake-up status and extension data. The loads notify nobody;
// callers redraw when the returned task completes. No call throws.
namespace ExtensionDetailOnVNHost {

// The detail load, and for a KVM host whose MAC address is not known yet the address read too,
// run side by side; one result per load started (detail first).
QCoro::Task<QList<bool>> loadDetail(std::shared_ptr<VNHost> host);
// True when the detail answer arrived and was merged; the host stays as it was otherwise.
QCoro::Task<bool> _loadDetailApi(std::shared_ptr<VNHost> host);

// The local edit after a rename, a description change or a pushed change: the host and its
// cached copy in VNHostMgr::share() (when it holds one) both take the given values.
void updateDetail(const std::shared_ptr<VNHost>& host, const std::optional<QString>& description,
                  const std::optional<QString>& name,
                  const std::optional<qint64>& statusCode = std::nullopt);
// Edits (extension_detail_edits_on_vn_host.cpp). Each tells the host's cache of the changed host.
// Renames the host or changes its description on the back end: false without a value, for an
// empty name, a failed request or an answer outside 200-299 (the host then stays as it was).
// Renaming this PC also stores the name as the account's local host name.
QCoro::Task<bool> updateNameOrDesc(std::shared_ptr<VNHost> host, std::optional<QString> name,
                                   std::optional<QString> desc);
// The memo of a partner-ID host; `websocket` marks a memo the push channel brought, which is
// only applied. False without a memo or after a failed request (the memo then stays).
QCoro::Task<bool> updateFastCodeDeviceMemo(std::shared_ptr<VNHost> host,
                                           std::optional<QString> memo, bool websocket = false);
// The detail answer of `remoteId` merged into the host; the answer, or {} after any error.
QCoro::Task<QCborMap> loadDeviceInfo(std::shared_ptr<VNHost> host, QString remoteId);
// A pushed state applied to the host's online state (a host without one gets none), then the
// detail notification; false if that throws.
bool updateState(const std::shared_ptr<VNHost>& host, const event::RemoteState& pushed);

// Write into the host's info map; a host without one is left as it is.
void _name(VNHost& host, const QString& name);
void _description(VNHost& host, const QString& description);

}  // namespace ExtensionDetailOnVNHost
