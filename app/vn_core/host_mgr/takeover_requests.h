#pragma once

#include "host_request.h"

// The users who control a host, on remote and on fast-code channels.
class TakeoverRemotedUserInfoRequest final : public HostRequest {
 public:
  TakeoverRemotedUserInfoRequest(const QString& remoteId, const QString& fastcode);
};

class VNHost;

// A take-over of a host: hang up every controller, or take the host over for this device, which
// the back end knows by its client id, the host's platform and the host's version.
struct TakeoverApiParams {
  // The fields from `host` and this device's client id (the empty text when there is none).
  static TakeoverApiParams forHost(const VNHost& host, bool isTerminateAll);

  QString remoteId;
  QString fastcode;
  bool isTerminateAll = true;
  QString clientId;
  QString platform;
  QString version;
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
