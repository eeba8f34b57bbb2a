#pragma once

#include "host_account_source.h"

// The signed-in account of the probe until the account manager exists: the user id of the
// token the probe signed in with, and the service record a "localhost" command gave.
class HostProbeAccount final : public IHostAccountSource {
 public:
  std::optional<QString> signedInUserId() const override { return userId; }
  std::optional<QString> localRemoteIdMapEntry() const override { return std::nullopt; }
  std::optional<VnrcLoginInfo> serviceLoginInfo() const override { return login; }

  std::optional<QString> userId;
  std::optional<VnrcLoginInfo> login;
};
