// The SSH window of the live host on the demo stack when the host key it meets is not the one this
// installation trusts: signed in, the host's "SSH" tile, the host's access password, then the
// user name typed into the window. The window shows the warning with both fingerprints (as
// OpenSSH writes them) before it asks for any password; a refusal closes the connection at once,
// and a "yes" trusts the key and goes on to the password and the shell.

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>

#include <optional>

#include "demo_ssh_session_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::kLiveHostId;

namespace {

class DemoSshHostKeyE2eTest : public vn::test::DemoSshSessionTest {
 protected:
  // Established connections to the stack's SSH server: the tunnel's relays of the window's.
  int connectionsToServer() const {
    const int port = stackState().value(u"ssh"_s).toObject().value(u"address"_s).toString().section(u':', 1).toInt();
    QFile table(u"/proc/net/tcp"_s);
    if (port <= 0 || !table.open(QIODevice::ReadOnly)) return -1;
    int count = 0;
    for (const QByteArray& line : table.readAll().split('\n').mid(1)) {
      const QList<QByteArray> fields = line.simplified().split(' ');
      if (fields.size() > 3 && fields[3] == "01" && fields[2].split(':').value(1).toInt(nullptr, 16) == port) ++count;
    }
    return count;
  }
  // The stack server's host key fingerprint as OpenSSH prints it.
  QString serverFingerprint() const {
    QDirIterator it(dirPath(), {u"ssh_host_ed25519_key"_s}, QDir::Files, QDirIterator::Subdirectories);
    if (!it.hasNext()) return {};
    QProcess keygen;
    keygen.start(u"ssh-keygen"_s, {u"-l"_s, u"-E"_s, u"sha256"_s, u"-f"_s, it.next()});
    keygen.waitForFinished(10000);
    const QString said = QString::fromUtf8(keygen.readAllStandardOutput() + keygen.readAllStandardError());
    const QString found = QRegularExpression(u"SHA256:[A-Za-z0-9+/]+"_s).match(said).captured(0);
    return found.isEmpty() ? said : found;
  }
  QString knownHosts() const { return QString::fromUtf8(readFile(u"config/vornic/ssh_known_hosts"_s)); }
  void save(const QString& name) const {
    vn::test::saveScreen(display.grabWindow(xid), u"DemoSshHostKeyE2eTest_"_s + name);
  }
};

TEST_F(DemoSshHostKeyE2eTest, AChangedHostKeyIsShownWithBothFingerprintsBeforeAnyPassword) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  // This installation trusted another key for the live host before.
  const QString trusted = u"SHA256:"_s + QString(43, u'Q');
  QDir().mkpath(filePath(u"config/vornic"_s));
  {
    QFile file(filePath(u"config/vornic/ssh_known_hosts"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((QString::fromUtf16(kLiveHostId) + u" ssh-ed25519 "_s + trusted + u"\n"_s).toUtf8());
  }
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  const QString shellPassword = sshPassword();
  ASSERT_FALSE(shellPassword.isEmpty());
  const QString offered = serverFingerprint();
  ASSERT_TRUE(QRegularExpression(u"^SHA256:[A-Za-z0-9+/]{43}$"_s).match(offered).hasMatch()) << offered.toStdString();
  ASSERT_NO_FATAL_FAILURE(openApp());
  ASSERT_NO_FATAL_FAILURE(signIn(password));

  ASSERT_NO_FATAL_FAILURE(openSshWindow());
  const int before = connectionsToServer();

  // The user name: the key is checked before anything else is asked.
  ASSERT_NO_FATAL_FAILURE(typeLine(u"demo"_s));
  const std::optional<ShownText> warning =
      inSsh({u"WARNING: the SSH host key of this device has changed"_s, u"警告：此设备的 SSH 主机密钥已更改"_s});
  save(u"changed"_s);
  ASSERT_TRUE(warning.has_value()) << "no warning about the changed key: " << joined(shownTexts(session)).toStdString();
  EXPECT_TRUE(inSsh({u"ssh-ed25519 "_s + trusted}, 0)) << "the trusted key is not shown";
  EXPECT_TRUE(inSsh({u"ssh-ed25519 "_s + offered}, 0)) << "the offered key is not shown as OpenSSH prints it";
  EXPECT_FALSE(inSsh({u"'s password"_s}, 0)) << "a password is asked for before the key is trusted";
  EXPECT_TRUE(inSsh({u"yes"_s}, 0)) << "the window does not say how to trust the key";
  EXPECT_GT(connectionsToServer(), before) << "the connection waits for the user's answer";

  // A refusal: the connection closes and the form asks for the user name again.
  ASSERT_NO_FATAL_FAILURE(typeLine(u"no"_s));
  ASSERT_TRUE(inSsh({u"The new key was not trusted; the connection is closed"_s, u"未信任新密钥，连接已断开"_s}));
  EXPECT_TRUE(vn::test::waitUntil([&] { return connectionsToServer() == before; }, 10000))
      << connectionsToServer() - before << " refused connections stay open";
  EXPECT_TRUE(knownHosts().contains(trusted)) << knownHosts().toStdString();

  // "yes" trusts the key; then the password is asked for and the shell opens.
  ASSERT_NO_FATAL_FAILURE(typeLine(u"demo"_s));
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<ShownText> texts = shownTexts(session);
        qsizetype warnings = 0;
        for (const ShownText& text : texts) {
          if (text.text.contains(offered)) ++warnings;
        }
        return warnings >= 2;
      },
      30000))
      << joined(shownTexts(session)).toStdString();
  ASSERT_NO_FATAL_FAILURE(typeLine(u"yes"_s));
  ASSERT_TRUE(inSsh({u"The new key is trusted from now on"_s, u"今后将信任新密钥"_s}));
  ASSERT_TRUE(inSsh({u"demo@127.0.0.1's password\uFF1A"_s})) << joined(shownTexts(session)).toStdString();
  EXPECT_EQ(knownHosts(), QString::fromUtf16(kLiveHostId) + u" ssh-ed25519 "_s + offered + u"\n"_s);
  save(u"password"_s);
  ASSERT_NO_FATAL_FAILURE(typeLine(shellPassword));
  // Logged in: the login form with its lines is gone.
  EXPECT_TRUE(vn::test::waitUntil([&] { return !find(shownTexts(session), loginPrompt()).has_value(); }, 30000))
      << joined(shownTexts(session)).toStdString();
  save(u"shell"_s);
}

}  // namespace
