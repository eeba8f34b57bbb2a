#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QList>

#include <optional>

#include "takeover_remoteduser_data.h"

// Reads the channel list of a host: the users of "remote_channels", then those of
// "fastcode_channels", each controller once per channel it holds, in answer order.
class TakeOverRemotedUserParse final {
 public:
  TakeOverRemotedUserParse() = delete;
  // None for no data and for an answer that cannot be read (logged); an empty list when nobody
  // controls the host.
  static std::optional<QList<TakeOverRemotedUserData>> parseJson(const QCborValue& data);
};
