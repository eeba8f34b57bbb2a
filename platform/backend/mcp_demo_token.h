#pragma once

#include <QtCore/QString>

namespace vn::backend {

// Stands in for an API token the demo account issued for the tool server on the web console: the
// back-end stand-in accepts it, and the demo stack writes it into the app's "http_server.json".
inline const QString kDemoMcpToken = QStringLiteral("vn-demo-mcp-token");

// Stands in for the API token the companion agent's installation leaves for the agent tool server:
// the demo stack writes it into the app's "nabbit_toolsvr.json", where the app compares it locally.
inline const QString kDemoNabbitToken = QStringLiteral("vn-demo-nabbit-token");

}  // namespace vn::backend
