// End to end on the stand-ins: the SSH window logs in to vn-ssh-standin through the stand-in
// core's SSH tunnel and works in its shell; the tunnel's end reaches the window.

#include <gtest/gtest.h>

#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtGui/QKeyEvent>

#include <sys/stat.h>

#include "peer_process.h"
#include "ssh_page_fixture.h"
#include "ui_event_bus.h"

using namespace Qt::Literals::StringLiterals;
namespace peers = vn::test::peers;

namespace vn::test {
namespace {

class RemoteSshLiveTest : public SshPageTest {
 protected:
  void SetUp() override {
    SshPageTest::SetUp();
    folder = peers::makeTempFolder("vn-ssh-standin-");
    ASSERT_FALSE(folder.empty());
    password = QString::number(QRandomGenerator::global()->generate64(), 36).toStdString() + "-pw";
    const std::string account = folder + "/account.json";
    ASSERT_TRUE(peers::writeText(account, "{\"user\":\"demo\",\"password\":\"" + password + "\"}"));
    ::chmod(account.c_str(), 0600);
    ::mkdir((folder + "/home").c_str(), 0700);
    // A prompt of a known form in the shell's home.
    peers::writeText(folder + "/home/.bash_profile",
                     "PS1='demo@standin:\\w\\$ '\nbind 'set enable-bracketed-paste off' 2>/dev/null\n");
    ASSERT_TRUE(server.start({VN_SSH_STANDIN_PATH, "--dir", folder + "/server", "--account", account, "--home",
                              folder + "/home"},
                             folder, folder + "/server.out"));
    ASSERT_TRUE(peers::waitReady(server, [this] { return readPort() > 0; }, 10000)) << server.log();
    ASSERT_TRUE(harness().command(QJsonObject{{u"cmd"_s, u"ssh-target"_s},
                                              {u"target"_s, QString(u"127.0.0.1:"_s + QString::number(readPort()))}}));
  }
  void TearDown() override {
    harness().command(QJsonObject{{u"cmd"_s, u"ssh-target"_s}, {u"target"_s, u"127.0.0.1:1"_s}});
    SshPageTest::TearDown();
    server.stop();
    peers::removeTree(folder);
  }
  int readPort() const {
    const std::string log = peers::readText(folder + "/server.out");
    const size_t end = log.find('\n');
    if (end == std::string::npos) return 0;
    return QJsonDocument::fromJson(QByteArray::fromStdString(log.substr(0, end))).object().value(u"port"_s).toInt();
  }
  bool settle(const std::function<bool()>& done, int timeoutMs = 15000) {
    return waitUntil(
        [&] {
          clock->advance(10);
          return done();
        },
        timeoutMs);
  }
  bool typeLine(const QString& line, const QString& marker) {
    const QString keys = line + u'\r';
    for (const QChar c : keys) {
      QKeyEvent press(QEvent::KeyPress, c == u'\r' ? Qt::Key_Return : (c.unicode() < 128 ? QChar(c).toUpper().unicode() : 0),
                      Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(page->terminalView(), &press);
    }
    return settle([&] { return screenText().contains(marker); });
  }

  std::string folder;
  std::string password;
  peers::PeerProcess server;
};

TEST_F(RemoteSshLiveTest, LoggingInThroughTheCoresTunnelGivesAWorkingShell) {
  ASSERT_EQ(connect(makeHost(u"100000001"_s), PluginType::ssh), 0);
  ASSERT_TRUE(StandinHarness::waitFor(
      [] { return VNPluginMgr::share().state(PluginType::ssh, u"100000001"_s) == PluginState::success; }));
  RemoteSSHPage& p = open(u"100000001"_s);
  ASSERT_TRUE(p.port().has_value()) << "the tunnel's address comes from the feature";
  EXPECT_NE(*p.port(), readPort()) << "the window reaches the server through the tunnel only";

  submit(u"demo"_s);
  submit(QString::fromStdString(password));
  ASSERT_TRUE(waitAttempt());
  ASSERT_TRUE(p.isLoggedIn()) << p.history().join(u'\n').toStdString() << server.log();
  ASSERT_TRUE(settle([&] { return screenText().contains(u"demo@standin:~"_s); })) << screenText().toStdString();
  ASSERT_TRUE(typeLine(u"mkdir -p d && touch f && ls --color=always -F"_s, u"d/"_s)) << screenText().toStdString();
  ASSERT_TRUE(typeLine(u"stty size | sed 's/^/S=/'"_s, u"S=%1 %2"_s.arg(p.terminal()->rows()).arg(p.terminal()->columns())))
      << screenText().toStdString();

  // A tool-server command on the same session.
  auto answer = std::make_shared<std::optional<QString>>();
  [](std::shared_ptr<std::optional<QString>> a) -> QCoro::Task<> {
    try {
      QCoro::Task<QCborValue> waiting = UIEventBus::share().fireAndWait(
          VNUIEvent{u"ssh"_s, VNUIEventType::remote_ssh_command,
                    QCborMap{{u"command"_s, u"echo"_s}, {u"args"_s, u"one two"_s}, {u"eventType"_s, 10}}},
          60000);
      *a = (co_await std::move(waiting)).toString();
    } catch (const UIEventError& failure) {
      *a = u"error: "_s + failure.message();
    }
  }(answer);
  ASSERT_TRUE(settle([&] { return answer->has_value(); }));
  EXPECT_EQ(**answer, u"one two"_s);

  ASSERT_TRUE(typeLine(u"exit"_s, u"Session ended"_s)) << screenText().toStdString();
  const QString secretText = QString::fromStdString(password);
  for (const QString& line : log.lines() + console) EXPECT_FALSE(line.contains(secretText)) << line.toStdString();
  for (const QJsonObject& call : harness().callsSince(0)) {
    EXPECT_FALSE(QJsonDocument(call).toJson().contains(QByteArray::fromStdString(password)));
  }
  EXPECT_EQ(server.log().find(password), std::string::npos);
}

TEST_F(RemoteSshLiveTest, TheTunnelsEndClosesTheSession) {
  ASSERT_EQ(connect(makeHost(u"100000002"_s), PluginType::ssh), 0);
  ASSERT_TRUE(StandinHarness::waitFor(
      [] { return VNPluginMgr::share().state(PluginType::ssh, u"100000002"_s) == PluginState::success; }));
  RemoteSSHPage& p = open(u"100000002"_s);
  submit(u"demo"_s);
  submit(QString::fromStdString(password));
  ASSERT_TRUE(waitAttempt());
  ASSERT_TRUE(p.isLoggedIn());
  ASSERT_TRUE(settle([&] { return screenText().contains(u"demo@standin:~"_s); }));
  VNPluginMgr::share().disconnect(PluginType::ssh, u"100000002"_s);
  ASSERT_TRUE(settle([&] { return p.isSessionEnded(); })) << "the relayed connection is cut with the tunnel";
  EXPECT_TRUE(screenText().contains(u"Session ended"_s));
}

}  // namespace
}  // namespace vn::test
