// One console screen delivery of 100, 1000 and 9999 rows of 120 cells through the console
// window's conversion (transformData), the joined text (getShowInfo) and the terminal write
// (appending a row at the tail, or rewriting everything), against libvterm fed the same text
// directly in the same run.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <benchmark/benchmark.h>
#include <vterm.h>

#include "bench_pairs.h"
#include "cmd_covert_model.h"
#include "terminal_model.h"

namespace {

constexpr int kWidth = 120;

// Rows of a directory listing: a coloured name, then white details, then blanks.
QByteArray delivery(int rows) {
  QByteArray bytes;
  bytes.reserve(rows * kWidth * 4);
  for (int r = 0; r < rows; ++r) {
    const QString text = QStringLiteral("12/18/2026  06:%1    <DIR>          folder-%2  and some more text")
                             .arg(r % 60, 2, 10, QLatin1Char('0'))
                             .arg(r);
    for (int c = 0; c < kWidth; ++c) {
      const char16_t code = c < text.size() ? text.at(c).unicode() : u' ';
      const quint16 attribute = (c >= 39 && c < 48) ? 0x0B : 0x07;
      bytes.append(static_cast<char>(code & 0xFF));
      bytes.append(static_cast<char>(code >> 8));
      bytes.append(static_cast<char>(attribute & 0xFF));
      bytes.append(static_cast<char>(attribute >> 8));
    }
  }
  return bytes;
}

QString shownText(int rows) {
  CmdLineMap lines;
  CmdCovertModel::share().transformData(delivery(rows), 0, kWidth, lines);
  return CmdCovertModel::share().getShowInfo(lines);
}

void BM_TransformData(benchmark::State& state) {
  const QByteArray bytes = delivery(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CmdLineMap lines;
    benchmark::DoNotOptimize(CmdCovertModel::share().transformData(bytes, 0, kWidth, lines));
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_GetShowInfo(benchmark::State& state) {
  CmdLineMap lines;
  CmdCovertModel::share().transformData(delivery(static_cast<int>(state.range(0))), 0, kWidth, lines);
  for (auto _ : state) {
    QString text = CmdCovertModel::share().getShowInfo(lines);
    benchmark::DoNotOptimize(text);
  }
}

// The whole text written again after a clear: a delivery that changed above the tail.
void BM_TerminalFullRewrite(benchmark::State& state) {
  const QString text = shownText(static_cast<int>(state.range(0)));
  vn::terminal::TerminalModel terminal(10000);
  terminal.resize(kWidth, 30);
  for (auto _ : state) {
    terminal.clearBuffer();
    terminal.setCursor(0, 0);
    terminal.write(text);
  }
  state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}

// One new row appended at the tail of a terminal already holding the delivery.
void BM_TerminalAppendRow(benchmark::State& state) {
  const QString text = shownText(static_cast<int>(state.range(0)));
  const QString row = QStringLiteral("\r\n\x1b[39m12/18/2026  06:00    <DIR>          appended\x1b[0m");
  vn::terminal::TerminalModel terminal(10000);
  terminal.resize(kWidth, 30);
  terminal.write(text);
  for (auto _ : state) {
    terminal.setCursor(terminal.cursorX(), terminal.cursorY());
    terminal.write(row);
  }
}

// libvterm alone, fed the same UTF-8 text, with a scroll-back callback that does nothing.
void BM_VtermDirectFullWrite(benchmark::State& state) {
  const QByteArray text = shownText(static_cast<int>(state.range(0))).toUtf8();
  VTerm* vt = vterm_new(30, kWidth);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  static const VTermScreenCallbacks callbacks = {
      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      [](int, const VTermScreenCell*, void*) { return 1; }, nullptr};
  vterm_screen_set_callbacks(screen, &callbacks, nullptr);
  vterm_screen_reset(screen, 1);
  for (auto _ : state) {
    vterm_input_write(vt, "\x1b[H\x1b[2J", 7);
    vterm_input_write(vt, text.constData(), static_cast<size_t>(text.size()));
    vterm_screen_flush_damage(screen);
  }
  state.SetBytesProcessed(state.iterations() * text.size());
  vterm_free(vt);
}

}  // namespace

BENCHMARK(BM_TransformData)->Arg(100)->Arg(1000)->Arg(9999)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetShowInfo)->Arg(100)->Arg(1000)->Arg(9999)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerminalFullRewrite)->Arg(100)->Arg(1000)->Arg(9999)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerminalAppendRow)->Arg(100)->Arg(1000)->Arg(9999)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VtermDirectFullWrite)->Arg(100)->Arg(1000)->Arg(9999)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  return vn_bench::run_with_pairs(
      argc, argv,
      {{"terminal rewrite 100 rows vs libvterm", "BM_TerminalFullRewrite/100", "BM_VtermDirectFullWrite/100"},
       {"terminal rewrite 1000 rows vs libvterm", "BM_TerminalFullRewrite/1000", "BM_VtermDirectFullWrite/1000"},
       {"terminal rewrite 9999 rows vs libvterm", "BM_TerminalFullRewrite/9999", "BM_VtermDirectFullWrite/9999"},
       {"cell conversion 9999 rows vs libvterm", "BM_TransformData/9999", "BM_VtermDirectFullWrite/9999"}});
}
