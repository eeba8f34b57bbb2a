// The region lookup and its checksum and the hand-over of the hosts to the service, against the
// stand-in back end.

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>

#include "region_e2e_fixture.h"

using namespace Qt::Literals::StringLiterals;
using region_test::ApiManagerE2eTest;
using region_test::kServiceKeys;
using vn::test::awaitTask;

namespace {

TEST_F(ApiManagerE2eTest, InitLooksUpTheRegionWithTheSaltedChecksumAndHandsTheHostsOver) {
  ASSERT_EQ(salt.size(), 20);
  awaitTask(ApiManager::init());

  EXPECT_TRUE(ApiManager::isOverseas());
  EXPECT_NE(environment->statusListener, nullptr);
  const QList<QJsonObject> lookups = requestsTo(u"/locations/query"_s);
  ASSERT_EQ(lookups.size(), 1);
  EXPECT_EQ(lookups[0].value(u"method"_s).toString(), u"GET"_s);
  const QString query = lookups[0].value(u"query"_s).toString();
  static const QRegularExpression shape(u"^region=global&time=([0-9]+)&checksum=([0-9a-f]{32})$"_s);
  const QRegularExpressionMatch match = shape.match(query);
  ASSERT_TRUE(match.hasMatch()) << query.toStdString();
  EXPECT_EQ(match.captured(2), QString::fromLatin1(QCryptographicHash::hash(
                                   (salt + match.captured(1)).toUtf8(), QCryptographicHash::Md5)
                                   .toHex()));
  EXPECT_EQ(verdicts(u"locations/query"_s, u"checksum"_s), QStringList{u"valid"_s});

  EXPECT_EQ(environment->changes, expectedHandOver(u"US"_s));
  ASSERT_TRUE(ApiManager::cachedRegionConfig().has_value());
  EXPECT_EQ(ApiManager::cachedRegionConfig()->countryName, u"United States"_s);
  EXPECT_TRUE(logged(u"[_getRegionConfig] Starting with 3s timeout..."_s));
  EXPECT_TRUE(logged(u"[_getRegionConfig] Success: got region config"_s));
  EXPECT_TRUE(logged(u"[_checkAndUpdateOverseasApiConfig] Updated overseas API config successfully"_s));

  // Cached for the rest of the process: no second lookup.
  const auto again = awaitTask(ApiManager::getRegionConfig());
  EXPECT_EQ(again, ApiManager::cachedRegionConfig());
  EXPECT_EQ(requestsTo(u"/locations/query"_s).size(), 1);
}

TEST_F(ApiManagerE2eTest, AWrongSaltIsRefusedAndNothingIsCachedOrWritten) {
  writeSettings(standin().authority(u"api"_s), u"ABCDEFGHIJKLMNOPQRST"_s);
  EXPECT_EQ(awaitTask(ApiManager::getRegionConfig()), std::nullopt);
  EXPECT_EQ(verdicts(u"locations/query"_s, u"checksum"_s), QStringList{u"checksum/invalid"_s});
  EXPECT_TRUE(logged(u"[_getRegionConfig] HTTP Error - message: "_s));
  EXPECT_TRUE(logged(u", code: 403"_s));
  EXPECT_EQ(ApiManager::cachedRegionConfig(), std::nullopt);
  EXPECT_TRUE(environment->changes.isEmpty());
}

TEST_F(ApiManagerE2eTest, AnIncompleteOrUnchangedHostSetIsNeverWritten) {
  scriptRegion(regionAnswer(u"tk"_s));
  awaitTask(ApiManager::init());
  ASSERT_TRUE(ApiManager::cachedRegionConfig().has_value());
  EXPECT_TRUE(environment->changes.isEmpty()) << environment->changes.join(u' ').toStdString();

  ApiManager::reset();
  const QString host = standin().authority(u"api"_s);
  for (const QString& key : kServiceKeys) environment->stored.insert(u"base/"_s + key, host);
  awaitTask(ApiManager::init());
  EXPECT_TRUE(environment->changes.isEmpty()) << environment->changes.join(u' ').toStdString();

  // The callback path sends the change notice all the same.
  ApiManager::rememberSignInState(u"started-here"_s);
  awaitTask(ApiManager::handleWebLoginCallback(u"auth_server=srv&state=started-here"_s));
  EXPECT_EQ(environment->changes, QStringList{u"notify:"_s + QStringList(5, host).join(u',')});
}

TEST_F(ApiManagerE2eTest, UnusableAnswersYieldNoConfiguration) {
  struct Case {
    QJsonValue body;
    int status;
    QString logLine;
  };
  const Case cases[] = {
      {u"not json"_s, 200, u"[_getRegionConfig] No valid data received"_s},
      {QJsonArray{1, 2}, 200, u"[_getRegionConfig] No valid data received"_s},
      {QJsonObject{{u"error"_s, u"down"_s}}, 500, u", code: 500"_s},
  };
  for (const Case& c : cases) {
    log.clear();
    scriptRegion(c.body, c.status);
    EXPECT_EQ(awaitTask(ApiManager::getRegionConfig()), std::nullopt) << c.logLine.toStdString();
    EXPECT_TRUE(logged(c.logLine)) << c.logLine.toStdString();
  }
  EXPECT_TRUE(environment->changes.isEmpty());
  // Nothing was cached: the next call looks up again, and the route answers.
  EXPECT_TRUE(awaitTask(ApiManager::getRegionConfig()).has_value());
}

TEST_F(ApiManagerE2eTest, AnAnswerAfterThreeSecondsIsIgnoredAndTheNextCallLooksUpAgain) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>(1'765'000'000'000);
  vn::toolkit::ScopedTimeSource scoped(clock);
  scriptRegion(regionAnswer(), 200, 3500);
  auto lookup = ApiManager::getRegionConfig();
  // The stand-in holds its answer back 3.5 s once the request is in.
  QElapsedTimer waited;
  waited.start();
  while (requestsTo(u"/locations/query"_s).isEmpty() && waited.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  ASSERT_EQ(requestsTo(u"/locations/query"_s).size(), 1);
  clock->advance(2999);
  QCoreApplication::processEvents();
  EXPECT_FALSE(logged(u"Request timeout"_s));
  clock->advance(1);
  EXPECT_EQ(awaitTask(std::move(lookup)), std::nullopt);
  EXPECT_TRUE(logged(u"[_getRegionConfig] Request timeout after 3 seconds"_s));
  EXPECT_TRUE(logged(u"[_getRegionConfig] No valid data received"_s));
  EXPECT_TRUE(environment->changes.isEmpty());

  const auto next = awaitTask(ApiManager::getRegionConfig());
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->region, u"US"_s);
  const QString query = requestsTo(u"/locations/query"_s).last().value(u"query"_s).toString();
  EXPECT_TRUE(query.contains(u"time=1765000003"_s)) << query.toStdString();
}

TEST_F(ApiManagerE2eTest, TheFirstServiceConnectionAfterInitHandsTheHostsOverOnce) {
  environment->connected = false;
  awaitTask(ApiManager::init());
  EXPECT_TRUE(environment->changes.isEmpty());
  ASSERT_NE(environment->statusListener, nullptr);

  environment->connected = true;
  IVNRPCStateListener& listener = *environment->statusListener;
  listener.callbackVNRPCStateNotify(1, {1, 2});
  listener.callbackVNRPCStateNotify(0, {1, 2, 3});
  EXPECT_TRUE(environment->changes.isEmpty());

  listener.callbackVNRPCStateNotify(1, {1, 2, 3});
  QStringList expected{u"set:base/is_overseas=1"_s};
  expected.append(expectedHandOver(u"US"_s));
  EXPECT_EQ(environment->changes, expected);

  environment->changes.clear();
  environment->stored.clear();
  listener.callbackVNRPCStateNotify(1, {1, 2, 3});
  EXPECT_TRUE(environment->changes.isEmpty());
}

TEST_F(ApiManagerE2eTest, AConnectionBeforeAnyRegionWritesOnlyTheEditionFlag) {
  scriptRegion(QJsonObject(), 503);
  awaitTask(ApiManager::init());
  environment->statusListener->callbackVNRPCStateNotify(1, {1, 2, 3});
  environment->statusListener->callbackVNRPCStateNotify(1, {1, 2, 3});
  EXPECT_EQ(environment->changes,
            (QStringList{u"set:base/is_overseas=1"_s, u"set:base/is_overseas=1"_s}));
}

}  // namespace
