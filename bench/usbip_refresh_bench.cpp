// One refresh of the USB window's list (the service's text read into records, the rows rebuilt,
// every device's state looked at) on a table of 200 devices, against decoding the same text as
// JSON alone, in one run. The refresh runs once a second while the window is open.

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <benchmark/benchmark.h>

#include "bench_pairs.h"
#include "remote_usbip_vm.h"
#include "remote_usbip_vm_services.h"
#include "usbip_test_doubles.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::UsbipTable;

namespace {

constexpr int kDevices = 200;

// The table as the service writes it: devices idle, mapped here and elsewhere.
QByteArray serviceText() {
  QJsonArray list;
  for (int i = 0; i < kDevices; ++i) {
    const UsbipDeviceStatus status = i % 10 == 0 ? UsbipDeviceStatus::mapped : UsbipDeviceStatus::none;
    UsbipDevice device = UsbipTable::device(u"1-%1"_s.arg(i), i % 20 == 0 ? u"R1"_s : u"R2"_s, status, 4242);
    device.perf.sendPerSecond.size = 1000 + i;
    list.append(QJsonDocument::fromJson(device.toJsonText()).object());
  }
  return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// A table whose read decodes the service's text, as the real client does.
class TextTable final : public UsbipIpcClient {
 public:
  QByteArray text = serviceText();
  QCoro::Task<QList<UsbipDevice>> getDeviceStatus() override {
    QList<UsbipDevice> devices = UsbipDevice::listFromJsonText(text);
    co_return devices;
  }
  QCoro::Task<> updateDeviceStatus(QString, UsbipDeviceStatus) override { co_return; }
};

void BM_UsbipRefresh200(benchmark::State& state) {
  auto table = std::make_shared<TextTable>();
  UsbipIpcClient::install(table);
  vn::test::UsbipOwners owners;
  RemoteUsbipVMServices::install(owners.services());
  const auto vm = RemoteUsbipVM::create(u"R1"_s);
  for (auto _ : state) {
    QCoro::Task<> pass = vm->getDevicesAndUpdateList();
    benchmark::DoNotOptimize(vm->deviceItems().size());
  }
  if (vm->deviceItems().size() != kDevices) state.SkipWithError("the rows were not built");
  vm->dispose();
  UsbipIpcClient::install(nullptr);
  RemoteUsbipVMServices::install(nullptr);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UsbipRefresh200)->Unit(benchmark::kMicrosecond);

void BM_JsonDecode200(benchmark::State& state) {
  const QByteArray text = serviceText();
  for (auto _ : state) {
    benchmark::DoNotOptimize(QJsonDocument::fromJson(text).array().size());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JsonDecode200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  return vn_bench::run_with_pairs(argc, argv,
                                  {{"refresh of 200 devices vs JSON decode", "BM_UsbipRefresh200", "BM_JsonDecode200"}});
}
