#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// The inviting side's waiting notice of a hand-over of control, a notice window registered in the
// main window under "badgeChangeControlWaiting_" + the peer's partner ID (or remote id).
class ChangeControlWaitingBadgeHelper final {
 public:
  ChangeControlWaitingBadgeHelper() = delete;

  static QString waitingKeyCode(const QString& fastCode, bool isFastCode, const QString& remoteId);
  // Registers the key code (closing an open notice under it first) and opens the notice.
  static QCoro::Task<> show(int clientIdx, int index, QString keyCode, QString peerName, QString title);
  // Closes the notice under the key code when it has a started window; failures only log.
  static QCoro::Task<> close(QString keyCode);
};
