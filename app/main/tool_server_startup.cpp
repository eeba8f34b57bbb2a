/*
 * Hands the one shared ServerManager to the MCP settings and fills the app's start and stop hooks.
 * Both hooks run a small coroutine detached, so the caller goes on at once while the servers start
 * or stop.
 */
#include "tool_server_startup.h"

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "app_helper.h"
#include "mcp_server_manager.h"
#include "server_manager.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

namespace {

QCoro::Task<> initAll() {
  QCoro::Task<int> starting = ServerManager::share()->initServers();
  // The int the start returns is dropped, so no caller here learns of it.
  co_await std::move(starting);
}

QCoro::Task<> uninitAll() {
  QCoro::Task<int> stopping = ServerManager::share()->uninitServers();
  co_await std::move(stopping);
}

}  // namespace

void installToolServerServices() {
  McpServerManager::install(ServerManager::share());
  AppHelper::hooks().initServers = [] {
    AppHelper::startDetached(initAll(), u"[tool_server_startup] [initServers] "_s);
  };
  AppHelper::hooks().uninitServers = stopLocalServers;
}

void stopLocalServers() { AppHelper::startDetached(uninitAll(), u"[tool_server_startup] [uninitServers] "_s); }

}  // namespace vn::app
