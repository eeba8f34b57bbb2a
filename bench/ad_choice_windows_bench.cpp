// Choosing an ad over 20 campaigns of 10 ads with 3 rules each against 1,000 counter records in
// the main window's real ad boxes, measured in one run from three places:
// - a sub-window engine, where every counter, preference and account read is a window message to
//   the main window;
// - the main window itself, whose reads go through the same message table without a socket;
// - the floor: the same walk over an in-process map of the same records.
// The window text form of 200 campaigns read by the ad reader is measured against QJsonDocument
// on the same bytes.
//
// The binary plays both sides: started plainly it is the main engine with the boxes; the hub
// starts it again as "multi_window <id> -", and that copy runs the sub-window benchmark.

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtCore/QFile>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "ad_choice.h"
#include "ad_stores.h"
#include "advertisement_parse.h"
#include "advertisement_request.h"
#include "app_main_windows_listener_manager.h"
#include "app_sub_window_core.h"
#include "app_window_manager.h"
#include "box_store.h"
#include "i_main_window_messenger.h"
#include "multi_window_client.h"
#include "multi_window_hub.h"
#include "qt_bench_loop.h"
#include "safe_shared_preferences_utils.h"
#include "shared_preferences_message_utils.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "sub_window_store.h"
#include "sub_window_store_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kHome = u"VN_UIKIT_HOME"_s;
const QString kUser = u"300001"_s;

// Views never use an ad up here (the chosen ad's views grow with every round); clicks do, so the
// used-up ads stay used up and every round walks the same way.
QList<Campaign> campaigns(int count, int adsEach) {
  QList<Campaign> list;
  for (int c = 0; c < count; ++c) {
    Campaign campaign;
    campaign.campaign_id = c + 1;
    campaign.is_valid = true;
    campaign.is_loop = true;
    campaign.adver_type = kHome;
    campaign.user_id = kUser;
    for (int a = 0; a < adsEach; ++a) {
      Advertisement ad;
      ad.advertisement_id = (c + 1) * 100 + a;
      ad.level = a + 1;
      ad.is_valid = true;
      const QList<std::pair<const char*, const char*>> rules = {
          {"views_num", "1000000000"}, {"clicks_num", "3"}, {"clicks_num", "4"}};
      for (const auto& [column, value] : rules) {
        Rule rule;
        rule.type = u"or"_s;
        rule.column = QString::fromLatin1(column);
        rule.condition = u"ge"_s;
        rule.value = QString::fromLatin1(value);
        ad.rules.append(rule);
      }
      Media media;
      media.width = 190;
      media.height = 88;
      media.media_url = u"https://m/"_s + QString::number(ad.advertisement_id);
      ad.medias = {media};
      campaign.advertisements.append(ad);
    }
    list.append(campaign);
  }
  return list;
}

// The counters of the list's ads (all but the last campaign's used up) and other ads up to 1,000.
QList<AdvertisementCache> counters(const QList<Campaign>& list) {
  QList<AdvertisementCache> records;
  for (const Campaign& campaign : list) {
    for (const Advertisement& ad : campaign.advertisements) {
      AdvertisementCache record;
      record.cam_id = campaign.campaign_id;
      record.ad_id = QString::number(ad.advertisement_id);
      record.type = kHome;
      record.view_num = 1;
      record.click_num = campaign.campaign_id < list.size() ? 5 : 0;
      record.last_visit_time = 0;
      records.append(record);
    }
  }
  for (qsizetype n = records.size(); n < 1000; ++n) {
    AdvertisementCache other;
    other.cam_id = 9999;
    other.ad_id = QString::number(900000 + n);
    other.type = kHome;
    other.view_num = 2;
    other.click_num = 0;
    other.last_visit_time = 0;
    records.append(other);
  }
  return records;
}

const QString kListKey = kHome + u'_' + kUser;

// One choice as a page asks for it: the position's kept list, counted and remembered. The
// last-shown ad is forgotten first (outside the timing), so every round starts at the first
// campaign as the in-process walk does.
void chooseThroughTheWindows(benchmark::State& state) {
  std::optional<qint64> chosen;
  for (auto _ : state) {
    state.PauseTiming();
    runTask([]() -> QCoro::Task<bool> {
      co_await SafeSharedPreferencesUtils::deleteData(kListKey);
      co_return true;
    }());
    state.ResumeTiming();
    const std::optional<adver::AdvertisementInfo> info =
        runTask(AdvertisementRequest::getCacheAdvertInfo(kHome, kUser, 190, 88, true, false));
    if (!info) {
      state.SkipWithError("no ad was chosen");
      return;
    }
    chosen = info->advertisementId;
  }
  if (chosen != qint64(20 * 100)) state.SkipWithError("the walk ended on another ad");
}

void BM_ChoiceFromASubWindowEngine(benchmark::State& state) { chooseThroughTheWindows(state); }
void BM_ChoiceInTheMainWindow(benchmark::State& state) { chooseThroughTheWindows(state); }

void BM_ChoiceOverAnInProcessMap(benchmark::State& state) {
  const QList<Campaign> list = campaigns(20, 10);
  QHash<QString, AdvertisementCache> records;
  for (const AdvertisementCache& record : counters(list)) records.insert(*record.ad_id, record);
  for (auto _ : state) {
    AdChoiceCounters snapshot(records);
    AdChoiceInput input{.campaigns = list, .width = 190, .height = 88, .positionKey = kHome, .isTextAd = false,
                        .key = kListKey, .lastShown = std::nullopt, .marketingBlocked = false};
    benchmark::DoNotOptimize(AdvertisementFilter::getFilterData(input, snapshot));
  }
}

void BM_CampaignTextFormRead(benchmark::State& state) {
  const QString text = AdvertisementParse::convertCampaignsToJson(campaigns(200, 3));
  for (auto _ : state) benchmark::DoNotOptimize(AdvertisementParse::parseCampaignsFromJson(text));
  state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}

void BM_SameBytesThroughQJsonDocument(benchmark::State& state) {
  const QByteArray bytes = AdvertisementParse::convertCampaignsToJson(campaigns(200, 3)).toUtf8();
  for (auto _ : state) benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The main window's answers to the store messages, as the program installs them.
class MainAnswers final : public SubWindowStoreServices {
 public:
  std::optional<QString> userId() override { return kUser; }
  bool isLoginSuccess() override { return true; }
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
};

// A sub-window's preferences are the main window's.
class SubWindowMessenger final : public IMainWindowMessenger {
 public:
  bool isSubWindow() const override { return true; }
  QCoro::Task<QCborValue> sendMessageToMain(QString method, QCborMap request) override {
    co_return co_await AppWindowManager::share().sendMessageToMain(method, request);
  }
};

int runBenchmarks(char** argv) {
  int benchArgc = 1;
  benchmark::Initialize(&benchArgc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

int runAsSubWindow(char** argv) {
  QFile input;
  input.open(stdin, QIODevice::ReadOnly);
  vn::toolkit::MultiWindowClient client(QByteArray(argv[2]).toLongLong(),
                                        vn::toolkit::parseSubWindowLaunch(input.readAll()));
  vn::toolkit::MultiWindow::setInstance(&client);
  AppWindowManager::share().markSubWindow();
  AppSubWindowCore::share();
  SubWindowMessenger messenger;
  SharedPreferencesMessageUtils::setMessenger(&messenger);
  client.connectToHub();
  // The first message waits for the connection; it is not part of the measurement.
  runTask(SubWindowStore::share().getUserId());
  benchmark::RegisterBenchmark("BM_ChoiceFromASubWindowEngine", BM_ChoiceFromASubWindowEngine)
      ->Unit(benchmark::kMillisecond);
  const int code = runBenchmarks(argv);
  SharedPreferencesMessageUtils::setMessenger(nullptr);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && QByteArray(argv[1]) == "multi_window") {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return runAsSubWindow(argv);
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QTemporaryDir folder;
  const QString dir = folder.path();
  StoreFolderProvider::set([dir] { return dir; });
  BoxStore::share().setBaseFolder(dir);
  SharedPreferencesUtils::setStoreEnabled(true);

  vn::toolkit::MultiWindowHub hub;
  QString error;
  if (!hub.listen(&error)) {
    std::fprintf(stderr, "ad_choice_windows_bench: %s\n", error.toLocal8Bit().constData());
    return 1;
  }
  vn::toolkit::MultiWindow::setInstance(&hub);
  SubWindowStoreServices::install(std::make_shared<MainAnswers>());
  AppWindowManager::share().init([] {
    SubWindowStore::share().registerManagerListener();
    for (const auto& [name, handler] : SharedPreferencesUtils::mainWindowHandlers())
      AppMainWindowsListenerManager::share().addMethodListener(name, handler);
  });
  runTask([]() -> QCoro::Task<bool> {
    co_await AdStoreAnswers::open();
    const QList<Campaign> list = campaigns(20, 10);
    co_await AdvertisementCampaignCache::innerCacheCampaignList(kListKey, list);
    for (const AdvertisementCache& record : counters(list))
      co_await AdvertisementDbOpUtils::innerInsertAdvertisementCache(record);
    co_return true;
  }());

  benchmark::RegisterBenchmark("BM_ChoiceInTheMainWindow", BM_ChoiceInTheMainWindow)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_ChoiceOverAnInProcessMap", BM_ChoiceOverAnInProcessMap)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_CampaignTextFormRead", BM_CampaignTextFormRead)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_SameBytesThroughQJsonDocument", BM_SameBytesThroughQJsonDocument)
      ->Unit(benchmark::kMillisecond);
  runBenchmarks(argv);

  // The sub-window engine's benchmark, over the same boxes; its report goes to this process's
  // standard output.
  hub.setAppPath(QCoreApplication::applicationFilePath());
  const qint64 child = runTask(hub.createWindow(u"{}"_s));
  spinUntil([&hub, child] { return !hub.openWindowIds().contains(child); }, 600000);

  runTask([]() -> QCoro::Task<bool> {
    co_await BoxStore::share().closeAll();
    co_return true;
  }());
  StoreIoQueue::share().waitForIdle();
  SubWindowStoreServices::install(nullptr);
  vn::toolkit::MultiWindow::setInstance(nullptr);
  return 0;
}
