// Core bridge costs, each beside its baseline in the same run:
// - desktop type-1 messages posted from a core thread through the native-API table until the
//   listener has them all, against the bare port delivering the same messages to a counter;
// - decoding a file listing of 10 000 items (scope 3, type 2) against parsing its JSON alone.

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "native_port.h"
#include "plugin_entity_map.h"
#include "printing_listeners.h"
#include "vn_core_link_events.h"
#include "vn_core_link_types.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBenchIndex = 1;
constexpr int kBenchCoreId = 77;

QByteArray desktopHeader(quint32 type) {
  VN_MsgHeader_ header{};
  header.scope = 2;
  header.type = type;
  header.id = kBenchCoreId;
  return QByteArray(reinterpret_cast<const char*>(&header), sizeof header);
}

std::atomic<qint64>& listenerCalls() {
  static std::atomic<qint64> calls{0};
  return calls;
}

void ensureListeners() {
  static const bool registered = [] {
    vn::core_link::registerPrintingListeners(kBenchIndex, [](const QString&) { ++listenerCalls(); });
    PluginEntityMap::instance().add(kBenchIndex, PluginEntityInfo{kBenchCoreId, 0});
    return true;
  }();
  (void)registered;
}

// Posts `count` copies of one header from a separate thread, as the core does.
void postFromCoreThread(qint64 portId, qint64 count) {
  const QByteArray header = desktopHeader(1);
  std::thread core([portId, count, &header] {
    const VnNativeApi* api = vn::toolkit::nativeApi();
    VnValue element = vn_value_bytes(header.constData(), header.size());
    VnValue* elements[] = {&element};
    const VnValue message = vn_value_array(elements, 1);
    for (qint64 i = 0; i < count; ++i) {
      api->post(portId, &message);
    }
  });
  core.join();
}

void waitUntil(const std::atomic<qint64>& counter, qint64 target) {
  while (counter.load() < target) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
}

void BM_CorePostToListener(benchmark::State& state) {
  ensureListeners();
  vn::toolkit::NativePort port;
  listenCoreLinkPort(port);
  const qint64 batch = state.range(0);
  for (auto _ : state) {
    const qint64 target = listenerCalls().load() + batch;
    postFromCoreThread(port.id(), batch);
    waitUntil(listenerCalls(), target);
  }
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_CorePostToListener)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_BarePortDelivery(benchmark::State& state) {
  vn::toolkit::NativePort port;
  std::atomic<qint64> delivered{0};
  port.setHandler([&delivered](const QVariantList&) { ++delivered; });
  const qint64 batch = state.range(0);
  for (auto _ : state) {
    const qint64 target = delivered.load() + batch;
    postFromCoreThread(port.id(), batch);
    waitUntil(delivered, target);
  }
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_BarePortDelivery)->Arg(1000)->Unit(benchmark::kMicrosecond);

QString listingJson(int items) {
  QJsonArray entries;
  for (int i = 0; i < items; ++i) {
    entries.append(QJsonObject{{u"file_name"_s, u"file-%1.txt"_s.arg(i)},
                               {u"full_path"_s, u"C:\\data\\file-%1.txt"_s.arg(i)},
                               {u"data_len"_s, 1024 * i},
                               {u"last_write_time"_s, 1700000000 + i},
                               {u"is_dir"_s, false},
                               {u"file_attributes"_s, 32}});
  }
  const QJsonObject listing{{u"full_path"_s, u"C:\\data"_s}, {u"is_dir"_s, true},
                            {u"count"_s, items}, {u"items"_s, entries}};
  return QString::fromUtf8(QJsonDocument(listing).toJson(QJsonDocument::Compact));
}

void BM_DecodeFileListing(benchmark::State& state) {
  ensureListeners();
  VN_MsgHeader_ header{};
  header.scope = 3;
  header.type = 2;
  header.id = kBenchCoreId;
  const QVariantList message{QVariant(QByteArray(reinterpret_cast<const char*>(&header), sizeof header)),
                             QVariant(listingJson(static_cast<int>(state.range(0))))};
  const QVariant wrapped(message);
  for (auto _ : state) {
    VNCoreLinkEventDispatch(wrapped);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodeFileListing)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ParseFileListingJsonOnly(benchmark::State& state) {
  const QString json = listingJson(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The decoder starts from the text it was given, so the baseline converts it too.
    QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    benchmark::DoNotOptimize(document);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseFileListingJsonOnly)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
