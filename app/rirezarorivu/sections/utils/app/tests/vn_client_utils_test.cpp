// This client's feature switches with their cache, against the stand-in back end, and the
// encoding of the client data handed to web pages.
#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "await_task.h"
#include "client_features_store_manager.h"
#include "client_mgr_fixture.h"
#include "manual_time_source.h"
#include "recording_logger.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "time_source.h"
#include "vn_client_utils.h"
#include "vn_config.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto kKey = u"config_client_features_init";

class ClientFeaturesTest : public ClientMgrHttpTest {
 protected:
  void SetUp() override {
    ClientMgrHttpTest::SetUp();
    ASSERT_TRUE(_stores.isValid());
    const QString folder = _stores.path();
    StoreFolderProvider::set([folder] { return folder; });
    vn::test::awaitTask(VNConfig::share().init());
  }
  void cache(const QString& text) {
    ASSERT_TRUE(vn::test::awaitTask(SharedPreferencesUtils::setData(QString::fromUtf16(kKey), text)));
  }
  QJsonObject cached() {
    const QVariant value = vn::test::awaitTask(SharedPreferencesUtils::getData(QString::fromUtf16(kKey), QString()));
    return QJsonDocument::fromJson(value.toString().toUtf8()).object();
  }
  qint64 now() const { return vn::toolkit::nowMs() / 1000; }

  QTemporaryDir _stores;
};

TEST_F(ClientFeaturesTest, AValidCacheSendsNoRequest) {
  // The clock stands still, so "one second from now" is still ahead when the cache is read.
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>(vn::toolkit::nowMs());
  vn::toolkit::installTimeSource(clock);
  cache(QString::fromUtf8(QJsonDocument(QJsonObject{{u"log_upload_api"_s, u"https://cached"_s},
                                                    {u"expire_time"_s, now() + 1}})
                              .toJson(QJsonDocument::Compact)));
  const ClientFeatures features = vn::test::awaitTask(VnClientUtils::getClientFeatures());
  EXPECT_EQ(features.logUploadApi, u"https://cached"_s);
  EXPECT_TRUE(callsTo(u"/console/client/features"_s).isEmpty());
  EXPECT_EQ(ClientFeaturesStoreManager::share().clientFeatures().logUploadApi, u"https://cached"_s);
  vn::toolkit::installTimeSource(nullptr);
}

TEST_F(ClientFeaturesTest, AnExpiredCacheIsFetchedAgainAndGetsTenToFifteenDays) {
  cache(QString::fromUtf8(QJsonDocument(QJsonObject{{u"log_upload_api"_s, u"https://old"_s}, {u"expire_time"_s, now()}})
                              .toJson(QJsonDocument::Compact)));
  answer(u"/console/client/features"_s, 200,
         QJsonObject{{u"log_upload_api"_s, u"https://new"_s}});
  const qint64 before = now();
  const ClientFeatures features = vn::test::awaitTask(VnClientUtils::getClientFeatures());
  const QList<QJsonObject> calls = callsTo(u"/console/client/features"_s);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls.first().value(u"method"_s).toString(), u"GET"_s);
  EXPECT_EQ(features.logUploadApi, u"https://new"_s);
  EXPECT_GE(features.expireTime, before + 864000);
  EXPECT_LT(features.expireTime, now() + 1296000);
  EXPECT_EQ(qint64(cached().value(u"expire_time"_s).toDouble()), features.expireTime);
}

TEST_F(ClientFeaturesTest, ATimeToLiveFromTheBackEndSetsTheExpiry) {
  answer(u"/console/client/features"_s, 200, QJsonObject{{u"expire_ttl"_s, 60}});
  const qint64 before = now();
  const ClientFeatures features = vn::test::awaitTask(VnClientUtils::getClientFeatures());
  EXPECT_GE(features.expireTime, before + 60);
  EXPECT_LE(features.expireTime, now() + 60);
}

TEST_F(ClientFeaturesTest, ACacheThatIsNoJsonIsLoggedAndFetchedAgain) {
  cache(u"{broken"_s);
  vn::test::RecordingLogger log;
  VnLogger::setImpl(&log);
  vn::test::awaitTask(VnClientUtils::getClientFeatures());
  VnLogger::setImpl(nullptr);
  EXPECT_TRUE(log.contains(u"error:[VnClientUtils] [getClientFeatures] Failed to parse cache data error: "_s))
      << log.lines().join(u'\n').toStdString();
  EXPECT_EQ(callsTo(u"/console/client/features"_s).size(), 1);
}

TEST(VnClientUtilsTest, Base64JsonDataEncodesTwiceAroundBase64) {
  QCborMap map;
  map.insert(u"a"_s, u"é"_s);
  EXPECT_EQ(VnClientUtils::getBase64JsonData(map), u"JTdCJTIyYSUyMjolMjIlQzMlQTklMjIlN0Q="_s);
  // Reserved characters stay, brackets do not.
  EXPECT_EQ(VnClientUtils::encodeFullUri(u"a b[]/?#&=~"_s), u"a%20b%5B%5D/?#&=~"_s);
}

}  // namespace
