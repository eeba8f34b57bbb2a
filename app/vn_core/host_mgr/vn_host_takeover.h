#pragma once

#include <QtCore/QList>

#include <memory>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "takeover_remoteduser_data.h"
#include "takeover_requests.h"

class VNHost;

// Who controls a host now, for its take-over bar. Nothing is stored; the bar asks again when it
// needs the list.
namespace ExtensionTakeoverOnVNHost {

// (whether the back end answered, the users or none when there is nobody to show). Never throws.
using RemotedUsers = std::pair<bool, std::optional<QList<TakeOverRemotedUserData>>>;
QCoro::Task<RemotedUsers> handleGetRemotedUserInfoApi(std::shared_ptr<VNHost> host);

// Takes the host over or hangs up every controller; true exactly on a status in 200-299. Never
// throws: a failed request is logged and gives false.
QCoro::Task<bool> handleTakeoverApi(TakeoverApiParams params);
// Ends the connection of the controller `clientId`; an empty remote id or partner ID is the
// host's own. True exactly on a status in 200-299; never throws.
QCoro::Task<bool> handleInterruptUserRemoteApi(std::shared_ptr<VNHost> host, QString remoteId,
                                               QString fastcode, QString clientId);

}  // namespace ExtensionTakeoverOnVNHost
