// USB redirection's helper on the demo stack: the stand-in service starts `app --mod=remote_plugin`
// for a host as a remote-desktop session asks it to, under a virtual display. The helper shows
// only the USB window with the demo devices; a device switched on is mapped through the stand-in
// core and marked in the service's table, switched off again, and the title bar's close unmaps
// what is mapped and ends the helper. What happened is read from the service's and the core's
// call logs.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QCryptographicHash>
#include <QtCore/QEventLoop>
#include <QtCore/QSettings>
#include <QtNetwork/QLocalSocket>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>

#include <signal.h>

#include <cstdio>

#include "demo_app_fixture.h"
#include "secret_protector.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::jsonLines;

namespace {

bool processAlive(qint64 pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }

constexpr auto kUsbipHostId = u"100000017";
constexpr auto kUsbipHostName = u"PC-1";
constexpr auto kDeviceName = u"SanDisk Ultra USB 3.0";
constexpr auto kBusId = u"9-1";

class DemoUsbipE2eTest : public vn::test::DemoAppTest {
 protected:
  void SetUp() override {
    DemoAppTest::SetUp();
    // The stand-in core of the helper keeps its call log here.
    QDir().mkpath(filePath(u"core"_s));
    environment.insert(u"VN_CORE_STANDIN_DIR"_s, filePath(u"core"_s));
  }
  void TearDown() override {
    if (processAlive(helperPid)) {
      ::kill(static_cast<pid_t>(helperPid), SIGTERM);
      vn::test::waitUntil([&] { return !processAlive(helperPid); }, 15000);
      if (processAlive(helperPid)) ::kill(static_cast<pid_t>(helperPid), SIGKILL);
    }
    DemoAppTest::TearDown();
  }

  QList<QJsonObject> serviceCalls(const QString& fn) const {
    QList<QJsonObject> calls;
    for (const QJsonObject& call : jsonLines(runtimeDir() + u"/service.log"_s)) {
      if (call.value(u"fn"_s).toString() == fn) calls << call;
    }
    return calls;
  }
  QList<QJsonArray> coreCalls(const QString& fn) const {
    QList<QJsonArray> calls;
    for (const QFileInfo& log : QDir(filePath(u"core"_s)).entryInfoList({u"core-*.log"_s}, QDir::Files)) {
      for (const QJsonObject& call : jsonLines(log.filePath())) {
        if (call.value(u"fn"_s).toString() == fn) calls << call.value(u"args"_s).toArray();
      }
    }
    return calls;
  }
  // The device's record in the service's latest answer to get_device_status.
  QJsonObject tableRecord(const QString& busId) const {
    const QList<QJsonObject> answers = serviceCalls(u"get_device_status"_s);
    if (answers.isEmpty()) return {};
    const QJsonArray table = QJsonDocument::fromJson(answers.last().value(u"ret"_s).toString().toUtf8()).array();
    for (const QJsonValue& device : table) {
      if (device.toObject().value(u"Detail"_s).toObject().value(u"busid"_s).toString() == busId) {
        return device.toObject();
      }
    }
    return {};
  }

  // The demo account's access token, signed in with its password over TLS with the stack's CA.
  QString signedInToken(const QString& password) const {
    const QSettings settings(environment.value(u"VN_INSTALL_SETTINGS"_s), QSettings::IniFormat);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    QFile ca(settings.value(u"backend/trusted_roots"_s).toString());
    if (!ca.open(QIODevice::ReadOnly)) return {};
    tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
    QNetworkRequest request(QUrl(u"https://"_s + settings.value(u"backend/api_host"_s).toString() + u"/authorization"_s));
    request.setSslConfiguration(tls);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setRawHeader("X-AppID", settings.value(u"account/app_id"_s).toString().toUtf8());
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
    QNetworkAccessManager network;
    QNetworkReply* reply = network.post(
        request, QJsonDocument(QJsonObject{{u"loginname"_s, u"demo"_s}, {u"password"_s, md5}, {u"ismd5"_s, true}}).toJson());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QString token = QJsonDocument::fromJson(reply->readAll()).object().value(u"access_token"_s).toString();
    reply->deleteLater();
    return token;
  }
  // The support file the session writes before it asks for the helper: the account's data, the
  // token protected with this user's key (the helper's session shares the config folder).
  void writeSupportFile(const QString& token) {
    SecretProtector::setKeyFilePath(filePath(u"config/vornic/push-secret.key"_s));
    const QJsonObject values{{u"token"_s, SecretProtector::protect(token)},
                             {u"clientId"_s, u"demo-client"_s},
                             {u"themeMode"_s, u"light"_s},
                             {u"accountName"_s, u"demo"_s},
                             {u"logPath"_s, QString()},
                             {u"statuscode"_s, 0},
                             {u"creditPwd"_s, SecretProtector::protect(QString())},
                             {u"creditSignatureSecret"_s, SecretProtector::protect(QString())}};
    QDir().mkpath(filePath(u"data/Pexa/Tarvel"_s));
    QFile file(filePath(u"data/Pexa/Tarvel/usbipSupport"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(values).toJson());
  }

  // What a session of the desktop gets the service to do: start the helper for its host. The
  // service starts the program it is given with the host's identity; here a launcher that puts the
  // helper into the test's session (its display and the stack's settings) and runs the app.
  qint64 startHelper() {
    const QString launcher = filePath(u"usbip-helper.sh"_s);
    QByteArray script = "#!/bin/sh\n";
    const QRegularExpression name(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    for (const QString& key : withDisplay.keys()) {
      if (!name.match(key).hasMatch()) continue;
      QString value = withDisplay.value(key);
      value.replace(u"'"_s, u"'\\''"_s);
      script += "export " + key.toUtf8() + "='" + value.toUtf8() + "'\n";
    }
    script += "exec '" + QByteArray(VN_APP_PATH) + "' \"$@\" 2>>\"$VN_RUNTIME_DIR/app-console.log\"\n";
    QFile file(launcher);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QJsonObject request{{u"fastcode"_s, u"123456789"_s},
                              {u"remoteid"_s, QString::fromUtf16(kUsbipHostId)},
                              {u"mac"_s, u"00:11:22:33:44:55"_s},
                              {u"userid"_s, u"4242"_s},
                              {u"hostname"_s, QString::fromUtf16(kUsbipHostName)},
                              {u"local_fastcode"_s, u"987654321"_s},
                              {u"pluginname"_s, u"usbip"_s},
                              {u"clientid"_s, u"client-17"_s}};
    const QJsonValue answer = callService(
        u"start_usbip_plugin"_s,
        {QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)), QString::fromUtf16(kUsbipHostId), launcher});
    return answer.toInteger(-1);
  }
  // One call of the service's USB endpoint, as its client library makes it.
  QJsonValue callService(const QString& fn, const QJsonArray& args) const {
    QLocalSocket socket;
    socket.connectToServer(runtimeDir() + u"/16309"_s);
    if (!socket.waitForConnected(5000)) return QJsonValue::Undefined;
    QByteArray buffer;
    const auto nextLine = [&]() -> QJsonObject {
      while (!buffer.contains('\n')) {
        if (!socket.waitForReadyRead(10000)) return {};
        buffer += socket.readAll();
      }
      const qsizetype end = buffer.indexOf('\n');
      const QJsonObject line = QJsonDocument::fromJson(buffer.left(end)).object();
      buffer.remove(0, end + 1);
      return line;
    };
    if (!nextLine().contains(u"hello"_s)) return QJsonValue::Undefined;
    socket.write(QJsonDocument(QJsonObject{{u"re"_s, 1}, {u"fn"_s, fn}, {u"args"_s, args}}).toJson(QJsonDocument::Compact) +
                 '\n');
    socket.flush();
    for (int i = 0; i < 20; ++i) {
      const QJsonObject line = nextLine();
      if (line.isEmpty()) break;
      if (line.value(u"re"_s).toInteger() == 1) return line.value(u"ret"_s);
    }
    return QJsonValue::Undefined;
  }

  // The helper's window: the app's one top-level window on the test's display.
  std::pair<quint32, QImage> helperWindow() const {
    QList<quint32> windows = display.findWindows(u"Tarvel Remote Control"_s);
    windows << display.findWindows(u"迩晴远程控制"_s);
    for (const quint32 window : windows) {
      const QImage picture = display.grabWindow(window);
      if (picture.width() >= 400) return {window, picture};
    }
    return {0, QImage()};
  }
  void clickHelper(QPoint point) const {
    const QString id = QString::number(helperWindow().first);
    xdotool({u"windowfocus"_s, u"--sync"_s, id});
    xdotool({u"mousemove"_s, u"--window"_s, id, QString::number(point.x()), QString::number(point.y()), u"click"_s,
             u"1"_s});
  }
  // The USB lines of the helper's console and the service's USB calls, for a failure's message.
  QString usbipTrail() const {
    QStringList lines;
    QFile console(runtimeDir() + u"/app-console.log"_s);
    if (console.open(QIODevice::ReadOnly)) {
      for (const QByteArray& line : console.readAll().split('\n')) {
        if (line.contains("usbip") || line.contains("Usbip") || line.contains("express") || line.contains("token") ||
            line.contains("protect")) {
          lines << QString::fromUtf8(line.left(300));
        }
      }
    }
    // The helper's own log file (it logs there, not to the console, once its logger runs).
    for (const QFileInfo& log : QDir(filePath(u"data/Pexa/Tarvel/log"_s)).entryInfoList({u"usbip.*"_s}, QDir::Files)) {
      QFile file(log.filePath());
      if (!file.open(QIODevice::ReadOnly)) continue;
      for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.contains("express") || line.contains("token") || line.contains("remote-addr") ||
            line.contains("error")) {
          lines << QString::fromUtf8(line.left(400));
        }
      }
    }
    for (const QJsonObject& call : jsonLines(runtimeDir() + u"/service.log"_s)) {
      const QString fn = call.value(u"fn"_s).toString();
      // The table's reads and the traffic reports would drown the changes.
      if (fn == u"get_device_status"_s || fn == u"update_dev_perf"_s) continue;
      if (fn.contains(u"dev"_s) || fn.contains(u"usbip"_s)) {
        lines << QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact).left(300));
      }
    }
    QFile backend(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (backend.open(QIODevice::ReadOnly)) {
      for (const QByteArray& line : backend.readAll().split('\n')) {
        if (line.contains("express")) lines << QString::fromUtf8(line.left(600));
      }
    }
    return lines.mid(std::max<qsizetype>(0, lines.size() - 60)).join(u"\n"_s);
  }
  std::optional<ShownText> shown(const QString& text) const { return find(shownTexts(), text); }

  qint64 helperPid = -1;
};

TEST_F(DemoUsbipE2eTest, TheServiceStartsTheHelperWhichMapsADeviceAndEndsOnItsClose) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  const QString token = signedInToken(password);
  ASSERT_FALSE(token.isEmpty()) << "the demo account did not sign in";
  ASSERT_NO_FATAL_FAILURE(writeSupportFile(token));
  withDisplay = display.environmentFor(environment);
  withDisplay.insert(u"VN_WINDOW_TEST_SEAM"_s, u"1"_s);

  helperPid = startHelper();
  ASSERT_GT(helperPid, 0) << "the service started no helper";

  // Only the USB window: the title bar over the device list, this PC's demo devices in it, the
  // Bluetooth device and the receiver left out.
  std::optional<ShownText> device;
  // A connection the back end did not answer in time (a machine under heavy load) ends on the
  // failure view; a user presses its retry, once.
  int retries = 0;
  ASSERT_TRUE(vn::test::waitUntil([&] {
    const QList<ShownText> now = shownTexts();
    if ((device = find(now, QString::fromUtf16(kDeviceName)))) return true;
    std::optional<ShownText> retry = find(now, u"重新发起"_s);
    if (!retry) retry = find(now, u"Retry"_s);
    if (retry && retries == 0) {
      ++retries;
      std::printf("the first connection failed; retrying as a user does\n");
      clickHelper(retry->area.center());
    }
    return false;
  }, 90000))
      << joined(shownTexts()).toStdString() << "\n" << usbipTrail().toStdString();
  const QList<ShownText> texts = shownTexts();
  EXPECT_TRUE(find(texts, u"USB"_s + u"Mapping PC-1"_s) || find(texts, u"USB映射 PC-1"_s)) << joined(texts).toStdString();
  EXPECT_FALSE(find(texts, u"Intel Wireless Bluetooth"_s)) << joined(texts).toStdString();
  EXPECT_FALSE(find(texts, u"Receiver"_s)) << joined(texts).toStdString();
  EXPECT_FALSE(find(texts, u"Remote Device"_s) || find(texts, u"远程协助本机"_s)) << joined(texts).toStdString();
  const auto [xid, picture] = helperWindow();
  ASSERT_NE(xid, 0u);
  vn::test::saveScreen(picture, u"DemoUsbipE2eTest_devices"_s);
  // In the look the support file names (light), the whole window drawn.
  EXPECT_GT(qGray(vn::test::dominantColor(picture)), 220) << "not the light look";
  EXPECT_GE(picture.width(), 800);
  EXPECT_GE(picture.height(), 480);
  EXPECT_EQ(display.findWindows(u"Tarvel Remote Control"_s).size() + display.findWindows(u"迩晴远程控制"_s).size(), 1)
      << "the helper shows more than its USB window";

  // The row's switch sits under the status column's header.
  std::optional<ShownText> status = find(texts, u"Status"_s);
  if (!status) status = find(texts, u"状态"_s);
  ASSERT_TRUE(status.has_value()) << joined(texts).toStdString();
  // The switch starts the status cell (its header label spans the whole cell).
  const QPoint rowSwitch(status->area.left() + 14, device->area.center().y());
  const QString busId = QString::fromUtf16(kBusId);
  const auto mappedInTable = [&] {
    const QJsonObject record = tableRecord(busId);
    return record.value(u"Status"_s).toInt() == 3 && record.value(u"Connected"_s).toBool() &&
           record.value(u"RemoteId"_s).toString() == QString::fromUtf16(kUsbipHostId);
  };
  const auto freeInTable = [&] {
    const QJsonObject record = tableRecord(busId);
    return !record.isEmpty() && record.value(u"Status"_s).toInt() == 0 && record.value(u"RemoteId"_s).toString().isEmpty();
  };
  const auto coreUnmaps = [&] {
    qsizetype count = 0;
    for (const QJsonArray& args : coreCalls(u"control_usbip_unmap_device_async"_s)) count += args.at(1).toString() == busId;
    return count;
  };

  // Switched on: the helper takes the device and asks the service to mark it for the host; the
  // core maps it and the table shows it mapped, with the traffic the core counts.
  clickHelper(rowSwitch);
  ASSERT_TRUE(vn::test::waitUntil(mappedInTable, 30000))
      << "switch at " << rowSwitch.x() << "," << rowSwitch.y() << "; " << usbipTrail().toStdString();
  EXPECT_FALSE(serviceCalls(u"update_dev_owner_process_id"_s).isEmpty());
  const QList<QJsonObject> marks = serviceCalls(u"map_device"_s);
  ASSERT_FALSE(marks.isEmpty());
  EXPECT_EQ(marks.first().value(u"args"_s).toArray(), (QJsonArray{busId, QString::fromUtf16(kUsbipHostId)}));
  const QList<QJsonArray> maps = coreCalls(u"control_usbip_map_device"_s);
  ASSERT_EQ(maps.size(), 1) << usbipTrail().toStdString();
  EXPECT_EQ(QJsonDocument::fromJson(maps.first().at(1).toString().toUtf8())
                .object().value(u"Detail"_s).toObject().value(u"busid"_s).toString(), busId);
  EXPECT_EQ(maps.first().at(2).toInt(), 0);
  EXPECT_TRUE(vn::test::waitUntil([&] { return !serviceCalls(u"update_dev_perf"_s).isEmpty(); }, 10000))
      << usbipTrail().toStdString();
  EXPECT_TRUE(vn::test::waitUntil([&] { return shown(u"KB/s"_s).has_value(); }, 10000)) << joined(shownTexts()).toStdString();
  const QImage mappedPicture = helperWindow().second;
  vn::test::saveScreen(mappedPicture, u"DemoUsbipE2eTest_mapped"_s);
  // The row's switch is on: blue.
  EXPECT_GT(vn::test::countPixels(mappedPicture, [](QRgb pixel) { return qBlue(pixel) > 200 && qRed(pixel) < 120; },
                                  QRect(rowSwitch - QPoint(20, 12), QSize(44, 24))),
            100);

  // Switched off: the core unmaps it and the table frees it.
  clickHelper(rowSwitch);
  ASSERT_TRUE(vn::test::waitUntil(freeInTable, 30000)) << usbipTrail().toStdString();
  EXPECT_EQ(coreUnmaps(), 1);
  EXPECT_TRUE(processAlive(helperPid));

  // On again, then the title bar's close: what is mapped is unmapped first, then the helper ends.
  clickHelper(rowSwitch);
  ASSERT_TRUE(vn::test::waitUntil(mappedInTable, 30000))
      << QJsonDocument(tableRecord(busId)).toJson(QJsonDocument::Compact).toStdString() << "\n"
      << usbipTrail().toStdString();
  const int width = helperWindow().second.width();
  ASSERT_GT(width, 0);
  clickHelper(QPoint(width - 17, 15));
  ASSERT_TRUE(vn::test::waitUntil(freeInTable, 30000)) << usbipTrail().toStdString();
  EXPECT_EQ(coreUnmaps(), 2);
  EXPECT_TRUE(vn::test::waitUntil([&] { return !processAlive(helperPid); }, 30000))
      << "the helper did not end; " << usbipTrail().toStdString();
}

}  // namespace
