// A folder listing of 10 000 entries from the core's text to the caller's entry tree: parsed and
// built on a one-off thread and handed back, against parsing the same text alone.

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>


#include "bench_pairs.h"
#include "isolate.h"
#include "model/file/r_file_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray& listingText() {
  static const QByteArray text = [] {
    QJsonArray items;
    for (int i = 0; i < 10000; ++i) {
      items.append(QJsonObject{{u"file_name"_s, u"report-%1.pdf"_s.arg(i)},
                               {u"full_path"_s, u"C:/Users/u/Documents/report-%1.pdf"_s.arg(i)},
                               {u"path"_s, u"C:/Users/u/Documents"_s},
                               {u"data_len"_s, 1024 * i},
                               {u"is_dir"_s, i % 10 == 0},
                               {u"is_exist"_s, true},
                               {u"creation_time"_s, 133000000000000000LL + i},
                               {u"last_write_time"_s, 133000000000000000LL + i},
                               {u"file_attributes"_s, 32}});
    }
    return QJsonDocument(QJsonObject{{u"full_path"_s, u"C:/Users/u/Documents"_s}, {u"items"_s, items}})
        .toJson(QJsonDocument::Compact);
  }();
  return text;
}

void BM_ListingToCallerTree(benchmark::State& state) {
  const QByteArray& text = listingText();
  for (auto _ : state) {
    // The one-off threads' own pool, as a listing runs in the file feature.
    RFileItem::Ptr tree;
    QFuture<void> built = vn::toolkit::detail::startIsolateJob(
        [&text, &tree] { tree = RFileItem::fromJson(QJsonDocument::fromJson(text).object()); });
    built.waitForFinished();
    benchmark::DoNotOptimize(tree->items.size());
  }
}
BENCHMARK(BM_ListingToCallerTree)->Unit(benchmark::kMillisecond);

void BM_JsonParseOfTheSameListing(benchmark::State& state) {
  const QByteArray& text = listingText();
  for (auto _ : state) {
    const QJsonDocument document = QJsonDocument::fromJson(text);
    benchmark::DoNotOptimize(document.object().size());
  }
}
BENCHMARK(BM_JsonParseOfTheSameListing)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return vn_bench::run_with_pairs(
      argc, argv, {{"listing to tree vs parse alone", "BM_ListingToCallerTree", "BM_JsonParseOfTheSameListing"}});
}
