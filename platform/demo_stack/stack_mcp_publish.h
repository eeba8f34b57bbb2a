#pragma once

#include <QtCore/QString>

#include "demo_stack_paths.h"

namespace vn::demo_stack {

// The demo's MCP server program: the stand-in beside the stack's programs, published through the
// back end as "VN_MCPSERVER_WINDOWS_X64" (its MD5 digest and a ".sig" under the demo's update
// key), and the app's "http_server.json" naming the demo account's API token with the remote
// check, written only when the app has none. A build without the stand-in publishes nothing.
bool publishMcpServer(const DemoStackPaths& paths, const QString& backendControl, QString* error);

}  // namespace vn::demo_stack
