#pragma once

#include "host_request.h"

// The users who control a host, on remote and on fast-code channels.
class TakeoverRemotedUserInfoRequest final : public HostRequest {
 public:
  TakeoverRemotedUserInfoRequest(const QString& remoteId, const QString& fastcode);
};

// Who a take-over ends: every controller, or the one named by its client id, platform and
// version.
struct TakeoverApiParams {
  QString remoteId;
  QString fastcode;
  bool terminateAll = true;
  QString clientId;
  QString platform;
  QString rcVersion;
};

class TakeoverHttpRequest final : public HostRequest {
 public:
  explicit TakeoverHttpRequest(const TakeoverApiParams& params);
};

// Ends one user's control; the remote id goes out as a number (0 when it is not one).
class InterruptUserRemoteRequest final : public HostRequest {
 public:
  InterruptUserRemoteRequest(const QString& remoteId, const QString& fastcode,
                             const QString& clientId);
};
