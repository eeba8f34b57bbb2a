// The fast-code history store: one remote control merged into a stored history of 1 000
// entries (read, decode, merge, move to the front, encode, write), against a bare Base64 and
// JSON decode and encode of the same value.

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <qcoro/qcorotask.h>

#include "bench_pairs.h"
#include "fastcode_record.h"

namespace {

constexpr int kEntries = 1000;

QHash<QString, QString>& config() {
  static QHash<QString, QString> values;
  return values;
}

QString storedHistory() {
  QList<HistoryRecordInfo> list;
  for (int i = 0; i < kEntries; ++i) {
    HistoryRecordInfo entry;
    entry.sFastCode = QString::number(100000000 + i);
    entry.sRemark = QStringLiteral("office desk %1").arg(i);
    entry.bShow = i % 7 != 0;
    entry.nControlCount = i % 13;
    entry.sortTimestamp = 1'700'000'000'000 + i;
    list.append(entry);
  }
  return FastcodeRecord::encodeHistory(list);
}

void installSources() {
  FastcodeRecord::setSources(
      [](const QString& key, const QString& section) { return config().value(section + u'/' + key); },
      [](const QString& text) { return text; });
  FastcodeRecord::setWriteSources(
      [](const QString& key, const QString& section, const QString& value) {
        config().insert(section + u'/' + key, value);
        return true;
      },
      [](const QString& text) { return text; }, [] { return QStringLiteral("alice"); });
}

void BM_SetHistoryRecord(benchmark::State& state) {
  installSources();
  config().insert(QStringLiteral("history_record_info/alice"), storedHistory());
  HistoryRecordInfo record;
  record.sFastCode = QString::number(100000000 + kEntries / 2);
  record.bShow = true;
  record.nControlCount = 1;
  for (auto _ : state) {
    QCoro::Task<bool> writing = FastcodeRecord::setHistoryRecord(record, HistoryRecordType::remoteControl);
    benchmark::DoNotOptimize(writing.isReady());
  }
  FastcodeRecord::setSources({}, {});
  FastcodeRecord::setWriteSources({}, {}, {});
}
BENCHMARK(BM_SetHistoryRecord)->Unit(benchmark::kMicrosecond);

void BM_BareDecodeEncode(benchmark::State& state) {
  const QString value = storedHistory();
  for (auto _ : state) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromBase64(value.toLatin1()));
    QString again = QString::fromLatin1(document.toJson(QJsonDocument::Compact).toBase64());
    benchmark::DoNotOptimize(again);
  }
}
BENCHMARK(BM_BareDecodeEncode)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return vn_bench::run_with_pairs(argc, argv,
                                  {{"history write vs bare decode and encode", "BM_SetHistoryRecord",
                                    "BM_BareDecodeEncode"}});
}
