// Fetching a position's campaigns and the frequency configuration from the stand-in back end, in
// the main engine with its real stores: the request, what is kept and what each failure logs.
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <memory>

#include "ad_stores.h"
#include "await_task.h"
#include "advertisement_parse.h"
#include "advertisement_request.h"
#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "box_store.h"
#include "fake_multi_window.h"
#include "hive_key_store_impl.h"
#include "http_test_support.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "sub_window_store.h"
#include "sub_window_store_services.h"
#include "time_source.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// The same key goes out as the position, appears in the log lines and starts the cache key, so a
// list fetched for user 300001 is looked up under VN_UIKIT_HOME_300001.
const QString kFetchHome = u"VN_UIKIT_HOME"_s;

// Gives the fetch a user and a place to keep campaigns. Both list methods forward to
// AdStoreAnswers, so what a test reads back has gone through the boxes opened in SetUp and not
// through a copy held here.
class SignedInServices final : public SubWindowStoreServices {
 public:
  std::optional<QString> userId() override { return user; }
  void cacheCampaignList(const QString& key, const QString& campaignsJson) override {
    AdStoreAnswers::insertCampaignList(key, campaignsJson);
  }
  std::optional<QJsonArray> campaignList(const QString& key) override { return AdStoreAnswers::campaignArray(key); }
  // A test may change this between fetches; setting it to nullopt signs the user out, which
  // changes both the query and the cache key of the next fetch.
  std::optional<QString> user = u"300001"_s;
};

// The id is a QJsonValue so that a test can pass a number, which parses, or a text such as "9001",
// which makes the parser reject the answer. The start is sent as effective_time, the answer's name
// for it.
QJsonArray campaignsWithId(const QJsonValue& campaignId) {
  QJsonObject campaign = QJsonDocument::fromJson(QByteArray(R"({"is_valid":true,"effective_time":"1700000000",
      "advertisements":[{"advertisement_id":90011,"level":1,"is_valid":true,"track_url":"https://track/1",
        "medias":[{"media_id":1,"width":190,"height":88,"media_url":"https://m/home.png"}]}]})")).object();
  campaign.insert(u"campaign_id"_s, campaignId);
  return QJsonArray{campaign};
}

class AdFetchE2e : public vn::test::StandinHttpTest {
 protected:
  // The order matters: the folder is set before any store is opened, the services are installed
  // before the window manager starts, and the ad boxes are opened last, when their folder and
  // registrations are in place.
  void SetUp() override {
    StandinHttpTest::SetUp();
    const QString dir = folder.path();
    // The path is captured by value, so the provider does not reach into the fixture when it is
    // called.
    StoreFolderProvider::set([dir] { return dir; });
    BoxStore::share().setBaseFolder(dir);
    SharedPreferencesUtils::setStoreEnabled(true);
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    VNHttpConfig::setBaseUrl(HostType::clientV2Api, standin().authority(u"api"_s));
    AppWindowManager::share().resetForTest();
    AppMainWindowsListenerManager::share().clear();
    SubWindowStore::share().resetForTest();
    // The host is passed as a raw pointer to a fixture member, so TearDown has to take it back
    // before the fixture is destroyed.
    vn::toolkit::MultiWindow::setInstance(&host);
    SubWindowStoreServices::install(services);
    AppWindowManager::share().init([] { SubWindowStore::share().registerManagerListener(); });
    awaitTask(AdStoreAnswers::open());
  }
  // Detaches the services and the window host first, then closes the boxes and drains the write
  // queue while the folder still exists. Clearing the folder earlier would leave pending writes
  // without a place to go. The overrides of the hosts are undone before the base class shuts down.
  void TearDown() override {
    SubWindowStoreServices::install(nullptr);
    vn::toolkit::MultiWindow::setInstance(nullptr);
    AppMainWindowsListenerManager::share().clear();
    AppWindowManager::share().resetForTest();
    awaitTask(BoxStore::share().closeAll());
    HiveKeyStoreImpl::share().forget();
    StoreIoQueue::share().waitForIdle();
    BoxStore::share().setBaseFolder({});
    StoreFolderProvider::set({});
    VNHttpConfig::resetHosts();
    StandinHttpTest::TearDown();
  }
  // Adds the command name and the position to a copy of the change, so callers name only what
  // differs. A failed ASSERT_TRUE leaves this helper only; the calling test goes on.
  void setAds(const QJsonObject& change) {
    QJsonObject request = change;
    request.insert(u"cmd"_s, u"ads.set"_s);
    request.insert(u"position"_s, kFetchHome);
    ASSERT_TRUE(standin().command(request).value(u"ok"_s).toBool());
  }
  QList<QJsonObject> calls(const QString& route) const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : standin().calls()) {
      if (call.value(u"route"_s).toString() == route) found << call;
    }
    return found;
  }
  // Keeping a list can hop between the store queue and the event loop, and one hop may start the
  // next. Draining both in turn, five times, lets such a chain finish before the list is read; a
  // single wait could read the old list.
  QList<Campaign> kept(const QString& key) {
    for (int i = 0; i < 5; ++i) {
      StoreIoQueue::share().waitForIdle();
      QCoreApplication::processEvents();
    }
    return awaitTask(AdvertisementCampaignCache::getCacheCampaignList(key));
  }

  // Declared first and so destroyed last of these members: the directory is removed only after
  // TearDown has closed the boxes and the other members are gone.
  QTemporaryDir folder;
  FakeMultiWindow host;
  std::shared_ptr<SignedInServices> services = std::make_shared<SignedInServices>();
};

}  // namespace

TEST_F(AdFetchE2e, SignedInAndSignedOutFetchesAskAndKeepTheirOwnLists) {
  setAds({{u"campaigns"_s, campaignsWithId(9001)}});
  const QList<Campaign> mine = awaitTask(AdvertisementRequest::getAdvertisement(kFetchHome));
  ASSERT_EQ(mine.size(), 1);
  // The answer contains neither a user nor an advertisement type, so this value and the next one
  // can only have been added by the fetch itself.
  EXPECT_EQ(mine.first().user_id, u"300001"_s);
  EXPECT_EQ(mine.first().adver_type, kFetchHome);
  ASSERT_EQ(calls(u"materials"_s).size(), 1);
  EXPECT_EQ(calls(u"materials"_s).first().value(u"position"_s).toString(), kFetchHome);
  // The whole query is compared, so an extra parameter or a changed order fails here too.
  EXPECT_EQ(calls(u"materials"_s).first().value(u"query"_s).toString(), u"displayed=1&userid=300001"_s);
  EXPECT_EQ(kept(kFetchHome + u"_300001"_s), mine);

  // Without a user the userid parameter is left out entirely, and the key ends in a bare
  // underscore: VN_UIKIT_HOME_. The signed-out list therefore does not overwrite the one kept
  // under VN_UIKIT_HOME_300001.
  services->user = std::nullopt;
  const QList<Campaign> theirs = awaitTask(AdvertisementRequest::getAdvertisement(kFetchHome));
  EXPECT_EQ(calls(u"materials"_s).last().value(u"query"_s).toString(), u"displayed=1"_s);
  EXPECT_EQ(kept(kFetchHome + u"_"_s), theirs);
  // The start survives the trip through the window text form.
  EXPECT_EQ(kept(kFetchHome + u"_"_s).first().effective_time, u"1700000000"_s);
}

TEST_F(AdFetchE2e, FailuresLogAndLeaveTheKeptList) {
  setAds({{u"campaigns"_s, campaignsWithId(9001)}});
  // Puts one good list in the store first; the last check of this test needs something that a
  // failure could have replaced.
  awaitTask(AdvertisementRequest::getAdvertisement(kFetchHome));
  ASSERT_EQ(kept(kFetchHome + u"_300001"_s).size(), 1);

  // A refused request ends in an empty list and a log line with the status; the task does not
  // throw to its caller.
  setAds({{u"status"_s, 500}});
  EXPECT_TRUE(awaitTask(AdvertisementRequest::getAdvertisement(kFetchHome)).isEmpty());
  EXPECT_TRUE(log.contains(u"[advertisement] getAdvertisementList unsuccessful - key: VN_UIKIT_HOME, statusCode: 500"_s));

  // The body is valid JSON with status and shape as before, but the id is text. This takes the
  // type error path, which logs a different line from the status failure.
  setAds({{u"campaigns"_s, campaignsWithId(u"9001"_s)}});
  EXPECT_TRUE(awaitTask(AdvertisementRequest::getAdvertisement(kFetchHome)).isEmpty());
  EXPECT_TRUE(log.contains(u"[advertisement] getAdvertisementList parse type error - key: VN_UIKIT_HOME, error: "_s));

  // An empty campaign list inside a long body. The text is 24 characters up to the note's opening
  // quote, 400 of filler and 2 to close, 426 in all, so a preview that was not cut would exceed
  // the limit checked below.
  setAds({{u"raw"_s, QString(u"{\"campaigns\":[],\"note\":\""_s + QString(400, u'x') + u"\"}"_s)}});
  EXPECT_TRUE(awaitTask(AdvertisementRequest::getAdvertisement(kFetchHome)).isEmpty());
  const QStringList empty = log.matching(u"[advertisement] getAdvertisementList parsed empty - key: VN_UIKIT_HOME, dataType: "_s);
  // Exactly one match also shows that the two failures before this one did not log themselves as
  // an empty answer.
  ASSERT_EQ(empty.size(), 1);
  // section() with start 1 returns everything after the first "bodyPreview: ", which is the
  // preview alone without the line's prefix.
  EXPECT_LE(empty.first().section(u"bodyPreview: "_s, 1).size(), 300);

  // A body that is no JSON at all also ends in an empty list; only the result is checked here, not
  // the log.
  setAds({{u"raw"_s, u"not json"_s}});
  EXPECT_TRUE(awaitTask(AdvertisementRequest::getAdvertisement(kFetchHome)).isEmpty());

  EXPECT_EQ(kept(kFetchHome + u"_300001"_s).size(), 1) << "no failure replaces the kept list";
}

TEST_F(AdFetchE2e, FrequencyIsKeptForOneToThreeHoursAndRefetchedWhenStaleOrUnreadable) {
  ASSERT_TRUE(standin()
                  .command({{u"cmd"_s, u"ads.frequency"_s},
                            {u"frequency"_s, QJsonObject{{u"userid"_s, 300001},
                                                         {u"ad_keys"_s, QJsonObject{{u"VN_UIKIT_REMOTE_AD"_s,
                                                                                     QJsonObject{{u"frequency"_s, 300},
                                                                                                 {u"quantity"_s, 20}}}}}}}})
                  .value(u"ok"_s)
                  .toBool());
  // Read before the fetch and cut to whole seconds, so the expiry computed later cannot lie below
  // now + 3600 merely because of timing.
  const qint64 now = vn::toolkit::nowMs() / 1000;
  const auto first = awaitTask(AdvertisementRequest::getCacheAdverSchedule());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->ad_keys->value(u"VN_UIKIT_REMOTE_AD"_s).frequency, 300);
  // The task may finish before the preference is written, so the test polls for a non-empty text
  // before parsing it.
  ASSERT_TRUE(vn::test::waitUntil([] {
    return !awaitTask(SharedPreferencesUtils::getData(u"config_adver_schedule_limit_300001"_s, QString())).toString().isEmpty();
  }));
  const AdFrequency stored = AdFrequency::updateFromJson(QJsonDocument::fromJson(
      awaitTask(SharedPreferencesUtils::getData(u"config_adver_schedule_limit_300001"_s, QString())).toString().toUtf8()).object());
  // The lifetime is at least one hour and at most 10799 seconds, one short of three hours. With
  // now = 1000000 the accepted range is 1003600 to 1010804, where the extra 5 seconds cover the
  // time the fetch itself took.
  EXPECT_GE(*stored.expire_time, now + 3600);
  EXPECT_LE(*stored.expire_time, now + 10799 + 5);

  awaitTask(AdvertisementRequest::getCacheAdverSchedule());
  EXPECT_EQ(calls(u"advertisement/frequency"_s).size(), 1) << "a fresh copy asks nothing";

  // An unterminated object replaces the good copy. The call must log the parse failure and fetch
  // again instead of giving up, which raises the count from 1 to 2.
  awaitTask(SharedPreferencesUtils::setData(u"config_adver_schedule_limit_300001"_s, u"{"_s));
  EXPECT_TRUE(awaitTask(AdvertisementRequest::getCacheAdverSchedule()));
  EXPECT_TRUE(log.contains(u"[ad_data] [getAdverSchedule] Failed to parse cache data error: "_s));
  EXPECT_EQ(calls(u"advertisement/frequency"_s).size(), 2);

  // An unreadable copy and a failing fetch: none, and the next call asks again.
  awaitTask(SharedPreferencesUtils::setData(u"config_adver_schedule_limit_300001"_s, u"{"_s));
  standin().script({{u"path"_s, u"/advertisement/frequency"_s}, {u"status"_s, 500}, {u"body"_s, QJsonObject{}}});
  // With no readable copy and no usable answer the result is empty; the failure does not escape as
  // an exception.
  EXPECT_FALSE(awaitTask(AdvertisementRequest::getCacheAdverSchedule()));
}

TEST_F(AdFetchE2e, AStaleCopyIsFetchedAgain) {
  const qint64 now = vn::toolkit::nowMs() / 1000;
  AdFrequency stale;
  stale.userid = 300001;
  // The expiry is the current second, the edge case: the clock read during the call is equal to it
  // or later, so a copy that has just reached its expiry must already count as stale.
  stale.expire_time = now;
  awaitTask(SharedPreferencesUtils::setData(u"config_adver_schedule_limit_300001"_s,
                                            QString::fromUtf8(QJsonDocument(stale.toJson().toJsonObject()).toJson())));
  EXPECT_TRUE(awaitTask(AdvertisementRequest::getCacheAdverSchedule()));
  EXPECT_EQ(calls(u"advertisement/frequency"_s).size(), 1);
}

// The probe's fetch against the same stand-in: the answer is kept as a fetch keeps it, a failing
// fetch logs and leaves the kept list, and the choice runs over what was kept.
TEST_F(AdFetchE2e, TheProbeFetchesKeepsAndChoosesFromTheBackEnd) {
  setAds({{u"campaigns"_s, campaignsWithId(9001)}});
  ASSERT_TRUE(standin()
                  .command({{u"cmd"_s, u"ads.frequency"_s},
                            {u"frequency"_s, QJsonObject{{u"userid"_s, 300001},
                                                         {u"ad_keys"_s, QJsonObject{{u"VN_UIKIT_REMOTE_AD"_s,
                                                                                     QJsonObject{{u"frequency"_s, 300},
                                                                                                 {u"quantity"_s, 20}}}}}}}})
                  .value(u"ok"_s)
                  .toBool());
  // The probe is a separate process with its own stores, so it gets its own directory and does not
  // share the boxes this process has open.
  QTemporaryDir probeDir;
  QProcess probe;
  probe.start(QString::fromUtf8(VN_AD_PROBE_PATH),
              {u"--store"_s, probeDir.path(), u"--ca"_s, standin().caPem(), u"--host"_s, standin().authority(u"api"_s)});
  ASSERT_TRUE(probe.waitForStarted());
  // One command line gives one answer line. Compact form keeps the command free of inner line
  // breaks. Each wait is limited to 20 seconds; after a timeout readLine() returns nothing, the
  // answer is an empty object and the expectations fail instead of hanging.
  const auto ask = [&probe](const QJsonObject& command) {
    probe.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    while (!probe.canReadLine() && probe.waitForReadyRead(20000)) {
    }
    return QJsonDocument::fromJson(probe.readLine()).object();
  };
  const QJsonObject fetched = ask({{u"cmd"_s, u"fetch"_s}, {u"position"_s, kFetchHome}, {u"userId"_s, u"300001"_s}});
  EXPECT_EQ(fetched.value(u"campaigns"_s).toInt(), 1) << QJsonDocument(fetched).toJson().toStdString();
  ASSERT_EQ(calls(u"materials"_s).size(), 1);
  EXPECT_EQ(calls(u"materials"_s).first().value(u"query"_s).toString(), u"displayed=1&userid=300001"_s);

  setAds({{u"status"_s, 500}});
  EXPECT_EQ(ask({{u"cmd"_s, u"fetch"_s}, {u"position"_s, kFetchHome}, {u"userId"_s, u"300001"_s}}).value(u"campaigns"_s).toInt(), 0);
  // Runs after the failed fetch, so ad 90011 can only come from the list kept by the first one.
  // The 190 by 88 size matches the medium in that list.
  const QJsonObject chosen =
      ask({{u"cmd"_s, u"choose"_s}, {u"position"_s, kFetchHome}, {u"width"_s, 190}, {u"height"_s, 88}});
  EXPECT_EQ(chosen.value(u"ad"_s).toObject().value(u"advertisementId"_s).toInteger(), 90011) << "the kept list chooses";

  const QJsonObject frequency = ask({{u"cmd"_s, u"fetch"_s}, {u"frequency"_s, true}});
  EXPECT_EQ(frequency.value(u"frequency"_s)
                .toObject()
                .value(u"ad_keys"_s)
                .toObject()
                .value(u"VN_UIKIT_REMOTE_AD"_s)
                .toObject()
                .value(u"quantity"_s)
                .toInt(),
            20);
  // The end of its input is what lets the probe leave its command loop and exit; without it the
  // wait below would run out.
  probe.closeWriteChannel();
  ASSERT_TRUE(probe.waitForFinished(20000));
  EXPECT_EQ(probe.exitCode(), 0);
  EXPECT_TRUE(QString::fromUtf8(probe.readAllStandardError())
                  .contains(u"[advertisement] getAdvertisementList unsuccessful - key: VN_UIKIT_HOME, statusCode: 500"_s));
}
