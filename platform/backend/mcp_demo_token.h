#pragma once

#include <QtCore/QString>

namespace vn::backend {

// Stands in for an API token the demo account issued for the tool server on the web console: the
// back-end stand-in accepts it, and the demo stack writes it into the app's "http_server.json".
inline const QString kDemoMcpToken = QStringLiteral("vn-demo-mcp-token");

}  // namespace vn::backend
