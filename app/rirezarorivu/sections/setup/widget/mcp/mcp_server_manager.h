#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// What the MCP page needs of the local tool server's server manager. Result codes: 0 success,
// 111 the task could not run, 5001 port reassigned, 5002 start failed, 5003 stop failed, 5004
// unknown transport. Start-up installs the tool server's ServerManager; until then every call
// answers 111.
class McpServerManager {
 public:
  virtual ~McpServerManager() = default;

  // Starts the tool server and, for "streamable_http", the MCP server, storing changed ports.
  virtual QCoro::Task<int> initServers() = 0;
  virtual QCoro::Task<int> uninitServers() = 0;
  // Stops the previous transport's server; `skip` when the new transport is not stdio.
  virtual QCoro::Task<int> stopMcpServer(bool skip) = 0;
  virtual QCoro::Task<int> startMcpServer(bool stdio, int port) = 0;
  // Full path of the MCP server program.
  virtual QString getMcpFullPath() = 0;

  // Where an assistant reaches the running streamable-HTTP program, and the bearer secret it must
  // send ("Authorization: Bearer <secret>"); none while no such program runs.
  struct McpEndpoint {
    QString address;
    QByteArray secret;
  };
  virtual std::optional<McpEndpoint> mcpEndpoint() { return std::nullopt; }

  static McpServerManager& current();
  // None puts the not-installed answer back.
  static void install(std::shared_ptr<McpServerManager> manager);
};
