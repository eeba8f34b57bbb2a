#pragma once

#include "host_request.h"
#include "http_limits.h"

// A page of the host list may hold the whole account, whatever limit it asked for.
class HostListPageRequest : public HostRequest {
 public:
  qint64 maxAnswerBytes() const override { return vn::http::kHostListAnswerMaxBytes; }
  qint64 deadlineMs() const override { return vn::http::kHostListDeadlineMs; }

 protected:
  using HostRequest::HostRequest;
};

// The reads of a refresh: host pages, group pages, the recent list, the partner-ID records and
// the mobile-grant list.

class RemotesRequest final : public HostListPageRequest {
 public:
  static constexpr qint64 kLimit = 1000;
  explicit RemotesRequest(qint64 offset);
};

// One page of hosts whose name holds `keyword` (all hosts for an empty one).
class SearchRemotesRequest final : public HostListPageRequest {
 public:
  SearchRemotesRequest(const QString& keyword, qint64 limit);
};

class GroupTraverseRequest final : public HostListPageRequest {
 public:
  GroupTraverseRequest(qint64 offset, qint64 limit);
  // The back end reads "Content-Range" as a fixed marker, not as the page's numbers.
  QCborMap getHeaders() const override;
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
