// A web destination of the main window left and entered again, as the app does it (the view is
// released on leaving and a new one made on return, with a fresh address), against one view kept
// alive and shown again, in one run on the offscreen platform and one stand-in back end: the time
// from the switch to the page's finish (for the kept view, to its next frame and a script round
// trip) and the process's resident memory afterwards.

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "backend_standin_process.h"
#include "base_state.h"
#include "navigator_notifier.h"
#include "pexa_material_page.h"
#include "pexa_router_delegate.h"
#include "pexa_ssl_cert.h"
#include "pexa_theme.h"
#include "rire_dedodir_webview.h"
#include "theme_utils.h"
#include "toolkit_page.h"
#include "web/web_view_controller.h"
#include "web_page_services.h"
#include "web_tab_page_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Site {
  QTemporaryDir folder;
  std::unique_ptr<vn::backend::BackendStandinProcess> standin;
  QString token;
};

Site& site() {
  static Site s = [] {
    Site made;
    made.standin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                        made.folder.path(), QStringList{u"web=https"_s});
    QFile ca(made.standin->caPem());
    ca.open(QIODevice::ReadOnly);
    PexaSslCert::setDeploymentRoots(ca.readAll());
    const QString web = made.standin->authority(u"web"_s);
    const QString path = made.folder.filePath(u"install-settings.ini"_s);
    QFile settings(path);
    settings.open(QIODevice::WriteOnly | QIODevice::Truncate);
    settings.write((u"[client_web]\nhost="_s + web + u"\n[web_console]\nhost="_s + web + u"\n[web_pages]\nbridge_hosts="_s +
                    web + u"\n"_s)
                       .toUtf8());
    settings.close();
    qputenv("VN_INSTALL_SETTINGS", path.toUtf8());
    made.standin->command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"demo"_s}, {u"password"_s, u"pw"_s},
                           {u"userid"_s, u"u-demo"_s}});
    made.token = made.standin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"demo"_s}})
                     .value(u"access_token"_s)
                     .toString();
    WebPageServices& services = WebPageServices::instance();
    const QString token = made.token;
    services.accessToken = [token]() -> QCoro::Task<QString> {
      QString issued = token;
      co_return issued;
    };
    services.refreshedToken = services.accessToken;
    services.userid = [] { return u"u-demo"_s; };
    services.clientId = []() -> QCoro::Task<QString> { co_return u"cid-7"_s; };
    WebTabPageServices::instance().deviceName = []() -> QCoro::Task<QString> { co_return u"bench-pc"_s; };
    return made;
  }();
  return s;
}

bool spinUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

double residentBytes() {
  QFile status(u"/proc/self/status"_s);
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() * 1024;
  }
  return 0;
}

// The toolkit in a window, as a destination of a navigation whose other destination is home.
struct Tab {
  Tab() {
    site();
    window.resize(900, 640);
    new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    child = new PexaRouterDelegate(
        {std::make_shared<PexaMaterialPage>([](QWidget* parent) { return new QWidget(parent); }, u"/home"_s, QVariant())},
        u"child"_s, &window);
    NavigatorNotifier::setChildDelegate(child);
    BaseState::setNavigatorForTest(&navigator);
    page = new ToolkitPage(&window);
    QObject::connect(page, &WebTabPage::pageFinished, [this] { ++finishes; });
    layout->addWidget(page);
    window.show();
  }
  ~Tab() {
    BaseState::setNavigatorForTest(nullptr);
    NavigatorNotifier::setChildDelegate(nullptr);
  }
  NavigatorNotifier navigator;
  QWidget window;
  PexaRouterDelegate* child = nullptr;
  ToolkitPage* page = nullptr;
  int finishes = 0;
};

void BM_TabLeaveAndReenterReleasingTheView(benchmark::State& state) {
  Tab tab;
  tab.navigator._changeTab(DestinationHandlerType::toolkit);
  if (!spinUntil([&tab] { return tab.finishes > 0; })) {
    state.SkipWithError("the page did not finish");
    return;
  }
  for (auto _ : state) {
    tab.navigator._changeTab(DestinationHandlerType::home);
    if (!spinUntil([&tab] { return tab.page->webview() == nullptr; })) {
      state.SkipWithError("the view was not released");
      break;
    }
    const int before = tab.finishes;
    QElapsedTimer timer;
    timer.start();
    tab.navigator._changeTab(DestinationHandlerType::toolkit);
    if (!spinUntil([&tab, before] { return tab.finishes > before; })) {
      state.SkipWithError("the page did not finish again");
      break;
    }
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  state.counters["rss_bytes"] = residentBytes();
  state.counters["views_made"] = tab.page->viewsCreated();
}

void BM_TabKeptAliveShownAgain(benchmark::State& state) {
  Tab tab;
  tab.navigator._changeTab(DestinationHandlerType::toolkit);
  if (!spinUntil([&tab] { return tab.finishes > 0; })) {
    state.SkipWithError("the page did not finish");
    return;
  }
  for (auto _ : state) {
    static_cast<QWidget*>(tab.page)->hide();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    static_cast<QWidget*>(tab.page)->show();
    std::optional<QString> answer;
    bool done = false;
    [](std::shared_ptr<WebViewController> controller, std::optional<QString>* out, bool* finished) -> QCoro::Task<> {
      *out = co_await controller->evaluate(u"String(1)"_s);
      *finished = true;
    }(tab.page->controller(), &answer, &done);
    if (!spinUntil([&done] { return done; })) {
      state.SkipWithError("the kept page did not answer");
      break;
    }
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  state.counters["rss_bytes"] = residentBytes();
  state.counters["views_made"] = tab.page->viewsCreated();
}

}  // namespace

BENCHMARK(BM_TabLeaveAndReenterReleasingTheView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TabKeptAliveShownAgain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  RireDedodir::prepareProcess();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PexaSslCert::reset();
  return 0;
}
