// Choosing an ad over 20 campaigns of 10 ads with 3 rules each against 1,000 counter records, from
// the walk's counter snapshot (what a window holds once the counters arrived) against a plain map
// lookup of the same records; and the window text form of 200 campaigns read back by the ad
// reader against QJsonDocument alone on the same bytes.
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>

#include <benchmark/benchmark.h>

#include "ad_choice.h"
#include "advertisement_parse.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kHome = u"VN_UIKIT_HOME"_s;

QList<Campaign> campaigns(int count, int adsEach) {
  QList<Campaign> list;
  for (int c = 0; c < count; ++c) {
    Campaign campaign;
    campaign.campaign_id = c + 1;
    campaign.is_valid = true;
    campaign.is_loop = true;
    campaign.adver_type = kHome;
    for (int a = 0; a < adsEach; ++a) {
      Advertisement ad;
      ad.advertisement_id = (c + 1) * 100 + a;
      ad.level = a + 1;
      ad.is_valid = true;
      for (const char* column : {"views_num", "clicks_num", "views_num"}) {
        Rule rule;
        rule.type = u"or"_s;
        rule.column = QString::fromLatin1(column);
        rule.condition = u"ge"_s;
        rule.value = u"3"_s;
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

QHash<QString, AdvertisementCache> counters(const QList<Campaign>& list) {
  QHash<QString, AdvertisementCache> records;
  int n = 0;
  for (const Campaign& campaign : list) {
    for (const Advertisement& ad : campaign.advertisements) {
      AdvertisementCache record;
      record.ad_id = QString::number(ad.advertisement_id);
      record.type = kHome;
      // All but the last campaign's ads are used up, so the walk visits nearly everything.
      record.view_num = campaign.campaign_id < list.size() ? 5 : 0;
      record.click_num = 0;
      record.last_visit_time = 0;
      records.insert(*record.ad_id, record);
      ++n;
    }
  }
  for (; n < 1000; ++n) {
    AdvertisementCache other;
    other.ad_id = u"x"_s + QString::number(n);
    other.type = kHome;
    records.insert(*other.ad_id, other);
  }
  return records;
}

void BM_ChoiceFromTheCounterSnapshot(benchmark::State& state) {
  const QList<Campaign> list = campaigns(20, 10);
  const QHash<QString, AdvertisementCache> records = counters(list);
  for (auto _ : state) {
    AdChoiceCounters snapshot(records);
    AdChoiceInput input{.campaigns = list, .width = 190, .height = 88, .positionKey = kHome, .isTextAd = false,
                        .key = kHome + u"_1"_s, .lastShown = std::nullopt, .marketingBlocked = false};
    benchmark::DoNotOptimize(AdvertisementFilter::getFilterData(input, snapshot));
  }
}
BENCHMARK(BM_ChoiceFromTheCounterSnapshot);

// The floor: one map lookup per rule of every ad, as the walk makes them.
void BM_SameLookupsInAPlainMap(benchmark::State& state) {
  const QList<Campaign> list = campaigns(20, 10);
  const QHash<QString, AdvertisementCache> records = counters(list);
  for (auto _ : state) {
    qint64 sum = 0;
    for (const Campaign& campaign : list) {
      for (const Advertisement& ad : campaign.advertisements) {
        for (qsizetype r = 0; r < ad.rules.size(); ++r)
          sum += records.value(QString::number(ad.advertisement_id)).view_num.value_or(0);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SameLookupsInAPlainMap);

void BM_CampaignTextFormRead(benchmark::State& state) {
  const QString text = AdvertisementParse::convertCampaignsToJson(campaigns(200, 3));
  for (auto _ : state) benchmark::DoNotOptimize(AdvertisementParse::parseCampaignsFromJson(text));
  state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(BM_CampaignTextFormRead);

void BM_SameBytesThroughQJsonDocument(benchmark::State& state) {
  const QByteArray bytes = AdvertisementParse::convertCampaignsToJson(campaigns(200, 3)).toUtf8();
  for (auto _ : state) benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_SameBytesThroughQJsonDocument);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
