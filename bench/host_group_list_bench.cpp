// Which groups each host is in: hostGetGroupList for 10,000 hosts over 2,000 groups (each host in
// one to three groups, a third of the groups children of others), against looking the same hosts
// up in a remote-id index of the same groups built beforehand, in the same run.

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QCoreApplication>
#include <QtCore/QHash>

#include "bench_pairs.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kHosts = 10'000;
constexpr int kGroups = 2'000;

QString hostId(int index) { return QString::number(2'000'000'001LL + index); }

// Host i is in group i % kGroups, and every third host also in two further groups.
QCborMap groupAnswer() {
  QList<QCborArray> members(kGroups);
  for (int i = 0; i < kHosts; ++i) {
    members[i % kGroups].append(hostId(i));
    if (i % 3 == 0) {
      members[(i * 7 + 1) % kGroups].append(hostId(i));
      members[(i * 13 + 5) % kGroups].append(hostId(i));
    }
  }
  QCborArray tags;
  for (int g = 0; g < kGroups; ++g) {
    tags.append(QCborMap{{u"tag_id"_s, QString::number(30'001 + g)},
                         {u"name"_s, u"Group %1"_s.arg(g)},
                         {u"parent_id"_s, g % 3 == 0 && g > 0 ? QString::number(30'001 + g / 3) : QString()},
                         {u"remote_ids"_s, members.at(g)}});
  }
  return QCborMap{{u"tags"_s, tags}, {u"total"_s, kGroups}};
}

struct Fixture {
  VNHostMgr mgr;
  QList<std::shared_ptr<VNHost>> hosts;
  QHash<QString, QStringList> index;  // the reference: remote id to tag ids, built once

  Fixture() {
    QCborArray remotes;
    for (int i = 0; i < kHosts; ++i) remotes.append(QCborMap{{u"remote_id"_s, hostId(i)}});
    mgr._handleRemotes(QCborMap{{u"remotes"_s, remotes}, {u"total"_s, kHosts}});
    mgr._handleGroups(groupAnswer());
    hosts = mgr.remoteHosts();
    for (int g = 0; g < kGroups; ++g) {
      const QString tagId = QString::number(30'001 + g);
      for (const QString& member : *mgr.getGroup(tagId)->remoteIds) index[member].append(tagId);
    }
  }
};

Fixture& fixture() {
  static Fixture* built = new Fixture;  // lives for the run
  return *built;
}

void BM_HostGetGroupListForEveryHost(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    qsizetype found = 0;
    for (const auto& host : f.hosts) {
      const auto groups = f.mgr.hostGetGroupList(host);
      found += groups ? groups->size() : 0;
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_HostGetGroupListForEveryHost)->Unit(benchmark::kMillisecond);

void BM_PrebuiltIndexLookupForEveryHost(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    qsizetype found = 0;
    for (const auto& host : f.hosts) {
      QList<std::shared_ptr<VNHostGroup>> groups;
      const QStringList tagIds = f.index.value(host->remoteId());
      for (const QString& tagId : tagIds) groups.append(f.mgr.getGroup(tagId));
      host->groupTagIds = tagIds;
      found += groups.size();
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_PrebuiltIndexLookupForEveryHost)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return vn_bench::run_with_pairs(argc, argv,
                                  {{"hostGetGroupList vs prebuilt index",
                                    "BM_HostGetGroupListForEveryHost",
                                    "BM_PrebuiltIndexLookupForEveryHost"}});
}
