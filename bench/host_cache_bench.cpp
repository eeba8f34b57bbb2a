// The host cache's share of a refresh: ten pages of 1000 hosts and 5000 groups decoded as the
// HTTP client decodes them and handed to the cache, against parsing the same answers alone (and
// against the client's whole decoding, JSON to CBOR, so the cache's own part shows). And
// one read of the host list (a fresh list each time) against walking the map where it lies.

#include <QtCore/QCborMap>
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "bench_pairs.h"
#include "insertion_ordered_map.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kPages = 10;
constexpr int kPageSize = 1000;
constexpr int kGroups = 5000;

QJsonObject hostObject(int index) {
  const QString id = QString::number(2'000'000'001LL + index);
  return {{u"remote_id"_s, id},
          {u"client_id"_s, u"client-%1"_s.arg(index)},
          {u"mac"_s, u"02:00:00:00:00:01"_s},
          {u"owner_id"_s, u"500001"_s},
          {u"create_time"_s, u"2024-01-01 00:00:00"_s},
          {u"statuscode"_s, 512},
          {u"is_share"_s, 0},
          {u"client"_s, u"windows"_s},
          {u"limit_control"_s, 0},
          {u"info"_s, QJsonObject{{u"name"_s, u"Host %1"_s.arg(index)},
                                  {u"description"_s, u""_s},
                                  {u"os"_s, u"Windows 10"_s},
                                  {u"screen_size"_s, u"1920:1080"_s},
                                  {u"tag_ids"_s, QString::number(30'001 + index % kGroups)}}},
          {u"state"_s, QJsonObject{{u"state"_s, index % 2 == 0},
                                   {u"ip"_s, u"198.51.100.7"_s},
                                   {u"serverip"_s, u"127.0.0.1"_s},
                                   {u"login_time"_s, 1'717'000'000 + index},
                                   {u"fastcode"_s, QString::number(800'000'000 + index)},
                                   {u"osname"_s, QJsonObject{{u"platform"_s, u"windows"_s}}}}}};
}

struct Answers {
  QList<QByteArray> pages;
  QByteArray groups;
};

const Answers& answers() {
  static const Answers built = [] {
    Answers result;
    for (int page = 0; page < kPages; ++page) {
      QJsonArray hosts;
      for (int i = 0; i < kPageSize; ++i) hosts.append(hostObject(page * kPageSize + i));
      result.pages.append(QJsonDocument(QJsonObject{{u"remotes"_s, hosts},
                                                    {u"total"_s, kPages * kPageSize}})
                              .toJson(QJsonDocument::Compact));
    }
    QJsonArray tags;
    for (int g = 0; g < kGroups; ++g) {
      tags.append(QJsonObject{{u"tag_id"_s, QString::number(30'001 + g)},
                              {u"name"_s, u"Group %1"_s.arg(g)},
                              {u"parent_id"_s, g < 100 ? u""_s : QString::number(30'001 + g % 100)},
                              {u"order_id"_s, kGroups - g},
                              {u"remote_ids"_s, QJsonArray{QString::number(2'000'000'001LL + g)}}});
    }
    result.groups = QJsonDocument(QJsonObject{{u"tags"_s, tags}, {u"total"_s, kGroups}})
                        .toJson(QJsonDocument::Compact);
    return result;
  }();
  return built;
}

QCborValue decoded(const QByteArray& text) {
  return QCborMap::fromJsonObject(QJsonDocument::fromJson(text).object());
}

void BM_CacheRefreshHandling(benchmark::State& state) {
  const Answers& given = answers();
  for (auto _ : state) {
    VNHostMgr mgr;
    mgr.clearData();
    for (const QByteArray& page : given.pages) mgr._handleRemotes(decoded(page));
    mgr._handleGroups(decoded(given.groups));
    benchmark::DoNotOptimize(mgr.remoteHosts().size());
  }
}
BENCHMARK(BM_CacheRefreshHandling)->Unit(benchmark::kMillisecond);

void BM_JsonParseOfTheSameAnswers(benchmark::State& state) {
  const Answers& given = answers();
  for (auto _ : state) {
    qsizetype size = 0;
    for (const QByteArray& page : given.pages) size += QJsonDocument::fromJson(page).object().size();
    size += QJsonDocument::fromJson(given.groups).object().size();
    benchmark::DoNotOptimize(size);
  }
}
BENCHMARK(BM_JsonParseOfTheSameAnswers)->Unit(benchmark::kMillisecond);

// What the HTTP client itself does with the answers before the cache sees them.
void BM_ClientDecodeOfTheSameAnswers(benchmark::State& state) {
  const Answers& given = answers();
  for (auto _ : state) {
    qsizetype size = 0;
    for (const QByteArray& page : given.pages) size += decoded(page).toMap().size();
    size += decoded(given.groups).toMap().size();
    benchmark::DoNotOptimize(size);
  }
}
BENCHMARK(BM_ClientDecodeOfTheSameAnswers)->Unit(benchmark::kMillisecond);

VNHostMgr& filledCache() {
  static VNHostMgr* mgr = [] {
    auto* cache = new VNHostMgr;  // lives for the run
    cache->clearData();
    for (const QByteArray& page : answers().pages) cache->_handleRemotes(decoded(page));
    return cache;
  }();
  return *mgr;
}

void BM_RemoteHostsRead(benchmark::State& state) {
  VNHostMgr& mgr = filledCache();
  for (auto _ : state) {
    qsizetype online = 0;
    for (const auto& host : mgr.remoteHosts()) online += host->isOnline() ? 1 : 0;
    benchmark::DoNotOptimize(online);
  }
}
BENCHMARK(BM_RemoteHostsRead)->Unit(benchmark::kMicrosecond);

void BM_MapWalkInPlace(benchmark::State& state) {
  static InsertionOrderedMap<std::shared_ptr<VNHost>> map = [] {
    InsertionOrderedMap<std::shared_ptr<VNHost>> built;
    for (const auto& host : filledCache().remoteHosts()) built.insert(host->remoteId(), host);
    return built;
  }();
  for (auto _ : state) {
    qsizetype online = 0;
    for (const QString& key : map.keys()) online += map.find(key)->get()->isOnline() ? 1 : 0;
    benchmark::DoNotOptimize(online);
  }
}
BENCHMARK(BM_MapWalkInPlace)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return vn_bench::run_with_pairs(
      argc, argv,
      {{"refresh handling vs parse alone", "BM_CacheRefreshHandling", "BM_JsonParseOfTheSameAnswers"},
       {"refresh handling vs client decode", "BM_CacheRefreshHandling",
        "BM_ClientDecodeOfTheSameAnswers"},
       {"remoteHosts vs walk in place", "BM_RemoteHostsRead", "BM_MapWalkInPlace"}});
}
