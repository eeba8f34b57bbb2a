#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>

#include <QtCore/QTemporaryDir>

#include "await_task.h"
#include "box_store.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "etag_cache_interceptor.h"
#include "http_test_support.h"
#include "manual_time_source.h"
#include "time_source.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "vn_logger.h"
#include "vn_upgrade_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kPublishPath = u"/softwares/VORNIC_X_WINDOWS/publish"_s;

class Listener final : public IUpgradeMgrStateListener {
 public:
  void upgradeInfoModify(bool hasNewVersion) override { told.append(hasNewVersion); }
  QList<bool> told;
};

class VNUpgradeMgrTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    StandinHttpTest::SetUp();
    VnLogger::setImpl(&log);
    const QString dir = storeDir.path();
    StoreFolderProvider::set([dir] { return dir; });
    BoxStore::share().setBaseFolder(dir);
    SharedPreferencesUtils::setStoreEnabled(true);
    VNHttpConfig::resetHosts();
    VNHttpConfig::setBaseUrl(HostType::clientVornicPexaApi, standin().authority(u"api"_s));
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    option.interceptors = {std::make_shared<EtagCacheInterceptor>()};
    VNHttp::share().initBaseOption(std::move(option));
  }
  void TearDown() override {
    VNHttp::share().initBaseOption(BaseOption::defaults());
    VNHttpConfig::resetHosts();
    VnLogger::setImpl(nullptr);
    StandinHttpTest::TearDown();
  }
  QTemporaryDir storeDir;
  VNUpgradeMgr::Sources sources(QString fastcode) {
    return {.account = [] { return u"alice@example.com"_s; },
            .fastcode = [fastcode] { return fastcode; },
            .clientId = [] { return u"client-9"_s; },
            .language = []() -> QCoro::Task<QString> { co_return u"en"_s; }};
  }
  void answer(QJsonObject body, QString etag = {}) {
    QJsonObject rule{{u"path"_s, kPublishPath}, {u"body"_s, body}};
    if (!etag.isEmpty()) rule.insert(u"etag"_s, etag);
    standin().script(rule);
  }
  static QJsonObject published(QString versionno, QString expiredtime = {}) {
    return {{u"versionno"_s, versionno},
            {u"isforce"_s, true},
            {u"expiredtime"_s, expiredtime},
            {u"version"_s, QJsonObject{{u"versionno"_s, versionno},
                                       {u"md5"_s, u"ABC"_s},
                                       {u"downloadurl"_s, u"https://x/p.run"_s},
                                       {u"logs"_s, QJsonArray{QJsonObject{
                                                       {u"logs"_s, u"<ul><li>V5.0</li><li class=\"a\">Faster start</li>"
                                                                   u"<li>vista support</li><li>Vista</li></ul>"_s}}}}}}};
  }
  bool check(VNUpgradeMgr& mgr, bool beta = false) {
    return vn::test::awaitTask(mgr.checkAppNewVersion(u"5.1.0.12"_s, beta));
  }
  QUrlQuery lastQuery() { return QUrlQuery(standin().calls().last().value(u"query"_s).toString()); }
};

TEST_F(VNUpgradeMgrTest, TheQueryCarriesExactlyTheSixParametersInOrder) {
  struct Row {
    QString fastcode;
    bool beta;
    QString sentFastcode;
    QString versiontype;
  };
  for (const Row& row : {Row{u""_s, false, u""_s, u"stable"_s}, Row{u"123456789"_s, true, u"k123456789"_s, u"develop"_s},
                         Row{u"k5"_s, false, u"k5"_s, u"stable"_s}, Row{u"K5"_s, false, u"kK5"_s, u"stable"_s}}) {
    SCOPED_TRACE(row.fastcode.toStdString());
    VNUpgradeMgr mgr(sources(row.fastcode));
    answer(published(u"5.2.0"_s));
    EXPECT_TRUE(check(mgr, row.beta));
    const QJsonObject call = standin().calls().last();
    EXPECT_EQ(call.value(u"method"_s).toString(), u"GET"_s);
    EXPECT_EQ(call.value(u"path"_s).toString(), kPublishPath);
    const QList<std::pair<QString, QString>> expected{
        {u"version"_s, u"5.1.0.12"_s},        {u"lang"_s, u"en"_s},           {u"versiontype"_s, row.versiontype},
        {u"account"_s, u"alice@example.com"_s}, {u"fastcode"_s, row.sentFastcode}, {u"client_id"_s, u"client-9"_s}};
    const QList<std::pair<QString, QString>> items = lastQuery().queryItems(QUrl::FullyDecoded);
    EXPECT_EQ(items, expected);
  }
}

TEST_F(VNUpgradeMgrTest, AFindingIsKeptAndToldAndAFailureKeepsIt) {
  VNUpgradeMgr mgr(sources({}));
  auto listener = std::make_shared<Listener>();
  mgr.addWeakListener(listener);
  mgr.addWeakListener(listener);
  {
    auto gone = std::make_shared<Listener>();
    mgr.addWeakListener(gone);
  }
  answer(published(u"5.2.0"_s));
  ASSERT_TRUE(check(mgr));
  EXPECT_EQ(listener->told, QList<bool>{true}) << "one entry per listener; a collected one is skipped";
  EXPECT_TRUE(mgr.hasNewVersion());
  EXPECT_TRUE(mgr.isForce());
  EXPECT_EQ(mgr.appVersion().versionno, u"5.2.0"_s);
  EXPECT_EQ(mgr.appVersion().appLogs(), (QStringList{u"Faster start"_s, u"vista support"_s}));

  standin().script({{u"path"_s, kPublishPath}, {u"status"_s, 500}});
  EXPECT_FALSE(check(mgr));
  answer({{u"versionno"_s, u"5.3.0"_s}});
  EXPECT_FALSE(check(mgr)) << "an answer without a version";
  EXPECT_TRUE(mgr.hasNewVersion());
  EXPECT_EQ(mgr.appVersion().versionno, u"5.2.0"_s);
  EXPECT_EQ(listener->told.size(), 1) << "nothing found, nothing told";

  mgr.reset();
  EXPECT_FALSE(mgr.hasNewVersion());
  EXPECT_EQ(QJsonDocument::fromJson(mgr.appVersion().upgradeDescriptionInfo().toUtf8()).object(),
            (QJsonObject{{u"versionno"_s, u""_s}, {u"appLogs"_s, QJsonArray{}}}));
}

TEST_F(VNUpgradeMgrTest, ASecondIdenticalCheckIsConditionalAndA304ActsAsThe200) {
  VNUpgradeMgr mgr(sources({}));
  standin().script({{u"path"_s, kPublishPath}, {u"body"_s, published(u"5.2.0"_s)}, {u"etag"_s, u"\"p1\""_s}, {u"times"_s, 2}});
  ASSERT_TRUE(check(mgr));
  mgr.reset();
  ASSERT_TRUE(check(mgr));
  const QJsonObject second = standin().calls().last();
  EXPECT_EQ(second.value(u"headers"_s).toObject().value(u"if-none-match"_s).toString(), u"\"p1\""_s);
  EXPECT_EQ(mgr.appVersion().versionno, u"5.2.0"_s);
}

TEST(VNUpgradeMgrExpiry, ARecordCountsOnlyBeforeItsLocalExpiry) {
  const QDateTime now = QDateTime::fromString(u"2024-03-05 12:00:00"_s, u"yyyy-MM-dd HH:mm:ss"_s);
  const qint64 nowMs = now.toMSecsSinceEpoch();
  const QJsonObject version{{u"versionno"_s, u"2"_s}};
  const auto body = [&](QString expiry) {
    return QVariantMap{{u"expiredtime"_s, expiry}, {u"version"_s, version.toVariantMap()}};
  };
  EXPECT_FALSE(VNUpgradeMgr::usablePublish(body(now.addSecs(-1).toString(u"yyyy-MM-dd HH:mm:ss"_s)), nowMs));
  EXPECT_FALSE(VNUpgradeMgr::usablePublish(body(now.toString(u"yyyy-MM-dd HH:mm:ss"_s)), nowMs));
  EXPECT_TRUE(VNUpgradeMgr::usablePublish(body(now.addSecs(1).toString(u"yyyy-MM-dd HH:mm:ss"_s)), nowMs));
  EXPECT_TRUE(VNUpgradeMgr::usablePublish(body(u""_s), nowMs));
  EXPECT_TRUE(VNUpgradeMgr::usablePublish(body(u"soon"_s), nowMs)) << "an unreadable expiry is ignored";
  EXPECT_FALSE(VNUpgradeMgr::usablePublish({{u"version"_s, u"x"_s}}, nowMs)) << "a version that is not a map";
}

TEST(VNAppVersionNotes, ListItemsWithoutVersionHeadings) {
  const auto notes = [](QString html) {
    VNAppVersion version;
    version.logs.append({html});
    return version.appLogs();
  };
  EXPECT_EQ(notes(u"no list here"_s), QStringList());
  EXPECT_EQ(notes(u"<li>Vista support</li><li>vista support</li><li></li>"_s), (QStringList{u"vista support"_s, u""_s}));
  EXPECT_EQ(notes(u"<li>a\nb</li><li>c</li>"_s), QStringList{u"c"_s}) << "'.' does not cross a line end";
  EXPECT_EQ(VNAppVersion().appLogs(), QStringList());
}

}  // namespace
