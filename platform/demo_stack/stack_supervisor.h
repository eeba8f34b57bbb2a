#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include "demo_stack_paths.h"
#include "stack_state.h"

class QProcess;
class QSocketNotifier;
class QTimer;

namespace vn::demo_stack {

// The process that holds a demo stack together. It runs in a session and process group of its
// own, starts the push server, the back end and the service as its children, each of which gets
// SIGTERM from the kernel when the supervisor ends in any way (kill -9 included), and ends the
// whole stack when it is asked to (SIGTERM, SIGINT, SIGHUP), when its owner process ends, or
// when one of its children ends by itself. While it lives it holds the stack's lock, so no second
// stack can start in the same state folder.
//
// States: created -> start() -> running (state file written) -> stop() -> finished(exitCode).
// A failed start() leaves nothing running.
class StackSupervisor final : public QObject {
  Q_OBJECT

 public:
  // `owner`: a process whose end stops the stack (the program that asked for it).
  StackSupervisor(DemoStackPaths paths, std::optional<qint64> owner, QObject* parent = nullptr);
  ~StackSupervisor() override;
  Q_DISABLE_COPY_MOVE(StackSupervisor)

  // False with `error` set; then whatever was started is stopped again.
  bool start(QString* error);
  // Ends every process of the stack and removes the state file; `finished` follows.
  void stop(const QString& reason, int exitCode);

 Q_SIGNALS:
  void finished(int exitCode);

 private:
  struct Child {
    QString name;
    QProcess* process = nullptr;
    QString log;
    // A part of the remote display: its end is logged, the stack goes on (a test may kill it).
    bool displayPart = false;
  };

  bool prepareData(QString* error);
  bool startPush(QString* error);
  bool startBackend(QString* error);
  bool writeInstallSettings(QString* error);
  bool startService(QString* error);
  // The SSH server behind the stand-in core's SSH tunnel (vn-ssh-standin).
  bool startSshServer(QString* error);
  // The RDP server behind the stand-in core's RDP tunnel: FreeRDP's shadow server sharing the
  // remote display, on a free loopback port, for one account with a password of the stack's.
  bool startRdpServer(QString* error);
  // The simulated KVM box (vn-w8-standin), unplugged until vn-w8-ctl plugs it.
  bool startW8Box(QString* error);
  bool startBleDevices(QString* error);
  Child* launch(const QString& name, const QString& program, const QStringList& arguments,
                QString* error, const QHash<QString, QString>& environment = {});
  // The remote machine of the live hosts: a display of its own (Xvfb on a free number, with its
  // own cookie file in the runtime folder), a window manager, a coloured root and a terminal.
  bool startRemoteDisplay(QString* error);
  void removeRemoteDisplayFiles();
  std::optional<QJsonObject> readyLine(const Child& child, QString* error) const;
  bool watchOwner(QString* error);
  bool watchSignals(QString* error);
  void onChildEnded(const Child& child);
  QJsonObject state() const;
  static QString logTail(const QString& path);

  DemoStackPaths _paths;
  std::optional<qint64> _owner;
  FileLock _lock;
  QString _runtimeDir;
  QString _started;
  QJsonObject _device;
  QString _account;
  QJsonObject _push;
  QJsonObject _backend;
  QJsonObject _display;
  QJsonObject _ssh;
  QJsonObject _rdp;
  QList<std::shared_ptr<Child>> _children;
  std::unique_ptr<QSocketNotifier> _ownerNotifier;
  std::unique_ptr<QTimer> _ownerTimer;
  std::unique_ptr<QSocketNotifier> _signalNotifier;
  int _ownerFd = -1;
  bool _stopping = false;
};

}  // namespace vn::demo_stack
