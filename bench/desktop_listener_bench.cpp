// Desktop frame events of four sessions, one second's worth at 60 per second each (240 type-1
// messages), posted from a core thread through the decoder and each session's desktop listener
// to a recording view model; beside it in the same run, a bare port whose no-op handler receives
// the same posts.

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "listener_managers.h"
#include "model/desktop/vn_desktop_listener_impl.h"
#include "native_port.h"
#include "plugin_entity_map.h"
#include "vn_core_link_events.h"
#include "vn_core_link_types.h"
#include "vn_logger.h"

namespace {

constexpr int kSessions = 4;
constexpr int kFramesPerSecond = 60;
constexpr int kFirstIndex = 101;
constexpr int kFirstCoreId = 501;

std::atomic<qint64>& framesSeen() {
  static std::atomic<qint64> frames{0};
  return frames;
}

// The session view model's side: counts the frames it hears and ignores everything else.
class CountingViewModel final : public ControlDesktopListener {
 public:
  void onNewFrameEvent() override { ++framesSeen(); }
  void onFirstFrameEvent(int) override {}
  void onEnumUserEvent(int) override {}
  void onEnumScreenEvent(int) override {}
  void onKickUserEvent(int) override {}
  void onDisplayChanged(int, int) override {}
  void onSwitchScreenEvent(int) override {}
  void onSwitchHostEvent(int, int) override {}
  void onImageUpdate() override {}
  void onEnableControl(int) override {}
  void onLogonResponse(int) override {}
  void onStopped() override {}
  void onSendStreamFailed() override {}
  void onPluginDisconnect() override {}
  void onPluginStopFinish() override {}
  void onNotifyRotation(int) override {}
  void onNotifyYelvoConnect(int, int) override {}
  void onResolutionReceived() override {}
  void onNotifyBlackScreen(int) override {}
  void onSuportBlackScreen(int) override {}
  void onInstallPrintResult_Windows(bool) override {}
  void onReceivedChatMessage(const QString&) override {}
  void onMouseCursorChange(const QString&) override {}
  void onCursorLockChange(bool, const Point&) override {}
  void onReportMaxFps(int) override {}
  void onInputCursorChange(int, const Point&) override {}
  void onReceivedVoiceRes(int) override {}
  void onReceivedAuthorRes(int, int) override {}
  void onReceivedUpdateRes(int, int) override {}
  void onKvmSetParamRes(bool) override {}
  void onKvmQueryParamRes(int, int, int, int, int, int, int, int) override {}
  void onKvmPerpheralRes(int, int) override {}
  void onNotifyScreenRecord(int) override {}
  void onQueryClientIME(int) override {}
  void onEnableClientIME(int) override {}
  void onQueryQvStatus(bool, bool) override {}
  void onEnableDesktopThemes(bool) override {}
  void onDoodleWhiteboard(bool) override {}
  void onRemoteChangeWhiteBoardSetting(int, int, int, const QString&) override {}
  void onPermissionData(const QString&, int) override {}
  void onNotifyRdpSuspend(int) override {}
  void onExtendDisplayStatus() override {}
  void onSubChannelChanged(int, bool) override {}
  void onControledPriority(int, int, int) override {}
  void onQueryPermissions(int, int) override {}
  void onNotifyClientCloudDiskRsp(int) override {}
  void onImageInfo(int, int, int) override {}
  void onQueryImaggeQuality(int) override {}
  void onExtFollowDisplayStatus() override {}
  void onExtSeamlessStatus() override {}
  void onExtReservedStatus() override {}
  void onSendLockScreenRes(bool, int) override {}
  void onQueryClientDeviceStatus(int, int) override {}
  void onStartClientSeamless(int, int) override {}
  void onMakeAuxChannel() override {}
  void onReceivedLockState(int, int, const QString&) override {}
  void onNotifyControlType(int) override {}
  void onNotifyBlackBorder(int, int, int, int, bool) override {}
  void onNotifyLiveBlackBorder(int, int, int, int, bool) override {}
  void onNotifyClientScreenSwitchForMouse(int) override {}
  void onNotifyClientContorlMode(int) override {}
  void onChangeControlAuthRsp(int) override {}
  void onNotifyScreenCaptureAuthFail(quint32) override {}
};

struct Sessions {
  std::vector<std::shared_ptr<CountingViewModel>> viewModels;
  std::vector<std::shared_ptr<VNDesktopListenerImpl>> listeners;
};

Sessions& sessions() {
  static Sessions all = [] {
    Sessions made;
    for (int i = 0; i < kSessions; ++i) {
      auto viewModel = std::make_shared<CountingViewModel>();
      auto listener = std::make_shared<VNDesktopListenerImpl>(std::weak_ptr<IPluginStateListener>());
      listener->setViewModel(viewModel);
      ControlDesktopListenerManager::instance().addListener(kFirstIndex + i, listener);
      PluginEntityMap::instance().add(kFirstIndex + i, PluginEntityInfo{kFirstCoreId + i, 0});
      made.viewModels.push_back(viewModel);
      made.listeners.push_back(listener);
    }
    return made;
  }();
  return all;
}

// One second of frames of every session, interleaved, posted from a separate thread.
void postOneSecond(qint64 portId) {
  std::thread core([portId] {
    const VnNativeApi* api = vn::toolkit::nativeApi();
    std::vector<QByteArray> headers;
    for (int i = 0; i < kSessions; ++i) {
      VN_MsgHeader_ header{};
      header.scope = 2;
      header.type = 1;
      header.id = kFirstCoreId + i;
      headers.emplace_back(reinterpret_cast<const char*>(&header), sizeof header);
    }
    for (int frame = 0; frame < kFramesPerSecond; ++frame) {
      for (const QByteArray& header : headers) {
        VnValue element = vn_value_bytes(header.constData(), header.size());
        VnValue* elements[] = {&element};
        const VnValue message = vn_value_array(elements, 1);
        api->post(portId, &message);
      }
    }
  });
  core.join();
}

void waitUntil(const std::atomic<qint64>& counter, qint64 target) {
  while (counter.load() < target) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void BM_FramesThroughDesktopListeners(benchmark::State& state) {
  sessions();
  vn::toolkit::NativePort port;
  listenCoreLinkPort(port);
  for (auto _ : state) {
    const qint64 target = framesSeen().load() + kSessions * kFramesPerSecond;
    postOneSecond(port.id());
    waitUntil(framesSeen(), target);
  }
  state.SetItemsProcessed(state.iterations() * kSessions * kFramesPerSecond);
}
BENCHMARK(BM_FramesThroughDesktopListeners)->Unit(benchmark::kMicrosecond);

void BM_FramesToNoOpPortHandler(benchmark::State& state) {
  vn::toolkit::NativePort port;
  std::atomic<qint64> delivered{0};
  port.setHandler([&delivered](const QVariantList&) { ++delivered; });
  for (auto _ : state) {
    const qint64 target = delivered.load() + kSessions * kFramesPerSecond;
    postOneSecond(port.id());
    waitUntil(delivered, target);
  }
  state.SetItemsProcessed(state.iterations() * kSessions * kFramesPerSecond);
}
BENCHMARK(BM_FramesToNoOpPortHandler)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  vn::bench::QuietLogger quiet;
  VnLogger::setImpl(&quiet);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  VnLogger::setImpl(nullptr);
  return 0;
}
