#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <deque>

// The engine's queue of command additions: one addition runs at a time, in the order they were
// made; `advanced` fires after each.
class CmdCommandQueue final : public QObject {
  Q_OBJECT

 public:
  static CmdCommandQueue& instance() {
    static CmdCommandQueue queue;
    return queue;
  }

  quint64 enqueue(const QString& command) {
    pending.push_back(command);
    return ++queued;
  }

  std::deque<QString> pending;
  quint64 queued = 0;
  quint64 done = 0;
  bool draining = false;

 Q_SIGNALS:
  void advanced();

 private:
  CmdCommandQueue() = default;
};
