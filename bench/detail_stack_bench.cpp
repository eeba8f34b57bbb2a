// Opening and closing the socket detail page 100 times in the side panel: the page as it is
// built, with its stacked sub-pages built only when one is shown, against the same page building
// all eleven sub-pages at every build, in the same run. Time per 100 and the growth of the
// resident set at its peak during the run.

#include <QtCore/QFile>
#include <QtWidgets/QApplication>

#include <unistd.h>

#include <algorithm>
#include <memory>

#include "bench_pairs.h"
#include "hardware_detail_view_model.h"
#include "hardware_runtime_cache.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "socket_detail_widget.h"
#include "theme_utils.h"
#include "vn_hardware_mgr.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kOpens = 100;

qint64 residentBytes() {
  QFile statm(u"/proc/self/statm"_s);
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

struct Fixture {
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  QWidget root;
  std::unique_ptr<HardwareDetailViewModel> detail;
  std::shared_ptr<WakeupDeviceItem> device = std::make_shared<WakeupDeviceItem>();

  Fixture() {
    new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true, &brightness);
    root.resize(296, 900);
    HardwareDetailViewModel::Services services;
    services.delPlugCntDown = [](qint64, QString) -> QCoro::Task<> { co_return; };
    services.attachOutletStatus = [](const auto&) {};
    services.attachSensor = [](const auto&) {};
    detail = std::make_unique<HardwareDetailViewModel>(VNHardwareMgr::share(), services);
    // No serial number: the page sends no request, so only building is measured.
    device->deviceId = 7101;
    device->model = u"H3Pro"_s;
    device->type = 5;
    device->outletCount = 1;
    device->name = u"书房插座 Study socket"_s;
    device->isEnable = true;
    HardwareRuntimeCache::of(device)->online = true;
    detail->setSelectedHardware(device);
    root.show();
    QCoreApplication::processEvents();
  }
};

Fixture& fixture() {
  static Fixture* built = new Fixture;  // lives for the run
  return *built;
}

void openAndClose(benchmark::State& state, bool buildAll) {
  Fixture& f = fixture();
  const qint64 before = residentBytes();
  qint64 peak = before;
  for (auto _ : state) {
    for (int i = 0; i < kOpens; ++i) {
      SocketDetailWidget::Options options;
      options.device = f.device;
      options.detail = f.detail.get();
      options.onBack = [] {};
      options.buildAllStackPages = buildAll;
      auto* page = new SocketDetailWidget(options, &f.root);
      page->setGeometry(0, 0, 296, 900);
      page->show();
      QCoreApplication::processEvents();
      peak = std::max(peak, residentBytes());
      delete page;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  state.counters["rss_peak_growth_mb"] = double(peak - before) / (1024.0 * 1024.0);
}

void BM_SocketPageBuiltOnShow(benchmark::State& state) { openAndClose(state, false); }
BENCHMARK(BM_SocketPageBuiltOnShow)->Unit(benchmark::kMillisecond);

void BM_SocketPageAllElevenAtEveryBuild(benchmark::State& state) { openAndClose(state, true); }
BENCHMARK(BM_SocketPageAllElevenAtEveryBuild)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return vn_bench::run_with_pairs(argc, argv,
                                  {{"socket page x100, built on show vs all eleven", "BM_SocketPageBuiltOnShow",
                                    "BM_SocketPageAllElevenAtEveryBuild"}});
}
