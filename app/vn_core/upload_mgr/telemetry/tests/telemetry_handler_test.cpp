#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <memory>

#include "await_task.h"
#include "http_connection_client.h"
#include "http_test_support.h"
#include "shell_helper_standin.h"
#include "download_helper.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "vn_logger.h"
#include "vnp2p_telemetry_handler.h"

using namespace Qt::Literals::StringLiterals;

namespace {

namespace shell = vn::plugins::shell_helper;

class TelemetryHandlerTest : public vn::test::StandinHttpTest {
 public:
  using StandinHttpTest::standin;

 protected:
  void SetUp() override {
    StandinHttpTest::SetUp();
    ASSERT_TRUE(_dir.isValid());
    VnLogger::setImpl(&log);
    VNHttpConfig::resetHosts();
    VNHttpConfig::setBaseUrl(HostType::stdApi, standin().authority(u"api"_s));
    VNHttpConfig::setBaseUrl(HostType::clientVornicPexaApi, standin().authority(u"api"_s));
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    shell::install();
    shell::setCheckSignAnswer(true);
    shell::clearCalls();
  }
  void TearDown() override {
    shell::uninstall();
    VNHttp::share().initBaseOption(BaseOption::defaults());
    VNHttpConfig::resetHosts();
    VnLogger::setImpl(nullptr);
    StandinHttpTest::TearDown();
  }


 public:
  QString programPath() const { return _dir.filePath(u"p2ptelemetry"_s); }
  void installProgram(const QJsonObject& script = {}) const {
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(VN_MEASURE_STANDIN_PATH), programPath()));
    if (!script.isEmpty()) {
      QFile file(programPath() + u".script.json"_s);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(QJsonDocument(script).toJson());
    }
  }
  // The argument lists the measuring program was started with.
  QList<QStringList> runs() const {
    QList<QStringList> found;
    QFile file(programPath() + u".calls.jsonl"_s);
    if (!file.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : file.readAll().split('\n')) {
      if (line.isEmpty()) continue;
      QStringList args;
      for (const QJsonValue& v : QJsonDocument::fromJson(line).object().value(u"args"_s).toArray()) {
        args << v.toString();
      }
      found << args;
    }
    return found;
  }

  std::shared_ptr<Vnp2pTelemetryHandler> handler() {
    Vnp2pTelemetryEnvironment environment;
    environment.clientInfo = [this]() -> QCoro::Task<std::optional<ClientInfo>> { co_return std::optional<ClientInfo>(client); };
    environment.executablePath = [this] { return programPath(); };
    const auto tls = trustingClient();
    environment.download = [tls](QString url, QString path, QString md5, QString userAgent,
                                 std::function<void(qint64, qint64)> progress) -> QCoro::Task<> {
      DownloadHelper downloader(progress, {{u"User-Agent"_s, userAgent}}, tls);
      auto download = downloader.download(url, path, md5);
      co_await std::move(download);
    };
    return std::make_shared<Vnp2pTelemetryHandler>(std::move(environment));
  }

  static TelemetryRequest command() { return {u"c"_s, u"r"_s, 3, {u"a"_s, u"b"_s}}; }

  std::optional<ClientInfo> client = ClientInfo{u"client-7"_s, u"s3cret"_s};
  QTemporaryDir _dir;
};

TEST(TelemetryArguments, CommandLineInTheProgramsOrder) {
  const ClientInfo client{u"id-1"_s, u"sec"_s};
  EXPECT_EQ(Vnp2pTelemetryHandler::telemetryArguments({u"c"_s, u"r"_s, 3, {u"a"_s, u"b"_s}}, client),
            (QStringList{u"-n"_s, u"3"_s, u"-i"_s, u"c"_s, u"-c"_s, u"id-1"_s, u"-r"_s, u"r"_s,
                         u"-s"_s, u"a,b"_s, u"-t"_s, u"aWQtMTpzZWM="_s}));
  const QStringList noServers =
      Vnp2pTelemetryHandler::telemetryArguments({u"x"_s, u"y"_s, 0, {}}, client);
  EXPECT_EQ(noServers.mid(8, 2), (QStringList{u"-s"_s, u""_s}));
}

TEST(TelemetryArguments, ProgramLiesBesideTheExecutableUnderItsPlatformName) {
  const QString path = Vnp2pTelemetryHandler().getExecutablePath();
  EXPECT_EQ(path, QDir(QCoreApplication::applicationDirPath()).filePath(u"p2ptelemetry"_s));
}

TEST_F(TelemetryHandlerTest, RunsThePresentProgramAfterTheSignatureCheck) {
  installProgram({{u"stdout"_s, u"measured"_s}});
  vn::test::awaitTask(handler()->handle(command()));
  // The program's own log holds the credential only as its digest.
  const QByteArray token = QByteArray("client-7:s3cret").toBase64();
  const QString tokenDigest = u"sha256:"_s + QString::fromLatin1(
      QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex());
  EXPECT_EQ(runs(), (QList<QStringList>{{u"-n"_s, u"3"_s, u"-i"_s, u"c"_s, u"-c"_s, u"client-7"_s,
                                         u"-r"_s, u"r"_s, u"-s"_s, u"a,b"_s, u"-t"_s, tokenDigest}}));
  EXPECT_EQ(shell::calls(), QStringList{u"checkSign {\"filename\":\""_s + programPath() + u"\"}"_s});
  EXPECT_EQ(log.matching(u"debug:[Vnp2pTelemetry] [_execTelemetry] success: measured"_s).size(), 1);
  // The client secret never reaches the log.
  EXPECT_TRUE(log.matching(u"s3cret"_s).isEmpty());
  EXPECT_TRUE(log.matching(QString::fromLatin1(token)).isEmpty());
}

TEST_F(TelemetryHandlerTest, EachFailureEndsTheCommandWithItsLogLine) {
  struct Case {
    const char* name;
    std::function<void(TelemetryHandlerTest&)> arrange;
    QString line;
    bool runs;
  };
  const QList<Case> cases{
      {"sign check false",
       [](TelemetryHandlerTest& t) { t.installProgram(); shell::setCheckSignAnswer(false); },
       u"error:[Vnp2pTelemetry] [_execTelemetry] sign check failed: "_s, false},
      {"sign check unanswered",
       [](TelemetryHandlerTest& t) { t.installProgram(); shell::setCheckSignAnswer(std::nullopt); },
       u"error:[Vnp2pTelemetry] [_execTelemetry] sign check failed: "_s, false},
      {"no client info",
       [](TelemetryHandlerTest& t) { t.installProgram(); t.client.reset(); },
       u"warning:[Vnp2pTelemetry] [_execTelemetry] client info not ready"_s, false},
      {"missing program, no publication",
       [](TelemetryHandlerTest& t) {
         t.standin().script({{u"path"_s, u"/softwares/VN_P2PTELEMETRY_WINDOWS_X64/publish"_s},
                             {u"status"_s, 404}});
       },
       u"warning:[Vnp2pTelemetry] [_checkAndDownloadTelemetryClient] no publish info for VN_P2PTELEMETRY_WINDOWS_X64"_s,
       false},
      {"download with a wrong digest",
       [](TelemetryHandlerTest& t) {
         t.standin().script({{u"path"_s, u"/softwares/VN_P2PTELEMETRY_WINDOWS_X64/publish"_s},
                             {u"body"_s, QJsonObject{{u"expiredtime"_s, u""_s},
                                                     {u"version"_s, QJsonObject{
                                                          {u"md5"_s, u"00"_s},
                                                          {u"downloadurl"_s, QString(u"https://"_s + t.standin().authority(u"api"_s) + u"/downloads/p2ptelemetry"_s)}}}}}});
       },
       u"error:[Vnp2pTelemetry] [_checkAndDownloadTelemetryClient] download failed: "_s, false},
      {"exit code 2",
       [](TelemetryHandlerTest& t) { t.installProgram({{u"stderr"_s, u"no route"_s}, {u"exit"_s, 2}}); },
       u"error:[Vnp2pTelemetry] [_execTelemetry] failed: no route"_s, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin().reset();
    log.clear();
    shell::clearCalls();
    shell::setCheckSignAnswer(true);
    client = ClientInfo{u"client-7"_s, u"s3cret"_s};
    QFile::remove(programPath());
    QFile::remove(programPath() + u".calls.jsonl"_s);
    QFile::remove(programPath() + u".script.json"_s);
    c.arrange(*this);
    vn::test::awaitTask(handler()->handle(command()));
    EXPECT_EQ(log.matching(c.line).size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(runs().size(), c.runs ? 1 : 0);
  }
  EXPECT_FALSE(QFileInfo::exists(programPath() + u".downloading"_s));
}

TEST_F(TelemetryHandlerTest, AMissingProgramIsDownloadedCheckedAndRun) {
  vn::test::awaitTask(handler()->handle(command()));
  ASSERT_TRUE(QFileInfo::exists(programPath()));
  EXPECT_EQ(log.matching(u"info:[Vnp2pTelemetry] [_checkAndDownloadTelemetryClient] download succeed: "_s + programPath()).size(), 1);
  EXPECT_FALSE(log.matching(u"[_checkAndDownloadTelemetryClient] download progress "_s).isEmpty());
  EXPECT_EQ(shell::calls().size(), 1);  // checked although it was just fetched
  EXPECT_EQ(runs().size(), 1);
}

TEST_F(TelemetryHandlerTest, APushedCommandRunsWithoutTheCallerWaiting) {
  installProgram();
  const auto shared = handler();
  vnp2ptelemetry::TelemetryCommand message;
  message.set_commandid("c");
  message.set_reporturl("r");
  message.set_packetcount(3);
  message.add_servers("a");
  message.add_servers("b");
  shared->onTelemetryCommand(message);
  // The program's end is only seen once the loop turns: the call returned without waiting.
  EXPECT_TRUE(log.matching(u"[_execTelemetry] success: "_s).isEmpty());
  QElapsedTimer clock;
  clock.start();
  while (log.matching(u"[_execTelemetry] success: "_s).isEmpty() && clock.elapsed() < 10'000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  ASSERT_EQ(runs().size(), 1);
  EXPECT_EQ(runs().first().mid(0, 4), (QStringList{u"-n"_s, u"3"_s, u"-i"_s, u"c"_s}));
}

}  // namespace
