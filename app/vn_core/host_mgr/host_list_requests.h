#pragma once

#include "host_request.h"

// The reads of a refresh: host pages, group pages, the recent list, the partner-ID records and
// the mobile-grant list.

class RemotesRequest final : public HostRequest {
 public:
  static constexpr qint64 kLimit = 1000;
  explicit RemotesRequest(qint64 offset);
};

class GroupTraverseRequest final : public HostRequest {
 public:
  GroupTraverseRequest(qint64 offset, qint64 limit);
};

class RecentRemotesRequest final : public HostRequest {
 public:
  RecentRemotesRequest();
};

class FastcodeRequest final : public HostRequest {
 public:
  FastcodeRequest();
};

class getMobRemotesGrantListRequest final : public HostRequest {
 public:
  getMobRemotesGrantListRequest();
};
