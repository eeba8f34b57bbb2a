#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

#include "demo_stack_paths.h"

namespace vn::demo_stack {

// An exclusive lock on a file, held until the object goes or the process ends (even by kill -9),
// never passed on to child processes.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // `wait`: block until the lock is free; else give up at once. False when not taken.
  bool take(const QString& path, bool wait);
  // True while some process holds the lock of `path`.
  static bool isHeld(const QString& path);

 private:
  int _fd = -1;
};

// What the supervisor of a running stack records: its process ids, runtime folder, addresses and
// logs. No secret is ever part of it.
struct StackState {
  // The state of the running stack; none when no supervisor holds its lock. Empty while the
  // supervisor is still starting.
  static std::optional<QJsonObject> running(const DemoStackPaths& paths);
  static bool write(const DemoStackPaths& paths, const QJsonObject& state, QString* error);
};

// The back end's answer to one control command on its socket `control`; none when it does not
// answer in time.
std::optional<QJsonObject> askBackend(const QString& control, const QJsonObject& command);

}  // namespace vn::demo_stack
