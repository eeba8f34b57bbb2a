#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QSet>

#include <functional>
#include <map>
#include <memory>

#include "hub_tap.h"
#include "multi_window.h"

class QLocalServer;
class QProcess;
class QWidget;

namespace vn::toolkit {

class PeerConnection;
class PendingReply;

// The main process's side of the window host. It listens on a socket in the runtime folder, starts
// each sub-window engine as `app multi_window <id> -` with the hub address, a per-launch secret and
// the start data on the child's standard input, admits only a peer of this uid that presents the
// secret issued for its window id, and routes calls and window operations between engines. The
// sender id of a routed call is always the one the connection was admitted for.
class MultiWindowHub final : public QObject, public MultiWindow {
  Q_OBJECT

 public:
  explicit MultiWindowHub(QObject* parent = nullptr);
  ~MultiWindowHub() override;

  // Opens the socket; false (with `error`) when the runtime folder or the socket is unusable.
  bool listen(QString* error = nullptr);
  QString address() const { return _address; }

  // The program started for sub-windows; the running executable unless set.
  void setAppPath(const QString& path) { _appPath = path; }
  void setChildEnvironment(const QProcessEnvironment& environment) { _childEnvironment = environment; }
  // The main window, for operations on window 0, placement "window" and attached windows.
  void setMainWindow(QWidget* window);

  QCoro::Task<qint64> createWindow(QString argumentsJson) override;
  QCoro::Task<qint64> createAttachedWindow(AttachedWindowOptions options) override;
  QCoro::Task<QList<qint64>> getAllSubWindowIds() override;
  QCoro::Task<QCborValue> invokeMethod(qint64 targetWindowId, QString method,
                                       QCborValue arguments) override;
  void setMethodReceiver(WindowMethodReceiver receiver) override;
  QCoro::Task<QCborValue> windowOperation(qint64 windowId, QString operation,
                                          QCborMap arguments) override;

  // Decides whether a sub-window may have the hub start a window with this start data; unset,
  // every creation is allowed. The main engine's own creations are not asked.
  void setCreationCheck(std::function<bool(qint64 creatorId, const QString& argumentsJson)> check) {
    _creationCheck = std::move(check);
  }

  // A call as if window `fromWindowId` had sent it (the test seam's control socket).
  QCoro::Task<QCborValue> invokeAs(qint64 fromWindowId, qint64 targetWindowId, QString method,
                                   QCborValue arguments);
  QList<qint64> openWindowIds() const;

 Q_SIGNALS:
  void windowConnected(qint64 windowId);
  void windowExited(qint64 windowId, int exitCode);
  // A window was started, at the request of engine `creatorId` (0 the main engine), with this
  // start data. Emitted before the new engine can connect, so its kind is known by its first call.
  void windowCreated(qint64 windowId, qint64 creatorId, const QString& argumentsJson);
  void connectivityInjected(const QString& kind);

 private:
  std::function<bool(qint64, const QString&)> _creationCheck;

  struct Child {
    QProcess* process = nullptr;
    QByteArray secret;
    QPointer<PeerConnection> connection;
    bool attached = false;
    AttachedWindowOptions attach;
    // Window operations asked before the engine connected, in the order they were asked. They go
    // out at the hello itself, ahead of whatever the engine sent with it, so that a window that
    // places itself at its start is not placed back by its creator's earlier frame.
    struct QueuedOperation {
      QCborMap envelope;
      std::shared_ptr<PendingReply> reply;
    };
    QList<QueuedOperation> queuedOperations;
  };
  struct Pending {
    std::shared_ptr<PendingReply> reply;
    qint64 target = 0;
  };

  void onNewConnection();
  // Peers that have connected but not yet said hello: few, and each with small frames only, so
  // that strangers cannot make the main window hold much memory. A peer whose process is one the
  // hub started and that has not connected yet takes no stranger's place, so strangers holding
  // every place keep no window from opening.
  static constexpr qsizetype kMaxUnadmittedPeers = 16;
  static constexpr qsizetype kMaxHelloFrameBytes = 64 * 1024;
  QSet<PeerConnection*> _unadmitted;
  bool isUnconnectedChild(qint64 pid) const;
  // A refusal line goes out at most once a second for each kind of refusal; the ones held back
  // meanwhile are counted into the next line, so a flood of peers cannot flood the log.
  struct RefusalLog {
    qint64 lastLoggedMs = -1;
    int heldBack = 0;
    QString lastLine;
    bool flushArmed = false;
  };
  QHash<QString, RefusalLog> _refusalLogs;
  void logRefusal(const QString& kind, const QString& line);
  void flushRefusals(const QString& kind);
  void onFrame(PeerConnection* connection, const QCborMap& envelope);
  void authenticate(PeerConnection* connection, const QCborMap& envelope);
  void onConnectionClosed(PeerConnection* connection);
  void onChildFinished(qint64 windowId, int exitCode);
  void failPendingFor(qint64 windowId, const QString& reason);
  void completePending(PeerConnection* connection, const QCborMap& envelope);
  qint64 newCallId() const;
  QCoro::Task<> serveCall(QPointer<PeerConnection> origin, QCborMap envelope);
  QCoro::Task<> serveHostRequest(QPointer<PeerConnection> origin, QCborMap envelope);
  QCoro::Task<QCborValue> route(qint64 fromWindowId, qint64 targetWindowId, QString method,
                                QCborValue arguments);
  QCoro::Task<QCborValue> operate(qint64 fromWindowId, qint64 windowId, QString operation,
                                  QCborMap arguments);
  QCoro::Task<QCborValue> sendToChild(qint64 windowId, QCborMap envelope);
  // Sends to a connected engine; the reply settles `reply`.
  void dispatch(qint64 windowId, PeerConnection& connection, QCborMap envelope,
                const std::shared_ptr<PendingReply>& reply);
  qint64 launchAttached(qint64 creatorId, const AttachedWindowOptions& options);
  qint64 launch(qint64 creatorId, const QString& argumentsJson, const QCborMap& hostOptions, bool attached,
                const AttachedWindowOptions& attach);
  QCborMap attachedPlacement(const AttachedWindowOptions& attach) const;
  void followParent();
  bool eventFilter(QObject* watched, QEvent* event) override;

  QLocalServer* _server = nullptr;
  QString _address;
  QString _runtimeDir;
  QString _appPath;
  QProcessEnvironment _childEnvironment;
  QPointer<QWidget> _mainWindow;
  WindowMethodReceiver _receiver;
  std::map<qint64, Child> _children;
  QHash<qint64, Pending> _pending;
  qint64 _nextWindowId = 0;
  QElapsedTimer _clock;
  std::unique_ptr<HubTap> _testSeam;

  Q_DISABLE_COPY_MOVE(MultiWindowHub)
};

}  // namespace vn::toolkit
