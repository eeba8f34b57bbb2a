// Texts of the catalogue against the obvious alternative, a hash of translated strings: one million
// plain-text reads through l10n() against QHash<QString, QString>::value of the same keys, and one
// two-argument method against QString::arg on the same template.
#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <benchmark/benchmark.h>

#include "app_localizations.h"
#include "l10n.h"
#include "l10n_locale.h"
#include "localization_scope.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Keep this a multiple of four: both read loops advance by 4 and make four reads per pass, so
// 250,000 passes give exactly the 1,000,000 reads reported as items.
constexpr int kReads = 1000000;

void BM_PlainTextThroughL10n(benchmark::State& state) {
  const LocalizationScope scope(vn::l10n::Locale(u"en"));
  for (auto _ : state) {
    for (int i = 0; i < kReads; i += 4) {
      benchmark::DoNotOptimize(l10n().save());
      benchmark::DoNotOptimize(l10n().minimize());
      benchmark::DoNotOptimize(l10n().proceedImmediately());
      benchmark::DoNotOptimize(l10n().enterFullScreen());
    }
  }
  state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_PlainTextThroughL10n)->Unit(benchmark::kMillisecond);

void BM_PlainTextThroughHash(benchmark::State& state) {
  // Table and keys are built before the timed loop, so only hashing, comparing and returning the
  // value are measured.
  const QHash<QString, QString> texts = {{u"save"_s, u"Save"_s},
                                         {u"minimize"_s, u"Minimize"_s},
                                         {u"proceedImmediately"_s, u"Go Now"_s},
                                         {u"enterFullScreen"_s, u"Enter full screen"_s}};
  // Spelling must match the table: value() returns an empty string for an absent key, and the
  // benchmark would go on timing misses without an error.
  const QString keys[] = {u"save"_s, u"minimize"_s, u"proceedImmediately"_s, u"enterFullScreen"_s};
  for (auto _ : state) {
    for (int i = 0; i < kReads; i += 4) {
      benchmark::DoNotOptimize(texts.value(keys[0]));
      benchmark::DoNotOptimize(texts.value(keys[1]));
      benchmark::DoNotOptimize(texts.value(keys[2]));
      benchmark::DoNotOptimize(texts.value(keys[3]));
    }
  }
  state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_PlainTextThroughHash)->Unit(benchmark::kMillisecond);

void BM_TwoArgumentMethod(benchmark::State& state) {
  const LocalizationScope scope(vn::l10n::Locale(u"en"));
  const QString peer = u"DESKTOP-7Q2M"_s;
  qint64 seconds = 0;
  for (auto _ : state) {
    // The increment comes before the remainder, so the calls pass 1, 2, up to 59, then 0, and the
    // number changes on every call.
    benchmark::DoNotOptimize(l10n().towWayAudioPeerWaitingTips(peer, ++seconds % 60));
  }
}
BENCHMARK(BM_TwoArgumentMethod);

void BM_TwoArgumentQStringArg(benchmark::State& state) {
  const QString pattern = u"Waiting %1 to accept (%2s)"_s;
  const QString peer = u"DESKTOP-7Q2M"_s;
  qint64 seconds = 0;
  for (auto _ : state) {
    // The first arg() fills %1 and leaves "(%2s)" for the second, which scans the whole result
    // again; a peer name containing a marker such as %1 would be altered there.
    benchmark::DoNotOptimize(pattern.arg(peer).arg(++seconds % 60));
  }
}
BENCHMARK(BM_TwoArgumentQStringArg);

}  // namespace

// The supplied main creates no QCoreApplication, so a benchmark added here cannot rely on one.
BENCHMARK_MAIN();
