#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "app_main_windows_listener_manager.h"
#include "await_task.h"
#include "box_store.h"
#include "hive_key_store_impl.h"
#include "http_service.h"
#include "pexa_path_define.h"
#include "qstring_print.h"
#include "raw_http_client.h"
#include "recording_logger.h"
#include "server_manager.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "temp_dir_test.h"
#include "vn_config.h"
#include "vn_logger.h"
#include "vn_path_provider.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// A listening socket on 127.0.0.1 that holds its port for the test.
class PortHolder {
 public:
  explicit PortHolder(int port) {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Like the server: a port in TIME_WAIT from an earlier case can still be held.
    const int on = 1;
    ::setsockopt(_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<quint16>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    held = ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(_fd, 1) == 0;
  }
  ~PortHolder() { ::close(_fd); }
  PortHolder(const PortHolder&) = delete;
  PortHolder& operator=(const PortHolder&) = delete;
  bool held = false;

 private:
  int _fd = -1;
};

// A local account of its own for the test's run, made only when the test runs as root; removed again.
class OtherLocalUser {
 public:
  OtherLocalUser() {
    if (::geteuid() != 0) return;
    name = u"vnmcp"_s + QString::number(::getpid());
    made = QProcess::execute(u"useradd"_s, {u"--system"_s, u"--no-create-home"_s, u"--shell"_s,
                                            u"/usr/sbin/nologin"_s, name}) == 0;
  }
  ~OtherLocalUser() {
    if (made) QProcess::execute(u"userdel"_s, {name});
  }
  OtherLocalUser(const OtherLocalUser&) = delete;
  OtherLocalUser& operator=(const OtherLocalUser&) = delete;

  // Runs `program` as this account; its exit code and standard output.
  std::pair<int, QByteArray> run(const QString& program, const QStringList& arguments) const {
    QProcess process;
    process.start(u"runuser"_s, QStringList{u"-u"_s, name, u"--"_s, program} + arguments);
    if (!process.waitForFinished(30000)) return {-1, {}};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput()};
  }

  QString name;
  bool made = false;
};

QString md5Of(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

}  // namespace

class ServerManagerTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    VnLogger::setImpl(&log);
    const QString dir = dirPath();
    StoreFolderProvider::set([dir] { return dir; });
    PathRoots roots;
    roots.appDataRoaming = filePath(u"roaming"_s);
    VnPathProvider::init(roots);
    awaitTask(VNConfig::share().init());
    AppMainWindowsListenerManager::share().clear();
    options.programFolder = [dir]() -> QString { return dir + u"/mcp"_s; };
    options.terminateGrace = std::chrono::milliseconds(300);
    options.installer.checkUpgrade = [this](QString local) -> QCoro::Task<std::optional<VNPublish>> {
      askedVersions << local;
      std::optional<VNPublish> answer = publication;
      co_return answer;
    };
    options.installer.download = [this](QString url, QString path, QString md5) -> QCoro::Task<> {
      downloads << url;
      const QByteArray content = url.endsWith(u".sig"_s) ? QByteArray("signature") : programText;
      if (!md5.isEmpty() && md5.compare(md5Of(content), Qt::CaseInsensitive) != 0) {
        throw std::runtime_error("MD5 mismatch");
      }
      QFile file(path);
      file.open(QIODevice::WriteOnly);
      file.write(content);
      co_return;
    };
    options.installer.checkSign = [this](QString) -> QCoro::Task<bool> {
      const bool good = signatureGood;
      co_return good;
    };
    manager = std::make_shared<ServerManager>(options);
  }
  void TearDown() override {
    awaitTask(manager->uninitServers());
    manager.reset();
    AppMainWindowsListenerManager::share().clear();
    awaitTask(VNConfig::share().close());
    awaitTask(BoxStore::share().closeAll());
    HiveKeyStoreImpl::share().forget();
    StoreIoQueue::share().waitForIdle();
    BoxStore::share().setBaseFolder({});
    StoreFolderProvider::set({});
    VnPathProvider::reset();
    VnLogger::setImpl(nullptr);
  }

  void configure(bool enabled, const QString& transport) {
    awaitTask(VNConfig::share().setMcpEnabled(enabled));
    awaitTask(VNConfig::share().setMcpTransport(transport));
  }
  // A program that records its arguments and runs until signalled (or ignores SIGTERM).
  void installProgram(bool ignoreTerm = false) {
    QDir().mkpath(filePath(u"mcp"_s));
    const QString path = filePath(u"mcp/"_s + ServerManager::kMcpExecutable);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    if (ignoreTerm) {
      // The same process goes on under a command line of its own, so that it ignores the
      // manager's SIGTERM for certain.
      file.write("exec /bin/sh -c 'trap \"\" TERM; echo \"$2\" > \"$1/args.txt\"; while :; do sleep 0.05; done' "
                 "term-ignoring-copy \"$(dirname \"$0\")\" \"$*\"\n");
    }
    file.write("echo \"$@\" > \"$(dirname \"$0\")/args.txt\"\nwhile :; do sleep 0.05; done\n");
    file.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  // The MCP stand-in installed as the program and started by initServers on streamable HTTP, with
  // the tool server checking "t1" locally; the MCP port.
  quint16 startStandinProgram() {
    const QString config = PPathDefine::getUserAppSupport() + u"/http_server.json"_s;
    QFile file(config);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"api_token":"t1","is_local_auth":true})");
    file.close();
    QDir().mkpath(filePath(u"mcp"_s));
    const QString program = filePath(u"mcp/"_s + ServerManager::kMcpExecutable);
    EXPECT_TRUE(QFile::copy(QString::fromUtf8(VN_MCP_STANDIN_PATH), program));
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("VN_MCP_TOOL_CONFIG", config.toUtf8());
    qputenv("VN_MCP_CALL_LOG", filePath(u"mcp-calls.jsonl"_s).toUtf8());
    HttpService::share()._resetConfigForTest();
    configure(true, u"streamable_http"_s);
    const int result = awaitTask(manager->initServers());
    qunsetenv("VN_MCP_TOOL_CONFIG");
    qunsetenv("VN_MCP_CALL_LOG");
    EXPECT_TRUE(result == 0 || result == 5001) << result;
    if (!manager->mcpPort()) return 0;
    const quint16 port = static_cast<quint16>(*manager->mcpPort());
    // The program may still be opening its port.
    vn::test::waitUntil([port] { return !ServerManager::isPortAvailable(port); });
    return port;
  }
  // The bearer secret as a user copies it from the file the app handed the program.
  QByteArray secretFromFile() {
    QFile file(manager->mcpSecretPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // One exchange with a server on this machine, run off this thread so its event loop (the tool
  // server's main side) keeps turning.
  static vn::test::RawReply exchange(quint16 port, const QByteArray& bytes) {
    auto future = std::async(std::launch::async, [port, bytes] { return vn::test::rawExchange(port, bytes); });
    vn::test::waitUntil([&future] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                        30000);
    return vn::test::parseReply(future.get());
  }
  static vn::test::RawReply mcpRequest(quint16 port, const QByteArray& method, const QByteArray& authorization,
                                       const QJsonObject& message = {}) {
    QMap<QByteArray, QByteArray> headers{{"Content-Type", "application/json"},
                                         {"Accept", "application/json, text/event-stream"}};
    if (!authorization.isEmpty()) headers.insert("Authorization", authorization);
    const QByteArray body = message.isEmpty() ? QByteArray() : QJsonDocument(message).toJson(QJsonDocument::Compact);
    return exchange(port, vn::test::rawRequest(port, method, "/mcp", headers, body));
  }
  static int firstFree(int from) {
    for (int port = from; port <= 9008; ++port) {
      if (ServerManager::isPortAvailable(port)) return port;
    }
    return -1;
  }
  bool exitHandlerRegistered() const {
    return AppMainWindowsListenerManager::share().methodNames().contains(u"app_window_exit"_s);
  }

  vn::test::RecordingLogger log;
  ServerManager::Options options;
  std::shared_ptr<ServerManager> manager;
  std::optional<VNPublish> publication;
  QByteArray programText = "#!/bin/sh\nexit 0\n";
  bool signatureGood = true;
  QStringList askedVersions;
  QStringList downloads;
};

TEST_F(ServerManagerTest, ATakenPortMovesTheServerAndIsStored) {
  configure(true, u"stdio"_s);
  installProgram();
  const int first = firstFree(8908);
  ASSERT_GT(first, 0);
  PortHolder holder(first);
  ASSERT_TRUE(holder.held);
  const int expected = firstFree(first + 1);
  EXPECT_EQ(awaitTask(manager->initServers()), 5001);
  EXPECT_EQ(HttpService::share().port(), std::optional<quint16>(static_cast<quint16>(expected)));
  EXPECT_EQ(awaitTask(VNConfig::share().getHttpPort()), expected);
  EXPECT_TRUE(log.contains(u"ServerManager: initServers result: 5001"_s));
  EXPECT_TRUE(exitHandlerRegistered());
  // stdio starts no program.
  EXPECT_FALSE(manager->hasMcpProcess());

  // The main window's exit message stops both and frees the port.
  awaitTask(AppMainWindowsListenerManager::share().dispatchMessage(u"app_window_exit"_s, {}, u"mcpServerManager"_s));
  EXPECT_TRUE(log.contains(u"ServerManager: uninitServers"_s));
  EXPECT_FALSE(HttpService::share().isRunning());
  EXPECT_TRUE(ServerManager::isPortAvailable(expected));
  EXPECT_FALSE(exitHandlerRegistered());
}

TEST_F(ServerManagerTest, NoFreePortInTheRangeFailsWithoutAHandler) {
  configure(true, u"stdio"_s);
  std::vector<std::unique_ptr<PortHolder>> holders;
  for (int port = 8908; port <= 9008; ++port) holders.push_back(std::make_unique<PortHolder>(port));
  EXPECT_EQ(awaitTask(manager->initServers()), 5002);
  EXPECT_FALSE(HttpService::share().isRunning());
  EXPECT_FALSE(exitHandlerRegistered());
}

TEST_F(ServerManagerTest, TransportDecidesTheMcpSide) {
  installProgram();
  const int free = firstFree(8908);
  awaitTask(VNConfig::share().setHttpPort(free));
  configure(true, u"bogus"_s);
  EXPECT_EQ(awaitTask(manager->initServers()), 5004);
  EXPECT_TRUE(HttpService::share().isRunning()) << "the tool server stays up";
  configure(true, u"STDIO"_s);
  EXPECT_EQ(awaitTask(manager->initServers()), 0);
  EXPECT_TRUE(HttpService::share().isRunning());
  EXPECT_FALSE(manager->hasMcpProcess());
}

TEST_F(ServerManagerTest, SwitchedOffStartsNothingButListensForTheExit) {
  configure(false, u"streamable_http"_s);
  EXPECT_EQ(awaitTask(manager->initServers()), 0);
  EXPECT_FALSE(HttpService::share().isRunning());
  EXPECT_FALSE(manager->hasMcpProcess());
  EXPECT_TRUE(exitHandlerRegistered());
}

// The program inherits none of the app's descriptors, though the app holds some that nobody marked
// close-on-exec (a socket and shared memory here, as a web engine's would be).
TEST_F(ServerManagerTest, TheProgramInheritsNoneOfTheAppsDescriptors) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const int memory = ::memfd_create("vn-app-memory", 0);
  ASSERT_GE(memory, 0);
  installProgram();
  ASSERT_EQ(awaitTask(manager->startMcpServer(false, firstFree(8100))), 0);
  const QString folder = u"/proc/"_s + QString::number(manager->mcpProcessId()) + u"/fd"_s;
  ASSERT_TRUE(vn::test::waitUntil([this] { return QFileInfo(filePath(u"mcp/args.txt"_s)).size() > 0; }));
  QStringList leaked;
  for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
    const QString target = entry.symLinkTarget();
    if (target.contains(u"vn-app-memory"_s) || target.startsWith(u"socket:"_s)) leaked << entry.fileName() + u" "_s + target;
  }
  EXPECT_TRUE(leaked.isEmpty()) << leaked.join(u", "_s).toStdString();
  EXPECT_EQ(awaitTask(manager->stopMcpServer(false)), 0);
  for (const int fd : {pair[0], pair[1], memory}) ::close(fd);
}

TEST_F(ServerManagerTest, StreamableHttpRunsTheProgramOnItsPort) {
  installProgram();
  const int port = firstFree(8100);
  ASSERT_EQ(awaitTask(manager->startMcpServer(false, port)), 0);
  ASSERT_TRUE(manager->hasMcpProcess());
  const QString args = filePath(u"mcp/args.txt"_s);
  ASSERT_TRUE(vn::test::waitUntil([&args] { return QFileInfo(args).size() > 0; }));
  QFile file(args);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The secret goes over in a file, never on the command line that every user can read.
  const QString secretPath = manager->mcpSecretPath();
  EXPECT_EQ(file.readAll().trimmed(), "-transport=streamable_http -host=127.0.0.1 -port=" + QByteArray::number(port) +
                                          " -auth-token-file=" + secretPath.toUtf8());
  struct stat secretInfo {};
  ASSERT_EQ(::stat(QFile::encodeName(secretPath).constData(), &secretInfo), 0);
  EXPECT_EQ(secretInfo.st_mode & 0777, 0600u);
  struct stat folderInfo {};
  ASSERT_EQ(::stat(QFile::encodeName(filePath(u"mcp"_s)).constData(), &folderInfo), 0);
  EXPECT_EQ(folderInfo.st_mode & 0777, 0700u);
  const QByteArray first = secretFromFile();
  EXPECT_GE(first.size(), 43) << "at least 256 random bits";
  ASSERT_TRUE(manager->mcpEndpoint().has_value());
  EXPECT_EQ(manager->mcpEndpoint()->secret, first);
  EXPECT_EQ(manager->mcpEndpoint()->address, u"http://127.0.0.1:"_s + QString::number(port) + u"/mcp"_s);

  // Each start makes a secret of its own; the stop takes it away.
  ASSERT_EQ(awaitTask(manager->startMcpServer(false, port)), 0);
  const QByteArray second = secretFromFile();
  EXPECT_FALSE(second.isEmpty());
  EXPECT_NE(second, first);
  EXPECT_EQ(awaitTask(manager->stopMcpServer(false)), 0);
  EXPECT_FALSE(manager->hasMcpProcess());
  EXPECT_FALSE(manager->mcpEndpoint().has_value());
  EXPECT_FALSE(QFile::exists(secretPath));
  EXPECT_FALSE(log.contains(u"SIGTERM timeout"_s));
  for (const QString& line : log.lines()) {
    EXPECT_FALSE(line.contains(QString::fromLatin1(first)) || line.contains(QString::fromLatin1(second))) << line.toStdString();
  }
}

TEST_F(ServerManagerTest, AProgramIgnoringTerminateIsKilled) {
  installProgram(true);
  ASSERT_EQ(awaitTask(manager->startMcpServer(false, firstFree(8100))), 0);
  // Give the shell the moment it needs to install its trap.
  ASSERT_TRUE(vn::test::waitUntil([this] { return QFile::exists(filePath(u"mcp/args.txt"_s)); }));
  // Another app's stop, as a demo run beside this one makes, leaves the running copy to its
  // manager.
  ServerManager other(options);
  other._killMcpByName();
  EXPECT_EQ(awaitTask(manager->stopMcpServer(false)), 0);
  EXPECT_TRUE(log.contains(u"ServerManager: SIGTERM timeout, sending SIGKILL"_s));
}

// Copies of the program that this app did not start (another app's, an assistant's, one started by
// hand) are not this app's to end; the stop and the sweep end only the one it started.
TEST_F(ServerManagerTest, TheStopEndsOnlyTheProgramThisAppStarted) {
  installProgram();
  const QString program = filePath(u"mcp/"_s + ServerManager::kMcpExecutable);
  QProcess copy;
  copy.start(program, {u"-transport=streamable_http"_s, u"-port=1"_s});
  ASSERT_TRUE(copy.waitForStarted());
  QProcess stdioCopy;
  stdioCopy.start(program, {u"-transport=stdio"_s});
  ASSERT_TRUE(stdioCopy.waitForStarted());

  ASSERT_EQ(awaitTask(manager->startMcpServer(false, firstFree(8100))), 0);
  ASSERT_TRUE(manager->hasMcpProcess());
  EXPECT_EQ(awaitTask(manager->stopMcpServer(false)), 0);
  EXPECT_FALSE(manager->hasMcpProcess());
  // A stop without a program of its own ends nothing either.
  EXPECT_EQ(awaitTask(manager->stopMcpServer(false)), 0);
  manager->_killMcpByName();
  EXPECT_FALSE(copy.waitForFinished(300)) << "a copy this app did not start was ended";
  EXPECT_FALSE(stdioCopy.waitForFinished(10));

  // The sweep itself ends the one it started, by force, with what it started in turn.
  installProgram(true);
  ASSERT_EQ(awaitTask(manager->startMcpServer(false, firstFree(8100))), 0);
  ASSERT_TRUE(vn::test::waitUntil([this] { return QFile::exists(filePath(u"mcp/args.txt"_s)); }));
  manager->_killMcpByName();
  EXPECT_EQ(awaitTask(manager->stopMcpServer(false)), 0);
  EXPECT_FALSE(log.contains(u"SIGTERM timeout"_s)) << "the sweep had ended it before the stop";
  EXPECT_EQ(copy.state(), QProcess::Running);
  EXPECT_EQ(stdioCopy.state(), QProcess::Running);
  copy.kill();
  stdioCopy.kill();
  copy.waitForFinished();
  stdioCopy.waitForFinished();
}

TEST_F(ServerManagerTest, MissingProgramIsInstalledOnlyWhenDigestAndSignaturePass) {
  VNPublish publish;
  publish.versionno = u"1.2.0"_s;
  publish.version = VNAppVersion{u"1.2.3"_s, md5Of(programText), u"https://downloads.test/mcp"_s, {}};
  publication = publish;
  const QString program = filePath(u"mcp/"_s + ServerManager::kMcpExecutable);

  signatureGood = false;
  EXPECT_EQ(awaitTask(manager->startMcpServer(true, 8080)), 5002);
  EXPECT_FALSE(QFile::exists(program));
  EXPECT_TRUE(log.contains(u"[server_manager] MCP server binary not found at "_s));
  EXPECT_EQ(askedVersions.value(0), u"0.0.0"_s);
  EXPECT_TRUE(downloads.contains(u"https://downloads.test/mcp.sig"_s));

  signatureGood = true;
  publication->version->md5 = u"00000000000000000000000000000000"_s;
  EXPECT_EQ(awaitTask(manager->startMcpServer(true, 8080)), 5002);
  EXPECT_FALSE(QFile::exists(program));

  publication->version->md5 = md5Of(programText).toUpper();
  EXPECT_EQ(awaitTask(manager->startMcpServer(true, 8080)), 0) << log.lines().join(u'\n').toStdString();
  ASSERT_TRUE(QFile::exists(program));
  EXPECT_EQ(QFileInfo(program).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
  EXPECT_TRUE(QFileInfo(program).permissions() & QFileDevice::ExeOwner);
  EXPECT_EQ(McpServerHelper::readLocalVersion(filePath(u"mcp"_s)), u"1.2.3"_s);

  // Present and not forced: no second download.
  downloads.clear();
  EXPECT_EQ(awaitTask(manager->startMcpServer(true, 8080)), 0);
  EXPECT_TRUE(downloads.isEmpty());
}

TEST_F(ServerManagerTest, LocalVersionReadsLeniently) {
  const QString folder = filePath(u"v"_s);
  QDir().mkpath(folder);
  EXPECT_EQ(McpServerHelper::readLocalVersion(folder), u"0.0.0"_s);
  const struct {
    QByteArray file;
    QString version;
  } cases[] = {{"[1,2]", u"0.0.0"_s}, {"{\"version\":\"  \"}", u"0.0.0"_s}, {"garbage", u"0.0.0"_s},
               {"{\"version\":\" 2.0.1 \"}", u"2.0.1"_s}};
  for (const auto& c : cases) {
    QFile file(folder + u"/version.json"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.file);
    file.close();
    EXPECT_EQ(McpServerHelper::readLocalVersion(folder), c.version) << c.file.toStdString();
  }
  McpServerHelper::writeLocalVersion(folder, u"3.1"_s);
  EXPECT_EQ(McpServerHelper::readLocalVersion(folder), u"3.1"_s);
  McpServerHelper::removeLocalVersion(folder);
  EXPECT_FALSE(QFile::exists(folder + u"/version.json"_s));
}

TEST(ServerInfo, TransportNamesAndJson) {
  EXPECT_EQ(McpTransport::fromString(u"STDIO"_s), McpTransportType::stdio);
  EXPECT_EQ(McpTransport::fromString(u"Streamable_HTTP"_s), McpTransportType::streamable_http);
  EXPECT_EQ(McpTransport::fromString(u"bogus"_s), McpTransportType::unknown);
  const ServerInfo info{true, McpTransportType::streamable_http, 8081, 8909};
  EXPECT_EQ(info.toJson(), (QJsonObject{{u"enable"_s, true},
                                        {u"mcpTransportType"_s, u"streamable_http"_s},
                                        {u"mcpServerPort"_s, 8081},
                                        {u"httpServerPort"_s, 8909}}));
}

// A local tool's road through the product's own start: initServers picks the port and starts the
// server, which checks the token of "http_server.json" and routes the request.
TEST_F(ServerManagerTest, ALocalClientReachesTheServerThatInitServersStarted) {
  QFile config(PPathDefine::getUserAppSupport() + u"/http_server.json"_s);
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write(R"({"api_token":"t1","is_local_auth":"TRUE"})");
  config.close();
  configure(true, u"stdio"_s);
  installProgram();
  HttpService::share()._resetConfigForTest();
  const int result = awaitTask(manager->initServers());
  ASSERT_TRUE(result == 0 || result == 5001) << result;
  const quint16 port = HttpService::share().port().value_or(0);
  ASSERT_EQ(port, static_cast<quint16>(awaitTask(VNConfig::share().getHttpPort())));

  auto ask = [port](const QByteArray& token) {
    QMap<QByteArray, QByteArray> headers;
    if (!token.isEmpty()) headers.insert("X-Ca-Api-Token", token);
    const QByteArray bytes = vn::test::rawRequest(port, "GET", "/hello", headers);
    auto future = std::async(std::launch::async, [port, bytes] { return vn::test::rawExchange(port, bytes); });
    vn::test::waitUntil([&future] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                        20000);
    return vn::test::parseReply(future.get());
  };
  const vn::test::RawReply hello = ask("t1");
  EXPECT_EQ(hello.status, 200);
  EXPECT_EQ(QJsonDocument::fromJson(hello.body).object().value(u"message"_s).toString(),
            u"Hello from Modular Controller!"_s);
  EXPECT_EQ(ask("t10").status, 401);
  EXPECT_EQ(ask("").status, 401);
  HttpService::share()._resetConfigForTest();
}

// The MCP road: initServers starts the MCP server stand-in as the installed program; an MCP client
// with the app's bearer secret lists its tools and calls the one for GET "/hello" on the tool
// server the app runs, even with another server answering "/hello" on a lower port of the range
// (another user's app); without the secret every request is refused.
TEST_F(ServerManagerTest, McpProgramStartedByTheAppCallsTheToolServer) {
  // The decoy takes the first free port of the tool server's range, so the app's comes after it.
  QTcpServer decoy;
  ASSERT_TRUE(decoy.listen(QHostAddress::LocalHost, static_cast<quint16>(firstFree(8908))));
  QByteArray decoyHeard;
  QObject::connect(&decoy, &QTcpServer::newConnection, &decoy, [&decoy, &decoyHeard] {
    while (QTcpSocket* socket = decoy.nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &decoyHeard] {
        decoyHeard += socket->readAll();
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\ndecoy");
        socket->disconnectFromHost();
      });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
  const quint16 mcpPort = startStandinProgram();
  ASSERT_NE(mcpPort, 0);
  EXPECT_EQ(awaitTask(VNConfig::share().getMcpPort()), mcpPort);
  ASSERT_NE(HttpService::share().port().value_or(0), decoy.serverPort());
  const QByteArray secret = secretFromFile();
  ASSERT_FALSE(secret.isEmpty());
  const QByteArray bearer = "Bearer " + secret;

  // Every MCP request without the secret, or with a wrong one, is refused with a Bearer challenge.
  const QJsonObject initialize{{u"jsonrpc"_s, u"2.0"_s}, {u"id"_s, 1}, {u"method"_s, u"initialize"_s},
                               {u"params"_s, QJsonObject{{u"protocolVersion"_s, u"2025-03-26"_s}}}};
  const QJsonObject listing{{u"jsonrpc"_s, u"2.0"_s}, {u"id"_s, 2}, {u"method"_s, u"tools/list"_s}};
  const QJsonObject calling{{u"jsonrpc"_s, u"2.0"_s}, {u"id"_s, 3}, {u"method"_s, u"tools/call"_s},
                            {u"params"_s, QJsonObject{{u"name"_s, u"list_devices"_s}}}};
  const struct {
    QByteArray method;
    QJsonObject message;
  } requests[] = {{"POST", initialize}, {"POST", listing}, {"POST", calling}, {"GET", {}}, {"DELETE", {}}};
  const QByteArray wrong[] = {"", "Bearer " + secret.left(secret.size() - 1), "Bearer " + secret + "x", "Basic " + secret,
                              secret, "Bearer"};
  for (const auto& r : requests) {
    for (const QByteArray& authorization : wrong) {
      const vn::test::RawReply reply = mcpRequest(mcpPort, r.method, authorization, r.message);
      EXPECT_EQ(reply.status, 401) << r.method.toStdString() << " with \"" << authorization.toStdString() << "\"";
      EXPECT_TRUE(reply.headers.value(u"www-authenticate"_s).startsWith(u"Bearer"_s)) << reply.headers.value(u"www-authenticate"_s).toStdString();
      EXPECT_FALSE(reply.body.contains("tools")) << reply.body.toStdString();
    }
  }

  auto rpc = [mcpPort, bearer](const QJsonObject& message) {
    return QJsonDocument::fromJson(mcpRequest(mcpPort, "POST", bearer, message).body).object();
  };
  const QJsonObject init = rpc(initialize);
  EXPECT_TRUE(init.value(u"result"_s).toObject().contains(u"capabilities"_s));
  const QJsonObject list = rpc(listing);
  EXPECT_EQ(list.value(u"result"_s).toObject().value(u"tools"_s).toArray().first().toObject().value(u"name"_s).toString(),
            u"hello"_s);
  const QJsonObject called = rpc({{u"jsonrpc"_s, u"2.0"_s}, {u"id"_s, 3}, {u"method"_s, u"tools/call"_s},
                                  {u"params"_s, QJsonObject{{u"name"_s, u"hello"_s}}}});
  const QString text =
      called.value(u"result"_s).toObject().value(u"content"_s).toArray().first().toObject().value(u"text"_s).toString();
  EXPECT_TRUE(text.contains(u"Hello from Modular Controller!"_s)) << text.toStdString();
  EXPECT_GE(list.value(u"result"_s).toObject().value(u"tools"_s).toArray().size(), 36);
  // The tool-server token never went to the other server.
  EXPECT_FALSE(decoyHeard.contains("t1")) << decoyHeard.toStdString();

  // The session routes' tools carry their arguments: as the query of a GET, the body of a POST.
  const struct {
    QString tool;
    QJsonObject arguments;
    QString answer;
  } routed[] = {{u"query_sessions"_s, {}, u"query sessions success"_s},
                {u"list_files"_s, {{u"session_id"_s, u"abc"_s}}, u"sessionId invalid"_s},
                {u"connect_plugin"_s, {{u"type"_s, u"cmd"_s}, {u"fastcode"_s, u"x"_s}}, u"\"code\""_s}};
  int id = 10;
  for (const auto& r : routed) {
    const QJsonObject answer = rpc({{u"jsonrpc"_s, u"2.0"_s}, {u"id"_s, ++id}, {u"method"_s, u"tools/call"_s},
                                    {u"params"_s, QJsonObject{{u"name"_s, r.tool}, {u"arguments"_s, r.arguments}}}});
    const QString said =
        answer.value(u"result"_s).toObject().value(u"content"_s).toArray().first().toObject().value(u"text"_s).toString();
    EXPECT_TRUE(said.contains(r.answer)) << r.tool.toStdString() << ": " << said.toStdString();
  }

  // Arguments outside a tool's schema are a tool error naming what is wrong, and never reach the
  // app: a pixel position is no click "success", an unknown feature no call.
  const struct {
    QString tool;
    QJsonObject arguments;
    QString wrong;
  } refused[] = {
      {u"click_mouse"_s,
       {{u"session_id"_s, u"s"_s}, {u"coordinates"_s, QJsonObject{{u"x"_s, 800}, {u"y"_s, 600}}}, {u"button"_s, u"left"_s},
        {u"clicks"_s, 1}},
       u"coordinates.x must be at most 1"_s},
      {u"click_mouse"_s, {{u"session_id"_s, u"s"_s}, {u"coordinates"_s, QJsonObject{{u"x"_s, 0.5}, {u"y"_s, 0.5}}}},
       u"button is required"_s},
      {u"open_desktop"_s, {}, u"remote_id is required"_s},
      {u"open_desktop"_s, {{u"remote_id"_s, 42}}, u"remote_id must be a string"_s},
      {u"connect_plugin"_s, {{u"type"_s, u"nope"_s}, {u"remote_id"_s, u"x"_s}}, u"type must be one of desktop"_s},
      {u"connect_plugin"_s, {{u"type"_s, u"cmd"_s}}, u"one of remote_id or fastcode is required"_s},
      {u"scroll_mouse"_s,
       {{u"session_id"_s, u"s"_s}, {u"coordinates"_s, QJsonObject{{u"x"_s, 0}, {u"y"_s, 1}}}, {u"direction"_s, u"down"_s},
        {u"scroll_count"_s, 101}},
       u"scroll_count must be at most 100"_s},
      {u"port_forward"_s,
       {{u"session_id"_s, u"s"_s},
        {u"channels"_s, QJsonArray{QJsonObject{{u"channel_id"_s, u"a"_s}, {u"address"_s, u"10.0.0.1"_s}, {u"port"_s, 70000}}}}},
       u"channels[0].port must be at most 65535"_s},
      {u"list_devices"_s, {{u"everything"_s, true}}, u"everything is not an argument of this tool"_s},
  };
  for (const auto& r : refused) {
    const QJsonObject answer = rpc({{u"jsonrpc"_s, u"2.0"_s}, {u"id"_s, ++id}, {u"method"_s, u"tools/call"_s},
                                    {u"params"_s, QJsonObject{{u"name"_s, r.tool}, {u"arguments"_s, r.arguments}}}});
    const QJsonObject result = answer.value(u"result"_s).toObject();
    const QString said = result.value(u"content"_s).toArray().first().toObject().value(u"text"_s).toString();
    EXPECT_TRUE(result.value(u"isError"_s).toBool()) << r.tool.toStdString() << ": " << said.toStdString();
    EXPECT_TRUE(said.startsWith(u"Invalid arguments for "_s + r.tool + u": "_s + r.wrong)) << said.toStdString();
  }

  // Stopping ends the program and takes its secret away; its port is free again.
  awaitTask(manager->uninitServers());
  EXPECT_FALSE(manager->hasMcpProcess());
  EXPECT_FALSE(QFile::exists(manager->mcpSecretPath()));
  EXPECT_TRUE(vn::test::waitUntil([mcpPort] { return ServerManager::isPortAvailable(mcpPort); }));
  HttpService::share()._resetConfigForTest();
}

// Another local user reaches the same loopback ports: the MCP endpoint refuses it whatever it
// sends, it cannot read the secret the app handed over, and the tool server refuses it too.
TEST_F(ServerManagerTest, AnotherLocalUserIsRefusedByTheMcpEndpointAndCannotReadItsSecret) {
  const OtherLocalUser other;
  if (::geteuid() != 0) GTEST_SKIP() << "making a second local user needs root";
  ASSERT_TRUE(other.made) << "useradd failed";
  const quint16 mcpPort = startStandinProgram();
  ASSERT_NE(mcpPort, 0);
  const QString toolPort = QString::number(HttpService::share().port().value_or(0));
  const QString mcp = u"http://127.0.0.1:"_s + QString::number(mcpPort) + u"/mcp"_s;
  const QString initialize = uR"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-03-26"}})"_s;
  const QString list = uR"({"jsonrpc":"2.0","id":2,"method":"tools/list"})"_s;
  const QString call = uR"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"list_devices"}})"_s;
  const QStringList postJson{u"-X"_s, u"POST"_s, u"-H"_s, u"Content-Type: application/json"_s,
                             u"-H"_s, u"Accept: application/json, text/event-stream"_s};
  const struct {
    QString what;
    QStringList arguments;
  } attempts[] = {
      {u"initialize"_s, postJson + QStringList{u"--data"_s, initialize, mcp}},
      {u"tools/list"_s, postJson + QStringList{u"--data"_s, list, mcp}},
      {u"tools/call"_s, postJson + QStringList{u"--data"_s, call, mcp}},
      {u"a wrong bearer"_s, postJson + QStringList{u"-H"_s, u"Authorization: Bearer not-the-secret"_s, u"--data"_s, call, mcp}},
      {u"GET"_s, {mcp}},
      {u"the tool server without its token"_s, {u"http://127.0.0.1:"_s + toolPort + u"/api/v1/device/list"_s}},
  };
  auto asOther = [&other](const QStringList& arguments) {
    const QStringList common{u"-s"_s, u"-o"_s, u"/dev/null"_s, u"-w"_s, u"%{http_code}"_s, u"--max-time"_s, u"20"_s};
    // Off this thread: the tool server's main side answers on this thread's loop.
    auto future = std::async(std::launch::async, [&other, arguments, common] { return other.run(u"curl"_s, common + arguments); });
    vn::test::waitUntil([&future] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                        40000);
    return future.get();
  };
  for (const auto& attempt : attempts) {
    EXPECT_EQ(asOther(attempt.arguments).second, "401") << attempt.what.toStdString();
  }
  const auto [code, text] = other.run(u"cat"_s, {manager->mcpSecretPath()});
  EXPECT_NE(code, 0);
  EXPECT_TRUE(text.isEmpty());
  // Not even with the folders on the way open to it: the file itself is this user's alone.
  QFile::setPermissions(dirPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                       QFileDevice::ExeOther);
  QFile::setPermissions(filePath(u"mcp"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ExeOther);
  EXPECT_NE(other.run(u"cat"_s, {manager->mcpSecretPath()}).first, 0);
  // The owner, with the secret, is answered.
  const vn::test::RawReply own =
      mcpRequest(mcpPort, "POST", "Bearer " + secretFromFile(), QJsonDocument::fromJson(initialize.toUtf8()).object());
  EXPECT_EQ(own.status, 200);
  awaitTask(manager->uninitServers());
  HttpService::share()._resetConfigForTest();
}

// The official MCP client (npm, pinned; installed by scripts/install-deps --tests outside the clone)
// connects to the program the app started with the secret a user copies into its configuration,
// lists its tools and calls the one for GET "/hello"; without the secret it does not get in.
TEST_F(ServerManagerTest, OfficialMcpClientTalksToTheProgramTheAppStarted) {
  const QString home = qEnvironmentVariable("HOME");
  const QString cache = qEnvironmentVariable("XDG_CACHE_HOME", home + u"/.cache"_s);
  const QString interop = qEnvironmentVariable("VN_MCP_INTEROP_DIR", cache + u"/vornic/mcp-interop"_s);
  ASSERT_TRUE(QFileInfo::exists(interop + u"/node_modules/@modelcontextprotocol/sdk"_s))
      << "the MCP client is not installed in " << interop.toStdString() << ": run scripts/install-deps --tests";
  const quint16 mcpPort = startStandinProgram();
  ASSERT_NE(mcpPort, 0);

  auto runClient = [&](const QByteArray& bearer) {
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"VN_MCP_INTEROP_DIR"_s, interop);
    if (!bearer.isEmpty()) environment.insert(u"VN_MCP_BEARER"_s, QString::fromLatin1(bearer));
    client.setProcessEnvironment(environment);
    client.start(u"node"_s, {QString::fromUtf8(VN_MCP_INTEROP_CLIENT),
                             u"http://127.0.0.1:"_s + QString::number(mcpPort) + u"/mcp"_s, u"hello"_s});
    EXPECT_TRUE(client.waitForStarted(10000));
    // The tool call reaches this process's tool server: keep its event loop running meanwhile.
    EXPECT_TRUE(vn::test::waitUntil([&client] { return client.state() == QProcess::NotRunning; }, 60000));
    return std::tuple<int, QByteArray, QByteArray>{client.exitCode(), client.readAllStandardOutput(),
                                                   client.readAllStandardError()};
  };
  const auto [refusedCode, refusedOut, refusedErr] = runClient({});
  EXPECT_NE(refusedCode, 0) << refusedOut.toStdString();
  EXPECT_TRUE(refusedErr.contains("401")) << refusedErr.toStdString();
  EXPECT_NE(std::get<0>(runClient("not-the-secret")), 0);

  const auto [code, out, err] = runClient(secretFromFile());
  EXPECT_EQ(code, 0) << err.toStdString();
  const QJsonObject answer = QJsonDocument::fromJson(out.trimmed().split('\n').last()).object();
  EXPECT_TRUE(answer.value(u"tools"_s).toArray().contains(u"hello"_s)) << out.toStdString();
  EXPECT_TRUE(answer.value(u"text"_s).toString().contains(u"Hello from Modular Controller!"_s)) << out.toStdString();
  EXPECT_FALSE(answer.value(u"isError"_s).toBool());

  // What the assistant reads of each tool: an object schema, with what it needs and its ranges.
  const QJsonObject schemas = answer.value(u"schemas"_s).toObject();
  EXPECT_EQ(schemas.size(), answer.value(u"tools"_s).toArray().size());
  for (auto it = schemas.begin(); it != schemas.end(); ++it) {
    EXPECT_EQ(it.value().toObject().value(u"type"_s).toString(), u"object"_s) << it.key().toStdString();
  }
  EXPECT_EQ(schemas.value(u"open_desktop"_s).toObject().value(u"required"_s).toArray(), QJsonArray{u"remote_id"_s});
  const QJsonObject click = schemas.value(u"click_mouse"_s).toObject();
  EXPECT_EQ(click.value(u"required"_s).toArray(),
            (QJsonArray{u"session_id"_s, u"coordinates"_s, u"button"_s, u"clicks"_s}));
  const QJsonObject x = click.value(u"properties"_s).toObject().value(u"coordinates"_s).toObject()
                            .value(u"properties"_s).toObject().value(u"x"_s).toObject();
  EXPECT_EQ(x.value(u"type"_s).toString(), u"number"_s);
  EXPECT_EQ(x.value(u"minimum"_s).toDouble(-1), 0.0);
  EXPECT_EQ(x.value(u"maximum"_s).toDouble(-1), 1.0);
  EXPECT_EQ(click.value(u"properties"_s).toObject().value(u"button"_s).toObject().value(u"enum"_s).toArray().size(), 5);
  awaitTask(manager->uninitServers());
  HttpService::share()._resetConfigForTest();
}
