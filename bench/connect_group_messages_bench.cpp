// 1,000 progress messages of one controller's file transfer delivered to the connection-group
// window through its engine's message table, each resizing the window on an in-memory window
// host, the views following once the loop turns; against the same 1,000 messages delivered to a
// handler that does nothing.
#include <QtCore/QCborMap>
#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>

#include "app_sub_windows_listener_manager.h"
#include "bench_pairs.h"
#include "control_utils.h"
#include "fake_multi_window.h"
#include "qt_bench_loop.h"
#include "ubw_badge_connect_group_vm.h"
#include "ubw_badge_connect_group_widget.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kMessages = 1000;

class QuietServices final : public UbwBadgeConnectGroupServices {
 public:
  QCoro::Task<bool> accountIsLogined() override { co_return false; }
  QCoro::Task<std::optional<bool>> isLocalMouse() override { co_return true; }
  void sendDataAnalysisEvent(const QString&, const QString&, const QString&) override {}
  qint64 rightsMask(qint64) override { return 7; }
  QCoro::Task<> openFastcodeDesktopConnect(QString) override { co_return; }
  void showToast(QWidget*, const QString&) override {}
  QCoro::Task<bool> openUrl(QString) override { co_return true; }
  double deviceWidth() override { return 1920; }
  double deviceHeight() override { return 1080; }
};

QCborMap progress(int step) {
  const QCborMap file{{u"filename"_s, u"/home/demo/Documents/report.pdf"_s},
                      {u"file_completed_size"_s, QString::number(step * 1000)},
                      {u"file_total_size"_s, QString::number(kMessages * 1000)},
                      {u"isdown"_s, true},
                      {u"updatetype"_s, 0},
                      {u"file_tranid"_s, u"t1"_s}};
  return {{u"newsCppIndex"_s, 3}, {u"fileInfo"_s, file}};
}

void deliverAll(const QString& method) {
  for (int i = 0; i < kMessages; ++i) {
    QCoro::Task<QCborValue> delivered =
        AppSubWindowsListenerManager::share().dispatchMessage(method, progress(i), QString());
    benchmark::DoNotOptimize(delivered);
  }
}

void BM_ConnectGroupProgressOf1000(benchmark::State& state) {
  FakeMultiWindow host;
  vn::toolkit::MultiWindow::setInstance(&host);
  UbwBadgeConnectGroupServices::install(std::make_shared<QuietServices>());
  const QCborMap entry{{u"index"_s, 3},       {u"newsCppIndex"_s, 3}, {u"plugin"_s, u"desktop"_s},
                       {u"os"_s, u"Windows"_s}, {u"peername"_s, u"Ann"_s}, {u"session"_s, u"s3"_s}};
  auto window = std::make_unique<UbwBadgeConnectGroupWidget>(
      QCborMap{{u"rootType"_s, u"badgeConnectGroup"_s}, {u"keyCode"_s, u"badgeConnectGroup"_s},
               {u"connectGroupList"_s, QCborArray{entry}}, {u"isLogin"_s, false}, {u"verifyCodeRule"_s, u"1"_s}},
      7);
  window->resize(440, 300);
  window->show();
  for (auto _ : state) {
    host.operations.clear();
    deliverAll(u"connectGroupFileTransfer"_s);
    QCoreApplication::processEvents();
  }
  if (window->viewModel().dataList()->isEmpty() || !window->viewModel().dataList()->first()->transferringFile) {
    state.SkipWithError("the transfer line was not kept");
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
  window.reset();
  AppSubWindowsListenerManager::share().clear();
  ControlUtils::resetForTest();
  UbwBadgeConnectGroupServices::install(nullptr);
  vn::toolkit::MultiWindow::setInstance(nullptr);
}
BENCHMARK(BM_ConnectGroupProgressOf1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NoOpHandlerOf1000Reference(benchmark::State& state) {
  int seen = 0;
  AppSubWindowsListenerManager::share().addMethodListener(u"benchNoOp"_s, syncWindowMethod([&seen](const QCborMap&) {
                                                            ++seen;
                                                            return QCborValue(QCborValue::Null);
                                                          }));
  for (auto _ : state) {
    deliverAll(u"benchNoOp"_s);
    QCoreApplication::processEvents();
  }
  benchmark::DoNotOptimize(seen);
  state.SetItemsProcessed(state.iterations() * kMessages);
  AppSubWindowsListenerManager::share().clear();
}
BENCHMARK(BM_NoOpHandlerOf1000Reference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  return vn_bench::run_with_pairs(argc, argv,
                                  {{"group progress vs no-op handler", "BM_ConnectGroupProgressOf1000/real_time",
                                    "BM_NoOpHandlerOf1000Reference/real_time"}},
                                  3);
}
