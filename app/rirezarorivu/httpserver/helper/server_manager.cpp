#include "server_manager.h"

#include <QtCore/QCborValue>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>



#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>

#include "app_controllers.h"
#include "app_main_windows_listener_manager.h"
#include "http_service.h"
#include "mcp_auth_interceptor.h"
#include "pexa_path_define.h"
#include "vn_config.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kExitMessage = u"app_window_exit"_s;
const QString kExitTarget = u"mcpServerManager"_s;
constexpr int kHttpFirst = 8908;
constexpr int kHttpLast = 9008;
constexpr int kMcpFirst = 8080;
constexpr int kMcpLast = 8180;
constexpr int kStdioMcpPort = 8080;

QString defaultProgramFolder() { return QDir(PPathDefine::getUserAppSupport()).filePath(u"mcp"_s); }

}  // namespace

ServerManager::ServerManager() : ServerManager(Options()) {}

ServerManager::ServerManager(Options options) : _options(std::move(options)) {
  if (!_options.programFolder) _options.programFolder = defaultProgramFolder;
}

ServerManager::~ServerManager() {
  if (_mcpProcess) {
    _mcpProcess->kill();
    _mcpProcess->waitForFinished(1000);
    delete _mcpProcess.data();
  }
  forgetSecret();
}

std::shared_ptr<ServerManager> ServerManager::share() {
  static const std::shared_ptr<ServerManager> manager = std::make_shared<ServerManager>();
  return manager;
}

QCoro::Task<ServerInfo> ServerManager::loadServerInfo() {
  VNConfig& config = VNConfig::share();
  ServerInfo info;
  QCoro::Task<bool> enabled = config.getMcpEnabled();
  info.enable = co_await std::move(enabled);
  QCoro::Task<QString> transport = config.getMcpTransport();
  info.transport = McpTransport::fromString(co_await std::move(transport));
  QCoro::Task<int> mcpPort = config.getMcpPort();
  info.mcpServerPort = co_await std::move(mcpPort);
  QCoro::Task<int> httpPort = config.getHttpPort();
  info.httpServerPort = co_await std::move(httpPort);
  co_return info;
}

bool ServerManager::isPortAvailable(int port) {
  if (port <= 0 || port > 65535) return false;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // As the server binds: a port left in TIME_WAIT by its own earlier run is free.
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<quint16>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 1) == 0;
  ::close(fd);
  return free;
}

std::optional<int> ServerManager::findAvailablePortInRange(int first, int last) {
  for (int port = first; port <= last; ++port) {
    if (isPortAvailable(port)) return port;
  }
  return std::nullopt;
}

QCoro::Task<int> ServerManager::startHttpServer(int port) {
  HttpService& service = HttpService::share();
  service.registerControllers(appControllers());
  try {
    QCoro::Task<> starting = service.start(std::make_shared<McpAuthInterceptor>(), port);
    co_await std::move(starting);
  } catch (const std::exception& error) {
    VnLogger::error(u"ServerManager: startHttpServer failed: "_s + QString::fromUtf8(error.what()));
    co_return 5002;
  }
  co_return 0;
}

QCoro::Task<int> ServerManager::stopHttpServer() {
  try {
    QCoro::Task<> stopping = HttpService::share().stop();
    co_await std::move(stopping);
  } catch (const std::exception& error) {
    VnLogger::error(u"ServerManager: stopHttpServer failed: "_s + QString::fromUtf8(error.what()));
    co_return 5003;
  }
  co_return 0;
}

void ServerManager::registerExitHandler() {
  std::weak_ptr<ServerManager> weak = weak_from_this();
  AppMainWindowsListenerManager::share().addMethodListener(
      kExitMessage,
      [weak](QCborMap) -> QCoro::Task<QCborValue> {
        if (const std::shared_ptr<ServerManager> self = weak.lock()) {
          QCoro::Task<int> stopping = self->uninitServers();
          co_await std::move(stopping);
        }
        co_return QCborValue(QCborValue::Null);
      },
      kExitTarget);
}

QCoro::Task<int> ServerManager::initServers() {
  QCoro::Task<ServerInfo> loading = loadServerInfo();
  const ServerInfo info = co_await std::move(loading);
  int result = 0;
  if (info.enable) {
    QCoro::Task<int> stopping = stopHttpServer();
    co_await std::move(stopping);
    // Another program (another app of this machine's users, say) may take the port found free
    // before the server binds it; the next free one of the range serves as well. A start that
    // failed on a port still free failed for another reason, which a next port would not mend.
    std::optional<int> httpPort = findAvailablePortInRange(kHttpFirst, kHttpLast);
    int started = 5002;
    while (httpPort) {
      QCoro::Task<int> starting = startHttpServer(*httpPort);
      started = co_await std::move(starting);
      if (started == 0 || isPortAvailable(*httpPort)) break;
      httpPort = findAvailablePortInRange(*httpPort + 1, kHttpLast);
    }
    if (!httpPort) co_return 5002;
    if (started != 0) co_return started;
    if (*httpPort != info.httpServerPort) {
      QCoro::Task<> storing = VNConfig::share().setHttpPort(*httpPort);
      co_await std::move(storing);
      result = 5001;
    }

    int mcpPort = kStdioMcpPort;
    if (info.transport == McpTransportType::unknown) co_return 5004;
    if (info.transport == McpTransportType::streamable_http) {
      const std::optional<int> found = findAvailablePortInRange(kMcpFirst, kMcpLast);
      if (!found) co_return 5002;
      mcpPort = *found;
      if (mcpPort != info.mcpServerPort) {
        QCoro::Task<> storing = VNConfig::share().setMcpPort(mcpPort);
        co_await std::move(storing);
        result = 5001;
      }
    }
    QCoro::Task<int> launching = startMcpServer(info.transport == McpTransportType::stdio, mcpPort);
    const int launched = co_await std::move(launching);
    if (launched != 0) co_return launched;
  }
  registerExitHandler();
  VnLogger::info(u"ServerManager: initServers result: "_s + QString::number(result));
  co_return result;
}

QCoro::Task<int> ServerManager::uninitServers() {
  AppMainWindowsListenerManager::share().removeMethodListener(kExitMessage, kExitTarget);
  QCoro::Task<ServerInfo> loading = loadServerInfo();
  const ServerInfo info = co_await std::move(loading);
  QCoro::Task<int> stoppingHttp = stopHttpServer();
  co_await std::move(stoppingHttp);
  QCoro::Task<int> stoppingMcp = stopMcpServer(info.transport == McpTransportType::stdio);
  co_await std::move(stoppingMcp);
  VnLogger::info(u"ServerManager: uninitServers"_s);
  co_return 0;
}
