#include "mcp_server_manager.h"

#include <QtCore/QDir>

#include "pending.h"
#include "pexa_path_define.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kNotAvailable = 111;

class PendingServerManager final : public McpServerManager {
 public:
  QCoro::Task<int> initServers() override { co_return notAvailable(); }
  QCoro::Task<int> uninitServers() override { co_return notAvailable(); }
  QCoro::Task<int> stopMcpServer(bool) override { co_return notAvailable(); }
  QCoro::Task<int> startMcpServer(bool, int) override { co_return notAvailable(); }
  QString getMcpFullPath() override {
    return QDir(PPathDefine::getUserAppSupport()).filePath(u"mcp/tarvel-mcp-server"_s);
  }

 private:
  static int notAvailable() {
    vn::Pending::reached(u"McpSetupWidget.ServerManager"_s);
    VnLogger::warning(u"[mcp_setup_widget] server manager not available"_s);
    return kNotAvailable;
  }
};

std::shared_ptr<McpServerManager>& slot() {
  static std::shared_ptr<McpServerManager> manager = std::make_shared<PendingServerManager>();
  return manager;
}

}  // namespace

McpServerManager& McpServerManager::current() { return *slot(); }

void McpServerManager::install(std::shared_ptr<McpServerManager> manager) {
  slot() = manager ? std::move(manager) : std::make_shared<PendingServerManager>();
}
