#pragma once

#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "mcp_server_helper.h"
#include "mcp_server_manager.h"
#include "server_info.h"

// Owns the two local servers through which local tools drive the app: the loopback tool server
// and, with the transport "streamable_http", the MCP server program. Result codes: 0 done, 5001
// a port was taken and another one stored, 5002 no free port or a start failed, 5003 a stop
// failed, 5004 an unknown transport. Lives on the main window's thread.
class ServerManager final : public McpServerManager, public std::enable_shared_from_this<ServerManager> {
 public:
  static inline const QString kMcpExecutable = QStringLiteral("tarvel-mcp-server.exe");

  // What tests replace: the program folder, the installer's services, the stop's grace time and
  // the process table the sweep reads.
  struct Options {
    std::function<QString()> programFolder;
    McpServerHelper::Services installer = McpServerHelper::defaultServices();
    std::chrono::milliseconds terminateGrace{3000};
    QString procRoot = QStringLiteral("/proc");
  };

  ServerManager();
  explicit ServerManager(Options options);
  ~ServerManager() override;

  static std::shared_ptr<ServerManager> share();

  QCoro::Task<int> initServers() override;
  QCoro::Task<int> uninitServers() override;
  QCoro::Task<ServerInfo> loadServerInfo();
  QCoro::Task<int> startHttpServer(int port);
  QCoro::Task<int> stopHttpServer();
  static std::optional<int> findAvailablePortInRange(int first, int last);
  static bool isPortAvailable(int port);

  QCoro::Task<int> startMcpServer(bool stdio, int port) override;
  QCoro::Task<int> stopMcpServer(bool stdio) override;
  QString getMcpFullPath() override;
  std::optional<McpEndpoint> mcpEndpoint() override;
  // Ends the program this manager started, with its children, when it still runs; no other
  // process of that name, which may be another app's or an assistant's.
  void _killMcpByName();

  std::optional<int> mcpPort() const { return _mcpPort; }
  bool hasMcpProcess() const { return _mcpProcess != nullptr; }
  // The running program's pid; 0 when none runs.
  qint64 mcpProcessId() const { return _mcpProcess ? _mcpProcess->processId() : 0; }
  // The file the running program's bearer secret is handed over in (owner-only, in the program
  // folder); it exists only while a program started by this manager may run.
  QString mcpSecretPath();

 private:
  // The program this manager started: its pid and its start time in clock ticks since boot,
  // which tells it from a later process that got the same pid.
  struct StartedProgram {
    qint64 pid = 0;
    quint64 startTicks = 0;
  };

  void registerExitHandler();
  bool writeSecret(const QString& path, const QByteArray& secret);
  void forgetSecret();

  Options _options;
  QPointer<QProcess> _mcpProcess;
  std::optional<int> _mcpPort;
  std::optional<StartedProgram> _started;
  QByteArray _mcpSecret;
  QString _mcpSecretFile;
};
