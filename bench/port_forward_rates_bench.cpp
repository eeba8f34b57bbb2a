// One rate refresh of the port-forward page over 40 lines whose rates all change (80 counter
// reads, the rate texts and the shown labels), against the same 80 counter reads alone, in the
// same run.

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>

#include "bench_pairs.h"
#include "port_forward_channel_control.h"
#include "port_forward_manager.h"
#include "qt_bench_loop.h"
#include "remote_port_forward_page.h"
#include "remote_port_forward_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kLines = 40;

// Counters that move on every read, so every tick changes every shown rate.
class MovingControl final : public PortForwardChannelControl {
 public:
  qint64 newChannelPortForward(const QString&, const QString&) override { return 0; }
  QString getChannelAddress(qint64) override { return {}; }
  void delChannelPortForward(qint64) override {}
  double getSendSpeed(const QString& target) override { return next(target); }
  double getRecvSpeed(const QString& target) override { return next(target) * 3; }

 private:
  double next(const QString& target) {
    ++_reads;
    return double((_reads * 37 + target.size()) % 4096);
  }
  qint64 _reads = 0;
};

QStringList targets() {
  QStringList list;
  for (int i = 0; i < kLines; ++i) list << u"10.0.%1.%2:3389"_s.arg(i / 250).arg(i % 250 + 1);
  return list;
}

std::shared_ptr<MovingControl>& control() {
  static auto made = std::make_shared<MovingControl>();
  return made;
}

void installServices() {
  auto services = std::make_shared<RemotePortForwardServices>();
  services->getPortForwardInfo = [](QString) -> QCoro::Task<QCborValue> {
    QCborArray rules;
    int port = 50000;
    for (const QString& target : targets()) {
      rules.append(QCborMap{{u"localPort"_s, QString::number(port++)}, {u"host"_s, target.section(u':', 0, 0)},
                            {u"remotePort"_s, target.section(u':', 1)}, {u"enabled"_s, true}, {u"errNo"_s, 0}});
    }
    co_return rules;
  };
  services->getCloseConfirm = []() -> QCoro::Task<bool> { co_return false; };
  services->setCloseConfirm = [](bool) -> QCoro::Task<> { co_return; };
  services->control = [](const QString&) -> std::shared_ptr<PortForwardChannelControl> { return control(); };
  services->pluginId = [](const QString&) { return qint64(1); };
  services->isConnected = [](const QString&) { return false; };
  services->setEventListener = [](const QString&, const std::shared_ptr<void>&) {};
  services->startUploadLog = [](const QString&, qint64, const QString&) { return std::shared_ptr<PluginUploadLog>(); };
  services->removeUploadLog = [](const QString&) {};
  services->disconnect = [](const QString&) {};
  services->closePage = [](const QString&, std::function<void()>) {};
  services->showQuitDialog = [](QWidget*, std::function<void()>, std::function<void(bool)>) {};
  RemotePortForwardServices::install(services);
  PortForwardManager::share().getModel(u"R"_s);
}

void BM_PortForwardPageTick(benchmark::State& state) {
  installServices();
  RemotePortForwardPage page(u"R"_s);
  page.resize(900, 600);
  page.show();
  spinUntil([&page] { return page.rules().size() == kLines; });
  for (auto _ : state) {
    page.onSpeedTick();
    QCoreApplication::processEvents();  // the changed labels are drawn
  }
  state.counters["rebuilds"] = page.rebuildCount();
}
BENCHMARK(BM_PortForwardPageTick)->Unit(benchmark::kMicrosecond);

void BM_CounterReadsAlone(benchmark::State& state) {
  const QStringList list = targets();
  PortForwardChannelControl& reads = *control();
  for (auto _ : state) {
    double sum = 0;
    for (const QString& target : list) sum += reads.getSendSpeed(target) + reads.getRecvSpeed(target);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_CounterReadsAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return vn_bench::run_with_pairs(
      argc, argv, {{"port-forward tick vs counter reads", "BM_PortForwardPageTick", "BM_CounterReadsAlone"}}, 3);
}
