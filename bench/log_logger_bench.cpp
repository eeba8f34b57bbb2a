// The file log against a plain QFile append of the same lines on the same disk, same run: lines per
// second end to end (enqueue and the worker's writes), and the caller's cost of one log call.
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

#include "log_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kLines = 10'000;

QString lineText(int i) {
  return u"[log_logger_bench] [run] line "_s + QString::number(i) + u" with some payload text"_s;
}

// Every line through the file log, then wait until all of them are on disk.
void BM_LogLoggerLines(benchmark::State& state) {
  QTemporaryDir dir;
  LogLogger logger([](const QString&) {});  // no console echo: the file alone is measured
  logger.init(dir.path());
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i) logger.logInfo(lineText(i));
    logger.waitForIdle();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_LogLoggerLines)->Unit(benchmark::kMillisecond);

// The same formatted lines appended with a QFile on the calling thread.
void BM_PlainFileAppend(benchmark::State& state) {
  QTemporaryDir dir;
  QFile file(dir.filePath(u"plain.log"_s));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
    state.SkipWithError("cannot open the file");
    return;
  }
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i) {
      const QString line =
          LogLogger::formatLine(LogLevel::info, lineText(i), QDateTime::currentDateTime());
      file.write(line.toUtf8().append('\n'));
    }
    file.flush();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_PlainFileAppend)->Unit(benchmark::kMillisecond);

// What one log call costs the caller (the UI thread): formatting and enqueueing only.
void BM_LogLoggerEnqueueLatency(benchmark::State& state) {
  QTemporaryDir dir;
  LogLogger logger([](const QString&) {});
  logger.init(dir.path());
  int i = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    logger.logInfo(lineText(i++));
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    if (i % 4096 == 0) {
      state.PauseTiming();
      logger.waitForIdle();
      state.ResumeTiming();
    }
  }
  logger.waitForIdle();
}
BENCHMARK(BM_LogLoggerEnqueueLatency)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same cost for a synchronous QFile append of one line.
void BM_PlainFileAppendLatency(benchmark::State& state) {
  QTemporaryDir dir;
  QFile file(dir.filePath(u"plain.log"_s));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
    state.SkipWithError("cannot open the file");
    return;
  }
  int i = 0;
  for (auto _ : state) {
    const QString line =
        LogLogger::formatLine(LogLevel::info, lineText(i++), QDateTime::currentDateTime());
    file.write(line.toUtf8().append('\n'));
  }
}
BENCHMARK(BM_PlainFileAppendLatency)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
