// The feature manager's probe as its own process over the stand-in core: commands in, one line
// per listener call and answer out, the core's call log and its scenario file honoured.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct ProbeResult {
  QStringList out;
  QString err;
  QList<QJsonObject> coreCalls;
};

ProbeResult runProbe(const QStringList& arguments, const QByteArray& input, const QByteArray& scenarios = {}) {
  QTemporaryDir folder;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(u"VN_CORE_STANDIN_DIR"_s, folder.path());
  env.insert(u"VN_RUNTIME_DIR"_s, folder.path());
  if (!scenarios.isEmpty()) {
    QFile file(folder.filePath(u"scenarios.jsonl"_s));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(scenarios);
    file.close();
    env.insert(u"VN_CORE_STANDIN_SCENARIOS"_s, file.fileName());
  }
  QProcess probe;
  probe.setProcessEnvironment(env);
  probe.start(QString::fromUtf8(VN_PLUGINMGR_PROBE_PATH), arguments);
  EXPECT_TRUE(probe.waitForStarted(5000));
  // The probe runs the commands in order and quits after the last once standard input closes.
  probe.write(input);
  probe.closeWriteChannel();
  EXPECT_TRUE(probe.waitForFinished(10000));
  ProbeResult result;
  result.out = QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  result.err = QString::fromUtf8(probe.readAllStandardError());
  const QStringList logs = QDir(folder.path()).entryList({u"core-*.log"_s});
  if (!logs.isEmpty()) {
    QFile log(folder.filePath(logs.first()));
    if (log.open(QIODevice::ReadOnly)) {
      for (const QByteArray& line : log.readAll().split('\n')) {
        if (!line.isEmpty()) result.coreCalls.append(QJsonDocument::fromJson(line).object());
      }
    }
  }
  return result;
}

QJsonArray argsOf(const ProbeResult& result, const QString& fn) {
  for (const QJsonObject& call : result.coreCalls) {
    if (call.value("fn"_L1).toString() == fn) return call.value("args"_L1).toArray();
  }
  return {};
}

TEST(PluginMgrProbeTest, ConnectsListensAndDisconnectsOverTheCore) {
  const ProbeResult result = runProbe(
      {u"--main"_s, uR"({"getMainInfo":{"name":"n","userId":"u"}})"_s, u"--login"_s,
       uR"({"HttpsAddress":"a:443","UdpAddress":"u:8","session":"s-1"})"_s},
      "listen desktop R1\nconnect desktop {\"remote_id\":\"R1\"}\nstate desktop R1\n"
      "connect unknown {\"remote_id\":\"R2\"}\nbogus desktop R1\ndisconnect desktop R1\nerror desktop R1\n");
  EXPECT_EQ(result.out, (QStringList{u"listen desktop R1"_s, u"listener desktop R1 PluginState.hostLoging null"_s,
                                     u"login desktop R1"_s, u"listener desktop R1 PluginState.connecting null"_s,
                                     u"connect desktop R1 0"_s, u"state PluginState.connecting"_s,
                                     u"connect failed: Unsupported plugin type: PluginType.unknown"_s,
                                     u"error: unknown command: bogus"_s,
                                     u"listener desktop R1 PluginState.disconnect null"_s,
                                     u"disconnect desktop R1"_s, u"error null"_s}))
      << result.err.toStdString();
  EXPECT_EQ(argsOf(result, u"get_next_plugin_idx"_s).at(2).toInt(), 5);
  EXPECT_EQ(argsOf(result, u"connect_plugin"_s).at(2).toString(), u"a:443/desktop;u:8/desktop;UsingMultiChannel://;"_s);
  EXPECT_FALSE(argsOf(result, u"disconnect_plugin"_s).isEmpty());
  EXPECT_FALSE(result.err.contains(u"s-1"_s));
}

TEST(PluginMgrProbeTest, HelperModeUsesWindowZeroAndABadScenarioLineIsReported) {
  const ProbeResult result = runProbe(
      {u"--helper-mode"_s, u"--window-id"_s, u"9"_s, u"--login"_s, uR"({"HttpsAddress":"a:443"})"_s},
      "connect usbip {\"remote_id\":\"U1\"}\n", "{\"fn\":\"connect_plugin\",\"name\":\"explode\"}\n");
  EXPECT_TRUE(result.out.contains(u"connect usbip U1 0"_s)) << result.out.join(u'|').toStdString();
  const QJsonArray next = argsOf(result, u"get_next_plugin_idx"_s);
  EXPECT_EQ(next.at(1).toInt(), 6);
  EXPECT_EQ(next.at(2).toInt(), 0);
  EXPECT_TRUE(result.err.contains(u"scenario file line 1: unknown scenario: explode"_s)) << result.err.toStdString();
}

TEST(PluginMgrProbeTest, NetworkMarksAndTheChannelSwitchDriveTheHostsDesktop) {
  const ProbeResult result = runProbe(
      {u"--login"_s, uR"({"HttpsAddress":"a:443","UdpAddress":"u:8","session":"s-1"})"_s},
      "connect desktop {\"remote_id\":\"R1\"}\nnetwork down R1\nnetwork up R1\nforward on R1\n"
      "network sideways R1\n");
  const QStringList expected = {u"connect desktop R1 0"_s,     u"network down R1"_s,
                                u"login reconnect_desktop R1"_s, u"network up R1"_s,
                                u"login switch_vip_channel R1"_s, u"forward true"_s,
                                u"forward on R1"_s,               u"error: unknown mode: sideways"_s};
  qsizetype at = -1;
  for (const QString& line : expected) {
    const qsizetype next = result.out.indexOf(line, at + 1);
    EXPECT_GT(next, at) << line.toStdString() << " in " << result.out.join(u'|').toStdString();
    at = std::max(at, next);
  }
  const QJsonArray mark = argsOf(result, u"set_connector_property"_s);
  EXPECT_EQ(mark.at(1).toString(), u"pexa.vn-net-p2p.network.down"_s);
  EXPECT_TRUE(mark.at(2).isNull());
  EXPECT_TRUE(result.err.contains(u"restart plugin url1 = a:443/desktop;"_s)) << result.err.toStdString();
}

TEST(PluginMgrProbeTest, DesktopOperationsReachTheCoreAndAViewModelAttaches) {
  const ProbeResult result = runProbe(
      {u"--login"_s, uR"({"HttpsAddress":"a:443","session":"s-1"})"_s},
      "connect desktop {\"remote_id\":\"R1\"}\ndesktop limitsize R1 2160 3840\ndesktop seamless R1 on\n"
      "desktop maxfps R1\ndesktop session R1\nattach R1\ndetach R1\ndesktop explode R1\ndesktop limitsize R9 1 1\n");
  for (const QString& line : {u"desktop limitsize true"_s, u"desktop maxfps 30"_s, u"desktop session "_s,
                              u"attach R1"_s, u"detach R1"_s, u"error: unknown desktop operation: explode"_s,
                              u"error: no desktop for R9"_s}) {
    EXPECT_TRUE(result.out.contains(line)) << line.toStdString() << " in " << result.out.join(u'|').toStdString();
  }
  const QJsonArray limit = argsOf(result, u"control_desktop_set_limitsize"_s);
  ASSERT_EQ(limit.size(), 5);
  EXPECT_EQ(limit.at(1).toInt(), 1);
  EXPECT_EQ(limit.at(2).toInt(), 3840);
  EXPECT_EQ(limit.at(3).toInt(), 2160);
  EXPECT_EQ(argsOf(result, u"control_desktop_set_seamless"_s).at(1).toInt(), 2);
  EXPECT_EQ(argsOf(result, u"control_desktop_get_property"_s).at(1).toInt(), 29);
}

}  // namespace

namespace {

TEST(PluginMgrProbeTest, DrivesAHostsFileConnector) {
  const ProbeResult result = runProbe(
      {u"--main"_s, uR"({"getMainInfo":{"name":"n","userId":"u"}})"_s, u"--login"_s,
       uR"({"HttpsAddress":"a:443","UdpAddress":"u:8","session":"s-1"})"_s},
      "connect file {\"remote_id\":\"F1\"}\nengine F1\nfile F1 renameRemote C:/a C:/b\nfile F1 progress\n"
      "file F1 deleteQueue\nfile F1 enumRemote C:/\nfile F1 speedLimit 100\nfile F1 bogus\nfile F9 progress\n");
  // Answers of the worker and of one-off threads arrive in any order: the probe prints each when
  // it comes. The feature's events come from the core's own thread: its first at connect, which
  // reaches the printing engine only when it lands after "engine F1" attached it (the file
  // listener drops an event with no engine to take it), and the rename's outcome, which may land
  // after the probe has ended. Each may be there once or not at all, and no other.
  QStringList out = result.out;
  QStringList events;
  out.removeIf([&events](const QString& line) {
    if (!line.startsWith(u"engine on"_s)) return false;
    events.append(line);
    return true;
  });
  for (const QString& event : events) {
    EXPECT_TRUE(event == u"engine onPluginRun 101"_s || event == u"engine onRenameRemoteFile C:/a C:/b false"_s)
        << event.toStdString();
  }
  EXPECT_EQ(QSet<QString>(events.begin(), events.end()).size(), events.size()) << result.out.join(u'|').toStdString();
  out.sort();
  EXPECT_EQ(out, (QStringList{u"connect file F1 0"_s, u"engine F1"_s, u"error: no file connector: F9"_s,
                              u"error: unknown file operation: bogus"_s, u"file deleteQueue true"_s,
                              u"file enumRemote null"_s, u"file progress null"_s, u"file renameRemote true"_s,
                              u"file speedLimit true"_s, u"login file F1"_s}))
      << result.err.toStdString();
  const qint64 pid = argsOf(result, u"control_file_set_speed_limit"_s).at(0).toInteger();
  EXPECT_GT(pid, 0);
  EXPECT_EQ(argsOf(result, u"control_file_operate_file"_s), (QJsonArray{pid, 5, 2, u"C:/a"_s, u"C:/b"_s}));
  EXPECT_EQ(argsOf(result, u"control_file_operate_queue"_s), (QJsonArray{pid, 9, 0, u""_s}));
  EXPECT_EQ(argsOf(result, u"control_file_enum_remotefile"_s), (QJsonArray{pid, u"C:/"_s, 1}));
}

}  // namespace
