// The executor's road for this PC on the stand-in service: the call goes through the stand-in RPC
// library loaded in this process, on a worker thread, and the UI thread keeps working meanwhile.

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtNetwork/QLocalSocket>

#include <memory>

#include "await_task.h"
#include "qfl_fnc_executor.h"
#include "vn_rpcclient_mgr.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString runtimeFolder() { return qEnvironmentVariable("VN_RUNTIME_DIR"); }

// The stand-in service in this test's runtime folder, with its control socket and call log.
class TarvelRun {
 public:
  explicit TarvelRun(const QString& folder) : _configPath(folder + u"/config.ini"_s) {
    QFile config(_configPath);
    if (config.open(QIODevice::WriteOnly)) config.write("[base]\nmacaddress=00-11-22-33-44-55\n");
    config.close();
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _process.start(QString::fromUtf8(VN_TARVEL_PATH), {u"--config"_s, _configPath});
  }
  ~TarvelRun() {
    _process.terminate();
    if (!_process.waitForFinished(3000)) {
      _process.kill();
      _process.waitForFinished(3000);
    }
  }
  bool ready() {
    if (!_process.waitForStarted(5000)) return false;
    return vn::test::waitUntil([] { return QFileInfo::exists(runtimeFolder() + u"/service-ctl.sock"_s); }, 10000);
  }
  QJsonObject command(const QJsonObject& request) {
    QLocalSocket socket;
    socket.connectToServer(runtimeFolder() + u"/service-ctl.sock"_s);
    if (!socket.waitForConnected(3000)) return {};
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    while (!socket.canReadLine())
      if (!socket.waitForReadyRead(3000)) return {};
    return QJsonDocument::fromJson(socket.readLine()).object();
  }
  QList<QJsonObject> calls(const QString& fn) const {
    QList<QJsonObject> found;
    QFile log(runtimeFolder() + u"/service.log"_s);
    if (!log.open(QIODevice::ReadOnly)) return found;
    while (!log.atEnd()) {
      const QJsonObject line = QJsonDocument::fromJson(log.readLine()).object();
      if (line.value("fn"_L1).toString() == fn) found.append(line);
    }
    return found;
  }

 private:
  QString _configPath;
  QProcess _process;
};

class QflFncExecutorE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = std::make_unique<QTemporaryDir>();
    tarvel = std::make_unique<TarvelRun>(dir->path());
    ASSERT_TRUE(tarvel->ready());
    VNRpcclientMgr::share().init(true);
    ASSERT_TRUE(VNRpcclientMgr::share().start());
    ASSERT_TRUE(VNRpcclientMgr::share().waitConnect());
  }
  static void TearDownTestSuite() {
    VNRpcclientMgr::share().uninit();
    VNRpcclientMgr::share().unInitRpcClient();
    tarvel.reset();
    dir.reset();
  }
  static inline std::unique_ptr<QTemporaryDir> dir;
  static inline std::unique_ptr<TarvelRun> tarvel;
};

TEST_F(QflFncExecutorE2eTest, ThisPcListsOverTheServiceOnAWorkerWhileTheUiKeepsRunning) {
  ASSERT_TRUE(tarvel->command({{u"cmd"_s, u"answer"_s},
                               {u"fn"_s, u"plugin_mapping_list_fnc"_s},
                               {u"ret"_s, u"{\"error\":0,\"payload\":{\"real_name_status\":1,\"items\":[{\"id\":7,\"enabled\":\"yes\"}]}}"_s}})
                  .value("ok"_L1)
                  .toBool(true));
  tarvel->command({{u"cmd"_s, u"delay"_s}, {u"fn"_s, u"plugin_mapping_list_fnc"_s}, {u"delay_ms"_s, 2000}});
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
  ticker.start(50);
  QElapsedTimer clock;
  clock.start();
  const PluginExecuteResult result =
      vn::test::awaitTask(QflFncExecutor::share().execute(u"fnc.mapping.list"_s, u""_s, u""_s), std::chrono::seconds(20));
  const qint64 elapsed = clock.elapsed();
  ticker.stop();
  EXPECT_GE(elapsed, 1900);
  // Half the ticks of the wait at least: a blocked UI thread would have seen none.
  EXPECT_GE(ticks, 15) << "the UI thread did not run during the call";
  EXPECT_TRUE(result.isSuccess) << result.toString().toStdString();
  ASSERT_NE(result.fnc(), nullptr);
  const std::optional<FncMappingListPayload> list = result.fnc()->fncMappingListPayload();
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->totalCount(), 1);
  EXPECT_EQ(list->items.at(0).id, u"7"_s);
  EXPECT_TRUE(list->items.at(0).enabled);
  const QList<QJsonObject> calls = tarvel->calls(u"plugin_mapping_list_fnc"_s);
  ASSERT_EQ(calls.size(), 1);
  tarvel->command({{u"cmd"_s, u"delay"_s}, {u"fn"_s, u"plugin_mapping_list_fnc"_s}, {u"delay_ms"_s, 0}});
}

TEST_F(QflFncExecutorE2eTest, UnscriptedPartnerCallsAnswerAndUnknownMethodsNeverReachTheService) {
  // This PC's networking plug-in: off until started, then on with a virtual IP.
  const PluginExecuteResult state = vn::test::awaitTask(QflFncExecutor::share().execute(u"qfl.state"_s, u"{}"_s, std::nullopt));
  ASSERT_NE(state.qfl(), nullptr);
  EXPECT_EQ(state.qfl()->errorCode, 150904849);
  EXPECT_EQ(tarvel->calls(u"plugin_state_qfl"_s).size(), 1);
  const PluginExecuteResult started = vn::test::awaitTask(QflFncExecutor::share().execute(u"qfl.start"_s, u"{}"_s, std::nullopt));
  ASSERT_NE(started.qfl(), nullptr);
  EXPECT_TRUE(started.isSuccess) << started.result.toStdString();
  EXPECT_TRUE(started.qfl()->startSuccess());
  const PluginExecuteResult running = vn::test::awaitTask(QflFncExecutor::share().execute(u"qfl.state"_s, u"{}"_s, std::nullopt));
  EXPECT_TRUE(running.isSuccess);
  EXPECT_EQ(running.qfl()->virtualIp(), started.qfl()->virtualIp());
  EXPECT_FALSE(running.qfl()->virtualIp().isEmpty());
  const PluginExecuteResult unknown = vn::test::awaitTask(QflFncExecutor::share().execute(u"qfl.restart"_s, u"{}"_s, std::nullopt));
  EXPECT_NE(unknown.qfl(), nullptr);
  EXPECT_FALSE(unknown.isSuccess);
  EXPECT_EQ(unknown.result, u"unknown method: qfl.restart"_s);
}

}  // namespace
