// The live desktop's capture on a display of its own (Xvfb, 1600 x 900): the time per new picture
// delivered into a texture while a client repaints the whole screen, against a bare
// xcb_shm_get_image loop on the same display, and against that loop copying each new picture once
// (what a capture has to do at least), paired in interleaved repetitions (all count only the
// frames that show a new repaint: the bare loop reads until the picture changes, the capture
// waits for the damage); the whole-frame passes made per frame; the capture thread's CPU time per
// frame at 60 frames a second; and the time from a pointer move
// injected through the desktop input binding until the frame showing it is in the texture (a
// client draws a square where the pointer is), median and p95 over 200 moves.
//
// The throughput pair runs the capture unthrottled, as the bare loop is; the stand-in's own
// capture (at most 60 frames a second) is the one the latency run goes through. Needs Xvfb.

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_pairs.h"
#include "live_display_capture.h"
#include "live_display_input.h"
#include "live_session.h"
#include "standin_harness.h"
#include "vn_core_link_control_desktop_interface.h"
#include "vn_texture_registry.h"

using namespace Qt::Literals::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kSquare = 16;
constexpr int kMoves = 200;

pid_t xvfbPid = 0;
std::string displayName;

// Xvfb on a free display number of its own; the display's name, empty when it did not start.
std::string startXvfb() {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  xvfbPid = ::fork();
  if (xvfbPid == 0) {
    ::close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x900x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string number;
  char c = 0;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  return number.empty() ? std::string() : ":" + number;
}

void stopXvfb() {
  if (xvfbPid <= 0) return;
  ::kill(xvfbPid, SIGTERM);
  ::waitpid(xvfbPid, nullptr, 0);
  xvfbPid = 0;
}

// A client on the display: a window over the whole screen that is either repainted all the time
// in changing colours, or black with a white square where the pointer is.
class Painter {
 public:
  enum class Mode { Changing, FollowPointer };

  explicit Painter(Mode mode) : _mode(mode) {
    _connection = xcb_connect(displayName.c_str(), nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data;
    _window = xcb_generate_id(_connection);
    const uint32_t values[] = {screen->black_pixel, 1, XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(_connection, XCB_COPY_FROM_PARENT, _window, screen->root, 0, 0, kWidth, kHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    _gc = xcb_generate_id(_connection);
    const uint32_t foreground = screen->white_pixel;
    xcb_create_gc(_connection, _gc, _window, XCB_GC_FOREGROUND, &foreground);
    xcb_map_window(_connection, _window);
    roundTrip();
    _thread = std::thread([this] { _mode == Mode::Changing ? repaintAll() : followPointer(); });
  }
  ~Painter() {
    _stopping = true;
    // Wakes the event wait of the pointer-following client.
    xcb_connection_t* poke = xcb_connect(displayName.c_str(), nullptr);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = _window;
    xcb_send_event(poke, 0, _window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    // The server drops requests of a connection that closes before it has read them: a round trip
    // makes sure the event went out before the connection does.
    std::free(xcb_get_input_focus_reply(poke, xcb_get_input_focus(poke), nullptr));
    xcb_disconnect(poke);
    _thread.join();
    xcb_disconnect(_connection);
  }

 private:
  void roundTrip() { std::free(xcb_get_input_focus_reply(_connection, xcb_get_input_focus(_connection), nullptr)); }

  void fill(uint32_t colour, int16_t x, int16_t y, uint16_t width, uint16_t height) {
    xcb_change_gc(_connection, _gc, XCB_GC_FOREGROUND, &colour);
    const xcb_rectangle_t rectangle{x, y, width, height};
    xcb_poly_fill_rectangle(_connection, _window, _gc, 1, &rectangle);
  }

  void repaintAll() {
    uint32_t colour = 0x203040;
    while (!_stopping) {
      colour = (colour * 1103515245u + 12345u) & 0xFFFFFF;
      fill(colour, 0, 0, kWidth, kHeight);
      roundTrip();  // one repaint at a time: the server is never flooded
    }
  }

  void followPointer() {
    int lastX = -1;
    int lastY = -1;
    while (!_stopping) {
      xcb_generic_event_t* event = xcb_wait_for_event(_connection);
      if (event == nullptr) return;
      if ((event->response_type & 0x7F) == XCB_MOTION_NOTIFY) {
        const auto* motion = reinterpret_cast<xcb_motion_notify_event_t*>(event);
        if (lastX >= 0) fill(0x000000, int16_t(lastX), int16_t(lastY), kSquare, kSquare);
        lastX = motion->event_x;
        lastY = motion->event_y;
        fill(0xFFFFFF, int16_t(lastX), int16_t(lastY), kSquare, kSquare);
        xcb_flush(_connection);
      }
      std::free(event);
    }
  }

  Mode _mode;
  xcb_connection_t* _connection = nullptr;
  xcb_window_t _window = 0;
  xcb_gcontext_t _gc = 0;
  std::atomic<bool> _stopping{false};
  std::thread _thread;
};

// Counts the frames written into a texture and lets a caller wait for the next one.
class FrameWaiter {
 public:
  explicit FrameWaiter(int64_t texture) : _texture(texture) {
    vn::toolkit::TextureRegistry::setFrameListener(texture, [this] {
      {
        std::lock_guard lock(_mutex);
        ++_frames;
        if (_test && _test()) {
          _test = nullptr;
          _hit = Clock::now();
        }
      }
      _wake.notify_all();
    });
  }
  ~FrameWaiter() { vn::toolkit::TextureRegistry::setFrameListener(_texture, nullptr); }

  bool waitForFrameAfter(quint64 frames, std::chrono::milliseconds timeout) {
    std::unique_lock lock(_mutex);
    return _wake.wait_for(lock, timeout, [&] { return _frames > frames; });
  }
  quint64 frames() {
    std::lock_guard lock(_mutex);
    return _frames;
  }
  // Arms a check run on each following frame; waitForHit gives the time of the first that passes.
  void arm(std::function<bool()> test) {
    std::lock_guard lock(_mutex);
    _test = std::move(test);
    _hit.reset();
  }
  std::optional<Clock::time_point> waitForHit(std::chrono::milliseconds timeout) {
    std::unique_lock lock(_mutex);
    _wake.wait_for(lock, timeout, [&] { return _hit.has_value(); });
    _test = nullptr;
    return _hit;
  }

 private:
  int64_t _texture;
  std::mutex _mutex;
  std::condition_variable _wake;
  quint64 _frames = 0;
  std::function<bool()> _test;
  std::optional<Clock::time_point> _hit;
};

double threadCpuMs() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void BM_BareShmGetImage(benchmark::State& state) {
  const bool copy = state.range(0) != 0;
  Painter painter(Painter::Mode::Changing);
  // The copy's target a cache line into a page: never just above the page-aligned segment modulo
  // a page, glibc's slow case.
  const size_t bytes = size_t(kWidth) * kHeight * 4;
  std::vector<uint8_t> block(copy ? bytes + 8192 : 0);
  uint8_t* copied = copy ? block.data() + (4096 - reinterpret_cast<uintptr_t>(block.data()) % 4096) + 64 : nullptr;
  xcb_connection_t* connection = xcb_connect(displayName.c_str(), nullptr);
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const int id = ::shmget(IPC_PRIVATE, size_t(kWidth) * kHeight * 4, IPC_CREAT | 0600);
  auto* address = static_cast<uint8_t*>(::shmat(id, nullptr, 0));
  const xcb_shm_seg_t segment = xcb_generate_id(connection);
  xcb_shm_attach(connection, segment, uint32_t(id), 0);
  ::shmctl(id, IPC_RMID, nullptr);
  // The painter gives every repaint a new colour: a frame whose centre differs from the one
  // before shows a new picture. An iteration is one new picture, as the capture's is: the loop
  // reads until the centre changes.
  uint32_t last = 0;
  int64_t reads = 0;
  bool failed = false;
  for (auto _ : state) {
    while (!failed) {
      auto* reply = xcb_shm_get_image_reply(
          connection,
          xcb_shm_get_image(connection, screen->root, 0, 0, kWidth, kHeight, ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment,
                            0),
          nullptr);
      ++reads;
      failed = reply == nullptr;
      const uint32_t centre = reinterpret_cast<const uint32_t*>(address)[kWidth * 450 + 800] & 0xFFFFFF;
      const bool fresh = reply != nullptr && centre != last;
      last = centre;
      std::free(reply);
      if (fresh) {
        if (copy) std::memcpy(copied, address, bytes);
        break;
      }
    }
    if (failed) {
      state.SkipWithError("the read failed");
      break;
    }
  }
  xcb_shm_detach(connection, segment);
  ::shmdt(address);
  xcb_disconnect(connection);
  state.counters["reads_per_s"] = benchmark::Counter(double(reads), benchmark::Counter::kIsRate);
  state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  benchmark::DoNotOptimize(copied);
}
// The read alone, and the read with one copy of each new picture.
BENCHMARK(BM_BareShmGetImage)->ArgName("copies")->Arg(0)->Arg(1)->UseRealTime()->MinTime(1.0);

void BM_CaptureIntoTexture(benchmark::State& state) {
  Painter painter(Painter::Mode::Changing);
  const int64_t texture = vn_texture_registry_create();
  FrameWaiter waiter(texture);
  std::atomic<int64_t> distinct{0};
  uint32_t lastCentre = 0;  // the capture thread's own
  // The capture thread's CPU time at its first and latest write, and the writes between.
  std::atomic<double> firstCpuMs{0};
  std::atomic<double> lastCpuMs{0};
  std::atomic<int64_t> timedWrites{0};
  vn::core_standin::LiveDisplayAddress address{QByteArray::fromStdString(displayName), {}};
  vn::core_standin::LiveCapture capture(
      address,
      [&](const uint8_t* pixels, int width, int height, int stride) {
        const uint32_t centre = reinterpret_cast<const uint32_t*>(pixels)[width * (height / 2) + width / 2] & 0xFFFFFF;
        if (centre != lastCentre) ++distinct;
        lastCentre = centre;
        const int32_t written = vn_texture_registry_write(texture, pixels, width, height, stride);
        const double cpu = threadCpuMs();
        if (timedWrites.fetch_add(1) == 0) firstCpuMs = cpu;
        lastCpuMs = cpu;
        return written;
      },
      {}, int(state.range(0)));
  capture.start();
  if (!waiter.waitForFrameAfter(0, std::chrono::seconds(5))) {
    state.SkipWithError("no first frame");
    return;
  }
  const int64_t distinctBefore = distinct.load();
  quint64 writesBefore = waiter.frames();
  const quint64 firstWrites = writesBefore;
  bool stopped = false;
  for (auto _ : state) {
    // One new picture per iteration, as the bare loop's: writes of an unchanged screen do not count.
    const int64_t seen = distinct.load();
    while (distinct.load() == seen) {
      if (!waiter.waitForFrameAfter(writesBefore, std::chrono::seconds(2))) {
        stopped = true;
        break;
      }
      writesBefore = waiter.frames();
    }
    if (stopped) {
      state.SkipWithError("the capture stopped");
      break;
    }
  }
  capture.stop();
  const QImage last = vn::toolkit::TextureRegistry::frame(texture);
  vn_texture_registry_release(texture);
  state.counters["writes_per_s"] =
      benchmark::Counter(double(waiter.frames() - firstWrites), benchmark::Counter::kIsRate);
  state.counters["frames_per_s"] =
      benchmark::Counter(double(distinct.load() - distinctBefore), benchmark::Counter::kIsRate);
  state.counters["copies_per_frame"] =
      double(capture.copiesMade()) / double(std::max<quint64>(1, capture.framesWritten()));
  // From one write to the next: the read, the copy and whatever the thread did while it waited.
  const int64_t writes = timedWrites.load();
  if (writes > 1) state.counters["cpu_ms_per_frame"] = (lastCpuMs.load() - firstCpuMs.load()) / double(writes - 1);
  state.counters["width"] = last.width();
  state.counters["height"] = last.height();
}
// Unthrottled, as the bare loop is; and at the stand-in's own limit of 60 frames a second.
BENCHMARK(BM_CaptureIntoTexture)->ArgName("max_fps")->Arg(100000)->Arg(60)->UseRealTime()->MinTime(1.0);

using NextPluginIndex = uint32_t (*)(uint32_t, uint32_t, int64_t);
using ConnectPlugin = int32_t (*)(uint32_t, uint32_t, const char*, const char*, const void*, const void*,
                                  const void*, int, const char*, uint32_t, const char*, int32_t, const char*,
                                  const char*, const char*);

// Through the stand-in core as the app drives it: a live desktop feature connected with the live
// session, its view bound to a texture, pointer moves sent through the desktop input binding.
void BM_PointerMoveToFrame(benchmark::State& state) {
  auto& harness = vn::test::StandinHarness::instance();
  harness.startCore();
  const auto nextIndex = reinterpret_cast<NextPluginIndex>(harness.library()->lookup("get_next_plugin_idx"));
  const auto connect = reinterpret_cast<ConnectPlugin>(harness.library()->lookup("connect_plugin"));
  const uint32_t plugin = nextIndex(1, 1, 0);
  std::string session = "bench-session";
  session.append(vn::core_standin::kLiveSessionMark);
  connect(1, plugin, "127.0.0.1:0", session.c_str(), nullptr, nullptr, nullptr, 1, "", 0, "", 0, "", "", "");

  Painter painter(Painter::Mode::FollowPointer);
  const int64_t texture = vn_texture_registry_create();
  FrameWaiter waiter(texture);
  VNCoreLinkControlDesktopInterface desktop(harness.library());
  desktop.control_desktop_bind_view(plugin, QString::number(texture), 0);
  if (!waiter.waitForFrameAfter(0, std::chrono::seconds(5))) {
    state.SkipWithError("no first frame through the stand-in");
    return;
  }
  const QString button = u""_s;
  std::vector<double> latenciesMs;
  int misses = 0;
  for (auto _ : state) {
    for (int move = 0; move < kMoves; ++move) {
      // Points spread over the screen, each away from the one before.
      const int scaledX = 1000 + (move * 7919) % 30000;
      const int scaledY = 1000 + (move * 4099) % 28000;
      const int x = vn::core_standin::LiveInput::scaled(scaledX, kWidth);
      const int y = vn::core_standin::LiveInput::scaled(scaledY, kHeight);
      waiter.arm([texture, x, y] {
        const QImage frame = vn::toolkit::TextureRegistry::frame(texture);
        return frame.width() == kWidth && (frame.pixel(x + kSquare - 4, y + kSquare - 4) & 0xFFFFFF) == 0xFFFFFF &&
               (frame.pixel(x + kSquare + 4, y + kSquare + 4) & 0xFFFFFF) == 0;
      });
      const Clock::time_point sent = Clock::now();
      desktop.control_desktop_send_mouse_move(plugin, button, scaledX, scaledY, 0, 0, 0);
      const std::optional<Clock::time_point> shown = waiter.waitForHit(std::chrono::seconds(1));
      if (!shown) {
        ++misses;
        continue;
      }
      latenciesMs.push_back(std::chrono::duration<double, std::milli>(*shown - sent).count());
    }
  }
  const quint64 frames = waiter.frames();
  desktop.control_desktop_unbind_view(plugin, QString::number(texture), 0, 0);
  vn_texture_registry_release(texture);
  std::sort(latenciesMs.begin(), latenciesMs.end());
  if (!latenciesMs.empty()) {
    state.counters["median_ms"] = latenciesMs[latenciesMs.size() / 2];
    state.counters["p95_ms"] = latenciesMs[std::min(latenciesMs.size() - 1, latenciesMs.size() * 95 / 100)];
  }
  state.counters["moves_seen"] = double(latenciesMs.size());
  state.counters["moves_missed"] = misses;
  state.counters["frames"] = double(frames);
  state.counters["frame_interval_ms"] = 1000.0 / 60.0;
}
// Its own median and p95 over the moves: one repetition is enough and keeps the run short.
BENCHMARK(BM_PointerMoveToFrame)->Iterations(1)->Repetitions(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  displayName = startXvfb();
  if (displayName.empty()) {
    std::fprintf(stderr, "live_display_bench: Xvfb did not start\n");
    return 1;
  }
  ::setenv("VN_DEMO_REMOTE_DISPLAY", displayName.c_str(), 1);
  ::unsetenv("VN_DEMO_REMOTE_XAUTHORITY");
  const int result = vn_bench::run_with_pairs(
      argc, argv,
      {{"capture unthrottled vs bare shm read", "BM_CaptureIntoTexture/max_fps:100000/min_time:1.000/real_time",
        "BM_BareShmGetImage/copies:0/min_time:1.000/real_time"},
       {"capture unthrottled vs read + 1 copy", "BM_CaptureIntoTexture/max_fps:100000/min_time:1.000/real_time",
        "BM_BareShmGetImage/copies:1/min_time:1.000/real_time"}});
  stopXvfb();
  return result;
}
