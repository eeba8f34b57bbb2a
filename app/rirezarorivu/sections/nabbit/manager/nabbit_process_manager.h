#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "nabbit_info.h"
#include "time_source.h"

// Runs the companion agent as a child process of the app: free loopback ports and a fresh token
// for every start, its exit reported, its end on request. One per app.
class NabbitProcessManager final : public QObject {
  Q_OBJECT

 public:
  // The arguments of a start, kept for the link's automatic restart.
  struct StartParams {
    QString clientApi;
    QString clientId;
    QString lang = QStringLiteral("zh-CN");
    QString llmgwBaseUrl;
    QString theme = QStringLiteral("light");
    QString userAgent;
    QString userId;
  };

  NabbitProcessManager();
  ~NabbitProcessManager() override;
  Q_DISABLE_COPY_MOVE(NabbitProcessManager)

  static NabbitProcessManager& share();

  // The running agent's info, or a new agent started with these texts. Throws NabbitException
  // ("Failed to start Nabbit: …") when it cannot be started.
  QCoro::Task<NabbitInfo> startNabbit(QString clientApi, QString clientId, QString lang, QString llmgwBaseUrl,
                                      QString theme, QString userAgent, QString userId);
  // Ends the running agent at once; nothing without one.
  QCoro::Task<> stopNabbit();
  void dispose();

  std::optional<NabbitInfo> currentInfo() const { return _info; }
  bool isRunning() const { return _process != nullptr; }
  const StartParams& lastParams() const { return _params; }
  // Set by the link just before it stops the agent to restart it.
  void setRestartPending(bool pending) { _restartPending = pending; }
  bool restartPending() const { return _restartPending; }

  // The program folder this manager starts the agent from (the installed one, or the test's).
  QString programFolder() const;
  static QString getNabbitTopDirPath();
  static QString getExePath(const QString& folder);
  static QString getVersionFilePath(const QString& folder);

  // The first port from `base` on (of `span` candidates) that 127.0.0.1 can bind and that is not
  // excluded. Throws NabbitException("Cannot find available port").
  static int _findAvailablePort(int base, const QSet<int>& exclude = {}, int span = 10001);
  // How many candidates each port search tries (10001; tests make it small).
  void setPortSearchSpan(int span) { _portSpan = span; }
  // Where the HTTP, WebSocket and gateway port searches begin (19769, 19779, 19789; tests give
  // ports of their own, so an agent elsewhere on the machine changes nothing for them).
  void setPortBases(int http, int ws, int gateway) {
    _httpBase = http;
    _wsBase = ws;
    _gatewayBase = gateway;
  }
  QList<int> portBases() const { return {_httpBase, _wsBase, _gatewayBase}; }
  // How often an agent that ended by itself is started again before the manager gives up.
  static constexpr int kMaxUnaskedRestarts = 3;
  bool hasPendingRestart() const { return _restartTimer && _restartTimer->isActive(); }
  // The program folder, when not the installed one (tests).
  void setProgramFolderForTest(const QString& folder) { _programFolderForTest = folder; }
  // Whether the link's process is the one of `pid` (tests).
  qint64 processId() const { return _process ? _process->processId() : 0; }

 Q_SIGNALS:
  void stateChanged(NabbitProcessState state);
  // The exit code of each ended agent (-1 when it was killed or crashed).
  void exited(int exitCode);
  // The agent ended without being asked to: `restarting` when it is started again after a pause,
  // false when it ended too often and stays stopped.
  void endedUnasked(int exitCode, bool restarting);

 private:
  void publish(NabbitProcessState state);
  void onProcessEnded(QProcess* process, int exitCode);
  void restartUnasked(int exitCode);
  void startWithLastParams();
  void cancelRestart();

  QPointer<QProcess> _process;
  std::optional<NabbitInfo> _info;
  bool _restartPending = false;
  StartParams _params;
  int _portSpan = 10001;
  int _httpBase = 19769;
  int _wsBase = 19779;
  int _gatewayBase = 19789;
  QString _programFolderForTest;
  // Restarts after ends nobody asked for since the last start from outside, and the pending one.
  int _unaskedRestarts = 0;
  bool _selfRestart = false;
  std::unique_ptr<vn::toolkit::Timer> _restartTimer;
};
