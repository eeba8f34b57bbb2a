#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

#include "dynamic_library.h"

namespace vn::test {

// The stand-in core loaded into the test process, with its call log in a temporary folder and
// its control socket for scripting. One per process: the stand-in reads its folder when loaded.
class StandinHarness final {
 public:
  // The stand-in at `path` (the build's stand-in when empty), loaded at the first call.
  static StandinHarness& instance(const char* path = nullptr);

  const vn::c_adapter::DynamicLibraryPtr& library() const { return _library; }

  // A position in the call log; calls after it are read with callsSince.
  qint64 mark() const;
  QList<QJsonObject> callsSince(qint64 mark) const;
  // The calls of `fn` after `mark`.
  QList<QJsonObject> callsOf(qint64 mark, const QString& fn) const;
  // The argument lists of the calls of `fn` after `mark`.
  QList<QJsonArray> argsOf(qint64 mark, const QString& fn) const;

  // Queues the next results of `fn`; false when the stand-in refused.
  bool script(const QString& fn, const QJsonArray& results);
  // Sends one control command ("scenario", "release", ...); false when the stand-in refused.
  bool command(const QJsonObject& command);
  // Display records handed out and not given back.
  int outstandingRecords() const;
  // Property records the core handed out and were not given back.
  int outstandingProperties() const;

  // The folder holding each host's file system (<root>/<remote id>).
  QString filesRoot() const;

  // Starts the core's message port once (messages are then delivered on the event loop).
  void startCore();

  // Runs the event loop until `done` holds or `timeoutMs` passes; the last value of `done`.
  static bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000);

 private:
  explicit StandinHarness(const char* path);
  QString logPath() const;

  QString _folder;
  vn::c_adapter::DynamicLibraryPtr _library;
  int _socket = -1;
  QByteArray _buffer;
  bool _coreStarted = false;
};

}  // namespace vn::test
