#pragma once

#include <QtCore/QString>

#include <optional>

// One user controlling a host on one channel: a remote channel (by account, `remoteId` set) or a
// fast-code channel (by partner ID, `fastCode` set).
struct TakeOverRemotedUserData {
  QString remoteId;
  QString clientId;
  QString fastCode;
  QString pcName;
  QString ccAccount;
  qint64 ccUserid = 0;
  QString cn;  // where the controller's address lies

  TakeOverRemotedUserData copyWith(const std::optional<QString>& fastCode = std::nullopt,
                                   const std::optional<QString>& remoteId = std::nullopt) const {
    TakeOverRemotedUserData copy = *this;
    if (fastCode) copy.fastCode = *fastCode;
    if (remoteId) copy.remoteId = *remoteId;
    return copy;
  }
  bool operator==(const TakeOverRemotedUserData&) const = default;
};
