// The link policy on a manual clock over a recording file service: the server's cap at start,
// the probe 20 seconds later and what it does on each kind of link, bad cap texts, disposal
// before the probe and the connection details for the session report.

#include <gtest/gtest.h>

#include "file_link_policy.h"
#include "manual_time_source.h"
#include "session_fixture.h"
#include "upload_data_storage.h"
#include "upload_log_data_manager.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::hostWithAuth;
using vn::test::SessionFileService;

namespace {

// The stand-in for the core's decryption: "enc:" + the plain text.
QString decryptStub(const QString& cipher) { return cipher.startsWith(u"enc:"_s) ? cipher.mid(4) : QString(); }

class FileLinkPolicyTest : public ::testing::Test {
 protected:
  void SetUp() override { VnLogger::setImpl(&log); }
  void TearDown() override {
    VnLogger::setImpl(nullptr);
    UploadLogDataManager::instance().clear();
  }

  std::unique_ptr<FileLinkPolicy> makePolicy(const QString& auth,
                                             PluginConnectSourceType type = PluginConnectSourceType::unknown) {
    service->hostRecord = hostWithAuth(u"windows"_s, auth);
    return std::make_unique<FileLinkPolicy>(service, u"R1"_s, type, decryptStub);
  }
  void setLink(const QString& json) { service->properties.insert(0, ServicePropertyValue(json)); }
  QStringList limits() const { return service->callsStarting(u"setSpeedLimit"_s) + service->callsStarting(u"enable"_s); }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped{clock};
  vn::test::RecordingLogger log;
  std::shared_ptr<SessionFileService> service = std::make_shared<SessionFileService>();
};

TEST_F(FileLinkPolicyTest, TheCapIsAppliedAtStartAndSwitchedOffOverUdpPeerToPeer) {
  const auto policy = makePolicy(uR"(enc:{"file":512})"_s);
  int notified = 0;
  QObject::connect(policy.get(), &FileLinkPolicy::changed, [&notified] { ++notified; });
  policy->start();
  EXPECT_EQ(service->calls, (QStringList{u"setSpeedLimit 512"_s, u"enableSpeedLimit 1"_s}));
  EXPECT_EQ(log.matching(u"[file_link_policy] [_applyMasterSpeedLimitFromAuth] master limit: 512"_s).size(), 1);

  setLink(uR"({"isP2p":true,"isUdp":true})"_s);
  clock->advance(19999);
  EXPECT_FALSE(policy->isLinkProbed()) << "the probe waits the full 20 seconds";
  clock->advance(1);
  EXPECT_TRUE(policy->isLinkProbed());
  EXPECT_TRUE(policy->isUdpP2p());
  EXPECT_EQ(service->calls.last(), u"enableSpeedLimit 0"_s);
  EXPECT_EQ(service->calls.size(), 3);
  EXPECT_EQ(log.matching(u"info:[file_link_policy] [_onLinkProbeCompleted] isUdpP2p: true, isForwardingChannel: false"_s).size(), 1);
  EXPECT_EQ(notified, 1);
  clock->advance(60000);
  EXPECT_EQ(service->calls.size(), 3) << "the probe runs once";
}

TEST_F(FileLinkPolicyTest, AnyOtherLinkGetsTheCapAgain) {
  struct Case {
    QString link;  // property 0; empty for none
    const char* why;
  };
  const QList<Case> cases = {
      {uR"({"isP2p":true})"_s, "peer-to-peer without isUdp"},
      {uR"({"isP2p":false,"isUdp":true})"_s, "UDP but relayed"},
      {uR"({"isP2p":true,"isUdp":false})"_s, "TCP peer-to-peer"},
      {u"not json"_s, "a property that does not decode"},
      {QString(), "no property at all"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    service = std::make_shared<SessionFileService>();
    log.clear();
    const auto policy = makePolicy(uR"(enc:{"file":64})"_s);
    if (!c.link.isEmpty()) setLink(c.link);
    policy->start();
    clock->advance(FileLinkPolicy::kLinkProbeDelayMs);
    EXPECT_EQ(service->calls, (QStringList{u"setSpeedLimit 64"_s, u"enableSpeedLimit 1"_s, u"setSpeedLimit 64"_s,
                                           u"enableSpeedLimit 1"_s}));
    EXPECT_FALSE(policy->isUdpP2p());
    EXPECT_EQ(log.matching(u"isUdpP2p: false, isForwardingChannel: true"_s).size(), 1);
  }
}

TEST_F(FileLinkPolicyTest, ABadOrMissingCapSetsNothingButUdpStillSwitchesOff) {
  struct Case {
    QString auth;
    bool logsFailure;
    const char* why;
  };
  const QList<Case> cases = {
      {u"garbage"_s, true, "undecryptable"},
      {u"enc:[1,2]"_s, true, "not an object"},
      {uR"(enc:{"file":"512"})"_s, false, "a cap that is no number"},
      {QString(), false, "no auth text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    service = std::make_shared<SessionFileService>();
    log.clear();
    const auto policy = makePolicy(c.auth);
    setLink(uR"({"isP2p":true,"isUdp":true})"_s);
    policy->start();
    EXPECT_TRUE(service->calls.isEmpty());
    EXPECT_EQ(log.matching(u"error:[file_link_policy] [_readAuthFileSpeedLimit] decode auth failed: "_s).size(),
              c.logsFailure ? 1 : 0);
    EXPECT_EQ(log.matching(u"no auth file limit, skip"_s).size(), 1);
    clock->advance(FileLinkPolicy::kLinkProbeDelayMs);
    EXPECT_EQ(service->calls, QStringList{u"enableSpeedLimit 0"_s});
  }
}

TEST_F(FileLinkPolicyTest, DisposedBeforeTheProbeNeverProbes) {
  const auto policy = makePolicy(uR"(enc:{"file":512})"_s);
  policy->start();
  clock->advance(10000);
  EXPECT_TRUE(policy->isProbePending());
  policy->dispose();
  EXPECT_FALSE(policy->isProbePending());
  clock->advance(30000);
  EXPECT_FALSE(policy->isLinkProbed());
  EXPECT_EQ(service->calls.size(), 2);
  EXPECT_TRUE(log.matching(u"_onLinkProbeCompleted"_s).isEmpty());
}

TEST_F(FileLinkPolicyTest, ConnectionDetailsGoToTheSessionReportOfTheSourceKind) {
  UploadLogDataManager::instance().createInstance(u"R1-fileflash"_s);
  UploadLogDataManager::instance().createInstance(u"R1-file"_s);
  service->properties.insert(1, ServicePropertyValue(uR"({"protocol":2,"protocolType":1})"_s));
  const auto policy = makePolicy(QString(), PluginConnectSourceType::flashTransfer);
  policy->start();
  const auto flash = UploadLogDataManager::instance().getInstance(u"R1-fileflash"_s);
  ASSERT_TRUE(flash->fileConnectionData);
  EXPECT_EQ(flash->fileConnectionData->value(u"protocol"_s).toInt(), 2);
  EXPECT_FALSE(UploadLogDataManager::instance().getInstance(u"R1-file"_s)->fileConnectionData);

  service->properties.insert(1, ServicePropertyValue(u"{broken"_s));
  policy->collectConnectP2PInfo();
  EXPECT_EQ(log.matching(u"[file_link_policy] [collectConnectP2PInfo] failed to get property data"_s).size(), 1);
  EXPECT_EQ(flash->fileConnectionData->value(u"protocol"_s).toInt(), 2) << "a bad answer keeps what was stored";
}

}  // namespace
