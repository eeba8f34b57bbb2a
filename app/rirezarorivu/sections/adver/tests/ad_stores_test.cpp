// The ad boxes behind the main window's store messages, the counters and the choice through them,
// on real boxes in a temporary folder.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>

#include <memory>

#include "ad_stores.h"
#include "advertisement_parse.h"
#include "advertisement_request.h"
#include "app_main_windows_listener_manager.h"
#include "app_sub_window_core.h"
#include "app_sub_window_manger.h"
#include "app_window_manager.h"
#include "box_store.h"
#include "fake_multi_window.h"
#include "key_value_box.h"
#include "manual_time_source.h"
#include "shared_preferences_utils.h"
#include "store_io_queue.h"
#include "store_test_fixture.h"
#include "sub_window_store.h"
#include "sub_window_store_services.h"
#include "time_source.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// Serves as ad type, position key and the first half of the stored keys; the tests append
// `_300001`, the user id, to reach one user's campaign list or remembered ad.
const QString kStoresHome = u"VN_UIKIT_HOME"_s;

// The main window's answers as the program installs them.
class AdStoreServices final : public SubWindowStoreServices {
 public:
  std::optional<QString> userId() override { return user; }
  void insertAdvertisementCache(const QString& recordJson) override { AdStoreAnswers::updateAdvertisementCache(recordJson); }
  QString getAdvertisementCache(const QString& adId, const QString& adType) override {
    return AdStoreAnswers::getAdvertisementCache(adId, adType);
  }
  void resetAdvertisementCache(const QString& key) override { AdStoreAnswers::resetAdvertisementCache(key); }
  void deleteAdvertisementCache(const QString& type) override { AdStoreAnswers::deleteAdvertisementCache(type); }
  bool deleteAdvertisementCacheWithAdId(const QString& adId) override {
    return AdStoreAnswers::deleteAdvertisementCacheWithAdId(adId);
  }
  void cacheCampaignList(const QString& key, const QString& campaignsJson) override {
    AdStoreAnswers::insertCampaignList(key, campaignsJson);
  }
  std::optional<QJsonArray> campaignList(const QString& key) override { return AdStoreAnswers::campaignArray(key); }

  // The same id that homeCampaign writes into `user_id`. The choice test expects its preferences
  // under keys ending in `_300001`, so a change here has to be made in those keys as well.
  std::optional<QString> user = u"300001"_s;
};

// Makes a valid campaign with one ad per id, in the order given. The picture is 440 by 240, the
// size the choice tests ask for, and no ad carries a rule, so a test that needs a used-up ad adds
// the rule itself.
Campaign homeCampaign(qint64 id, QList<qint64> adIds) {
  Campaign c;
  c.campaign_id = id;
  c.is_valid = true;
  c.adver_type = kStoresHome;
  c.user_id = u"300001"_s;
  c.effective_time = u"1600000000"_s;
  c.position = AdvertisementPosition{.position_id = 3, .position_key = kStoresHome};
  for (const qint64 adId : adIds) {
    Advertisement ad;
    ad.advertisement_id = adId;
    ad.level = 1;
    ad.is_valid = true;
    ad.track_url = u"http://track/"_s + QString::number(adId);
    Media media;
    media.width = 440;
    media.height = 240;
    media.media_url = u"http://m/"_s + QString::number(adId) + u".png"_s;
    ad.medias = {media};
    c.advertisements.append(ad);
  }
  return c;
}

// Shares process-wide singletons between tests, so each test starts by resetting them and pointing
// the box store at its own folder. `ask` goes through the window messages, while `counterOf` reads
// through the cache utilities; both wait for their answer.
class AdStores : public StoreTest {
 protected:
  // The order matters: the folder is set before the boxes open, so they land in the temporary
  // folder, and the host and the services are in place before the window manager starts. Opening
  // is awaited, so a test body finds the boxes ready.
  void SetUp() override {
    StoreTest::SetUp();
    BoxStore::share().setBaseFolder(dirPath());
    AppWindowManager::share().resetForTest();
    AppMainWindowsListenerManager::share().clear();
    SubWindowStore::share().resetForTest();
    vn::toolkit::MultiWindow::setInstance(&host);
    SubWindowStoreServices::install(services);
    AppWindowManager::share().init([] { SubWindowStore::share().registerManagerListener(); });
    awaitTask(AdStoreAnswers::open());
  }
  // The host is a member of this fixture and was handed over by address, so it is taken back here,
  // before the fixture and its members are destroyed.
  void TearDown() override {
    SubWindowStoreServices::install(nullptr);
    vn::toolkit::MultiWindow::setInstance(nullptr);
    AppMainWindowsListenerManager::share().clear();
    AppWindowManager::share().resetForTest();
    StoreTest::TearDown();
  }
  QCborValue ask(const QString& method, const QCborMap& payload) {
    return awaitTask(AppWindowManager::share().sendMessageToMain(method, payload));
  }
  // Empty when there is no counter for this ad under this type; a record kept under another type
  // does not count as a match.
  std::optional<AdvertisementCache> counterOf(qint64 adId, const QString& type = kStoresHome) {
    return awaitTask(AdvertisementCacheUtils::getAdvertisementCache(QString::number(adId), type));
  }
  // Writes sent without waiting have reached the box.
  void settle() {
    // One pass is not enough where a finished write resumes a task on the event loop and that task
    // queues another write. Alternating the two waits five times lets such short chains run out.
    for (int i = 0; i < 5; ++i) {
      StoreIoQueue::share().waitForIdle();
      QCoreApplication::processEvents();
    }
  }

  FakeMultiWindow host;
  std::shared_ptr<AdStoreServices> services = std::make_shared<AdStoreServices>();
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Declared after `clock` because it is built from it; members are destroyed in reverse, so the
  // scope ends while the clock still exists.
  vn::toolkit::ScopedTimeSource scope{clock};
};

}  // namespace

TEST_F(AdStores, CampaignListsCrossTheWindowMessagesAndBadInputStoresNothing) {
  const QList<Campaign> list{homeCampaign(7, {71, 72})};
  // The call is not awaited, so the write may still be queued when it returns; without the settle
  // below the read could come first.
  AdvertisementCampaignCache::cacheCampaignList(kStoresHome + u"_300001"_s, list);
  settle();
  EXPECT_EQ(awaitTask(AdvertisementCampaignCache::getCacheCampaignList(kStoresHome + u"_300001"_s)), list);

  // Three kinds of bad input: text that is no JSON, a campaign whose id is a string where a number
  // belongs, and an array where a counter record belongs.
  ask(u"insertCampaignList"_s, {{u"key"_s, u"bad"_s}, {u"campaigns"_s, u"{broken"_s}});
  ask(u"insertCampaignList"_s, {{u"key"_s, u"typed"_s}, {u"campaigns"_s, u"{\"campaigns\":[{\"campaign_id\":\"7\"}]}"_s}});
  ask(u"updateAdvertisementCache"_s, {{u"jsonData"_s, u"[1,2]"_s}});
  settle();
  // An open box without a usable list answers with an empty campaign list, not with empty text.
  // Empty text is the answer of a closed box, as checked further down.
  EXPECT_EQ(ask(u"getCampaignList"_s, {{u"key"_s, u"bad"_s}}), u"{\"campaigns\":[]}"_s);
  EXPECT_EQ(ask(u"getCampaignList"_s, {{u"key"_s, u"typed"_s}}), u"{\"campaigns\":[]}"_s);
  EXPECT_EQ(ask(u"getAdvertisementCache"_s, {{u"adId"_s, u"1"_s}, {u"adType"_s, kStoresHome}}), QString());
  EXPECT_EQ(BoxStore::share().box(u"advertisement"_s)->size(), 0);
  // Deleting an ad that has no record still answers true. After the box is closed the same
  // question answers false, so the result tells whether the box could be used, not whether
  // something was removed.
  EXPECT_TRUE(ask(u"deleteAdvertisementCacheWithAdId"_s, {{u"adId"_s, u"999"_s}}).toBool());

  awaitTask(AdvertisementDbOpUtils::close());
  EXPECT_FALSE(ask(u"deleteAdvertisementCacheWithAdId"_s, {{u"adId"_s, u"999"_s}}).toBool());
  awaitTask(AdvertisementCampaignCache::close());
  EXPECT_EQ(ask(u"getCampaignList"_s, {{u"key"_s, QString(kStoresHome + u"_300001"_s)}}), QString());
  // The ask opens the box again for the next one.
  ASSERT_TRUE(vn::test::waitUntil([] { return BoxStore::share().isBoxOpen(u"advertisement_campaign_cache"_s); }));
  // The list written before the close comes back equal, so closing and opening again loses
  // nothing.
  EXPECT_EQ(awaitTask(AdvertisementCampaignCache::getCacheCampaignList(kStoresHome + u"_300001"_s)), list);
}

TEST_F(AdStores, CountersOfViewsClicksAndResets) {
  adver::AdvertisementInfo shown;
  shown.advertisementId = 71;
  shown.camId = 7;
  shown.adType = kStoresHome;
  awaitTask(AdvertisementCacheUtils::addViewNumber(shown));
  settle();
  // The first view creates the record: views 1, clicks 0. The ad id is a number in the info but a
  // string in the record, and the visit time can be compared exactly because the test never moves
  // the manual clock.
  const std::optional<AdvertisementCache> first = counterOf(71);
  ASSERT_TRUE(first);
  EXPECT_EQ(AdvertisementParse::convertAdvertisementCache(first),
            u"{\"cam_id\":7,\"type\":\"VN_UIKIT_HOME\",\"ad_id\":\"71\",\"view_num\":1,\"click_num\":0,\"last_visit_time\":"_s +
                QString::number(clock->nowMs()) + u"}"_s);

  adver::AdvertisementInfo unseen = shown;
  unseen.advertisementId = 72;
  // A click on an ad without a record creates one too, and does not invent a view for it: views 0,
  // clicks 1.
  awaitTask(AdvertisementCacheUtils::addClickNumber(unseen));
  settle();
  EXPECT_EQ(counterOf(72)->view_num, 0);
  EXPECT_EQ(counterOf(72)->click_num, 1);

  // The same ad at another position: the record follows whichever position counted last.
  EXPECT_FALSE(counterOf(71, u"VN_UIKIT_DEVICE_LEFT"_s));

  // A reset takes the ad id alone and sets views, clicks and last visit to 0. The record itself
  // stays in the box, under the plain ad id without the type, as the key check below shows.
  AdvertisementCacheUtils::resetAdvertisementInfo(u"71"_s);
  settle();
  EXPECT_EQ(awaitTask(AdvertisementCacheUtils::getAdvertisementShowNum(u"71"_s, kStoresHome)), 0);
  EXPECT_EQ(awaitTask(AdvertisementCacheUtils::getAdvertisementClickNum(u"71"_s, kStoresHome)), 0);
  EXPECT_EQ(awaitTask(AdvertisementCacheUtils::getAdvertisementLastVisitTime(u"71"_s, kStoresHome)), 0);
  EXPECT_TRUE(BoxStore::share().box(u"advertisement"_s)->containsKey(u"71"_s));

  // Deleting by type removes whole records, unlike the reset: the counter of 72 is gone, not zero.
  awaitTask(AdvertisementDbOpUtils::innerDeleteAdvertisementCache(kStoresHome));
  EXPECT_FALSE(counterOf(72));
}

TEST_F(AdStores, ChoiceCountsTheViewRemembersTheAdAndHonoursTheMarketingBlock) {
  const QList<Campaign> list{homeCampaign(7, {71})};
  // No test code counts a view here; making the choice does it. The write goes on after the
  // answer, hence the settle before the counter is read.
  const auto info = awaitTask(AdvertisementRequest::filterAdvertisement(list, 440, 240, kStoresHome, false));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->advertisementId, 71);
  settle();
  EXPECT_EQ(counterOf(71)->view_num, 1);
  // The chosen ad is remembered per position and user, with both ids written as strings.
  EXPECT_EQ(awaitTask(SharedPreferencesUtils::getData(kStoresHome + u"_300001"_s, QString())).toString(),
            u"{\"advertisementId\":\"71\",\"camId\":\"7\"}"_s);

  Campaign marketing = homeCampaign(8, {81});
  marketing.type = u"marketing"_s;
  // The block is kept per user, under a key that ends in the user id.
  awaitTask(AdvertisementRequest::blockMarkingCampaign(true));
  EXPECT_EQ(awaitTask(SharedPreferencesUtils::getData(u"block_marketing_300001"_s, false)).toBool(), true);
  EXPECT_EQ(awaitTask(AdvertisementRequest::isBlockMarkingCampaign()), true);
  // The marketing campaign is the only candidate, so blocking it leaves no ad at all. The same
  // call succeeds once the block is lifted, which shows that the block, and not the size or the
  // dates, refused it.
  EXPECT_FALSE(awaitTask(AdvertisementRequest::filterAdvertisement({marketing}, 440, 240, kStoresHome, false)));
  awaitTask(AdvertisementRequest::blockMarkingCampaign(false));
  EXPECT_TRUE(awaitTask(AdvertisementRequest::filterAdvertisement({marketing}, 440, 240, kStoresHome, false)));
}

TEST_F(AdStores, UsedUpLoopCampaignsDeleteEveryCounterInTheBox) {
  // Met as soon as an ad has one view: with the seeded count the test is 1 >= 1, so both ads are
  // used up before the choice starts.
  Rule once;
  once.type = QString();
  once.column = u"views_num"_s;
  once.condition = u"ge"_s;
  once.value = u"1"_s;
  Campaign a = homeCampaign(1, {10});
  Campaign b = homeCampaign(2, {20});
  a.is_loop = b.is_loop = true;
  a.advertisements.first().rules = {once};
  b.advertisements.first().rules = {once};
  // The counters are inserted directly instead of through addViewNumber, which fixes their
  // starting numbers and leaves the choice as the only thing that counts.
  for (const qint64 id : {10, 20}) {
    AdvertisementCache seen;
    seen.cam_id = 0;
    seen.type = kStoresHome;
    seen.ad_id = QString::number(id);
    seen.view_num = 1;
    seen.click_num = 0;
    seen.last_visit_time = 0;
    awaitTask(AdvertisementDbOpUtils::innerInsertAdvertisementCache(seen));
  }
  const auto info = awaitTask(AdvertisementRequest::filterAdvertisement({a, b}, 440, 240, kStoresHome, false));
  ASSERT_TRUE(info);
  // With every looping ad used up the round starts over, and the first campaign in the list wins.
  EXPECT_EQ(info->advertisementId, 10);
  settle();
  // Ad 20 was not chosen, yet its counter is gone: starting over deletes the counters of all the
  // ads, not just the winner's.
  EXPECT_FALSE(counterOf(20));
  // 1 and not 2: the seeded record was deleted first, and the new showing was counted from zero.
  EXPECT_EQ(counterOf(10)->view_num, 1);  // the showing just counted
}

TEST_F(AdStores, BrokenBoxFilesAreKeptAsideAndStartEmpty) {
  AdvertisementCampaignCache::cacheCampaignList(kStoresHome + u"_300001"_s, {homeCampaign(7, {71})});
  settle();
  restart();
  // Set again after the restart and before boxPath is asked, so the noise overwrites the files the
  // first half of the test wrote.
  BoxStore::share().setBaseFolder(dirPath());
  for (const QString& name : {u"advertisement_campaign_cache"_s, u"advertisement"_s}) {
    QFile file(BoxStore::share().boxPath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The bytes differ on each run, so the test must not depend on one particular kind of damage.
    QByteArray noise(4096, '\0');
    for (char& byte : noise) byte = char(QRandomGenerator::global()->bounded(256));
    file.write(noise);
  }
  awaitTask(AdStoreAnswers::open());
  const QStringList kept = log.matching(u"could not be opened, kept it as "_s);
  // One line for each of the two boxes. This is an ASSERT because `first()` below needs a list
  // that is not empty.
  ASSERT_EQ(kept.size(), 2) << log.lines().join(u'\n').toStdString();
  EXPECT_TRUE(kept.first().contains(u".broken-"_s));
  const QStringList beside = QDir(dirPath()).entryList({u"*.broken-*"_s});
  EXPECT_GE(beside.size(), 2);
  // The old list is lost to the working box, but the answer is an empty list, not empty text: the
  // box did open again.
  EXPECT_EQ(ask(u"getCampaignList"_s, {{u"key"_s, QString(kStoresHome + u"_300001"_s)}}), u"{\"campaigns\":[]}"_s);
  EXPECT_FALSE(counterOf(71));

  // The next list kept shows as before.
  AdvertisementCampaignCache::cacheCampaignList(kStoresHome + u"_300001"_s, {homeCampaign(7, {71})});
  settle();
  EXPECT_EQ(awaitTask(AdvertisementCampaignCache::getCacheCampaignList(kStoresHome + u"_300001"_s)).size(), 1);
}

TEST_F(AdStores, ARecordThatDoesNotReadIsSkippedAndRewritten) {
  const QString key = kStoresHome + u"_300001"_s;
  // Put straight into the box, past the campaign encoding, so the box is sound and just this
  // record is unreadable. The explicit length is needed because the second byte is zero, where a
  // plain C string would end after one byte.
  awaitTask(BoxStore::share().box(u"advertisement_campaign_cache"_s)->put(key, QByteArray("\x05\x00\x01", 3)));
  EXPECT_EQ(ask(u"getCampaignList"_s, {{u"key"_s, key}}), u"{\"campaigns\":[]}"_s);
  EXPECT_TRUE(log.contains(u"does not read; skipped"_s));
  // Storing under the same key replaces the unreadable record, so one bad record does not block
  // its key for good.
  AdvertisementCampaignCache::cacheCampaignList(key, {homeCampaign(7, {71})});
  settle();
  EXPECT_EQ(awaitTask(AdvertisementCampaignCache::getCacheCampaignList(key)).size(), 1);
}

// A sub-window's senders and the main window's answers meet on the message names and members:
// the host here hands each message to the main window's answers as the hub would.
TEST_F(AdStores, ASubWindowsMessagesReachTheMainWindowsBoxes) {
  // SetUp prepared this process as the main window. The reset comes before the mark, so that from
  // here on the cache utilities act as in a sub-window and send messages.
  AppWindowManager::share().resetForTest();
  AppWindowManager::share().markSubWindow();
  AppSubWindowManger::share().initData(AppWindowBaseModel(true, u"remote"_s, u"own"_s), u"4"_s);
  AppSubWindowCore::share().install();
  host.answer = [](const FakeMultiWindow::Call& call) -> QCborValue {
    const QCborMap args = call.arguments.toMap();
    // A member that is missing or is not text reads as an empty string, so a misspelt name shows
    // up as a failed expectation below, not as a crash.
    const auto text = [&args](const char* key) { return args.value(QString::fromLatin1(key)).toString(); };
    if (call.method == u"insertCampaignList") AdStoreAnswers::insertCampaignList(text("key"), text("campaigns"));
    else if (call.method == u"getCampaignList") return AdStoreAnswers::getCampaignList(text("key"));
    else if (call.method == u"updateAdvertisementCache") AdStoreAnswers::updateAdvertisementCache(text("jsonData"));
    else if (call.method == u"getAdvertisementCache") return AdStoreAnswers::getAdvertisementCache(text("adId"), text("adType"));
    else if (call.method == u"resetAdvertisementCache") AdStoreAnswers::resetAdvertisementCache(text("advertisementId"));
    else if (call.method == u"deleteAdvertisementCacheWithAdId") return AdStoreAnswers::deleteAdvertisementCacheWithAdId(text("adId"));
    // The reply for the messages that only store something, and for a method name not listed
    // above.
    return QCborValue(QCborValue::Null);
  };
  const QString key = kStoresHome + u"_300001"_s;
  AdvertisementCampaignCache::cacheCampaignList(key, {homeCampaign(7, {71})});
  settle();
  EXPECT_EQ(awaitTask(AdvertisementCampaignCache::getCacheCampaignList(key)).size(), 1);

  adver::AdvertisementInfo shown;
  shown.advertisementId = 71;
  shown.camId = 7;
  shown.adType = kStoresHome;
  awaitTask(AdvertisementCacheUtils::addViewNumber(shown));
  settle();
  EXPECT_EQ(awaitTask(AdvertisementCacheUtils::getAdvertisementShowNum(u"71"_s, kStoresHome)), 1);
  EXPECT_TRUE(awaitTask(AdvertisementCacheUtils::deleteAdvertisementRecordWithAdId(u"71"_s)));
  settle();
  EXPECT_EQ(awaitTask(AdvertisementCacheUtils::getAdvertisementShowNum(u"71"_s, kStoresHome)), 0);
  // Both sides share one process here, so the reads above could also succeed without any message.
  // The names recorded by the host prove that the calls took the message route.
  const QStringList carried = host.callNames();
  for (const QString& method : {u"insertCampaignList"_s, u"getCampaignList"_s, u"updateAdvertisementCache"_s,
                                u"getAdvertisementCache"_s, u"deleteAdvertisementCacheWithAdId"_s})
    EXPECT_TRUE(carried.contains(method)) << method.toStdString() << " did not go through the window host";
}
