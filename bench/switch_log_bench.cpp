// The switch log scrolled end to end over 10,000 entries: the log page pulling its 500 pages of 20
// from a scripted back end (the simulator's page shape, answered at once) as the list nears its
// end, painting every frame on the way down and then once more from top to bottom, against a plain
// QListView over the same 10,000 texts scrolled the same way, in the same run. Reported: time per
// painted frame and the growth of the resident set at its peak.

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QStringListModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "bench_pairs.h"
#include "electric_log_widget.h"
#include "hardware_detail_view_model.h"
#include "log_entry_list.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "theme_utils.h"
#include "vn_hardware_mgr.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kEntries = 10'000;

qint64 residentBytes() {
  QFile statm(u"/proc/self/statm"_s);
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

// Newest first, a few a day, as the simulator logs a busy strip.
const QList<HardwareLog>& history() {
  static const QList<HardwareLog> logs = [] {
    QList<HardwareLog> list;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < kEntries; ++i) {
      HardwareLog log;
      log.status = i % 2;
      log.index = i % 4;
      log.createTime = now - qint64(i) * 5 * 3600;
      list.append(log);
    }
    return list;
  }();
  return logs;
}

struct Fixture {
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  QWidget root;
  std::unique_ptr<HardwareDetailViewModel> detail;
  std::shared_ptr<WakeupDeviceItem> strip = std::make_shared<WakeupDeviceItem>();
  QStringList texts;

  Fixture() {
    new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true, &brightness);
    root.resize(360, 760);
    HardwareDetailViewModel::Services services;
    services.attachOutletStatus = [](const auto&) {};
    services.attachSensor = [](const auto&) {};
    services.fetchHardwareLogs = [](QString, qint64 page) -> QCoro::Task<HardwareLogsPageResult> {
      HardwareLogsPageResult result;
      result.count = kEntries;
      result.logs = history().mid((page - 1) * 20, 20);
      co_return result;
    };
    detail = std::make_unique<HardwareDetailViewModel>(VNHardwareMgr::share(), services);
    strip->deviceId = 7002;
    strip->sn = u"J5PA00007002"_s;
    strip->model = u"J5Pro"_s;
    strip->type = 5;
    strip->powerboardFlag = true;
    strip->outletCount = 4;
    strip->name = u"Office power strip 办公室排插"_s;
    detail->setSelectedHardware(strip);
    for (const HardwareLog& log : history()) {
      texts << strip->name + u" (S"_s + QString::number(log.index + 1) + u") "_s + (log.status ? u"open"_s : u"Off"_s);
    }
    root.show();
    QCoreApplication::processEvents();
  }
};

Fixture& fixture() {
  static Fixture* built = new Fixture;  // lives for the run
  return *built;
}

// Scrolls `view` down one screen a frame to its end, painting each frame; returns the frames.
int scrollThrough(QAbstractItemView* view, const std::function<bool()>& more) {
  QScrollBar* bar = view->verticalScrollBar();
  bar->setValue(0);
  int frames = 0;
  for (;;) {
    const int before = bar->value();
    bar->setValue(before + view->viewport()->height());
    // The scroll's update is painted here, as the next frame would paint it.
    QCoreApplication::processEvents();
    ++frames;
    if (bar->value() == before && !(more && more())) break;
  }
  return frames;
}

void report(benchmark::State& state, qint64 frames, qint64 nanos, qint64 peakGrowth) {
  state.counters["frames"] = double(frames) / double(std::max<qint64>(1, state.iterations()));
  state.counters["frame_ms"] = frames ? double(nanos) / double(frames) / 1e6 : 0.0;
  state.counters["rss_peak_growth_mb"] = double(peakGrowth) / (1024.0 * 1024.0);
}

void BM_SwitchLogPagedScroll(benchmark::State& state) {
  Fixture& f = fixture();
  const qint64 before = residentBytes();
  qint64 peak = before;
  qint64 frames = 0;
  qint64 nanos = 0;
  for (auto _ : state) {
    auto* page = new ElectricLogWidget(
        {.hardware = f.strip, .onBack = {}, .useCache = false, .showHeader = true, .detail = f.detail.get()}, &f.root);
    page->setGeometry(f.root.rect());
    page->show();
    QCoreApplication::processEvents();
    QListView* list = page->listView()->list();
    QElapsedTimer timer;
    timer.start();
    // Down while the pages come in, then the whole log once more.
    frames += scrollThrough(list, [page] { return page->hasMore(); });
    frames += scrollThrough(list, {});
    nanos += timer.nsecsElapsed();
    peak = std::max(peak, residentBytes());
    if (page->entries().size() != kEntries) state.SkipWithError("not every page arrived");
    delete page;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  report(state, frames, nanos, peak - before);
}
BENCHMARK(BM_SwitchLogPagedScroll)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlainListViewScroll(benchmark::State& state) {
  Fixture& f = fixture();
  const qint64 before = residentBytes();
  qint64 peak = before;
  qint64 frames = 0;
  qint64 nanos = 0;
  for (auto _ : state) {
    auto* view = new QListView(&f.root);
    auto* model = new QStringListModel(f.texts, view);
    view->setModel(model);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setGeometry(16, 56, 328, 688);
    view->show();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    frames += 2 * scrollThrough(view, {});
    nanos += timer.nsecsElapsed();
    peak = std::max(peak, residentBytes());
    delete view;
  }
  report(state, frames, nanos, peak - before);
}
BENCHMARK(BM_PlainListViewScroll)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return vn_bench::run_with_pairs(argc, argv,
                                  {{"switch log over 10,000 entries vs a plain QListView", "BM_SwitchLogPagedScroll",
                                    "BM_PlainListViewScroll"}});
}
