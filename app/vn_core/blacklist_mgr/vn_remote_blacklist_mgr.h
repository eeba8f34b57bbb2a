#pragma once

#include <QtCore/QString>

#include <memory>

#include <qcoro/qcorotask.h>

class VNBaseRequest;

// Puts a user, a client or one user on one client on the account's remote-access blacklist.
// Each operation is true exactly for a 200 answer; anything else, a failure included, is false,
// without a log line or a retry. Engine-wide; UI thread only.
class VNRemoteBlacklistMgr final {
 public:
  static VNRemoteBlacklistMgr& share();

  QCoro::Task<bool> blockUser(QString userId);
  QCoro::Task<bool> blockClient(QString clientId);
  QCoro::Task<bool> blockUserClient(QString userId, QString clientId);

 private:
  VNRemoteBlacklistMgr() = default;
  static QCoro::Task<bool> _sendRequest(std::shared_ptr<VNBaseRequest> request);
};
