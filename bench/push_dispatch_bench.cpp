// Frames per second through the push channel's parser and dispatcher, beside a bare protobuf
// decode of the same payloads in the same run.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <QtCore/QtEndian>

#include "frame_dto.pb.h"
#include "i_logger.h"
#include "remote_state.pb.h"
#include "vn_logger.h"
#include "web_socket_dispatch_handle.h"

namespace {

class CountingReceiver final : public IHostStatusChangeListener {
 public:
  qint64 count = 0;
  void remoteStateNotification(const event::RemoteState& m) override { count += m.state(); }
  void remoteNotification(const QString&, remote_notification_dto::RemoteNotification_Action,
                          const remote_notification_dto::Remote&) override {}
  void fastcodeRecordNotification(const QString&, fastcode_record::FastcodeRecordNotification_Action,
                                  const fastcode_record::FastcodeRecord&) override {}
};

struct Frames {
  QList<QByteArray> frames;
  QList<QByteArray> payloads;
  Frames() {
    for (int i = 0; i < 64; ++i) {
      event::RemoteState state;
      state.set_remoteid(100000 + i);
      state.set_state(1);
      state.set_osname(R"({"name":"Linux","version":"6.1"})");
      state.set_ip("10.0.0." + std::to_string(i));
      dto::Payload payload;
      payload.mutable_md()->set_datatype(dto::PROTOBUF);
      payload.mutable_md()->set_description("remote-state/RemoteState");
      payload.set_body(state.SerializeAsString());
      const QByteArray p = QByteArray::fromStdString(payload.SerializeAsString());
      QByteArray frame(14, '\0');
      qToBigEndian<qint64>(i, frame.data());
      payloads.append(p);
      frames.append(frame + p);
    }
  }
};

const Frames& frames() {
  static const Frames f;
  return f;
}

void quietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

void BM_ParseAndDispatch(benchmark::State& state) {
  vn::bench::QuietLogger silent;
  VnLogger::setImpl(&silent);
  const auto previous = qInstallMessageHandler(quietMessages);
  auto handle = std::make_shared<WebSocketDispatchHandle>();
  auto receiver = std::make_shared<CountingReceiver>();
  handle->hostStatus = receiver;
  const auto& list = frames().frames;
  qsizetype i = 0;
  for (auto _ : state) {
    handle->handleMessage(list[i]);
    i = (i + 1) % list.size();
  }
  benchmark::DoNotOptimize(receiver->count);
  state.SetItemsProcessed(state.iterations());
  qInstallMessageHandler(previous);
  VnLogger::setImpl(nullptr);
}
BENCHMARK(BM_ParseAndDispatch);

void BM_BareParseFromArray(benchmark::State& state) {
  const auto& list = frames().payloads;
  qsizetype i = 0;
  qint64 sum = 0;
  for (auto _ : state) {
    dto::Payload payload;
    payload.ParseFromArray(list[i].constData(), int(list[i].size()));
    event::RemoteState message;
    message.ParseFromString(payload.body());
    sum += message.state();
    i = (i + 1) % list.size();
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareParseFromArray);

}  // namespace

BENCHMARK_MAIN();
