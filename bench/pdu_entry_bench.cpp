// The power-strip page of a PDU on the device simulator of the stand-in back end: entering the
// page of a 24- and a 64-outlet PDU (the status read, then every outlet's countdown read at once,
// until every card shows its countdown) against one status read of the same device, in the same
// run; and the page opened 100 times in the side panel with its stacked sub-pages built when one
// is shown against all twelve built at every build.

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtNetwork/QSslCertificate>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "backend_standin_process.h"
#include "box_store.h"
#include "bench_pairs.h"
#include "bench_support.h"
#include "hardware_detail_view_model.h"
#include "hardware_ops.h"
#include "hardware_runtime_cache.h"
#include "http_connection_client.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "plug_cnt_down_ops_mixin.h"
#include "store_folder_provider.h"
#include "powerboard_detail_widget.h"
#include "powerboard_outlet_card.h"
#include "theme_utils.h"
#include "vn_hardware_mgr.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "vn_logger.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kOpens = 100;
const QString kUserId = u"300777"_s;

std::unique_ptr<vn::backend::BackendStandinProcess> gStandin;

// Runs the loop until `done` holds (checked every millisecond) or 20 s passed.
bool spinUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 20'000) return false;
    QEventLoop loop;
    QTimer::singleShot(1, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

bool runUntil(QCoro::Task<> task) {
  bool finished = false;
  auto wrap = [](QCoro::Task<> inner, bool* flag) -> QCoro::Task<> {
    try {
      co_await std::move(inner);
    } catch (...) {
    }
    *flag = true;
  };
  QCoro::Task<> running = wrap(std::move(task), &finished);
  return spinUntil([&finished] { return finished; });
}

std::shared_ptr<WakeupDeviceItem> pdu(qint64 outlets) {
  auto device = std::make_shared<WakeupDeviceItem>();
  device->deviceId = 7300 + outlets;
  device->sn = u"J9PR%1"_s.arg(outlets, 8, 10, QChar(u'0'));
  device->model = u"J9Pro"_s;
  device->type = 5;
  device->powerboardFlag = true;
  device->outletCount = outlets;
  device->name = u"PDU %1"_s.arg(outlets);
  device->isEnable = true;
  return device;
}

struct Fixture {
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  QWidget root;
  std::unique_ptr<HardwareDetailViewModel> detail;

  Fixture() {
    new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true, &brightness);
    root.resize(296, 900);
    HardwareDetailViewModel::Services services = HardwareDetailViewModel::defaultServices();
    services.attachOutletStatus = [](const auto&) {};
    services.attachSensor = [](const auto&) {};
    detail = std::make_unique<HardwareDetailViewModel>(VNHardwareMgr::share(), services);
    root.show();
  }
};

Fixture& fixture() {
  static Fixture* built = new Fixture;  // lives for the run
  return *built;
}

// Every outlet of both PDUs counts down, so that every card has a countdown to show.
void seedDevices() {
  QJsonArray devices;
  for (qint64 outlets : {24, 64}) {
    const auto device = pdu(outlets);
    devices.append(QJsonObject{{u"device_id"_s, device->deviceId}, {u"sn"_s, device->sn}, {u"model"_s, device->model},
                               {u"type"_s, 5}, {u"ispowerboard"_s, true}, {u"outletcount"_s, int(outlets)},
                               {u"isenable"_s, true}, {u"name"_s, device->name}});
  }
  gStandin->command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, kUserId}, {u"devices"_s, devices}});
  for (qint64 outlets : {24, 64}) {
    const auto device = pdu(outlets);
    for (qint64 i = 0; i < outlets; ++i) runUntil(PlugCntDownOpsMixin::defaultOps().add(0, 86'000, i, device->sn));
  }
}

void BM_PduEntry(benchmark::State& state) {
  Fixture& f = fixture();
  const qint64 outlets = state.range(0);
  for (auto _ : state) {
    const auto device = pdu(outlets);
    f.detail->setSelectedHardware(device);
    PowerboardDetailWidget::Options options;
    options.device = device;
    options.detail = f.detail.get();
    options.onBack = [] {};
    auto* page = new PowerboardDetailWidget(options, &f.root);
    page->setGeometry(0, 0, 296, 900);
    page->show();
    const bool shown = spinUntil([&] {
      return page->cards().size() == outlets && page->outletCntDowns().size() == outlets &&
             page->cards().last()->options().countdownText != u"--"_s;
    });
    if (!shown) state.SkipWithError("the cards did not show every countdown");
    delete page;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
BENCHMARK(BM_PduEntry)->Arg(24)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OneStatusRead(benchmark::State& state) {
  const auto device = pdu(state.range(0));
  for (auto _ : state) {
    auto read = [](std::shared_ptr<WakeupDeviceItem> item) -> QCoro::Task<> {
      QCoro::Task<PlugStatus> reading = ExtensionDetailPlugOpsOnWakeupDeviceItem::getPlugStatus(item, item->sn);
      co_await std::move(reading);
    };
    if (!runUntil(read(device))) state.SkipWithError("the status read did not finish");
  }
}
BENCHMARK(BM_OneStatusRead)->Arg(24)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

void openAndClose(benchmark::State& state, bool buildAll) {
  Fixture& f = fixture();
  // No serial number: the page sends no request, so only building is measured.
  auto device = pdu(8);
  device->sn.clear();
  HardwareRuntimeCache::of(device)->online = true;
  f.detail->setSelectedHardware(device);
  for (auto _ : state) {
    for (int i = 0; i < kOpens; ++i) {
      PowerboardDetailWidget::Options options;
      options.device = device;
      options.detail = f.detail.get();
      options.onBack = [] {};
      options.buildAllStackPages = buildAll;
      auto* page = new PowerboardDetailWidget(options, &f.root);
      page->setGeometry(0, 0, 296, 900);
      page->show();
      QCoreApplication::processEvents();
      delete page;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void BM_PduPageBuiltOnShow(benchmark::State& state) { openAndClose(state, false); }
BENCHMARK(BM_PduPageBuiltOnShow)->Unit(benchmark::kMillisecond);

void BM_PduPageAllTwelveAtEveryBuild(benchmark::State& state) { openAndClose(state, true); }
BENCHMARK(BM_PduPageAllTwelveAtEveryBuild)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  vn::bench::QuietLogger silent;
  VnLogger::setImpl(&silent);
  QTemporaryDir dir;
  // The page reads the sensor warning's preference from its box.
  const QString boxes = dir.filePath(u"boxes"_s);
  StoreFolderProvider::set([boxes] { return boxes; });
  BoxStore::share().setBaseFolder(boxes);
  gStandin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir.path(),
                                                                  QStringList{u"api=https"_s});
  QFile ca(gStandin->caPem());
  ca.open(QIODevice::ReadOnly);
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
  gStandin->command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"bench"_s}, {u"password"_s, u"pw-bench"_s},
                     {u"userid"_s, kUserId}});
  const QJsonObject issued = gStandin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"bench"_s}});
  const auto client = std::make_shared<HttpConnectionClient>(tls);
  BaseOption option;
  option.connectionClientFactory = [client] { return client; };
  option.defaultHeaders.insert(u"Authorization"_s, QString(u"Bearer "_s + issued.value(u"access_token"_s).toString()));
  VNHttp::share().initBaseOption(std::move(option));
  VNHttpConfig::setBaseUrl(HostType::vnApi, gStandin->authority(u"api"_s));
  VNHttpConfig::setBaseUrl(HostType::stdApi, gStandin->authority(u"api"_s));
  seedDevices();
  const int code = vn_bench::run_with_pairs(
      argc, argv,
      {{"PDU entry, 24 outlets, vs one status read", "BM_PduEntry/24/real_time", "BM_OneStatusRead/24/real_time"},
       {"PDU entry, 64 outlets, vs one status read", "BM_PduEntry/64/real_time", "BM_OneStatusRead/64/real_time"},
       {"PDU page x100, built on show vs all twelve", "BM_PduPageBuiltOnShow", "BM_PduPageAllTwelveAtEveryBuild"}});
  VnLogger::setImpl(nullptr);
  gStandin.reset();
  return code;
}
