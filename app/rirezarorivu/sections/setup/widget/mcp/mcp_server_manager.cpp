#include "mcp_server_manager.h"

#include <QtCore/QDir>

#include "pexa_path_define.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kNotAvailable = 111;

// Before start-up installs the server manager (and in programs that have none).
class NotInstalledServerManager final : public McpServerManager {
 public:
  QCoro::Task<int> initServers() override { co_return notAvailable(); }
  QCoro::Task<int> uninitServers() override { co_return notAvailable(); }
  QCoro::Task<int> stopMcpServer(bool) override { co_return notAvailable(); }
  QCoro::Task<int> startMcpServer(bool, int) override { co_return notAvailable(); }
  QString getMcpFullPath() override {
    return QDir(PPathDefine::getUserAppSupport()).filePath(u"mcp/tarvel-mcp-server.exe"_s);
  }

 private:
  static int notAvailable() {
    VnLogger::error(u"[mcp_setup_widget] server manager not installed"_s);
    return kNotAvailable;
  }
};

std::shared_ptr<McpServerManager>& slot() {
  static std::shared_ptr<McpServerManager> manager = std::make_shared<NotInstalledServerManager>();
  return manager;
}

}  // namespace

McpServerManager& McpServerManager::current() { return *slot(); }

void McpServerManager::install(std::shared_ptr<McpServerManager> manager) {
  slot() = manager ? std::move(manager) : std::make_shared<NotInstalledServerManager>();
}
