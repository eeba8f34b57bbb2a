// The account centre panel from the tap that opens it to its first paint, while the back end holds
// every answer for 2 s, against the same with the back end answering at once, in one run. The
// panel starts the frame's refresh and its own (service, coupons, orders, messenger binding) as the
// running app does and awaits none of them, so the two times stay equal.

#include <QtCore/QCborMap>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "backend_standin_process.h"
#include "bench_pairs.h"
#include "bench_support.h"
#include "http_connection_client.h"
#include "icon/pexa_icons.h"
#include "info_view_model.h"
#include "info_widget.h"
#include "localization_scope.h"
#include "login_account_mgr.h"
#include "login_view_model.h"
#include "pexa_theme.h"
#include "provider_scope.h"
#include "theme_utils.h"
#include "vn_account.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "vn_logger.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Also sets how long the held benchmark waits at its end for late answers.
constexpr int kHeldMs = 2000;
// Well above kHeldMs, so a panel that did wait for a held answer would show up as a slow time and
// not as a failed run.
constexpr int kPaintTimeoutMs = 10'000;

std::unique_ptr<vn::backend::BackendStandinProcess> gStandin;
// Not owned; set only while the window in main lives, which covers the benchmark runs.
QWidget* gWindow = nullptr;
// Every opening's time in milliseconds, held and at once, for the difference printed at the end.
std::vector<double> gHeldMs;
std::vector<double> gAtOnceMs;

// Takes a copy, so sorting leaves the caller's samples in order. For an even count it returns the
// upper of the two middle values: of 20 samples, the one at index 10. No samples, as when a filter
// skips a benchmark, give 0.
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Reports a finished login with a fixed account, so the panel opens as for a logged-in user
// without a login taking place.
class BenchAccounts final : public ILoginAccountMgr {
 public:
  LoginState state() const override { return LoginState::success; }
  std::shared_ptr<VNAccount> currentAccount() const override { return account; }
  std::shared_ptr<VNAccount> account;
};

// Catches the first paint of the panel's own box.
class FirstPaint final : public QObject {
 public:
  explicit FirstPaint(QEventLoop* loop) : _loop(loop) {}
  bool painted = false;

 protected:
  // The filter sees the event before the widget does and passes it on, so the paint still happens.
  // quit() only asks the loop to end, which it does after the event has been handled.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted) {
      painted = true;
      _loop->quit();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QEventLoop* _loop;
};

// The frame's refresh when the panel opens, in its order, not awaited by the opening.
QCoro::Task<> frameRefresh(QPointer<InfoViewModel> model) {
  // Each step may suspend for as long as an answer is held, and the model can be destroyed
  // meanwhile. The QPointer is therefore tested again after each co_await and before the next
  // call.
  if (!model) co_return;
  co_await model->loadServiceInfo();
  if (!model) co_return;
  co_await model->getCouponQuantityData();
  if (!model) co_return;
  co_await model->getOrderQuantityData();
  if (!model) co_return;
  co_await model->checkWxHasBindByApptype();
}

// One opening: the refresh started, the panel made and shown, its first paint awaited.
void openPanels(benchmark::State& state, std::vector<double>* samples) {
  for (auto _ : state) {
    QEventLoop loop;
    FirstPaint watcher(&loop);
    QElapsedTimer clock;
    clock.start();
    // The clock already runs, and the task starts at once up to its first suspension, so whatever
    // the refresh does on this thread before then counts towards the opening.
    QCoro::Task<> refreshing = frameRefresh(ProviderScope::maybeRead<InfoViewModel>());
    Q_UNUSED(refreshing);
    auto* panel = new InfoWidget(true, false, gWindow);
    // Installed before show(), or a paint sent during it would be missed.
    panel->panel()->installEventFilter(&watcher);
    panel->getInfoData();
    panel->setGeometry(0, 0, InfoWidget::kPanelWidth, gWindow->height());
    panel->show();
    // The loop is the timer's context, so a timer still pending when the iteration ends is dropped
    // with it.
    QTimer::singleShot(kPaintTimeoutMs, &loop, &QEventLoop::quit);
    // If the paint came before this line, its quit() had no running loop to end, and exec() would
    // sit until the timeout.
    if (!watcher.painted) loop.exec();
    // Read before the clean-up, so removing the filter and deleting the panel are not measured.
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    panel->panel()->removeEventFilter(&watcher);
    delete panel;
    if (!watcher.painted) {
      state.SkipWithError("the panel never painted");
      break;
    }
    state.SetIterationTime(seconds);
    // The benchmark takes seconds, the samples are in milliseconds: 0.0125 becomes 12.5.
    samples->push_back(seconds * 1000);
  }
}

// Lets the event loop run until the held answers of the last run have come in.
void settle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void BM_PanelFirstPaintBackEndHolds2s(benchmark::State& state) {
  gStandin->reset();
  gStandin->script({{u"path"_s, u"/*"_s}, {u"delayMs"_s, kHeldMs}, {u"body"_s, QJsonObject{}}});
  openPanels(state, &gHeldMs);
  gStandin->reset();
  // 2500 ms, 500 more than the hold, keeps answers to the last opening from arriving during the
  // next benchmark.
  settle(kHeldMs + 500);
}
// The iteration count and manual timing become part of the benchmark's name, which main's pair
// table spells out; a change here needs the same change there.
BENCHMARK(BM_PanelFirstPaintBackEndHolds2s)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_PanelFirstPaintBackEndAtOnce(benchmark::State& state) {
  gStandin->reset();
  openPanels(state, &gAtOnceMs);
  settle(300);
}
BENCHMARK(BM_PanelFirstPaintBackEndAtOnce)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

std::shared_ptr<VNAccount> benchAccount() {
  std::shared_ptr<VNAccount> made = VNAccount::fromPwd(u"bench"_s, u"pw-bench"_s);
  made->setUserMap(QCborMap{{u"userid"_s, u"500009"_s}, {u"nick"_s, u"Bench"_s}, {u"account"_s, u"bench"_s}});
  made->setServiceMap(QCborMap{{u"userid"_s, u"500009"_s},
                               {u"product_group"_s, u"personal"_s},
                               {u"extends"_s, QCborMap{{u"grade_name"_s, u"free"_s}}}});
  return made;
}

}  // namespace

int main(int argc, char** argv) {
  // Must be set before QApplication is made, which picks the platform then. A value from outside
  // wins, so the run can be watched on a real screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  QApplication app(argc, argv);
  vn::bench::QuietLogger quiet;
  VnLogger::setImpl(&quiet);
  LocalizationScope english(vn::l10n::Locale(u"en"));
  QTemporaryDir dir;
  gStandin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                  dir.path(), QStringList{u"api=https"_s});
  gStandin->command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"bench"_s},
                     {u"password"_s, u"pw-bench"_s}, {u"userid"_s, u"500009"_s}});
  const QString bearer = u"Bearer "_s + gStandin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"bench"_s}})
                                            .value(u"access_token"_s)
                                            .toString();
  gStandin->command({{u"cmd"_s, u"infos.counts"_s}, {u"userId"_s, u"500009"_s}, {u"orders"_s, 7},
                     {u"coupons"_s, QJsonObject{{u"expired"_s, 1}, {u"unused"_s, 3}, {u"used"_s, 2}}}});
  QFile ca(gStandin->caPem());
  ca.open(QIODevice::ReadOnly);
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
  const auto client = std::make_shared<HttpConnectionClient>(tls);
  BaseOption option;
  // Every request for a client gets the same one, set up with the TLS configuration above.
  option.connectionClientFactory = [client] { return client; };
  option.defaultHeaders.insert(u"Authorization"_s, bearer);
  VNHttp::share().initBaseOption(std::move(option));
  // Every area of the back end is the stand-in's.
  qputenv("VN_BACKEND_HOST", gStandin->authority(u"api"_s).toUtf8());
  VNHttpConfig::resetHosts();

  BenchAccounts accounts;
  accounts.account = benchAccount();
  ILoginAccountMgr::install(&accounts);
  QCoro::Task<> glyphs = PexaIcons::loadJsonData();
  // Waits for the glyph data here, so that loading it does not fall into the first opening's time.
  QCoro::waitFor(std::move(glyphs));
  int status = 0;
  {
    // Declared before the window, so it is destroyed after it: widgets go first, the view models
    // they may use later.
    ProviderScope scope({ProviderEntry::of<LoginViewModel>(u"LoginViewModel"_s, true),
                         ProviderEntry::of<InfoViewModel>(u"InfoViewModel"_s, true),
                         ProviderEntry::of<VNRcConfigModel>(u"VNRcConfigModel"_s, true)});
    QWidget window;
    window.resize(680, 760);
    new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
    window.show();
    gWindow = &window;
    status = vn_bench::run_with_pairs(argc, argv,
                                      {{"panel first paint, back end holding 2 s vs answering at once",
                                        "BM_PanelFirstPaintBackEndHolds2s/iterations:20/manual_time",
                                        "BM_PanelFirstPaintBackEndAtOnce/iterations:20/manual_time"}});
    gWindow = nullptr;
  }
  // The refresh did ask: every opening's count requests reached the stand-in.
  qsizetype asked = 0;
  for (const QJsonObject& call : gStandin->calls()) asked += call.value(u"path"_s).toString() == u"/orders"_s ? 1 : 0;
  std::printf("\ncount requests of the orders the back end received: %lld\n", static_cast<long long>(asked));
  const double held = median(gHeldMs);
  // The 50 ms comparison is only printed; the exit status comes from run_with_pairs alone.
  const double atOnce = median(gAtOnceMs);
  std::printf("\nfirst paint, median of %zu openings each: held %.1f ms, at once %.1f ms, difference %.1f ms (%s 50 ms)\n",
              gHeldMs.size(), held, atOnce, held - atOnce, std::abs(held - atOnce) <= 50 ? "within" : "NOT within");
  ILoginAccountMgr::install(nullptr);
  VnLogger::setImpl(nullptr);
  gStandin.reset();
  return status;
}
