// A file session on the real feature manager and file connector over the stand-in core, the
// feature connected through the core's connect sequence: the cap of the connect answer reaches
// the core, the link probe switches it off on the core's direct UDP link, and the tool server's
// folder creation reaches the core with the host's separator.

#include <QtCore/QJsonArray>

#include "await_task.h"
#include "file_link_policy.h"
#include "file_session.h"
#include "http_file_command_adapter.h"
#include "reconnect_fixture.h"
#include "transfer_engine.h"
#include "vn_core_link_base_interface.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

class FileSessionCoreTest : public ReconnectTest {
 protected:
  void SetUp() override {
    ReconnectTest::SetUp();
    // What the back end puts in some hosts' connect answers: the cap, enciphered by the core.
    ExpressInfo answer = desktopAnswer();
    RemoteAddrInfo access;
    RemoteAddrSvrInfo server;
    server.auth = ExtensionEncryptOnString::encryptWith(harness().library(), uR"({"file":512})"_s, true, std::nullopt);
    access.server = server;
    answer.access = access;
    services->answerOnSuccess = answer;
  }
  void TearDown() override {
    if (session) session->dispose();
    session.reset();
    ReconnectTest::TearDown();
  }
  std::shared_ptr<FileSession> makeSession() {
    FileSessionServices defaults = FileSessionServices::defaults();
    defaults.startUploadLog = false;
    return FileSession::create(u"FS1"_s, PluginConnectSourceType::unknown, std::move(defaults));
  }
  QList<QJsonArray> since(qint64 from, const QString& fn) const { return harness().argsOf(from, fn); }

  std::shared_ptr<FileSession> session;
};

TEST_F(FileSessionCoreTest, TheCapReachesTheCoreAndTheUdpLinkSwitchesItOff) {
  const auto connector = connectUntil(makeHost(u"FS1"_s), PluginType::file, PluginState::success);
  ASSERT_TRUE(connector);
  const qint64 pid = *connector->_pluginId();
  const qint64 from = harness().mark();
  session = makeSession();

  const QList<QJsonArray> caps = since(from, u"control_file_set_speed_limit"_s);
  ASSERT_EQ(caps.size(), 1);
  EXPECT_EQ(caps[0], (QJsonArray{pid, 512}));
  ASSERT_EQ(since(from, u"control_file_enable_speed_limit"_s).size(), 1);
  EXPECT_EQ(since(from, u"control_file_enable_speed_limit"_s)[0], (QJsonArray{pid, 1}));

  clock->advance(FileLinkPolicy::kLinkProbeDelayMs);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return session->linkPolicy().isLinkProbed(); }));
  const QList<QJsonArray> switches = since(from, u"control_file_enable_speed_limit"_s);
  ASSERT_EQ(switches.size(), 2);
  EXPECT_EQ(switches[1], (QJsonArray{pid, 0})) << "the stand-in core links directly over UDP";
  EXPECT_EQ(log.matching(u"[file_link_policy] [_onLinkProbeCompleted] isUdpP2p: true, isForwardingChannel: false"_s).size(), 1);
}

TEST_F(FileSessionCoreTest, AFolderOfTheToolServerReachesTheCoreWithTheHostsSeparator) {
  connectUntil(makeHost(u"FS1"_s), PluginType::file, PluginState::success);
  session = makeSession();
  const qint64 from = harness().mark();
  awaitTask(session->httpAdapter().run(VNUIEventType::remote_file_mkdir,
                                       QCborValue(QCborMap{{u"path"_s, u"C:\\a"_s}, {u"name"_s, u"b"_s}})));
  bool created = false;
  for (const QJsonArray& args : since(from, u"control_file_operate_file"_s)) {
    if (args.at(1).toInt() == 3 && args.at(3).toString() == u"C:\\a\\b"_s) created = true;
  }
  EXPECT_TRUE(created) << "op 3 with the Windows host's own separator";
}

}  // namespace
