// The engine's ad data tool in the main engine with its real stores, against the stand-in back
// end: the request limit of the frequency configuration on the time seam, the seven-day re-show
// deadline, and the exposure event of a chosen ad as the usage-stats module receives it.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <ctime>
#include <memory>

#include "../../../webview/tests/bridge_settings.h"
#include "ad_manager.h"
#include "ad_stores.h"
#include "ad_view.h"
#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "await_task.h"
#include "box_store.h"
#include "engine_ad_data_tool.h"
#include "external_adv_web.h"
#include "fake_multi_window.h"
#include "hive_key_store_impl.h"
#include "http_test_support.h"
#include "install_paths.h"
#include "manual_time_source.h"
#include "rire_dedodir_webview.h"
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

const QString kRemoteAd = u"VN_UIKIT_REMOTE_AD"_s;

// An outside network's ad is a web view.
const bool kViewsPrepared = [] {
  // Runs while the program's static objects are initialised, before a fixture or a test body. The
  // constant keeps the result, so the web view test can assert that the preparation took place.
  RireDedodir::prepareProcess();
  return true;
}();

// Answers the store services straight from AdStoreAnswers in this process, so no message between
// windows is needed. The client id is fixed and turns up again in the key that storedCounter
// reads. The user is a public member, so a test can change users halfway through.
class EngineServices final : public SubWindowStoreServices {
 public:
  std::optional<QString> userId() override { return user; }
  QString clientId() override { return u"client-7"_s; }
  void cacheCampaignList(const QString& key, const QString& campaignsJson) override {
    AdStoreAnswers::insertCampaignList(key, campaignsJson);
  }
  std::optional<QJsonArray> campaignList(const QString& key) override { return AdStoreAnswers::campaignArray(key); }
  void insertAdvertisementCache(const QString& recordJson) override { AdStoreAnswers::updateAdvertisementCache(recordJson); }
  QString getAdvertisementCache(const QString& adId, const QString& adType) override {
    return AdStoreAnswers::getAdvertisementCache(adId, adType);
  }
  std::optional<QString> user = u"300001"_s;
};

// 2026-03-10 10:00:00 in the fixed zone of the test.
qint64 localMs(int day, int hour, int minute, int second = 0, int ms = 0) {
  // Without a zone argument QDateTime takes the local one, so the result depends on the TZ set in
  // SetUpTestSuite. For example, localMs(11, 0, 0, 1) is one second after midnight on 11 March,
  // which is still 10 March in UTC.
  return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second, ms)).toMSecsSinceEpoch();
}

class EngineAdDataToolE2e : public vn::test::StandinHttpTest {
 protected:
  static void SetUpTestSuite() {
    // The day limit turns over at local midnight, so the zone must not depend on the machine. The
    // C library takes up the changed variable for certain only after tzset.
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    StandinHttpTest::SetUpTestSuite();
  }
  void SetUp() override {
    StandinHttpTest::SetUp();
    const QString dir = folder.path();
    // The callback outlives this method, so it holds its own copy of the path.
    StoreFolderProvider::set([dir] { return dir; });
    BoxStore::share().setBaseFolder(dir);
    SharedPreferencesUtils::setStoreEnabled(true);
    const auto client = trustingClient();
    BaseOption option;
    // All connections share the one client that trusts the back end's certificate; the factory's
    // copy of the pointer keeps it alive.
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    VNHttpConfig::setBaseUrl(HostType::clientV2Api, standin().authority(u"api"_s));
    AppWindowManager::share().resetForTest();
    AppMainWindowsListenerManager::share().clear();
    SubWindowStore::share().resetForTest();
    // A bare pointer to a member of the fixture, which is why TearDown takes it out again before
    // the fixture is destroyed.
    vn::toolkit::MultiWindow::setInstance(&host);
    SubWindowStoreServices::install(services);
    AppWindowManager::share().init([] { SubWindowStore::share().registerManagerListener(); });
    awaitTask(AdStoreAnswers::open());
    // Starting at ten in the morning leaves room for the day's quantity: twenty loads some five
    // minutes apart, plus the refused ones, end before noon and never touch midnight.
    clock->setNowMs(localMs(10, 10, 0));
  }
  void TearDown() override {
    SubWindowStoreServices::install(nullptr);
    vn::toolkit::MultiWindow::setInstance(nullptr);
    AppMainWindowsListenerManager::share().clear();
    AppWindowManager::share().resetForTest();
    // The boxes are closed and the queue is drained while the base folder is still set, so late
    // writes find their place. The temporary folder itself goes only with the fixture's members,
    // after TearDown.
    awaitTask(BoxStore::share().closeAll());
    HiveKeyStoreImpl::share().forget();
    StoreIoQueue::share().waitForIdle();
    BoxStore::share().setBaseFolder({});
    StoreFolderProvider::set({});
    VNHttpConfig::resetHosts();
    StandinHttpTest::TearDown();
  }
  // The assertion returns from this helper alone. A refused command marks the test as failed, but
  // the caller carries on with its next line.
  void setFrequency(const QJsonObject& adKeys) {
    ASSERT_TRUE(standin()
                    .command({{u"cmd"_s, u"ads.frequency"_s},
                              {u"frequency"_s, QJsonObject{{u"userid"_s, 300001}, {u"ad_keys"_s, adKeys}}}})
                    .value(u"ok"_s)
                    .toBool());
  }
  // One session's load as the session ad manager makes it: ask, then count the request.
  bool load(const QString& position) {
    const AdKeyLimit limit = awaitTask(EngineAdDataTool::getAdScheduleLimit(position));
    // A refused load leaves before anything is counted, so it neither uses up the quantity nor
    // restarts the interval. A missing answer counts as not limited.
    if (limit.request_limit.value_or(false)) return false;
    AdKeyLimit counted;
    // With no count reported the sum starts from zero, so such a load stores 1 however many came
    // before it.
    counted.request_count = limit.request_count.value_or(0) + 1;
    // The counter keeps whole seconds, while the clock runs in milliseconds.
    counted.last_request_time = vn::toolkit::nowMs() / 1000;
    awaitTask(EngineAdDataTool::setAdScheduleLimit(position, counted));
    return true;
  }
  QJsonObject storedCounter(const QString& position) {
    // The key is made of the position and the client id, not the user. A counter that is absent or
    // is not valid JSON comes back as an empty object, which the tests below read as "nothing
    // stored".
    return QJsonDocument::fromJson(awaitTask(SharedPreferencesUtils::getData(position + u"_schedule_client-7"_s,
                                                                              QString()))
                                       .toString()
                                       .toUtf8())
        .object();
  }

  QTemporaryDir folder;
  FakeMultiWindow host;
  std::shared_ptr<EngineServices> services = std::make_shared<EngineServices>();
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Built from clock and therefore declared after it: members are initialised in the order of
  // their declaration and destroyed in reverse, so the scope ends while the clock still exists.
  vn::toolkit::ScopedTimeSource scope{clock};
};

}  // namespace

TEST_F(EngineAdDataToolE2e, FrequencyAndDailyQuantityLimitTheRemoteDesktopAd) {
  // The frequency is the least distance between two loads in seconds, and the quantity is the
  // number of loads in a day.
  setFrequency({{kRemoteAd, QJsonObject{{u"frequency"_s, 300}, {u"quantity"_s, 20}}}});
  ASSERT_TRUE(load(kRemoteAd));
  clock->advance(4 * 60 * 1000);
  EXPECT_FALSE(load(kRemoteAd)) << "4 minutes after a load";
  // The refused attempt stored no time, so the distance still runs from the first load: 240 s was
  // too short, and 240 + 120 = 360 s is enough.
  clock->advance(2 * 60 * 1000);
  EXPECT_TRUE(load(kRemoteAd)) << "6 minutes after it";
  // n is the number of the load within the day; the first and second were made above. At 301 s
  // apart the frequency allows each of them, so only the quantity could stop one.
  for (int n = 3; n <= 20; ++n) {
    clock->advance(301 * 1000);
    EXPECT_TRUE(load(kRemoteAd)) << n;
  }
  // The distance is kept here as well, which leaves the quantity of 20 as the only reason for the
  // refusal. The stored count stays at 20 because a refused load is not counted.
  clock->advance(301 * 1000);
  EXPECT_FALSE(load(kRemoteAd)) << "the 21st of the day";
  EXPECT_EQ(storedCounter(kRemoteAd).value(u"request_count"_s).toInt(), 20);

  clock->setNowMs(localMs(11, 0, 0, 1));
  const AdKeyLimit nextDay = awaitTask(EngineAdDataTool::getAdScheduleLimit(kRemoteAd));
  EXPECT_EQ(nextDay.request_count, 0) << "after local midnight";
  EXPECT_EQ(nextDay.request_limit, false);
  // The counter keeps only its count and time; the other members are zeros.
  const QJsonObject stored = storedCounter(kRemoteAd);
  // The default of -1 tells a stored zero from a member that is absent, as "x" does for the text
  // below. The configured 300 is not copied into the counter.
  EXPECT_EQ(stored.value(u"frequency"_s).toInt(-1), 0);
  EXPECT_EQ(stored.value(u"third_id"_s).toString(u"x"_s), u""_s);
}

TEST_F(EngineAdDataToolE2e, APositionWithoutAnEntryIsNeverLimitedAndItsCounterIsStillWritten) {
  // The entry belongs to another position and allows one load a day. If it were applied to the
  // waiting position, the second round of the loop would be refused.
  setFrequency({{kRemoteAd, QJsonObject{{u"frequency"_s, 300}, {u"quantity"_s, 1}}}});
  const QString waiting = u"VN_UIKIT_REMOTE_WAITINGAD"_s;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(load(waiting)) << i;
    // Still written at every load; an unlimited position reports no day's count to add to.
    EXPECT_EQ(storedCounter(waiting).value(u"last_request_time"_s).toInteger(), vn::toolkit::nowMs() / 1000);
    EXPECT_EQ(storedCounter(waiting).value(u"request_count"_s).toInt(), 1);
    clock->advance(1000);
  }

  // An unreadable counter counts as none.
  awaitTask(SharedPreferencesUtils::setData(kRemoteAd + u"_schedule_client-7"_s, u"{"_s));
  EXPECT_EQ(awaitTask(EngineAdDataTool::getAdScheduleLimit(kRemoteAd)).request_limit, false);
}

TEST_F(EngineAdDataToolE2e, TheReShowDeadlineHoldsSevenDaysToTheMillisecond) {
  EngineAdDataTool tool;
  const QString pop = u"VN_UIKIT_STARTUP_POP"_s;
  EXPECT_TRUE(awaitTask(tool.couldShow(pop)));
  awaitTask(EngineAdDataTool::setReShowTime(pop));
  // This key ends in the user id, whereas the request counter's key ends in the client id: the
  // deadline belongs to the user and the counter to the client.
  const qint64 stored =
      awaitTask(SharedPreferencesUtils::getData(pop + u"_deadLine_300001"_s, QVariant())).toLongLong();
  // Seven days in milliseconds: 7 * 24 * 3600 * 1000 = 604800000.
  EXPECT_EQ(stored, localMs(10, 10, 0) + 604800000);
  EXPECT_FALSE(awaitTask(tool.couldShow(pop)));
  // 17 March at 10:00 is exactly the stored deadline. It still holds then, so the current time has
  // to be greater than the deadline, not merely equal to it.
  clock->setNowMs(localMs(17, 10, 0));
  EXPECT_FALSE(awaitTask(tool.couldShow(pop))) << "at that very millisecond";
  clock->advance(1);
  EXPECT_TRUE(awaitTask(tool.couldShow(pop)));
  // Another user has a deadline of their own.
  clock->setNowMs(localMs(12, 10, 0));
  // On 12 March the first user's deadline still has five days to run, so a true answer can only
  // come from the user id in the key.
  services->user = u"300002"_s;
  EXPECT_TRUE(awaitTask(tool.couldShow(pop)));
  awaitTask(SharedPreferencesUtils::setData(pop + u"_deadLine_300002"_s, u"soon"_s));
  EXPECT_TRUE(awaitTask(tool.couldShow(pop))) << "an unreadable deadline is none";
}

namespace {

// The usage-stats module as the app finds it, with its call log in a folder of this test.
class ExposureLog {
 public:
  ExposureLog() {
    // The module's log folder is handed over through the environment, so a test has to build this
    // object before it causes the first event.
    qputenv("VN_USAGE_STATS_STANDIN_DIR", _dir.path().toLocal8Bit());
    const QString installed = vn::platform::modulesDir() + u"/"_s + vn::platform::libraryFileName(u"usage-stats"_s);
    QDir().mkpath(vn::platform::modulesDir());
    // A module that is already in place stays as it is, and QFile::copy would not overwrite it
    // either.
    if (!QFile::exists(installed)) QFile::copy(QString::fromUtf8(VN_USAGE_STATS_STANDIN_PATH), installed);
  }
  // The properties of every event of that type handed to the module.
  QList<QJsonObject> events(const QString& type) const {
    QFile file(_dir.filePath(u"usage-stats.log"_s));
    QList<QJsonObject> found;
    // Before the first event there may be no log at all, which counts as no events.
    if (!file.open(QIODevice::ReadOnly)) return found;
    // The log holds one JSON object per line. The empty piece after the last line break parses to
    // an empty object, whose missing "fn" matches nothing.
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      const QJsonArray args = call.value(u"args"_s).toArray();
      // The second argument is JSON inside a JSON string, so the properties have to be parsed once
      // more.
      if (call.value(u"fn"_s).toString() == u"track_data"_s && args.at(0).toString() == type)
        found.append(QJsonDocument::fromJson(args.at(1).toString().toUtf8()).object());
    }
    return found;
  }

 private:
  QTemporaryDir _dir;
};

}  // namespace

TEST_F(EngineAdDataToolE2e, AChosenHomeAdLogsItsExposure) {
  ExposureLog exposures;
  const QJsonObject campaign = QJsonDocument::fromJson(QByteArray(R"({"campaign_id":9001,"is_valid":true,
      "advertisements":[{"advertisement_id":90011,"level":1,"is_valid":true,
        "track_url":"https://127.0.0.1:18443/ad-track/1?a=1",
        "medias":[{"media_id":1,"width":190,"height":88,"media_url":"https://m/home.png"}]}]})")).object();
  ASSERT_TRUE(standin()
                  .command({{u"cmd"_s, u"ads.set"_s}, {u"position"_s, u"VN_UIKIT_HOME"_s},
                            {u"campaigns"_s, QJsonArray{campaign}}})
                  .value(u"ok"_s)
                  .toBool());
  EngineAdDataTool tool;
  const std::optional<AdvertisementInfo> ad = awaitTask(tool.getAdInfo(u"VN_UIKIT_HOME"_s, false));
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->advertisementId, 90011);
  const QList<QJsonObject> shown = exposures.events(u"ClientExposure"_s);
  // Exactly one event for one chosen ad. The check is an assertion because the lines below index
  // the first entry.
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].value(u"client_page"_s).toString(), u"主界面"_s);
  EXPECT_EQ(shown[0].value(u"action"_s).toString(), u"首页-广告（免费）"_s);
  EXPECT_EQ(shown[0].value(u"value"_s).toString(), u"90011"_s);
  EXPECT_EQ(shown[0].value(u"url"_s).toString(), u"https://127.0.0.1:18443/ad-track/1?a=1"_s);
  // The address is logged whole, with its query, while url_path keeps neither the host nor the
  // query.
  EXPECT_EQ(shown[0].value(u"url_path"_s).toString(), u"/ad-track/1"_s);

  // Nothing chosen: no exposure.
  ASSERT_TRUE(standin()
                  .command({{u"cmd"_s, u"ads.set"_s}, {u"position"_s, u"VN_UIKIT_HOME"_s}, {u"status"_s, 500}})
                  .value(u"ok"_s)
                  .toBool());
  EXPECT_FALSE(awaitTask(tool.getAdInfo(u"VN_UIKIT_HOME"_s, false)));
  // The log keeps growing through the test, so an unchanged count of 1 means that the failed
  // request added nothing.
  EXPECT_EQ(exposures.events(u"ClientExposure"_s).size(), 1);

  // An event without a track address: url null, url_path empty.
  AdverTrackLogUtils::setTrackLog(u"VN_UIKIT_REMOTE_AD"_s, u"5"_s);
  const QJsonObject bare = exposures.events(u"ClientExposure"_s).last();
  EXPECT_EQ(bare.value(u"client_page"_s).toString(), u"远程电脑桌面"_s);
  // True only for a JSON null that is really there; a missing member would be undefined and fail.
  // The default "x" in the next check likewise rules out a missing url_path.
  EXPECT_TRUE(bare.value(u"url"_s).isNull());
  EXPECT_EQ(bare.value(u"url_path"_s).toString(u"x"_s), u""_s);
}

// The session screens' ad manager on the engine's tool and the stand-in back end: it waits the
// position's delay, counts the load whether or not an ad came, hands the view over, hides it ten
// seconds after the last layout, and after dispose nothing of a load under way stores or calls.
class AdManagerE2e : public EngineAdDataToolE2e {
 protected:
  void SetUp() override {
    EngineAdDataToolE2e::SetUp();
    // The managers take their data from the installed tool, so both installs come before a test
    // creates one.
    AdDataTool::install(std::make_shared<EngineAdDataTool>());
    AdView::install();
    const QJsonObject campaign = QJsonDocument::fromJson(QByteArray(R"({"campaign_id":9002,"is_valid":true,
        "advertisements":[{"advertisement_id":90021,"level":1,"is_valid":true,
          "medias":[{"media_id":2,"width":280,"height":152,"media_url":"images/none.png"}]}]})")).object();
    ASSERT_TRUE(standin()
                    .command({{u"cmd"_s, u"ads.set"_s}, {u"position"_s, kRemoteAd}, {u"campaigns"_s, QJsonArray{campaign}}})
                    .value(u"ok"_s)
                    .toBool());
  }
  void TearDown() override {
    // A view that is already gone reads as null through its QPointer, and deleting null does
    // nothing. The views go first, while the tool, the stores and the window host are still there.
    for (QWidget* view : views) delete view;
    AdWidget::installMaker({});
    AdDataTool::install(nullptr);
    EngineAdDataToolE2e::TearDown();
  }
  // Both switches are on. The callbacks write into the fixture, so a manager must not outlive it;
  // the tests keep theirs as locals.
  void start(AdManager& manager) {
    manager.initAdData(
        kRemoteAd, true, true, [this] { ++failures; }, [this](QWidget* view) { views << view; },
        [this](bool shown) { results << shown; });
  }
  // Lets the stand-in's answers and the stores' writes arrive.
  static void settle() { QTest::qWait(300); }

  QList<QPointer<QWidget>> views;
  // Every shown or hidden call in its order, so a repeated or a missing call changes the list.
  QList<bool> results;
  int failures = 0;
};

TEST_F(AdManagerE2e, WithDelayZeroTheAdShowsAtOnceAndHidesTenSecondsAfterItsLayout) {
  setFrequency({{kRemoteAd, QJsonObject{{u"frequency"_s, 300}, {u"quantity"_s, 20}, {u"delay"_s, 0}}}});
  AdManager manager;
  start(manager);
  // The answers of the back end arrive in real time while the manual clock stands still, so the
  // time set for the ad does not run during this wait.
  ASSERT_TRUE(vn::test::waitUntil([&] { return views.size() == 1; }));
  EXPECT_EQ(results, QList<bool>{true});
  EXPECT_EQ(qobject_cast<AdView*>(views[0].data())->options().info.advertisementId, 90021);
  EXPECT_FALSE(qobject_cast<AdView*>(views[0].data())->options().showBoxShadow) << "a session screen's ad is flat";
  EXPECT_EQ(storedCounter(kRemoteAd).value(u"request_count"_s).toInteger(), 1);

  // The second layout replaces the first deadline: started at 0 s and again at 6 s, the ad hides
  // at 16 s. At 15.999 s it is still shown, although ten seconds after the first layout have long
  // passed.
  manager.startAdAutoCloseTimer();
  clock->advance(6000);
  manager.startAdAutoCloseTimer();  // laid out again: ten seconds from now
  clock->advance(9999);
  EXPECT_EQ(results, QList<bool>{true});
  clock->advance(1);
  EXPECT_EQ(results, (QList<bool>{true, false}));
  EXPECT_EQ(failures, 0);

  // The frequency limit: a second session four minutes later loads nothing and calls nothing.
  AdManager second;
  // With the 16 s from above, the second session comes 256 s after the counted load, which is less
  // than the 300 s of the entry.
  clock->advance(4 * 60 * 1000);
  results.clear();
  second.initAdData(kRemoteAd, true, true, {}, [this](QWidget* view) { views << view; },
                    [this](bool shown) { results << shown; });
  // There is no event to wait for when nothing should happen, so a wrong load gets some real time
  // to show itself.
  settle();
  EXPECT_EQ(views.size(), 1);
  EXPECT_TRUE(results.isEmpty());
}

TEST_F(AdManagerE2e, WithoutAnEntryTheRemoteAdWaits900SecondsAndDisposeInTheWaitLeavesNoTrace) {
  setFrequency({});
  {
    AdManager disposed;
    start(disposed);
    // The configuration has to arrive before the clock moves, because the wait starts only after
    // it. Advancing earlier would pass 899 s before there was a timer to count them.
    settle();
    clock->advance(899 * 1000);
    settle();
    EXPECT_TRUE(views.isEmpty()) << "shown before its 900 s";
    disposed.dispose();
    results.clear();
    // 899 + 2 = 901 s lies past the end of the wait, so a timer that survived dispose would fire
    // here.
    clock->advance(2000);
    settle();
  }
  EXPECT_TRUE(views.isEmpty());
  EXPECT_TRUE(results.isEmpty()) << "a disposed manager called its screen";
  EXPECT_TRUE(storedCounter(kRemoteAd).isEmpty()) << "a disposed manager stored a counter";

  AdManager kept;
  start(kept);
  settle();
  clock->advance(900 * 1000);
  ASSERT_TRUE(vn::test::waitUntil([&] { return views.size() == 1; }));
  // The count is 1 and not 2, so the disposed manager has added nothing to it.
  EXPECT_EQ(storedCounter(kRemoteAd).value(u"request_count"_s).toInteger(), 1);
}

// A click on the shown ad swaps in the next ad of the position's kept list (no new fetch); the
// swapped-in view is flat too.
TEST_F(AdManagerE2e, AClickSwapsInTheNextKeptAdOfThePosition) {
  setFrequency({{kRemoteAd, QJsonObject{{u"delay"_s, 0}}}});
  AdManager manager;
  start(manager);
  ASSERT_TRUE(vn::test::waitUntil([&] { return views.size() == 1; }));
  const auto fetchesOfThePosition = [this] {
    const QList<QJsonObject> calls = standin().calls();
    return std::count_if(calls.cbegin(), calls.cend(), [](const QJsonObject& call) {
      return call.value(u"position"_s).toString() == kRemoteAd;
    });
  };
  const auto fetches = fetchesOfThePosition();
  // Shows that the filter finds the position's calls at all; otherwise the comparison at the end
  // would hold with zero on both sides.
  EXPECT_GT(fetches, 0);
  auto* shown = qobject_cast<AdView*>(views[0].data());
  ASSERT_NE(shown, nullptr);
  shown->handleClick();
  ASSERT_TRUE(vn::test::waitUntil([&] { return views.size() == 2; })) << "no next ad after the click";
  auto* next = qobject_cast<AdView*>(views[1].data());
  ASSERT_NE(next, nullptr);
  // The kept list has this one ad, so the next one has the same id. The second entry in views and
  // the second true in results show that it is a new view.
  EXPECT_EQ(next->options().info.advertisementId, 90021);
  EXPECT_FALSE(next->options().showBoxShadow);
  EXPECT_EQ(results, (QList<bool>{true, true}));
  settle();
  EXPECT_EQ(fetchesOfThePosition(), fetches) << "the next ad comes from the kept list";
  EXPECT_EQ(failures, 0);
}

TEST_F(AdManagerE2e, AFailingFetchStoresTheCounterAndShowsNothing) {
  setFrequency({{kRemoteAd, QJsonObject{{u"delay"_s, 0}}}});
  ASSERT_TRUE(standin()
                  .command({{u"cmd"_s, u"ads.set"_s}, {u"position"_s, kRemoteAd}, {u"status"_s, 500}})
                  .value(u"ok"_s)
                  .toBool());
  AdManager manager;
  start(manager);
  // No view will ever come here, so the stored counter is the sign that the load has run its
  // course.
  ASSERT_TRUE(vn::test::waitUntil([&] { return !storedCounter(kRemoteAd).isEmpty(); }));
  settle();
  EXPECT_EQ(storedCounter(kRemoteAd).value(u"request_count"_s).toInteger(), 1);
  EXPECT_TRUE(views.isEmpty());
  EXPECT_TRUE(results.isEmpty());
  // A failed fetch is not reported through the failure callback either; the screen simply hears
  // nothing.
  EXPECT_EQ(failures, 0);
  // Switches not both on: nothing at all.
  manager.initAdData(kRemoteAd, false, true, [this] { ++failures; }, {}, [this](bool shown) { results << shown; });
  settle();
  EXPECT_EQ(storedCounter(kRemoteAd).value(u"request_count"_s).toInteger(), 1);
}

TEST_F(AdManagerE2e, AnOutsideNetworksAdShowsItsPageForTheThirdIdAndItsCloseHidesTheAd) {
  ASSERT_TRUE(kViewsPrepared);
  // No page is reached: the view's load fails at once on a closed port.
  ASSERT_TRUE(writeBridgeSettings(folder.filePath(u"install-settings.ini"_s), {{u"client_web/host"_s, u"127.0.0.1:1"_s}}));
  const QJsonObject campaign = QJsonDocument::fromJson(QByteArray(R"({"campaign_id":9003,"is_valid":true,
      "advertisements":[{"advertisement_id":90031,"level":1,"is_valid":true,"is_external":true,
        "medias":[{"media_id":3,"width":280,"height":152,"media_url":"images/none.png"}]}]})")).object();
  ASSERT_TRUE(standin()
                  .command({{u"cmd"_s, u"ads.set"_s}, {u"position"_s, kRemoteAd}, {u"campaigns"_s, QJsonArray{campaign}}})
                  .value(u"ok"_s)
                  .toBool());
  // One round has a third id and the other has none, which must give an empty placement and still
  // show the outside network's view.
  for (const auto& [thirdId, placement] : {std::pair{QJsonValue(u"demo-third-1"_s), u"demo-third-1"_s},
                                           std::pair{QJsonValue(), QString()}}) {
    QJsonObject entry{{u"delay"_s, 0}};
    if (!thirdId.isNull()) entry.insert(u"third_id"_s, thirdId);
    setFrequency({{kRemoteAd, entry}});
    for (QWidget* view : views) delete view;
    views.clear();
    results.clear();
    // A day later the former round's load belongs to another day and cannot hold this one back.
    clock->advance(24 * 3600 * 1000);
    AdManager manager;
    start(manager);
    ASSERT_TRUE(vn::test::waitUntil([&] { return views.size() == 1; }));
    auto* external = qobject_cast<ExternalAdvWeb*>(views[0].data());
    ASSERT_NE(external, nullptr) << "not the outside network's view";
    EXPECT_EQ(external->placementId(), placement);
    EXPECT_EQ(results, QList<bool>{true});
    EXPECT_EQ(manager.externalController()->view(), external);
    EXPECT_EQ(ExternalAdvWeb::pageAddress(placement), u"https://127.0.0.1:1/baidu-adv.html?ylhPlacementId="_s + placement);

    // Its close hides the ad through the manager; the manager's end disposes the page.
    manager.externalController()->handleClose();
    EXPECT_EQ(results, (QList<bool>{true, false}));
    manager.dispose();
    // Only the page inside is gone after dispose. The view itself lives until the next round or
    // TearDown deletes it, so the pointer may still be read.
    EXPECT_EQ(external->webview(), nullptr);
    EXPECT_EQ(manager.externalController(), manager.externalController());
    EXPECT_EQ(failures, 0);
  }
  // The environment belongs to the whole process, so a value left here would reach the tests that
  // run afterwards.
  qunsetenv("VN_INSTALL_SETTINGS");
}
