#pragma once

#include <QtCore/QObject>

// One signal that several sources can end a wait with (success, error, time-out).
class WsWaitSignal final : public QObject {
  Q_OBJECT
 public:
  void fire() { Q_EMIT finished(); }
 Q_SIGNALS:
  void finished();
};
