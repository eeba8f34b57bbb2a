#include "server_info.h"

using namespace Qt::Literals::StringLiterals;

namespace McpTransport {

McpTransportType fromString(const QString& text) {
  const QString lower = text.toLower();
  if (lower == u"stdio"_s) return McpTransportType::stdio;
  if (lower == u"streamable_http"_s) return McpTransportType::streamable_http;
  return McpTransportType::unknown;
}

QString name(McpTransportType type) {
  switch (type) {
    case McpTransportType::stdio:
      return u"stdio"_s;
    case McpTransportType::streamable_http:
      return u"streamable_http"_s;
    case McpTransportType::unknown:
      break;
  }
  return u"unknown"_s;
}

}  // namespace McpTransport

QJsonObject ServerInfo::toJson() const {
  return QJsonObject{{u"enable"_s, enable},
                     {u"mcpTransportType"_s, McpTransport::name(transport)},
                     {u"mcpServerPort"_s, mcpServerPort},
                     {u"httpServerPort"_s, httpServerPort}};
}
