#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class VNHost;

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
// Write into the host's info map; a host without one is left as it is.
void _name(VNHost& host, const QString& name);
void _description(VNHost& host, const QString& description);

}  // namespace ExtensionDetailOnVNHost
