// The tablet bridge's two hot paths: the HID list through the channel against the bare
// enumeration, and a pen message's way to the event handler against a no-op window procedure.
#include "engine_registrar.h"
#include "event_channel.h"
#include "hid_enumeration.h"
#include "method_channel.h"
#include "pointer_input.h"
#include "tablet_plugin.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPointingDevice>
#include <QtGui/QTabletEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

using namespace Qt::Literals::StringLiterals;

namespace {

void writeTable(int devices) {
  QByteArray json = "{\"devices\": [";
  for (int i = 0; i < devices; ++i) {
    json += QStringLiteral("%1{\"vid\": %2, \"pid\": %3, \"version\": 256, \"product\": \"Pen Tablet %4\", "
                           "\"manufacturer\": \"Maker\", \"usagePage\": 13, \"usage\": 2}")
                .arg(i == 0 ? u""_s : u","_s)
                .arg(0x056a)
                .arg(0x0300 + i)
                .arg(i)
                .toUtf8();
  }
  json += "]}";
  QFile file(qEnvironmentVariable("VN_RUNTIME_DIR") + u"/vn-hid-standin.json"_s);
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(json);
}

struct Awaited {
  QVariant value;
  bool done = false;
  QEventLoop loop;
};

// Parameters, unlike a lambda's captures, live in the coroutine's own frame.
QCoro::Task<> awaitInto(QCoro::Task<QVariant> task, Awaited* into) {
  into->value = co_await std::move(task);
  into->done = true;
  into->loop.quit();
}

QVariant await(QCoro::Task<QVariant> task) {
  Awaited awaited;
  auto runner = awaitInto(std::move(task), &awaited);
  if (!awaited.done) {
    awaited.loop.exec();
  }
  return awaited.value;
}

// An engine with a view and the tablet plug-in registered on it.
struct Engine {
  Engine() {
    view.setGeometry(100, 100, 320, 240);
    view.show();
    registrar = std::make_unique<vn::toolkit::plugins::EngineRegistrar>(&view);
    tablet_plugin::TabletPlugin::RegisterWithRegistrar(registrar.get());
  }
  QWidget view;
  std::unique_ptr<vn::toolkit::plugins::EngineRegistrar> registrar;
};

void BM_GetHidDeviceInfoChannel(benchmark::State& state) {
  writeTable(20);
  Engine engine;
  for (auto _ : state) {
    benchmark::DoNotOptimize(await(vn::toolkit::MethodChannel(u"tablet_plugin"_s).invokeMethod(u"getHidDeviceInfo"_s)));
  }
}
BENCHMARK(BM_GetHidDeviceInfoChannel);

void BM_BareHidEnumeration(benchmark::State& state) {
  writeTable(20);
  for (auto _ : state) {
    benchmark::DoNotOptimize(tablet_plugin::EnumerateHidDevices());
  }
}
BENCHMARK(BM_BareHidEnumeration);

QTabletEvent penMove(QWidget& view, const QPointingDevice& device) {
  const QPointF local(10, 10);
  return QTabletEvent(QEvent::TabletMove, &device, local, view.mapToGlobal(local), 0.5, 10, 0, 0, 0, 0,
                      Qt::NoModifier, Qt::NoButton, Qt::NoButton);
}

const QPointingDevice& stylus() {
  static const QPointingDevice device(u"bench stylus"_s, 9001, QInputDevice::DeviceType::Stylus,
                                      QPointingDevice::PointerType::Pen,
                                      QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
  return device;
}

// From the Qt tablet event to the listener's event handler, through the hook, record and channel.
void BM_PenMessageToEventHandler(benchmark::State& state) {
  Engine engine;
  auto subscription = vn::toolkit::EventChannel(u"tablet_plugin/pen_events"_s).listen();
  int received = 0;
  QObject::connect(subscription.get(), &vn::toolkit::EventSubscription::eventReceived, [&received] { ++received; });
  await(vn::toolkit::MethodChannel(u"tablet_plugin"_s).invokeMethod(u"startListening"_s));
  for (auto _ : state) {
    const int target = received + 1;
    QTabletEvent event = penMove(engine.view, stylus());
    QCoreApplication::sendEvent(engine.view.windowHandle(), &event);
    while (received < target) {
      QCoreApplication::processEvents();
    }
  }
}
BENCHMARK(BM_PenMessageToEventHandler);

vn::win::LRESULT noOpProc(vn::win::HWND, vn::win::UINT, vn::win::WPARAM, vn::win::LPARAM, vn::win::UINT_PTR,
                          vn::win::DWORD_PTR refData) {
  ++*reinterpret_cast<int*>(refData);
  return 0;
}

// The same Qt event into a window whose procedure does nothing but count.
void BM_PenMessageToNoOpHandler(benchmark::State& state) {
  QWidget view;
  view.setGeometry(100, 100, 320, 240);
  view.show();
  int handled = 0;
  const auto window = reinterpret_cast<vn::win::HWND>(view.winId());
  vn::win::SetWindowSubclass(window, &noOpProc, 1, reinterpret_cast<vn::win::DWORD_PTR>(&handled));
  for (auto _ : state) {
    QTabletEvent event = penMove(view, stylus());
    QCoreApplication::sendEvent(view.windowHandle(), &event);
    QCoreApplication::processEvents();
  }
  vn::win::RemoveWindowSubclass(window, &noOpProc, 1);
  benchmark::DoNotOptimize(handled);
}
BENCHMARK(BM_PenMessageToNoOpHandler);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QTemporaryDir runtime;
  qputenv("VN_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
