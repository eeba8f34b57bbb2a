// The host search: one keystroke's search over 10,000 hosts and 2,000 groups (every section, rows,
// order, highlight lists) against one linear case-blind QString::contains pass over the same names,
// IDs, IPs, MACs and notes; and TextHighlight's runs for 100 rows against a plain QString::indexOf
// over their texts, in the same run.

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include "app_localizations.h"
#include "bench_pairs.h"
#include "l10n.h"
#include "search_provider.h"
#include "store_io_queue.h"
#include "text_highlight.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_path_provider.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kHosts = 10'000;
constexpr int kGroups = 2'000;
const QString kKeyword = u"Box 1"_s;

struct Fixture {
  QTemporaryDir data;
  VNHostMgr mgr;
  std::unique_ptr<SearchProvider> provider;
  QStringList names, ids, ips, macs, notes, groupNames;
  QList<SearchHostModelPtr> rows;

  Fixture() {
    PathRoots roots;
    roots.appDataRoaming = data.path();
    VnPathProvider::init(roots);
    QCborArray remotes;
    for (int i = 0; i < kHosts; ++i) {
      names << u"Office Box %1"_s.arg(i);
      ids << QString::number(800'000'000 + i);
      ips << u"10.%1.%2.%3"_s.arg(i / 65536).arg(i / 256 % 256).arg(i % 256);
      macs << u"02:00:00:%1:%2:%3"_s.arg(i / 65536, 2, 16, QLatin1Char('0')).arg(i / 256 % 256, 2, 16, QLatin1Char('0')).arg(i % 256, 2, 16, QLatin1Char('0'));
      notes << u"rack %1 box"_s.arg(i % 97);
      remotes.append(QCborMap{{u"remote_id"_s, QString::number(2'000'000'001LL + i)},
                              {u"mac"_s, macs.last()},
                              {u"info"_s, QCborMap{{u"name"_s, names.last()}, {u"description"_s, notes.last()}}},
                              {u"state"_s, QCborMap{{u"state"_s, i % 3 == 0}, {u"ip"_s, ips.last()},
                                                    {u"fastcode"_s, ids.last()}}}});
    }
    mgr._handleRemotes(QCborMap{{u"remotes"_s, remotes}, {u"total"_s, kHosts}});
    QCborArray tags;
    for (int g = 0; g < kGroups; ++g) {
      const bool top = g % 10 == 0;
      groupNames << u"Team %1 box"_s.arg(g);
      QCborMap tag{{u"tag_id"_s, QString::number(10'000 + g)}, {u"name"_s, groupNames.last()}, {u"tag_type"_s, 0}};
      if (!top) tag.insert(u"parent_id"_s, QString::number(10'000 + g / 10 * 10));
      tags.append(tag);
    }
    mgr._handleGroups(QCborMap{{u"tags"_s, tags}});
    SearchProvider::Sources sources;
    sources.refreshHosts = [] {};
    sources.accountName = [] { return u"bench"_s; };
    provider = std::make_unique<SearchProvider>(mgr, std::move(sources));
    provider->updateInputString(kKeyword);
    const SectionModelPtr mine = provider->pageModels().first().tabs.first().sections->at(0);
    rows = mine->allHosts.mid(0, 100);
  }
};

Fixture& fixture() {
  static Fixture* built = new Fixture;  // lives for the run
  return *built;
}

void BM_SearchKeystroke(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    f.provider->updateInputString(kKeyword);
    benchmark::DoNotOptimize(f.provider->allHits().size());
    // The tab file write each search queues.
    QCoreApplication::processEvents();
  }
  StoreIoQueue::share().waitForIdle();
  QCoreApplication::processEvents();
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

// Typing a text that every host's name holds, one key at a time from the empty field: each key
// builds a row per host in two sections.
const QString kEveryHost = u"office bo"_s;

void BM_TypingEveryHost(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    f.provider->updateInputString(QString());
    QCoreApplication::processEvents();
    state.ResumeTiming();
    for (qsizetype n = 1; n <= kEveryHost.size(); ++n) {
      f.provider->updateInputString(kEveryHost.left(n));
      benchmark::DoNotOptimize(f.provider->allHits().size());
    }
    QCoreApplication::processEvents();
  }
  StoreIoQueue::share().waitForIdle();
  QCoreApplication::processEvents();
}
BENCHMARK(BM_TypingEveryHost)->Unit(benchmark::kMillisecond);

void BM_LinearContainsTyping(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    int found = 0;
    for (qsizetype n = 1; n <= kEveryHost.size(); ++n) {
      const QString typed = kEveryHost.left(n);
      for (const QStringList* list : {&f.names, &f.ids, &f.ips, &f.macs, &f.notes, &f.groupNames}) {
        for (const QString& text : *list) found += text.contains(typed, Qt::CaseInsensitive) ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_LinearContainsTyping)->Unit(benchmark::kMillisecond);

void BM_LinearContainsPass(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    int found = 0;
    for (const QStringList* list : {&f.names, &f.ids, &f.ips, &f.macs, &f.notes, &f.groupNames}) {
      for (const QString& text : *list) found += text.contains(kKeyword, Qt::CaseInsensitive) ? 1 : 0;
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_LinearContainsPass)->Unit(benchmark::kMillisecond);

void BM_TextHighlightSpans(benchmark::State& state) {
  Fixture& f = fixture();
  const AppLocalizations& texts = l10n();
  for (auto _ : state) {
    qsizetype spans = 0;
    for (const SearchHostModelPtr& row : f.rows) {
      TextHighlight::Options options;
      options.hitList = row->highlight;
      options.hit = row;
      options.keyword = row->searchText;
      spans += TextHighlight::buildSpans(options, texts).size();
    }
    benchmark::DoNotOptimize(spans);
  }
}
BENCHMARK(BM_TextHighlightSpans)->Unit(benchmark::kMicrosecond);

void BM_PlainIndexOf(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    qsizetype found = 0;
    for (const SearchHostModelPtr& row : f.rows) {
      for (const HitModel& hit : row->highlight->hits) {
        for (qsizetype at = hit.text.indexOf(kKeyword, 0, Qt::CaseInsensitive); at >= 0;
             at = hit.text.indexOf(kKeyword, at + kKeyword.size(), Qt::CaseInsensitive)) {
          ++found;
        }
      }
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_PlainIndexOf)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return vn_bench::run_with_pairs(
      argc, argv,
      {{"search keystroke vs linear contains", "BM_SearchKeystroke", "BM_LinearContainsPass"},
       {"typing a text every host holds", "BM_TypingEveryHost", "BM_LinearContainsTyping"},
       {"TextHighlight spans vs indexOf", "BM_TextHighlightSpans", "BM_PlainIndexOf"}});
}
