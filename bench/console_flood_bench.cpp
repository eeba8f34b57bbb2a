// A console flood through the console window (view model and page, offscreen): reports shaped as
// the core sends them for a command printing lines of 100 characters without pause (the window's
// rectangle when it moves, the cursor, the window's 30 rows of cells, 25 new rows a report, the
// window starting again at the top of the 9999-row buffer when it is full), 16 and 64 MiB of
// output, and VN_CONSOLE_FLOOD_MIB more if set (such as 512). Reported: the process's resident
// memory after against before (flat: the window keeps at most the buffer's rows), the mean cost of
// one report and the longest event-loop turn, which is how long a key typed during the flood would
// wait.

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

#include "remote_cmd_page.h"
#include "remote_cmd_vm.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kColumns = 120;
constexpr int kRows = 30;
constexpr int kBufferLines = RemoteCmdVM::kScreenLines;
constexpr int kRowsPerReport = 25;
constexpr int kLineChars = 100;

double rssMb() {
  QFile status(u"/proc/self/status"_s);
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  }
  return 0;
}

// One console row of cells holding `text`, blanks after it.
void appendRow(QByteArray& cells, const QString& text) {
  for (int c = 0; c < kColumns; ++c) {
    const char16_t code = c < text.size() ? text.at(c).unicode() : u' ';
    cells.append(static_cast<char>(code & 0xFF));
    cells.append(static_cast<char>(code >> 8));
    cells.append(static_cast<char>(0x07));
    cells.append(static_cast<char>(0));
  }
}

QString floodLine(qint64 number) {
  QString line = u"flood %1 "_s.arg(number, 10, 10, QLatin1Char('0'));
  while (line.size() < kLineChars) line += u"abcdefghijklmnopqrstuvwxyz0123456789"_s;
  line.truncate(kLineChars);
  return line;
}

void BM_ConsoleFlood(benchmark::State& state) {
  const qint64 floodBytes = state.range(0) * 1024 * 1024;
  RemoteCMDPage page(u"bench"_s);
  page.resize(1000, 800);
  page.show();
  QCoreApplication::processEvents();
  RemoteCmdVM* vm = page.cmdVM();

  double before = 0;
  double after = 0;
  qint64 longestTurnUs = 0;
  qint64 reports = 0;
  qint64 elapsedUs = 0;
  for (auto _ : state) {
    before = rssMb();
    // The window's rows, oldest first; the next line number; the window's top row.
    QStringList window;
    for (int r = 0; r < kRows; ++r) window << QString();
    qint64 next = 0;
    int top = 0;
    bool rectSent = false;
    QElapsedTimer total;
    total.start();
    for (qint64 printed = 0; printed < floodBytes; printed += kRowsPerReport * (kLineChars + 1)) {
      QElapsedTimer turn;
      turn.start();
      bool moved = false;
      for (int r = 0; r < kRowsPerReport; ++r) {
        window.removeFirst();
        window << floodLine(next++);
        if (top + kRows >= kBufferLines) {
          top = 0;
        } else {
          ++top;
        }
        moved = true;
      }
      const SmallRect rect{0, static_cast<short>(top), kColumns - 1, static_cast<short>(top + kRows - 1)};
      if (!rectSent || moved) vm->onChangeSize(rect, 0x07);
      rectSent = true;
      vm->onChangeCursor(Coord{kColumns, kBufferLines}, Coord{0, static_cast<short>(top + kRows - 1)},
                         Coord{kColumns, kRows}, rect, 0x07);
      QByteArray cells;
      cells.reserve(kRows * kColumns * 4);
      for (const QString& row : window) appendRow(cells, row);
      vm->onChangeScreenBuffer(cells);
      QCoreApplication::processEvents();
      longestTurnUs = std::max(longestTurnUs, turn.nsecsElapsed() / 1000);
      ++reports;
    }
    // What is still pending is drawn, as the window would within a frame.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    elapsedUs = total.nsecsElapsed() / 1000;
    after = rssMb();
  }
  state.SetBytesProcessed(state.iterations() * floodBytes);
  state.counters["rss_before_mb"] = before;
  state.counters["rss_growth_mb"] = after - before;
  state.counters["reports"] = static_cast<double>(reports);
  state.counters["us_per_report"] = reports > 0 ? static_cast<double>(elapsedUs) / static_cast<double>(reports) : 0;
  state.counters["longest_turn_ms"] = static_cast<double>(longestTurnUs) / 1000.0;
  state.counters["stored_rows"] = static_cast<double>(vm->lines().size());
  vm->dispose();
}
BENCHMARK(BM_ConsoleFlood)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // A long flood (hundreds of MiB take many minutes) is asked for by size rather than run by default.
  bool sized = false;
  const int extraMib = qEnvironmentVariableIntValue("VN_CONSOLE_FLOOD_MIB", &sized);
  if (sized && extraMib > 0) {
    benchmark::RegisterBenchmark("BM_ConsoleFlood", BM_ConsoleFlood)
        ->Arg(extraMib)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return EXIT_SUCCESS;
}
