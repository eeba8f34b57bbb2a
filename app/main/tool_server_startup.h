#pragma once

namespace vn::app {

// The local servers' owner: the MCP settings page gets the real server manager, and the root page
// starts the servers (not awaited) and stops them when it goes.
void installToolServerServices();
// Stops the tool server and the MCP program without waiting (the version-closure notice).
void stopLocalServers();

}  // namespace vn::app
