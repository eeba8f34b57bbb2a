// The RDP client as the "vn_rdp" side runs it: FreeRDP's xfreerdp on one virtual display signs in
// to FreeRDP's shadow server sharing another, with the credentials written on its standard input.
// Its window, its exit and its end by pid are what the side reports to the app.

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <signal.h>

#include <memory>

#include "local_listeners.h"
#include "localization_scope.h"
#include "qstring_print.h"
#include "rdp_client.h"
#include "rdp_login_dialog.h"
#include "scoped_env.h"
#include "virtual_display.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::plugins::vn_rdp::RdpClient;
using vn::plugins::vn_rdp::RdpCredentials;
using vn::plugins::vn_rdp::RdpTarget;

namespace {

constexpr auto kUser = "tester";
constexpr auto kComputer = "rdp-test-host";
constexpr QRgb kServerRoot = 0xff3a5f8b;

int freePort() {
  QTcpServer probe;
  return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

bool accepts(int port) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, quint16(port));
  const bool connected = socket.waitForConnected(300);
  socket.abort();
  return connected;
}

QByteArray ntHash(const QString& password) {
  QByteArray utf16;
  for (const QChar c : password) utf16.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
  return QCryptographicHash::hash(utf16, QCryptographicHash::Md4).toHex();
}

// What a client reported.
struct Heard {
  explicit Heard(RdpClient& client) {
    QObject::connect(&client, &RdpClient::connected, [this] { ++connected; });
    QObject::connect(&client, &RdpClient::windowClosed, [this] { ++closed; });
    QObject::connect(&client, &RdpClient::failed, [this](const QString& name) { failed << name; });
  }
  int connected = 0;
  int closed = 0;
  QStringList failed;
};

bool alive(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

// One shadow server on a display of its own, one display for the clients, shared by the tests.
class RdpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QStandardPaths::findExecutable(u"xfreerdp"_s).isEmpty() ||
        QStandardPaths::findExecutable(u"freerdp-shadow-cli"_s).isEmpty()) {
      return;
    }
    shared = std::make_unique<Shared>();
    Shared& s = *shared;
    QByteArray random(18, '\0');
    for (char& c : random) c = char(QRandomGenerator::system()->bounded(256));
    s.password = QString::fromLatin1(random.toBase64(QByteArray::Base64UrlEncoding));
    QFile sam(s.folder.filePath(u"server.sam"_s));
    sam.open(QIODevice::WriteOnly);
    sam.write(QByteArray(kUser) + ":::" + ntHash(s.password) + ":::\n");
    sam.close();
    QProcess root;
    root.setProcessEnvironment(s.server.environmentFor());
    root.start(u"xsetroot"_s, {u"-solid"_s, QColor(kServerRoot).name()});
    root.waitForFinished(10000);
    QProcessEnvironment environment = s.server.environmentFor();
    environment.insert(u"XDG_CONFIG_HOME"_s, s.folder.filePath(u"server-config"_s));
    s.shadow.setProcessEnvironment(environment);
    s.shadow.setProcessChannelMode(QProcess::MergedChannels);
    s.shadow.setStandardOutputFile(s.folder.filePath(u"shadow.log"_s));
    // Another test's server may take the probed port first; only a listener of this server counts.
    for (int attempt = 0; attempt < 5; ++attempt) {
      s.port = freePort();
      s.shadow.start(u"freerdp-shadow-cli"_s, {u"/bind-address:127.0.0.1"_s, u"/port:"_s + QString::number(s.port),
                                               u"+auth"_s, u"/sec:nla"_s, u"/sam-file:"_s + sam.fileName()});
      const auto own = [&s] { return vn::local_listeners::listensOn(pid_t(s.shadow.processId()), quint16(s.port)); };
      vn::test::waitUntil([&s, &own] { return own() || s.shadow.state() == QProcess::NotRunning; }, 20000);
      if (own()) break;
      s.shadow.kill();
      s.shadow.waitForFinished(5000);
    }
  }
  static void TearDownTestSuite() {
    if (!shared) return;
    shared->shadow.terminate();
    if (!shared->shadow.waitForFinished(5000)) shared->shadow.kill();
    shared.reset();
  }
  void SetUp() override {
    if (!shared) GTEST_SKIP() << "FreeRDP's client and shadow server are not installed (scripts/install-deps)";
    ASSERT_TRUE(accepts(shared->port)) << "the shadow server did not start";
  }

  RdpTarget target(int port = 0) const {
    return {u"127.0.0.1"_s, port != 0 ? port : shared->port, 1024, 700, QString::fromLatin1(kComputer)};
  }
  std::unique_ptr<RdpClient> client(int port = 0) const {
    return std::make_unique<RdpClient>(QStandardPaths::findExecutable(u"xfreerdp"_s), target(port));
  }

  struct Shared {
    QTemporaryDir folder;
    vn::test::VirtualDisplay server;
    vn::test::VirtualDisplay clients;
    QProcess shadow;
    QString password;
    int port = 0;
  };
  static inline std::unique_ptr<Shared> shared;
  // The clients draw on their own display and keep their trusted certificates in the test's folder.
  QTemporaryDir data;
  vn::test::ScopedEnv display{"DISPLAY", shared ? shared->clients.display().toUtf8() : QByteArray()};
  vn::test::ScopedEnv dataHome{"XDG_DATA_HOME", data.path().toUtf8()};
};

TEST_F(RdpClientTest, SignsInShowsTheRemoteScreenAndEndsByItsPid) {
  const auto rdp = client();
  Heard heard(*rdp);
  QString error;
  ASSERT_TRUE(rdp->start({QString::fromLatin1(kUser), {}, shared->password}, &error)) << error.toStdString();
  const qint64 pid = rdp->processId();

  // The credentials were on the client's standard input only: its command line and environment
  // hold neither the password nor the user.
  for (const QString& part : {u"cmdline"_s, u"environ"_s}) {
    QFile file(u"/proc/"_s + QString::number(pid) + u'/' + part);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains(shared->password.toUtf8())) << part.toStdString();
    EXPECT_FALSE(bytes.contains(QByteArray("/u:")) || bytes.contains(QByteArray("/p:"))) << part.toStdString();
  }

  ASSERT_TRUE(vn::test::waitUntil([&] { return heard.connected == 1 || !heard.failed.isEmpty(); }, 30000))
      << "the client's window never came up";
  ASSERT_TRUE(heard.failed.isEmpty()) << heard.failed.join(u' ').toStdString();
  quint32 window = 0;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (window = shared->clients.findWindows(QString::fromLatin1(kComputer)).value(0)) != 0; }, 10000));
  // The remote screen's root colour fills the client's window once the first frames are in.
  QImage picture;
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        picture = shared->clients.grabWindow(window);
        return vn::test::countPixels(picture, [](QRgb p) { return vn::test::nearColor(p, kServerRoot, 12); }) >
               picture.width() * picture.height() / 2;
      },
      20000));
  vn::test::saveScreen(picture, u"RdpClientTest_remoteScreen"_s);
  EXPECT_TRUE(rdp->raiseWindow());

  // The app's disconnect ends this client, by its pid, and tells nothing back.
  rdp->stop();
  EXPECT_FALSE(alive(pid));
  QCoreApplication::processEvents();
  EXPECT_EQ(heard.closed, 0);
  EXPECT_TRUE(heard.failed.isEmpty());
}

TEST_F(RdpClientTest, AClientEndedFromOutsideAfterItsWindowShowedClosesTheWindow) {
  const auto rdp = client();
  Heard heard(*rdp);
  QString error;
  ASSERT_TRUE(rdp->start({QString::fromLatin1(kUser), {}, shared->password}, &error)) << error.toStdString();
  ASSERT_TRUE(vn::test::waitUntil([&] { return heard.connected == 1 || !heard.failed.isEmpty(); }, 30000));
  ASSERT_EQ(heard.connected, 1);
  ::kill(pid_t(rdp->processId()), SIGTERM);
  ASSERT_TRUE(vn::test::waitUntil([&] { return heard.closed > 0 || !heard.failed.isEmpty(); }, 10000));
  EXPECT_EQ(heard.closed, 1);
  EXPECT_TRUE(heard.failed.isEmpty());
}

// Each way the sign-in fails ends the client before its window, with the error it exits with.
TEST_F(RdpClientTest, FailuresBeforeTheWindowReportTheClientsErrorName) {
  const int closedPort = freePort();
  struct Case {
    const char* name;
    QString password;
    int port;
    bool foreignCertificate;
    QString expected;
  };
  const QList<Case> cases{
      // The shadow server drops a refused login during the network-level sign-in.
      {"wrong password", u"not-the-password"_s, 0, false, u"ERRCONNECT_CONNECT_TRANSPORT_FAILED"_s},
      {"nothing listens", shared->password, closedPort, false, u"ERRCONNECT_CONNECT_TRANSPORT_FAILED"_s},
      // The host's certificate is not the one trusted before: the client refuses it.
      {"changed certificate", shared->password, 0, true, u"ERRCONNECT_TLS_CONNECT_FAILED"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.foreignCertificate) {
      const QString store = vn::plugins::vn_rdp::rdpTrustFolder(QString::fromLatin1(kComputer)) + u"/freerdp"_s;
      QDir().mkpath(store);
      QFile known(store + u"/known_hosts2"_s);
      ASSERT_TRUE(known.open(QIODevice::WriteOnly));
      known.write("127.0.0.1 " + QByteArray::number(shared->port) + " " + QByteArray(32, 'a').toHex(':') +
                  " Q049eA== Q049eA==\n");
    }
    const auto rdp = client(c.port);
    Heard heard(*rdp);
    QString error;
    ASSERT_TRUE(rdp->start({QString::fromLatin1(kUser), {}, c.password}, &error)) << error.toStdString();
    ASSERT_TRUE(vn::test::waitUntil([&] { return !heard.failed.isEmpty() || heard.connected > 0; }, 30000));
    ASSERT_EQ(heard.failed.size(), 1) << "connected instead";
    EXPECT_EQ(heard.failed.first(), c.expected);
  }
}

// A typed line break cannot add a line of its own to what the client reads.
TEST(RdpCredentialInput, IsThreeLinesWhateverIsTyped) {
  const QByteArray input =
      vn::plugins::vn_rdp::rdpCredentialInput({u"ad\nmin"_s, u"DOM\r"_s, u"pass\nuser2\nword"_s});
  EXPECT_EQ(input, QByteArray("passuser2word\nadmin\nDOM\n"));
}

// The sign-in window speaks the app's language and follows a switch of it while it is open,
// keeping what the user typed.
TEST(RdpLoginDialog, ShowsTheAppsTextsAndFollowsALanguageSwitch) {
  LocalizationScope scope(vn::l10n::Locale(u"zh"));
  vn::plugins::vn_rdp::RdpLoginDialog dialog(u"office-pc"_s);
  auto* user = dialog.findChild<QLineEdit*>(u"rdpLoginUser"_s);
  ASSERT_NE(user, nullptr);
  user->setText(u"bob"_s);
  const auto shown = [&dialog] {
    QStringList texts{dialog.windowTitle()};
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    for (const char* name : {"rdpLoginConnect", "rdpLoginCancel"}) {
      const auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
      texts << (button ? button->text() : u"(none)"_s);
    }
    return texts;
  };
  EXPECT_EQ(shown(), (QStringList{u"远程桌面登录"_s, u"登录到 office-pc"_s, u"用户名"_s, u"密码"_s, u"连接"_s, u"取消"_s}));

  scope.setLocale(vn::l10n::Locale(u"en"));
  EXPECT_EQ(shown(), (QStringList{u"Remote desktop sign-in"_s, u"Sign in to office-pc"_s, u"User name"_s, u"Password"_s,
                                  u"Connect"_s, u"Cancel"_s}));
  EXPECT_EQ(user->text(), u"bob"_s);
  EXPECT_TRUE(dialog.findChild<QPushButton*>(u"rdpLoginConnect"_s)->isEnabled());

  // A computer without a name is the remote computer, in each language.
  scope.setLocale(vn::l10n::Locale(u"ja"));
  vn::plugins::vn_rdp::RdpLoginDialog unnamed{QString()};
  EXPECT_EQ(unnamed.findChild<QLabel*>(u"rdpLoginHeading"_s)->text(), u"リモートコンピューターにサインイン"_s);
}

}  // namespace
