// The probe as its own process over the stand-in core, driven a line at a time: every feature
// control connects, reaches its state and hands the core's events to a recording target, and the
// stand-in's control socket posts the events in between.

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtNetwork/QLocalSocket>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class FeatureProbe {
 public:
  FeatureProbe() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"VN_CORE_STANDIN_DIR"_s, _folder.path());
    env.insert(u"VN_RUNTIME_DIR"_s, _folder.path());
    _probe.setProcessEnvironment(env);
    _probe.start(QString::fromUtf8(VN_PLUGINMGR_PROBE_PATH),
                 {u"--main"_s, uR"({"getMainInfo":{"name":"n","userId":"u"},"localFastcode":"123456789"})"_s,
                  u"--login"_s, uR"({"HttpsAddress":"a:443","UdpAddress":"u:8","session":"s-1"})"_s});
    EXPECT_TRUE(_probe.waitForStarted(5000));
  }
  ~FeatureProbe() {
    _probe.closeWriteChannel();
    if (!_probe.waitForFinished(5000)) _probe.kill();
  }

  const QTemporaryDir& folder() const { return _folder; }

  void send(const QString& line) {
    _probe.write((line + u'\n').toUtf8());
    _probe.waitForBytesWritten(1000);
  }
  // The next output line starting with `prefix` (earlier lines are kept for `seen`); empty on
  // time-out.
  QString expect(const QString& prefix, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
      for (qsizetype i = _read; i < _lines.size(); ++i) {
        if (_lines[i].startsWith(prefix)) {
          _read = i + 1;
          return _lines[i];
        }
      }
      _probe.waitForReadyRead(50);
      _pending += _probe.readAllStandardOutput();
      qsizetype end = 0;
      while ((end = _pending.indexOf('\n')) >= 0) {
        _lines.append(QString::fromUtf8(_pending.left(end)));
        _pending.remove(0, end + 1);
      }
    }
    ADD_FAILURE() << "no line starting with " << prefix.toStdString() << "; output:\n"
                  << _lines.join(u'\n').toStdString() << "\nerrors:\n"
                  << QString::fromUtf8(_probe.readAllStandardError()).right(3000).toStdString();
    return {};
  }
  // Asks for the state until it is `state`.
  bool reaches(const QString& feature, const QString& remoteId, const QString& state) {
    for (int round = 0; round < 60; ++round) {
      send(u"state "_s + feature + u" "_s + remoteId);
      if (expect(u"state "_s) == u"state PluginState."_s + state) return true;
      QThread::msleep(50);
    }
    return false;
  }
  qint64 pid(const QString& feature, const QString& remoteId) {
    send(u"call "_s + feature + u" "_s + remoteId + u" pid"_s);
    return expect(u"call "_s + feature + u" pid "_s).section(u' ', 3).toLongLong();
  }
  // One command on the stand-in core's control socket.
  bool core(const QJsonObject& command) {
    QLocalSocket socket;
    socket.connectToServer(_folder.filePath(u"core-"_s + QString::number(_probe.processId()) + u".sock"_s));
    if (!socket.waitForConnected(2000)) return false;
    socket.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    socket.waitForBytesWritten(1000);
    while (!socket.canReadLine() && socket.waitForReadyRead(2000)) {
    }
    return socket.readLine().contains("\"ok\"");
  }
  // Posts a feature scope's event by its listener method's name.
  bool event(const QString& feature, const QString& name, qint64 entity, const QJsonArray& args = {},
             const QString& text = {}) {
    QJsonObject command{{u"cmd"_s, u"event"_s}, {u"feature"_s, feature}, {u"name"_s, name},
                        {u"id"_s, entity},      {u"args"_s, args}};
    if (!text.isNull()) command.insert(u"text"_s, text);
    return core(command);
  }
  QList<QJsonArray> coreArgs(const QString& fn) const {
    QList<QJsonArray> found;
    QFile log(_folder.filePath(u"core-"_s + QString::number(_probe.processId()) + u".log"_s));
    if (!log.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : log.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value("fn"_L1).toString() == fn) found.append(call.value("args"_L1).toArray());
    }
    return found;
  }

 private:
  QTemporaryDir _folder;
  QProcess _probe;
  QByteArray _pending;
  QStringList _lines;
  qsizetype _read = 0;
};

TEST(FeatureProbeTest, EveryControlConnectsAndRoutesEventsToItsTarget) {
  FeatureProbe probe;
  for (const auto& [feature, id] : std::vector<std::pair<QString, QString>>{
           {u"camera"_s, u"C1"_s}, {u"cmd"_s, u"K1"_s}, {u"ssh"_s, u"S1"_s}, {u"portforward"_s, u"P1"_s}}) {
    probe.send(u"connect "_s + feature + u" {\"remote_id\":\""_s + id + u"\"}"_s);
    EXPECT_FALSE(probe.expect(u"connect "_s + feature + u" "_s + id + u" 0"_s).isEmpty());
    EXPECT_TRUE(probe.reaches(feature, id, u"success"_s)) << feature.toStdString();
  }

  // Camera, console and SSH: a target registered after connecting hears the next events.
  probe.send(u"target camera C1"_s);
  probe.expect(u"target camera"_s);
  ASSERT_TRUE(probe.event(u"camera"_s, u"onConnectCount"_s, probe.pid(u"camera"_s, u"C1"_s), {2, 5}));
  EXPECT_FALSE(probe.expect(u"heard camera onConnectCount(2,5)"_s).isEmpty());
  probe.send(u"call camera C1 property 0 0"_s);
  EXPECT_FALSE(probe.expect(u"call camera property 0/0..100"_s).isEmpty());

  probe.send(u"target cmd K1"_s);
  probe.expect(u"target cmd"_s);
  ASSERT_TRUE(probe.event(u"cmd"_s, u"onPluginDisconnected"_s, probe.pid(u"cmd"_s, u"K1"_s)));
  EXPECT_FALSE(probe.expect(u"heard cmd onPluginDisconnected()"_s).isEmpty());
  probe.send(u"call cmd K1 char 13"_s);
  EXPECT_FALSE(probe.expect(u"call cmd char true"_s).isEmpty());

  probe.send(u"target ssh S1"_s);
  probe.expect(u"target ssh"_s);
  ASSERT_TRUE(probe.event(u"ssh"_s, u"onNotifyEvent"_s, probe.pid(u"ssh"_s, u"S1"_s), {7, 0}, u"bad key"_s));
  // An unknown event name is refused.
  EXPECT_FALSE(probe.event(u"ssh"_s, u"onNothing"_s, 1));
  EXPECT_FALSE(probe.expect(u"heard ssh onNotifyEvent(7,bad key)"_s).isEmpty());
  probe.send(u"call ssh S1 address"_s);
  EXPECT_FALSE(probe.expect(u"call ssh address 127.0.0.1:2222"_s).isEmpty());

  // RDP and USB: the stand-in's first event waits for a target registered shortly after.
  for (const auto& [feature, id] : std::vector<std::pair<QString, QString>>{{u"rdp"_s, u"R1"_s}, {u"usbip"_s, u"U1"_s}}) {
    probe.send(u"connect "_s + feature + u" {\"remote_id\":\""_s + id + u"\"}"_s);
    probe.expect(u"connect "_s + feature);
    probe.send(u"target "_s + feature + u" "_s + id);
    probe.expect(u"target "_s + feature);
  }
  EXPECT_FALSE(probe.expect(u"heard rdp ConnectRdp({})"_s).isEmpty());
  EXPECT_FALSE(probe.expect(u"heard usbip OnDeviceStatus(1-1,UsbipDeviceStatus.none)"_s).isEmpty());
  probe.send(u"call usbip U1 unmap 1-1"_s);
  EXPECT_FALSE(probe.expect(u"call usbip unmap true"_s).isEmpty());

  // Sound and folder share start on the desktop's session road; restart on the power road.
  for (const auto& [feature, id] : std::vector<std::pair<QString, QString>>{
           {u"chatAudio"_s, u"F1"_s}, {u"foldShare"_s, u"F1"_s}, {u"restart"_s, u"W1"_s}}) {
    probe.send(u"connect "_s + feature + u" {\"remote_id\":\""_s + id + u"\"}"_s);
    EXPECT_FALSE(probe.expect(u"connect "_s + feature + u" "_s + id + u" 0"_s).isEmpty());
    EXPECT_TRUE(probe.reaches(feature, id, u"success"_s)) << feature.toStdString();
  }
  const QString folder = probe.folder().path();
  probe.send(u"call foldShare F1 add docs "_s + folder);
  probe.expect(u"call foldShare add sent"_s);
  const qint64 sharePid = probe.pid(u"foldShare"_s, u"F1"_s);
  probe.send(u"call audio F1 chat 1"_s);
  EXPECT_FALSE(probe.expect(u"call audio chat 0"_s).isEmpty());

  probe.send(u"call portforward P1 new 8080 h:22"_s);
  EXPECT_FALSE(probe.expect(u"call portforward new "_s).isEmpty());

  probe.send(u"disconnect camera C1"_s);
  probe.expect(u"disconnect camera C1"_s);
  probe.send(u"state camera C1"_s);
  probe.expect(u"state"_s);

  EXPECT_EQ(probe.coreArgs(u"add_folder_share"_s).value(0), (QJsonArray{sharePid, u"docs"_s, folder, 0}));
  EXPECT_EQ(probe.coreArgs(u"control_portforward_newchannel"_s).last(),
            (QJsonArray{probe.pid(u"portforward"_s, u"P1"_s), u"port"_s, u""_s, u"h:22"_s, 8080}));
  EXPECT_FALSE(probe.coreArgs(u"disconnect_plugin"_s).isEmpty());
}

}  // namespace
