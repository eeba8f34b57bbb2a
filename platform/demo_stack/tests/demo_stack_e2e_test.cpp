// The demo stack driven through scripts/demo-stack and scripts/open-demo, as scripts/run and the
// sign-in test use it: one stack at a time, one process group that nothing outlives, and no demo
// secret in anything it writes outside the private data folder.

#include <QtCore/QCryptographicHash>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QThread>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslConfiguration>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include "access_password_reader.h"
#include "demo_leak_check.h"
#include "temp_dir_test.h"
#include "qstring_print.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The supervisor, the service, back end, push and SSH stand-ins, the simulated KVM box, the
// Bluetooth radio, the remote display's server, terminal and window manager, and the RDP server
// sharing that display.
constexpr qsizetype kStackProcesses = 11;

struct ScriptRun {
  int code = -1;
  QString out;
  QString err;
};

class DemoStackE2eTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"VN_DEMO_STACK_DIR"_s, filePath(u"state"_s));
    environment.insert(u"XDG_DATA_HOME"_s, filePath(u"data"_s));
    environment.insert(u"VN_DEMO_STACK_BIN"_s, QString::fromUtf8(VN_PROGRAM_DIR));
  }
  void TearDown() override {
    stack({u"stop"_s});
    leak.check({dirPath()}, {filePath(u"data/vornic-demo"_s)});
  }

  ScriptRun script(const QString& name, const QStringList& arguments, int timeoutMs = 60000) const {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(VN_SOURCE_DIR) + u"/scripts/"_s + name, arguments);
    process.waitForFinished(timeoutMs);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
  }
  // The leak check reads the stack's secrets as soon as it runs and again just before it stops.
  ScriptRun stack(const QStringList& arguments) const {
    if (arguments.value(0) == u"stop"_s) leak.read(environment);
    const ScriptRun run = script(u"demo-stack"_s, arguments);
    if (arguments.value(0) == u"start"_s && run.code == 0) leak.read(environment);
    return run;
  }
  QJsonObject state() const {
    return QJsonDocument::fromJson(readFile(u"state/stack.json"_s)).object();
  }
  // Processes of the group that have not ended (a zombie has, it only waits to be reaped).
  static QStringList members(qint64 group) {
    QProcess pgrep;
    pgrep.start(u"pgrep"_s, {u"-g"_s, QString::number(group), u"-r"_s, u"R,S,D,T,t"_s, u"-a"_s});
    pgrep.waitForFinished(10000);
    return QString::fromUtf8(pgrep.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  }
  static QStringList membersAfter(qint64 group, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    QStringList left = members(group);
    while (!left.isEmpty() && waited.elapsed() < timeoutMs) {
      QThread::msleep(50);
      left = members(group);
    }
    return left;
  }
  static bool running(qint64 pid) {
    QFile stat(u"/proc/"_s + QString::number(pid) + u"/stat"_s);
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray after = stat.readAll().split(')').value(1).trimmed();
    return !after.isEmpty() && after.at(0) != 'Z';
  }
  QString password() const {
    const QString out = stack({u"account"_s}).out;
    return QRegularExpression(u"password: (\\S+)"_s).match(out).captured(1);
  }

  QProcessEnvironment environment;
  mutable DemoLeakCheck leak;
};

TEST_F(DemoStackE2eTest, OneStackAtATimeAndItsProcessesGoWithIt) {
  const ScriptRun started = stack({u"start"_s});
  ASSERT_EQ(started.code, 0) << started.err.toStdString();
  const QJsonObject first = state();
  const qint64 group = first.value(u"processGroup"_s).toInteger();
  ASSERT_GT(group, 0);
  EXPECT_EQ(first.value(u"supervisor"_s).toInteger(), group);
  const QStringList processes = members(group);
  EXPECT_EQ(processes.size(), kStackProcesses) << processes.join(u'\n').toStdString();
  for (const QString& program : {u"vn-backend-standin"_s, u"vn-push-standin"_s, u"Tarvel"_s, u"Xvfb"_s,
                                 u"openbox"_s, u"xterm"_s, u"vn-ssh-standin"_s, u"vn-w8-standin"_s,
                                 u"vn-ble-standin"_s, u"freerdp-shadow-cli"_s}) {
    EXPECT_EQ(processes.filter(program).size(), 1) << program.toStdString();
  }
  // The SSH server listens on loopback; its account's password is the stack's own, and the
  // stand-in core's tunnels are pointed at it.
  const QString sshAddress = first.value(u"ssh"_s).toObject().value(u"address"_s).toString();
  EXPECT_TRUE(sshAddress.startsWith(u"127.0.0.1:"_s)) << sshAddress.toStdString();
  EXPECT_TRUE(stack({u"account"_s}).out.contains(u"SSH account: demo  password: "_s));
  const QString envLines = stack({u"env"_s}).out;
  EXPECT_TRUE(envLines.contains(u"VN_CORE_STANDIN_SSH_TARGET="_s) && envLines.contains(sshAddress))
      << envLines.toStdString();
  // The app is pointed at the Bluetooth radio, and its control tool reaches it there.
  const qsizetype bleAt = envLines.indexOf(u"export VN_BLE_STANDIN='"_s);
  ASSERT_GE(bleAt, 0) << envLines.toStdString();
  const QString blePath = envLines.mid(bleAt + 23).section(u'\'', 0, 0);
  QProcess bleCtl;
  bleCtl.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-ble-ctl"_s, {u"--socket"_s, blePath, u"status"_s});
  ASSERT_TRUE(bleCtl.waitForFinished(10000));
  EXPECT_EQ(bleCtl.exitCode(), 0) << bleCtl.readAllStandardError().constData();
  const QByteArray bleStatus = bleCtl.readAllStandardOutput();
  EXPECT_TRUE(bleStatus.contains("\"adapter\":\"on\""));
  // Linked to the back end: the J7's network follows its card, its cloud settings reach the simulator.
  EXPECT_TRUE(bleStatus.contains("\"backendControl\":true")) << bleStatus.constData();
  const QString runtime = first.value(u"runtimeDir"_s).toString();
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(runtime).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // A second start never makes a second stack: it refuses, or joins when asked to.
  const ScriptRun again = stack({u"start"_s});
  EXPECT_EQ(again.code, 3);
  EXPECT_TRUE(again.err.contains(u"already running (supervisor PID "_s + QString::number(group)));
  EXPECT_EQ(stack({u"start"_s, u"--join"_s}).code, 0);
  EXPECT_EQ(members(group), processes);
  const ScriptRun status = stack({u"status"_s});
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(status.out.count(u" running, log "_s), 3) << status.out.toStdString();
  // The live hosts' remote display: a number of its own, listed, printed for the app, its own cookie.
  const QJsonObject display = first.value(u"display"_s).toObject();
  const QString number = display.value(u"display"_s).toString();
  ASSERT_TRUE(number.startsWith(u':')) << number.toStdString();
  EXPECT_TRUE(status.out.contains(u"remote display "_s + number + u" (1600x900x24): Xvfb PID "_s))
      << status.out.toStdString();
  const ScriptRun env = stack({u"env"_s});
  EXPECT_TRUE(env.out.contains(u"export VN_DEMO_REMOTE_DISPLAY='"_s + number + u"'"_s)) << env.out.toStdString();
  const QString cookie = display.value(u"xauthority"_s).toString();
  EXPECT_TRUE(cookie.startsWith(runtime + u'/'));
  EXPECT_TRUE(QFileInfo::exists(cookie));

  const QString before = password();
  ASSERT_EQ(stack({u"stop"_s}).code, 0);
  EXPECT_FALSE(QFileInfo::exists(cookie));
  EXPECT_EQ(membersAfter(group, 10000), QStringList{});
  EXPECT_EQ(stack({u"status"_s}).code, 3);
  EXPECT_FALSE(QFile::exists(filePath(u"state/stack.json"_s)));

  // The next stack runs in a fresh folder; the demo account's password stays.
  ASSERT_EQ(stack({u"start"_s}).code, 0);
  EXPECT_NE(state().value(u"runtimeDir"_s).toString(), runtime);
  EXPECT_FALSE(QFile::exists(runtime));
  EXPECT_FALSE(before.isEmpty());
  EXPECT_EQ(password(), before);
}

// What the back end keeps between starts is forgotten on request, and only while the stack is
// stopped: a running back end would write it back.
TEST_F(DemoStackE2eTest, ResetForgetsTheBackEndsTokensOnlyWhileStopped) {
  const QString kept = filePath(u"data/vornic-demo/backend-accounts.json"_s);
  ASSERT_EQ(stack({u"start"_s}).code, 0);
  ASSERT_TRUE(QFile::exists(kept));
  EXPECT_EQ(QFile(kept).permissions() & 0x0077, 0);
  const ScriptRun refused = stack({u"reset"_s});
  EXPECT_EQ(refused.code, 3);
  EXPECT_TRUE(refused.err.contains(u"stop it first"_s)) << refused.err.toStdString();
  EXPECT_TRUE(QFile::exists(kept));
  ASSERT_EQ(stack({u"stop"_s}).code, 0);
  EXPECT_EQ(stack({u"reset"_s}).code, 0);
  EXPECT_FALSE(QFile::exists(kept));
  EXPECT_EQ(stack({u"reset"_s}).code, 0);  // nothing to forget is no failure
}

// kill -9 leaves nothing behind: not of the owner (the stack watches it), not of the supervisor
// (each stand-in gets SIGTERM from the kernel when it goes).
TEST_F(DemoStackE2eTest, NoProcessOutlivesAKilledOwnerOrSupervisor) {
  for (const bool killOwner : {true, false}) {
    QProcess owner;
    owner.start(u"sleep"_s, {u"600"_s});
    ASSERT_TRUE(owner.waitForStarted());
    const ScriptRun started = stack({u"start"_s, u"--owner"_s, QString::number(owner.processId())});
    ASSERT_EQ(started.code, 0) << started.err.toStdString();
    const qint64 group = state().value(u"processGroup"_s).toInteger();
    ASSERT_EQ(members(group).size(), kStackProcesses);
    ::kill(pid_t(killOwner ? owner.processId() : group), SIGKILL);
    EXPECT_EQ(membersAfter(group, 10000), QStringList{}) << (killOwner ? "owner" : "supervisor");
    EXPECT_EQ(stack({u"status"_s}).code, 3);
    owner.kill();
    owner.waitForFinished();
  }
  EXPECT_NE(stack({u"start"_s, u"--owner"_s, u"999999999"_s}).code, 0);
}

// What scripts/run does after building: the app opens on the stack, and a kill -9 of the script
// takes the stack and the app with it.
TEST_F(DemoStackE2eTest, KillingTheRunScriptEndsTheStackAndTheApp) {
  const QString appPid = filePath(u"app.pid"_s);
  const QString fakeApp = writeFile(
      u"bin/app"_s,
      "#!/bin/sh\necho $$ > \"$FAKE_APP_PID\"\n"
      "echo \"$VN_RUNTIME_DIR $VN_INSTALL_SETTINGS\" > \"$FAKE_APP_PID.env\"\nexec sleep 600\n");
  QFile::setPermissions(fakeApp,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  environment.insert(u"FAKE_APP_PID"_s, appPid);
  environment.insert(u"DISPLAY"_s, u":0.fake"_s);  // no Xvfb for a program that draws nothing
  QProcess run;
  run.setProcessEnvironment(environment);
  run.start(QString::fromUtf8(VN_SOURCE_DIR) + u"/scripts/open-demo"_s, {fakeApp});
  QElapsedTimer waited;
  waited.start();
  while (readFile(u"app.pid.env"_s).isEmpty() && waited.elapsed() < 60000) QThread::msleep(50);
  const QJsonObject opened = state();
  const QStringList appEnvironment =
      QString::fromUtf8(readFile(u"app.pid.env"_s)).trimmed().split(u' ');
  EXPECT_EQ(appEnvironment, (QStringList{opened.value(u"runtimeDir"_s).toString(),
                                         opened.value(u"installSettings"_s).toString()}));
  const qint64 app = readFile(u"app.pid"_s).trimmed().toLongLong();
  const qint64 group = opened.value(u"processGroup"_s).toInteger();
  leak.read(environment);
  ASSERT_TRUE(running(app));
  ASSERT_EQ(members(group).size(), kStackProcesses);

  ::kill(pid_t(run.processId()), SIGKILL);
  run.waitForFinished();
  EXPECT_EQ(membersAfter(group, 10000), QStringList{});
  waited.restart();
  while (running(app) && waited.elapsed() < 10000) QThread::msleep(50);
  EXPECT_FALSE(running(app));
  EXPECT_TRUE(
      QString::fromUtf8(run.readAllStandardOutput()).contains(u"Demo account: demo  password: "_s));

  // An app that ends by itself ends the stack too.
  const ScriptRun shortRun = script(u"open-demo"_s, {u"/bin/true"_s});
  EXPECT_EQ(shortRun.code, 0) << shortRun.err.toStdString();
  EXPECT_EQ(stack({u"status"_s}).code, 3);
}

struct Answer {
  int status = 0;
  QJsonObject body;
};

// Over TLS with the stack's own CA, as the app trusts it through the settings file.
Answer call(const QJsonObject& stack, const QByteArray& method, const QString& path,
            const QByteArray& body, const QString& bearer = {}) {
  const QSettings settings(stack.value(u"installSettings"_s).toString(), QSettings::IniFormat);
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  QFile ca(settings.value(u"backend/trusted_roots"_s).toString());
  EXPECT_TRUE(ca.open(QIODevice::ReadOnly));
  tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
  QNetworkRequest request(
      QUrl(u"https://"_s + settings.value(u"backend/api_host"_s).toString() + path));
  request.setSslConfiguration(tls);
  request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
  request.setRawHeader("X-AppID", settings.value(u"account/app_id"_s).toString().toUtf8());
  if (!bearer.isEmpty()) request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
  QNetworkAccessManager network;
  QNetworkReply* reply = network.sendCustomRequest(request, method, body);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                QJsonDocument::fromJson(reply->readAll()).object()};
  reply->deleteLater();
  return answer;
}

TEST_F(DemoStackE2eTest, ASessionLeavesNoDemoSecretInAnythingTheStackWrites) {
  ASSERT_EQ(stack({u"start"_s}).code, 0);
  const QJsonObject running = state();
  const QString secret = password();
  ASSERT_FALSE(secret.isEmpty());
  const QString md5 = QString::fromLatin1(
      QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Md5).toHex());
  const Answer signedIn =
      call(running, "POST", u"/authorization"_s,
           QJsonDocument(
               QJsonObject{{u"loginname"_s, u"demo"_s}, {u"password"_s, md5}, {u"ismd5"_s, true}})
               .toJson());
  ASSERT_EQ(signedIn.status, 200);
  const QString access = signedIn.body.value(u"access_token"_s).toString();
  const QString refresh = signedIn.body.value(u"refresh_token"_s).toString();
  const Answer hosts = call(running, "GET", u"/remotes?offset=0&limit=20"_s, {}, access);
  EXPECT_EQ(hosts.body.value(u"total"_s).toInt(), 300);
  const Answer push =
      call(running, "POST", u"/clients/login"_s,
           R"({"client_id":"demo-client","secret":"s","login_target":"ws"})", access);
  EXPECT_EQ(push.body.value(u"endpoint"_s).toString(),
            running.value(u"push"_s).toObject().value(u"url"_s).toString());
  const QString pushAuth = push.body.value(u"client_auth"_s).toObject().value(u"auth"_s).toString();
  EXPECT_EQ(
      call(running, "POST", u"/authorization"_s,
           R"({"loginname":"demo","password":"00000000000000000000000000000000","ismd5":true})")
          .status,
      401);

  // The stack's other settings point at it too; the CA is the one in the private data folder.
  const QSettings settings(running.value(u"installSettings"_s).toString(), QSettings::IniFormat);
  EXPECT_EQ(settings.value(u"region/location_api_host"_s).toString(),
            running.value(u"backend"_s).toObject().value(u"authority"_s).toString());
  EXPECT_TRUE(settings.value(u"backend/trusted_roots"_s)
                  .toString()
                  .startsWith(filePath(u"data/vornic-demo/"_s)));

  const QSettings service(filePath(u"data/vornic-demo/service.ini"_s), QSettings::IniFormat);
  const QString factor = service.value(u"base/encry_password_key"_s).toString();
  const QString code = QString::fromLatin1(*vn::service_standin::decryptAccessText(
      service.value(u"base/encry_pwd"_s).toString(), factor, true));
  QString caKey = QString::fromLatin1(readFile(u"data/vornic-demo/tls/ca.key"_s));
  caKey = caKey.section(u'\n', 1, 1);  // a line of the key's body
  ASSERT_EQ(stack({u"stop"_s}).code, 0);

  const QStringList secrets{secret, md5, access, refresh, pushAuth, factor, code, caKey};
  // The stack itself lists every one of them for the leak check, the issued ones too.
  QStringList listed;
  for (const vn::test::IssuedSecret& issued : leak.secrets()) listed << issued.value;
  for (const QString& value : secrets) EXPECT_TRUE(listed.contains(value)) << value.toStdString();
  for (const QString& value : secrets) ASSERT_GE(value.size(), 6);
  int scanned = 0;
  QDirIterator files(filePath(u"state"_s), QDir::Files | QDir::Hidden,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    if (QFileInfo(path).isSymLink()) continue;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray text = file.readAll();
    ++scanned;
    for (const QString& value : secrets) {
      EXPECT_FALSE(text.contains(value.toUtf8())) << path.toStdString() << " holds a demo secret";
    }
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u) << path.toStdString() << " is readable by others";
  }
  // The supervisor's log, the stand-ins' output and the call logs of the three.
  EXPECT_GE(scanned, 7);
}

}  // namespace
