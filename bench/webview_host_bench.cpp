// The web-view host against the engine's own parts, in one run on the offscreen platform and one
// stand-in back end: a kit page from creation to its finished navigation through the host and in
// a bare QWebEngineView, and 1,000 texts a page posts through the host's bridge and through a
// bare QWebChannel.

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWebChannel/QWebChannel>
#include <QtWebEngineCore/QWebEngineCertificateError>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineCore/QWebEngineScriptCollection>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "backend_standin_process.h"
#include "pexa_ssl_cert.h"
#include "rire_dedodir_theme_cover.h"
#include "rire_dedodir_webview.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kMessages = 1000;

struct Site {
  QTemporaryDir folder;
  std::unique_ptr<vn::backend::BackendStandinProcess> standin;
  QString page(const QString& name) const { return u"https://"_s + standin->authority(u"web"_s) + u"/webtest/"_s + name; }
};

Site& site() {
  static Site s = [] {
    Site made;
    made.standin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                        made.folder.path(), QStringList{u"web=https"_s});
    QFile ca(made.standin->caPem());
    ca.open(QIODevice::ReadOnly);
    PexaSslCert::setDeploymentRoots(ca.readAll());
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

class FinishCounter final : public IWebviewEventHandler {
 public:
  explicit FinishCounter(int* finishes) : _finishes(finishes) {}
  void onWebviewEvent(const WebviewEvent& event) override {
    if (event.type == WebviewEventType::finish) ++*_finishes;
  }

 private:
  int* _finishes;
};

void BM_HostCreateToFinish(benchmark::State& state) {
  RireDedodirThemeCover::enabled = true;
  for (auto _ : state) {
    int finishes = 0;
    QElapsedTimer timer;
    timer.start();
    WebViewOption option;
    option.base.url = site().page(u"bench.html"_s);
    option.eventHandler = [&finishes](const std::shared_ptr<RireDedOdir2Controller>&) {
      return std::shared_ptr<IWebviewEventHandler>(std::make_shared<FinishCounter>(&finishes));
    };
    std::unique_ptr<IWebviewPlatform> view(RireDedodir::createWebview(std::move(option)));
    view->resize(800, 600);
    view->show();
    if (!spinUntil([&finishes] { return finishes > 0; })) {
      state.SkipWithError("the page did not finish");
      break;
    }
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    view->webview_dispose();
  }
}

void BM_BareViewCreateToFinish(benchmark::State& state) {
  for (auto _ : state) {
    bool finished = false;
    QElapsedTimer timer;
    timer.start();
    auto view = std::make_unique<QWebEngineView>();
    auto* page = new QWebEnginePage(qobject_cast<QWebEngineProfile*>(RireDedodir::profile(u"bench"_s)), view.get());
    QObject::connect(page, &QWebEnginePage::certificateError, [](const QWebEngineCertificateError& error) {
      QWebEngineCertificateError copy = error;
      copy.acceptCertificate();
    });
    QObject::connect(page, &QWebEnginePage::loadFinished, [&finished](bool) { finished = true; });
    view->setPage(page);
    view->resize(800, 600);
    view->show();
    view->load(QUrl(site().page(u"bare.html"_s)));
    if (!spinUntil([&finished] { return finished; })) {
      state.SkipWithError("the page did not finish");
      break;
    }
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
}

const QString kPost = u"for (var i = 0; i < 1000; ++i) window.WebChannel.postMessage('m' + i); 1"_s;

void BM_HostThousandMessages(benchmark::State& state) {
  int received = 0;
  int finishes = 0;
  WebViewOption option;
  option.base.url = site().page(u"messages.html"_s);
  option.channels = {{u"WebChannel"_s, [&received](const QString&, const QUrl&) { ++received; }}};
  option.eventHandler = [&finishes](const std::shared_ptr<RireDedOdir2Controller>&) {
    return std::shared_ptr<IWebviewEventHandler>(std::make_shared<FinishCounter>(&finishes));
  };
  std::unique_ptr<IWebviewPlatform> view(RireDedodir::createWebview(std::move(option)));
  view->show();
  if (!spinUntil([&finishes] { return finishes > 0; })) {
    state.SkipWithError("the page did not finish");
    return;
  }
  const std::shared_ptr<RireDedOdir2Controller> controller = view->currentController();
  for (auto _ : state) {
    received = 0;
    QElapsedTimer timer;
    timer.start();
    QCoro::Task<> run = controller->runJavascript(kPost);
    Q_UNUSED(run);
    if (!spinUntil([&received] { return received >= kMessages; })) {
      state.SkipWithError("not every message arrived");
      break;
    }
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  view->webview_dispose();
}

class Sink final : public QObject {
  Q_OBJECT

 public:
  int received = 0;
  Q_INVOKABLE void postMessage(const QString&) { ++received; }
};

void BM_BareWebChannelThousandMessages(benchmark::State& state) {
  QWebEngineView view;
  auto* page = new QWebEnginePage(qobject_cast<QWebEngineProfile*>(RireDedodir::profile(u"bench"_s)), &view);
  QObject::connect(page, &QWebEnginePage::certificateError, [](const QWebEngineCertificateError& error) {
    QWebEngineCertificateError copy = error;
    copy.acceptCertificate();
  });
  Sink sink;
  QWebChannel channel;
  channel.registerObject(u"sink"_s, &sink);
  page->setWebChannel(&channel, QWebEngineScript::MainWorld);
  QFile source(u":/qtwebchannel/qwebchannel.js"_s);
  source.open(QIODevice::ReadOnly);
  QWebEngineScript script;
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setSourceCode(QString::fromUtf8(source.readAll()) +
                       u"\nnew QWebChannel(qt.webChannelTransport, function (c) { window.WebChannel = c.objects.sink; });"_s);
  page->scripts().insert(script);
  bool finished = false;
  QObject::connect(page, &QWebEnginePage::loadFinished, [&finished](bool) { finished = true; });
  view.setPage(page);
  view.show();
  view.load(QUrl(site().page(u"bare-messages.html"_s)));
  if (!spinUntil([&finished] { return finished; })) {
    state.SkipWithError("the page did not finish");
    return;
  }
  bool ready = false;
  spinUntil([&] {
    page->runJavaScript(u"!!window.WebChannel"_s, [&ready](const QVariant& v) { ready = v.toBool(); });
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return ready;
  });
  for (auto _ : state) {
    sink.received = 0;
    QElapsedTimer timer;
    timer.start();
    page->runJavaScript(kPost);
    if (!spinUntil([&sink] { return sink.received >= kMessages; })) {
      state.SkipWithError("not every message arrived");
      break;
    }
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
}

}  // namespace

BENCHMARK(BM_BareViewCreateToFinish)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HostCreateToFinish)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareWebChannelThousandMessages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HostThousandMessages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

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

#include "webview_host_bench.moc"
