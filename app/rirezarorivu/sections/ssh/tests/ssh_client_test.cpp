// The SSH client without a server: a peer that never speaks, and the steps out of order.

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QStringList>
#include <QtNetwork/QTcpServer>

#include <cstddef>
#include <memory>

#include "ssh_client.h"
#include "ssh_port.h"
#include "wait_until.h"
#include "module_places.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(SshClientTest, ClosingTheWindowDuringASilentKeyExchangeDoesNotWaitForItsTimeOut) {
  QTcpServer silent;  // accepts (the kernel does) and never sends a banner
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  auto client = std::make_unique<SshClient>();
  bool answered = false;
  [](SshClient* c, int port, bool* done) -> QCoro::Task<> {
    QCoro::Task<SshConnectResult> connecting = c->connectToHost(u"127.0.0.1"_s, port, 20000);
    co_await std::move(connecting);
    *done = true;
  }(client.get(), silent.serverPort(), &answered);
  vn::test::waitUntil([] { return false; }, 200);
  QElapsedTimer closing;
  closing.start();
  client.reset();
  EXPECT_LT(closing.elapsed(), 5000) << "the worker waited for the server";
  EXPECT_TRUE(vn::test::waitUntil([&] { return answered; }, 2000)) << "the waiting step never ended";
}

TEST(SshClientTest, StepsWithoutAConnectionFailAndWritesAreDropped) {
  SshClient client;
  auto run = [](QCoro::Task<SshStepResult> task) {
    std::optional<SshStepResult> result;
    [](QCoro::Task<SshStepResult> t, std::optional<SshStepResult>* into) -> QCoro::Task<> {
      *into = co_await std::move(t);
    }(std::move(task), &result);
    vn::test::waitUntil([&] { return result.has_value(); }, 5000);
    return result;
  };
  const auto auth = run(client.authenticatePassword(u"root"_s, [] { return u"pw"_s; }));
  ASSERT_TRUE(auth);
  EXPECT_FALSE(auth->ok);
  EXPECT_EQ(auth->error, u"not connected"_s);
  const auto shell = run(client.openShell({}));
  ASSERT_TRUE(shell);
  EXPECT_FALSE(shell->ok);
  EXPECT_FALSE(client.isShellOpen());
  client.write("ls\r");
  client.changeWindowSize(80, 24, 0, 0);
  client.close();
}

// The SSH library comes from a module the client opens: the build's gives every call, and a place
// without it, or with a file that is no such module, is an error that says why, never a crash.
TEST(SshClientTest, TheBuildsModuleGivesEveryCallAndOtherPlacesSayWhyTheyGiveNone) {
  const SshApi* api = sshApi();
  ASSERT_NE(api, nullptr) << sshLoadError().toStdString();
  const auto* calls = reinterpret_cast<void* const*>(api);
  for (std::size_t i = 0; i < sizeof(SshApi) / sizeof(void*); ++i) EXPECT_NE(calls[i], nullptr) << i;

  vn::test::expectNoModuleFromPlacesWithout(u"libvn_ssh.so"_s, [](const QStringList& paths, QString* error) {
    return openSshModule(paths, error) != nullptr;
  });
}

}  // namespace
