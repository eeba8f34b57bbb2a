/*
 * Runs the real server programs and checks what the other tests rely on: a started peer listens
 * itself, and its process group is gone afterwards. Three ways to end are covered: stop() on a
 * healthy peer, the destructor when an assertion leaves the test early, and the watchdog when the
 * test process dies. The group id ties these together: it is noted while the peer runs and then
 * used to look for survivors. The last test runs the openssl command over the shared certificates
 * to check that the good ones verify and the bad ones fail for the intended reason.
 */
#include "local_listeners.h"
#include "nginx_peer.h"
#include "openssl_server_peer.h"
#include "peer_process.h"
#include "proxy_peers.h"
#include "test_pki.h"
#include "websocket_peer.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

using namespace vn::test::peers;

// Polls every 20 ms, since the group is ended by another process at a moment this one is not told
// of. The group must be empty, not merely without its leader.
bool groupEndsWithin(pid_t group, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < deadline) {
    if (liveGroupMembers(group).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

struct ServerCase {
  const char* name;
  std::function<bool(PeerProcess*&, uint16_t&)> start;  // keeps the server alive in `holder`
};

// Every kind of peer listens on its port, runs in a group of its own, and leaves nothing behind.
TEST(PeerFixture, EachServerListensAndStopsWithItsWholeGroup) {
  // Owns the server of the current case whatever its type: the shared_ptr<void> still runs the
  // right destructor. The pointer a case hands out stays valid only as long as this does.
  std::shared_ptr<void> holder;
  const std::vector<ServerCase> cases = {
      {"nginx",
       [&](PeerProcess*& p, uint16_t& port) {
         auto s = std::make_shared<NginxPeer>();
         holder = s;
         // Set before start(), because the loop prints process->log() when the start fails.
         p = &s->process();
         port = s->httpsPort();
         // The port read above is replaced after the start, and 0 counts as a failed start.
         return s->start() && (port = s->httpsPort()) != 0;
       }},
      {"tinyproxy",
       [&](PeerProcess*& p, uint16_t& port) {
         auto s = std::make_shared<TinyproxyPeer>("u", "p");
         holder = s;
         p = &s->process();
         const bool ok = s->start();
         port = s->port();
         return ok;
       }},
      {"microsocks",
       [&](PeerProcess*& p, uint16_t& port) {
         auto s = std::make_shared<MicrosocksPeer>("u", "p");
         holder = s;
         p = &s->process();
         const bool ok = s->start();
         port = s->port();
         return ok;
       }},
      {"dante",
       [&](PeerProcess*& p, uint16_t& port) {
         auto s = std::make_shared<DantePeer>();
         holder = s;
         p = &s->process();
         const bool ok = s->start();
         port = s->port();
         return ok;
       }},
      {"openssl s_server",
       [&](PeerProcess*& p, uint16_t& port) {
         auto s = std::make_shared<OpensslServerPeer>("localhost", "1.3");
         holder = s;
         p = &s->process();
         const bool ok = s->start();
         port = s->port();
         return ok;
       }},
      {"python3-websockets",
       [&](PeerProcess*& p, uint16_t& port) {
         auto s = std::make_shared<WebSocketPeer>();
         holder = s;
         p = &s->process();
         const bool ok = s->start(R"({"connections": [[]]})");
         port = s->port();
         return ok;
       }},
  };
  // A server of this process, as another test's server on a port a peer might have probed.
  const int other = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, so bind() takes any free one and getsockname() below tells which.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(other, 1), 0);
  ASSERT_EQ(::getsockname(other, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const uint16_t otherPort = ntohs(address.sin_port);
  for (const ServerCase& c : cases) {
    SCOPED_TRACE(c.name);
    PeerProcess* process = nullptr;
    uint16_t port = 0;
    ASSERT_TRUE(c.start(process, port)) << process->log();
    // Noted now, because it is needed after stop() to look for survivors.
    const pid_t group = process->group();
    EXPECT_EQ(::getpgid(process->pid()), group);
    // A group shared with the test would put the test process itself among the members to be
    // stopped.
    EXPECT_NE(group, ::getpgrp());
    EXPECT_TRUE(canConnect(port));
    // The listener is the peer's own, not another test's server that took the probed port.
    EXPECT_TRUE(groupListensOn(group, port));
    // The next three checks show that the look-up tells owners apart: the same open port is found
    // for this process and not for the peer.
    EXPECT_FALSE(groupListensOn(group, otherPort));
    EXPECT_TRUE(vn::local_listeners::listensOn(::getpid(), otherPort));
    EXPECT_FALSE(vn::local_listeners::listensOn(process->pid(), otherPort));
    EXPECT_TRUE(process->stop());
    EXPECT_TRUE(liveGroupMembers(group).empty());
    EXPECT_FALSE(canConnect(port));
    // Destroys this peer before the next case starts.
    holder.reset();
  }
  ::close(other);
  EXPECT_FALSE(vn::local_listeners::listensOn(::getpid(), otherPort));
}

// A global, because the statement given to EXPECT_FATAL_FAILURE cannot use the test's local
// variables.
pid_t failedTestGroup = 0;

// ASSERT_TRUE(false) returns from this function, so `nginx` is destroyed on the way out, as in any
// test that fails halfway. It returns void because the ASSERT macros need that.
void startNginxAndFail() {
  NginxPeer nginx;
  ASSERT_TRUE(nginx.start());
  failedTestGroup = nginx.process().group();
  ASSERT_TRUE(false) << "the test fails while its server runs";
}

TEST(PeerFixture, ServerOfAFailingTestIsStopped) {
  EXPECT_FATAL_FAILURE(startNginxAndFail(), "the test fails while its server runs");
  ASSERT_NE(failedTestGroup, 0);
  EXPECT_TRUE(liveGroupMembers(failedTestGroup).empty());
}

// A test process that dies (abort, a crash, ctest's time-out kill) runs no destructor: the
// watchdog ends the server's group.
TEST(PeerFixture, ServerOfADeadTestProcessIsStoppedByTheWatchdog) {
  // Made here, so that the dying child leaves no folder of its own behind.
  TestPki::instance();
  const std::string folder = makeTempFolder("vn-nginx-dead-");
  ASSERT_FALSE(folder.empty());
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  // The child starts the server, sends its group id through the pipe and aborts. The parent closes
  // its own write end, so that read() ends instead of blocking if the child dies before writing.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    auto* nginx = new NginxPeer(folder);  // never destroyed: the process dies with it running
    pid_t group = nginx->start() ? nginx->process().group() : 0;
    (void)!::write(pipeEnds[1], &group, sizeof group);
    ::abort();
  }
  ::close(pipeEnds[1]);
  pid_t group = 0;
  ASSERT_EQ(::read(pipeEnds[0], &group, sizeof group), static_cast<ssize_t>(sizeof group));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Proves that the child died by a signal, so no exit handler or destructor of its own can have
  // stopped the server.
  ASSERT_TRUE(WIFSIGNALED(status));
  // The child sends 0 when nginx did not start.
  ASSERT_GT(group, 0);
  EXPECT_TRUE(groupEndsWithin(group, 5000));
  removeTree(folder);
}

TEST(PeerFixture, TestAuthoritySignsWhatItShould) {
  const TestPki& pki = TestPki::instance();
  struct Case {
    const char* certificate;
    bool verifies;
    const char* because;
  };
  for (const Case& c : {Case{"localhost", true, ""}, Case{"othername", true, ""},
                        Case{"expired", false, "certificate has expired"},
                        Case{"stranger", false, "unable to get local issuer certificate"}}) {
    SCOPED_TRACE(c.certificate);
    // Kept in the authority's folder, so it is removed together with the certificates.
    const std::string log = pki.file(std::string("verify-") + c.certificate + ".log");
    const int code = runToEnd({opensslProgram(), "verify", "-CAfile", pki.caPem(), pki.certificate(c.certificate)},
                              pki.folder(), log);
    EXPECT_EQ(code == 0, c.verifies) << readText(log);
    EXPECT_NE(readText(log).find(c.because), std::string::npos) << readText(log);
  }
  EXPECT_FALSE(pki.caDer().empty());
}

}  // namespace
