#pragma once

#include <QtCore/QList>

#include <memory>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "takeover_remoteduser_data.h"

class VNHost;

// Who controls a host now, for its take-over bar. Nothing is stored; the bar asks again when it
// needs the list.
namespace ExtensionTakeoverOnVNHost {

// (whether the back end answered, the users or none when there is nobody to show). Never throws.
using RemotedUsers = std::pair<bool, std::optional<QList<TakeOverRemotedUserData>>>;
QCoro::Task<RemotedUsers> handleGetRemotedUserInfoApi(std::shared_ptr<VNHost> host);

}  // namespace ExtensionTakeoverOnVNHost
