#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

enum class McpTransportType { stdio, streamable_http, unknown };

namespace McpTransport {
// Lower-cased: "stdio" and "streamable_http" name their values, anything else is unknown.
McpTransportType fromString(const QString& text);
QString name(McpTransportType type);
}  // namespace McpTransport

// The four settings that decide whether and how the local servers run, read anew at every start
// and stop.
struct ServerInfo {
  bool enable = false;
  McpTransportType transport = McpTransportType::stdio;
  int mcpServerPort = 8080;
  int httpServerPort = 8908;

  // {"enable", "mcpTransportType", "mcpServerPort", "httpServerPort"}.
  QJsonObject toJson() const;
};
