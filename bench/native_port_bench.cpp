// Native-port delivery against a bare queued QMetaObject::invokeMethod, both posted from another
// thread to the loop thread: latency of one message, and throughput of a burst.

#include "native_port.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock is the same for all threads of the process, so a stamp taken on the posting
// thread can be subtracted on the loop thread. Only differences mean anything.
qint64 nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// A long-lived thread that runs one job at a time, standing in for a native library's thread.
class Poster {
 public:
  Poster() : _thread([this] { loop(); }) {}
  // A job already running is finished first, but one still waiting in the slot is dropped, because
  // loop() checks _stop before it takes a job.
  ~Poster() {
    {
      std::lock_guard lock(_mutex);
      _stop = true;
    }
    _wake.notify_one();
    _thread.join();
  }
  // Returns without waiting for the job. There is a single slot, so a second call before the
  // thread has taken the first job replaces it; the benchmarks call again only after the message
  // of the previous job has arrived.
  void run(std::function<void()> job) {
    {
      std::lock_guard lock(_mutex);
      _job = std::move(job);
    }
    _wake.notify_one();
  }

 private:
  void loop() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(_mutex);
        // The condition is tested before sleeping, so a notify sent while the thread was still
        // busy is not lost, and a spurious wake-up goes back to waiting.
        _wake.wait(lock, [this] { return _stop || _job; });
        if (_stop) {
          return;
        }
        // The exchange leaves the slot empty for certain, which a plain move from a std::function
        // does not promise; otherwise the same job could run again.
        job = std::exchange(_job, nullptr);
      }
      // Runs without the mutex, so the loop thread can store the next job while this one is still
      // returning.
      job();
    }
  }

  std::mutex _mutex;
  std::condition_variable _wake;
  std::function<void()> _job;
  bool _stop = false;
  // Declared last because the thread starts in the constructor and uses the members above at once.
  std::thread _thread;
};

// The message both paths carry: a time stamp and 16 bytes, like a small core event.
const unsigned char kPayload[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// The array refers to the items through pointers, so items and pointers must all stay in scope
// until post returns.
bool postNative(VnPortId port, qint64 stamp) {
  VnValue items[] = {vn_value_int64(stamp), vn_value_bytes(kPayload, sizeof kPayload)};
  VnValue* pointers[] = {&items[0], &items[1]};
  const VnValue message = vn_value_array(pointers, 2);
  return vn::toolkit::nativeApi()->post(port, &message);
}

// Same order as postNative, stamp at 0 and bytes at 1, so the handlers of both paths read alike.
// QByteArray copies the 16 bytes here, on the posting thread.
QVariantList qtMessage(qint64 stamp) {
  return QVariantList{stamp, QByteArray(reinterpret_cast<const char*>(kPayload), sizeof kPayload)};
}

void BM_NativePortLatency(benchmark::State& state) {
  Poster poster;
  vn::toolkit::NativePort port;
  QEventLoop loop;
  qint64 latency = 0;
  port.setHandler([&](const QVariantList& m) {
    latency = nowNs() - m.at(0).toLongLong();
    loop.quit();
  });
  // The job captures the number, so the posting thread does not touch the port object.
  const qint64 id = port.id();
  for (auto _ : state) {
    poster.run([id] { postNative(id, nowNs()); });
    loop.exec();
    // Manual time counts only from the stamp to the handler and leaves out waking the Poster. The
    // unit is seconds: 2,500 ns is passed as 0.0000025.
    state.SetIterationTime(static_cast<double>(latency) * 1e-9);
  }
}
BENCHMARK(BM_NativePortLatency)->UseManualTime();

void BM_InvokeMethodLatency(benchmark::State& state) {
  Poster poster;
  QObject receiver;
  QEventLoop loop;
  qint64 latency = 0;
  for (auto _ : state) {
    poster.run([&] {
      // The stamp is taken before the list is built, so building the message counts as part of the
      // latency, as it does in postNative.
      QVariantList message = qtMessage(nowNs());
      QMetaObject::invokeMethod(
          &receiver,
          [&, message = std::move(message)] {
            latency = nowNs() - message.at(0).toLongLong();
            loop.quit();
          },
          Qt::QueuedConnection);
    });
    // The call may be queued before exec() starts; it then waits for the loop to process it, so
    // quit() cannot come too early.
    loop.exec();
    state.SetIterationTime(static_cast<double>(latency) * 1e-9);
  }
}
BENCHMARK(BM_InvokeMethodLatency)->UseManualTime();

// Sender and handler both count to this number; with fewer messages sent than expected, quit()
// would not be reached.
constexpr int kBurst = 10000;

void BM_NativePortThroughput(benchmark::State& state) {
  Poster poster;
  vn::toolkit::NativePort port;
  QEventLoop loop;
  int received = 0;
  port.setHandler([&](const QVariantList& m) {
    benchmark::DoNotOptimize(m.at(1).toByteArray().size());
    if (++received == kBurst) {
      loop.quit();
    }
  });
  const qint64 id = port.id();
  for (auto _ : state) {
    // Reset before the job is handed over, so no message of the new burst is counted and then
    // wiped.
    received = 0;
    poster.run([id] {
      for (int i = 0; i < kBurst; ++i) {
        // The index takes the place of the time stamp, which keeps clock reads out of the burst;
        // the handler does not look at it.
        postNative(id, i);
      }
    });
    loop.exec();
  }
  state.SetItemsProcessed(state.iterations() * kBurst);
}
// Wall time is used because the CPU time of the main thread would leave out the posting thread's
// work.
BENCHMARK(BM_NativePortThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

// The C++ path of the port (values already Qt values), to separate the copy from the queueing.
void BM_NativePortQtValuesThroughput(benchmark::State& state) {
  Poster poster;
  vn::toolkit::NativePort port;
  QEventLoop loop;
  int received = 0;
  port.setHandler([&](const QVariantList&) {
    if (++received == kBurst) {
      loop.quit();
    }
  });
  const qint64 id = port.id();
  for (auto _ : state) {
    received = 0;
    poster.run([id] {
      for (int i = 0; i < kBurst; ++i) {
        vn::toolkit::NativePort::post(id, qtMessage(i));
      }
    });
    loop.exec();
  }
  state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_NativePortQtValuesThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InvokeMethodThroughput(benchmark::State& state) {
  Poster poster;
  QObject receiver;
  QEventLoop loop;
  int received = 0;
  for (auto _ : state) {
    received = 0;
    poster.run([&] {
      for (int i = 0; i < kBurst; ++i) {
        QVariantList message = qtMessage(i);
        QMetaObject::invokeMethod(
            &receiver,
            [&, message = std::move(message)] {
              benchmark::DoNotOptimize(message.at(1).toByteArray().size());
              if (++received == kBurst) {
                loop.quit();
              }
            },
            Qt::QueuedConnection);
      }
    });
    loop.exec();
  }
  state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_InvokeMethodThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Written out instead of BENCHMARK_MAIN because the application object has to exist before a
// benchmark runs an event loop.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Initialize removes the options it knows from argv; anything left over is reported and ends the
  // run.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
