// Closing domain access against the stand-in back end: the share-address deletion request as
// the back end receives it, and what reaches the log.

#include <QtCore/QUrlQuery>

#include "await_task.h"
#include "config_rpc/domain_access_config_rpc.h"
#include "fake_service_config_port.h"
#include "http_test_support.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DomainAccessBackendE2eTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    StandinHttpTest::SetUp();
    VnLogger::setImpl(&log);
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
    port = std::make_shared<FakeServiceConfigPort>();
    installServiceConfigPort(port);
    VnrcLoginInfo info;
    info.license = u"L-100"_s;
    info.licensepwd = u"pw-9f3k"_s;
    info.remoteid = u"1001"_s;
    DomainAccessConfigRpc::setLoginInfoSource([info] { return std::optional<VnrcLoginInfo>(info); });
    DomainAccessConfigRpc::setVersionSource([] { return u"Vornic/7.1 (Linux)"_s; });
    DomainAccessConfigRpc::saveDomainAccessConfig({true, true, u"share.example"_s});
    port->groups.clear();
  }
  void TearDown() override {
    DomainAccessConfigRpc::setLoginInfoSource({});
    DomainAccessConfigRpc::setVersionSource({});
    installServiceConfigPort(nullptr);
    VNHttpConfig::resetHosts();
    VnLogger::setImpl(nullptr);
    StandinHttpTest::TearDown();
  }
  std::shared_ptr<FakeServiceConfigPort> port;
};

TEST_F(DomainAccessBackendE2eTest, TheBackEndGetsTheDeletionAndTheLogNeverTheLoginPassword) {
  standin().clearLog();
  vn::test::awaitTask(DomainAccessConfigRpc::closeDomainAccess());
  const auto calls = standin().calls();
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].value(u"method"_s).toString(), u"GET"_s);
  EXPECT_EQ(calls[0].value(u"path"_s).toString(), u"/share/delete"_s);
  const QUrlQuery query(calls[0].value(u"query"_s).toString());
  EXPECT_EQ(query.queryItemValue(u"code"_s), u"L-100"_s);
  EXPECT_EQ(query.queryItemValue(u"client"_s), u"VNRC_WINDOWS"_s);
  EXPECT_EQ(query.queryItemValue(u"version"_s, QUrl::FullyDecoded), u"Vornic/7.1 (Linux)"_s);
  EXPECT_EQ(query.queryItemValue(u"remoteid"_s), u"1001"_s);
  EXPECT_TRUE(query.hasQueryItem(u"auth"_s));
  EXPECT_NE(query.queryItemValue(u"auth"_s), u"pw-9f3k"_s) << "the back end's log keeps a digest";
  EXPECT_EQ(calls[0].value(u"status"_s).toInt(200), 200);
  EXPECT_EQ(port->get(u"Common"_s, u"shareurl"_s), u""_s);
  EXPECT_EQ(port->groups, QList<int>{-1});
  EXPECT_EQ(log.matching(u"Server delete share url success"_s).size(), 1);
  EXPECT_TRUE(log.matching(u"pw-9f3k"_s).isEmpty()) << log.lines().join(u'\n').toStdString();
}

TEST_F(DomainAccessBackendE2eTest, ARefusedDeletionIsLoggedAndTheLocalClearingStands) {
  standin().script({{u"path"_s, u"/share/delete"_s}, {u"status"_s, 500}});
  vn::test::awaitTask(DomainAccessConfigRpc::closeDomainAccess());
  EXPECT_EQ(port->get(u"Common"_s, u"openshareurl"_s), u""_s);
  EXPECT_EQ(port->groups, QList<int>{-1});
  const QStringList failed = log.matching(u"Server delete share url failed: "_s);
  ASSERT_EQ(failed.size(), 1);
  EXPECT_TRUE(failed[0].startsWith(u"warning:"_s));
  EXPECT_EQ(log.matching(u"Close domain access flow completed"_s).size(), 1);
  EXPECT_TRUE(log.matching(u"pw-9f3k"_s).isEmpty()) << log.lines().join(u'\n').toStdString();
}

}  // namespace
