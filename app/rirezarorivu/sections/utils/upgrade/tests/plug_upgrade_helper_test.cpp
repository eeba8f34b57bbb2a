#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QUrlQuery>

#include "await_task.h"
#include "http_test_support.h"
#include "vn_logger.h"
#include "plug_upgrade_helper.h"
#include "vn_http.h"
#include "vn_http_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class PlugUpgradeHelperTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    StandinHttpTest::SetUp();
    VnLogger::setImpl(&log);
    VNHttpConfig::resetHosts();
    VNHttpConfig::setBaseUrl(HostType::clientVornicPexaApi, standin().authority(u"api"_s));
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    PlugUpgradeHelper::setContext({[] { return u"alice@example.com"_s; }, [] { return u"en"_s; },
                                   [] { return u"client-9"_s; }});
  }
  void TearDown() override {
    PlugUpgradeHelper::setContext({});
    VNHttp::share().initBaseOption(BaseOption::defaults());
    VNHttpConfig::resetHosts();
    VnLogger::setImpl(nullptr);
    StandinHttpTest::TearDown();
  }
  std::optional<VNPublish> check() {
    return vn::test::awaitTask(PlugUpgradeHelper(u"VN_MCPSERVER_WINDOWS_X64"_s, u"1.0.2"_s).checkUpgrade());
  }
};

TEST_F(PlugUpgradeHelperTest, AForcedPublicationSaysSo) {
  standin().command({{u"cmd"_s, u"software"_s}, {u"key"_s, u"VN_MCPSERVER_WINDOWS_X64"_s},
                     {u"content"_s, u"mcp"_s}, {u"versionno"_s, u"1.1.0"_s}, {u"isforce"_s, true}});
  const std::optional<VNPublish> forced = check();
  ASSERT_TRUE(forced);
  EXPECT_TRUE(forced->isforce);
  standin().command({{u"cmd"_s, u"software"_s}, {u"key"_s, u"VN_MCPSERVER_WINDOWS_X64"_s},
                     {u"content"_s, u"mcp"_s}, {u"versionno"_s, u"1.1.0"_s}});
  const std::optional<VNPublish> plain = check();
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->isforce);
}

TEST_F(PlugUpgradeHelperTest, TheQueryNamesThePackageAndThisClient) {
  standin().command({{u"cmd"_s, u"software"_s}, {u"key"_s, u"VN_MCPSERVER_WINDOWS_X64"_s},
                     {u"content"_s, u"mcp"_s}, {u"versionno"_s, u"1.1.0"_s}});
  const std::optional<VNPublish> publish = check();
  ASSERT_TRUE(publish && publish->version);
  EXPECT_EQ(publish->version->versionno, u"1.1.0"_s);
  EXPECT_EQ(publish->version->md5, QString::fromLatin1(QCryptographicHash::hash("mcp", QCryptographicHash::Md5).toHex()));
  EXPECT_TRUE(publish->version->downloadurl.endsWith(u"/downloads/softwares/VN_MCPSERVER_WINDOWS_X64"_s));

  const QJsonObject call = standin().calls().first();
  EXPECT_EQ(call.value(u"method"_s).toString(), u"GET"_s);
  EXPECT_EQ(call.value(u"path"_s).toString(), u"/softwares/VN_MCPSERVER_WINDOWS_X64/publish"_s);
  const QUrlQuery query(call.value(u"query"_s).toString());
  const QList<std::pair<QString, QString>> expected{
      {u"version"_s, u"1.0.2"_s}, {u"lang"_s, u"en"_s},       {u"versiontype"_s, u"stable"_s},
      {u"account"_s, u"alice@example.com"_s}, {u"fastcode"_s, u""_s}, {u"client_id"_s, u"client-9"_s}};
  for (const auto& [name, value] : expected) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(query.hasQueryItem(name));
    EXPECT_EQ(query.queryItemValue(name, QUrl::FullyDecoded), value);
  }
}

TEST_F(PlugUpgradeHelperTest, FailedAnswersGiveNoRecord) {
  standin().script({{u"path"_s, u"/softwares/VN_MCPSERVER_WINDOWS_X64/publish"_s}, {u"status"_s, 500}});
  EXPECT_FALSE(check());
  EXPECT_EQ(log.matching(u"error:[PlugUpgradeHelper] [checkUpgrade] request failed: "_s).size(), 1);
  standin().script({{u"path"_s, u"/softwares/VN_MCPSERVER_WINDOWS_X64/publish"_s}, {u"body"_s, QJsonArray{1}}});
  EXPECT_FALSE(check());
  standin().script({{u"path"_s, u"/softwares/VN_MCPSERVER_WINDOWS_X64/publish"_s},
                    {u"body"_s, QJsonObject{{u"versionno"_s, u"2"_s}}}});
  EXPECT_FALSE(check()) << "a record without its version part";
  EXPECT_FALSE(check()) << "nothing published";
}

TEST(PlugUpgradeHelperExpiry, ARecordCountsUntilItsLocalExpiryTime) {
  vn::test::RecordingLogger log;
  VnLogger::setImpl(&log);
  const qint64 now = QDateTime(QDate(2026, 12, 17), QTime(10, 0, 0)).toMSecsSinceEpoch();
  const QVariantMap version{{u"versionno"_s, u"1.0"_s}, {u"md5"_s, u"ab"_s}, {u"downloadurl"_s, u"https://h/p"_s}};
  const auto record = [&](const QString& expiry) {
    return PlugUpgradeHelper::readPublish({{u"expiredtime"_s, expiry}, {u"version"_s, version}}, now);
  };
  EXPECT_TRUE(record(u"2026-12-17 10:00:01"_s));
  EXPECT_FALSE(record(u"2026-12-17 09:59:59"_s));
  EXPECT_FALSE(record(u"2026-12-17 10:00:00"_s));
  EXPECT_TRUE(record(QString()));
  EXPECT_TRUE(log.matching(u"invalid expiredtime"_s).isEmpty());
  EXPECT_FALSE(record(u"x"_s));
  EXPECT_EQ(log.matching(u"error:[PlugUpgradeHelper] [checkUpgrade] invalid expiredtime: x"_s).size(), 1);
  VnLogger::setImpl(nullptr);
}

}  // namespace
