#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "file_isolate_action.h"
#include "native_port.h"

class FileRequestCompleter;

namespace vn::toolkit {
class IsolateWorker;
}

// The engine's one long-lived file worker thread. Requests (an action and its parameters) go to
// the worker, which runs them one at a time; each waits at most 30 seconds for its reply, matched
// by request id. A request that timed out keeps running in the worker and its late reply is
// dropped. Used on the window's event loop only.
class FileIsolatePool final : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kRequestTimeoutMs = 30000;

  static FileIsolatePool& _instance();
  // Ends the worker and makes the next _instance() a fresh pool; for tests.
  static void _resetForTest();
  // The next start's worker sends its start-up failure instead of its port; for tests.
  static void _failNextStartForTest(const QString& error);

  ~FileIsolatePool() override;

  // The worker's result for the request; throws FileIsolateError (or the start's failure).
  QCoro::Task<QVariant> execute(FileIsolateAction action, std::optional<QVariantMap> params);
  // The same by action name, which the worker checks.
  QCoro::Task<QVariant> executeNamed(QString action, std::optional<QVariantMap> params);

  // Workers started so far, and whether one is ready.
  int spawnCount() const { return _spawnCount; }
  bool isReady() const { return _initialized && _sendPort.has_value(); }
  // Delivers one message as if the worker had sent it.
  void _receiveForTest(const QVariantList& message) { onMessage(message); }

 private:
  FileIsolatePool() = default;  // `_internal`

  QCoro::Task<void> _ensureInitialized();
  void _cleanup();
  void onMessage(const QVariantList& message);
  QString pendingIds() const;

  std::unique_ptr<vn::toolkit::IsolateWorker> _isolate;
  std::optional<vn::toolkit::PortSender> _sendPort;
  bool _initialized = false;
  std::shared_ptr<FileRequestCompleter> _startCompleter;
  qint64 _nextRequestId = 0;
  QHash<qint64, std::shared_ptr<FileRequestCompleter>> _pending;
  bool _initializing = false;
  int _spawnCount = 0;
};
