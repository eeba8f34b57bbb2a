// Process start to the account web site's "loginPageLoaded" in the in-app web sign-in page,
// against the same test page in a bare QWebEngineView started from this binary, in one run. Both
// load the page from one stand-in back end (its account web site), on the offscreen platform.
//
// Started with "--bare <url>" the binary shows a bare view whose page prints what it posts; with
// "--inapp" it shows the sign-in page (its address from the installation settings). Each prints
// "loginPageLoaded" once the page reported itself loaded.

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtWebEngineCore/QWebEngineCertificateError>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineCore/QWebEngineScriptCollection>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "backend_standin_process.h"
#include "inapp_web_login.h"
#include "install_settings.h"
#include "login_services.h"
#include "pexa_ssl_cert.h"
#include "rire_dedodir_webview.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void printLoaded() {
  std::fputs("loginPageLoaded\n", stdout);
  std::fflush(stdout);
}

// The bare side: the page's bridge messages go to the console, certificates are taken.
class BarePage final : public QWebEnginePage {
 public:
  explicit BarePage(QObject* parent) : QWebEnginePage(parent) {
    connect(this, &QWebEnginePage::certificateError, this, [](const QWebEngineCertificateError& error) {
      QWebEngineCertificateError copy = error;
      copy.acceptCertificate();
    });
    QWebEngineScript shim;
    shim.setInjectionPoint(QWebEngineScript::DocumentCreation);
    shim.setWorldId(QWebEngineScript::MainWorld);
    shim.setSourceCode(u"window.WebChannel = { postMessage: function (m) { console.log(String(m)); } };"_s);
    scripts().insert(shim);
  }

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                const QString&) override {
    if (!_done && message.contains(u"\"loginPageLoaded\""_s)) {
      _done = true;
      printLoaded();
    }
  }

 private:
  bool _done = false;
};

int runBare(int argc, char** argv, const QString& url) {
  QApplication application(argc, argv);
  QWebEngineView view;
  view.setPage(new BarePage(&view));
  view.resize(872, 800);
  view.show();
  view.load(QUrl(url));
  return QApplication::exec();
}

int runInapp(int argc, char** argv) {
  QApplication application(argc, argv);
  QFile ca(qEnvironmentVariable("VN_BENCH_CA"));
  if (ca.open(QIODevice::ReadOnly)) PexaSslCert::setDeploymentRoots(ca.readAll());
  LoginServices& s = LoginServices::get();
  s.clientId = []() -> QCoro::Task<QString> { co_return u"bench-client"_s; };
  s.channelName = []() -> QCoro::Task<QString> { co_return QString(); };
  s.deviceName = []() -> QCoro::Task<QString> { co_return u"pc"_s; };
  s.macAddr = []() -> QCoro::Task<QString> { co_return QString(); };
  InappWebLogin::Params params;
  bool done = false;
  params.onPageLoaded = [&done](std::shared_ptr<WebViewController>) {
    if (done) return;
    done = true;
    printLoaded();
  };
  InappWebLogin page(std::move(params));
  page.resize(872, 800);
  page.show();
  return QApplication::exec();
}

struct Site {
  QTemporaryDir folder;
  std::unique_ptr<vn::backend::BackendStandinProcess> standin;
  QString settings;
};

Site& site() {
  static Site s = [] {
    Site made;
    made.standin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                        made.folder.path(), QStringList{u"web=https"_s});
    QFile source(vn::platform::installSettingsPath());
    source.open(QIODevice::ReadOnly);
    QString text = QString::fromUtf8(source.readAll());
    static const QRegularExpression webHost(uR"((\[account_web\][^\[]*?\nhost=)[^\n]*)"_s);
    text.replace(webHost, u"\\1"_s + made.standin->authority(u"web"_s));
    made.settings = made.folder.filePath(u"install-settings.ini"_s);
    QFile target(made.settings);
    target.open(QIODevice::WriteOnly);
    target.write(text.toUtf8());
    return made;
  }();
  return s;
}

double secondsUntilLoaded(const QStringList& args) {
  QTemporaryDir home;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
  environment.insert(u"HOME"_s, home.path());
  environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
  environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
  environment.insert(u"VN_INSTALL_SETTINGS"_s, site().settings);
  environment.insert(u"VN_BENCH_CA"_s, site().standin->caPem());
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::SeparateChannels);
  QElapsedTimer timer;
  timer.start();
  process.start(QCoreApplication::applicationFilePath(), args);
  QByteArray output;
  double seconds = -1;
  while (timer.elapsed() < 60000 && process.state() != QProcess::NotRunning) {
    process.waitForReadyRead(20);
    output += process.readAllStandardOutput();
    if (output.contains("loginPageLoaded")) {
      seconds = double(timer.nsecsElapsed()) / 1e9;
      break;
    }
  }
  process.terminate();
  if (!process.waitForFinished(10000)) process.kill();
  return seconds;
}

void run(benchmark::State& state, const QStringList& args) {
  for (auto _ : state) {
    const double seconds = secondsUntilLoaded(args);
    if (seconds < 0) {
      state.SkipWithError("no loginPageLoaded within 60 s");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_BareWebViewPageLoaded(benchmark::State& state) {
  run(state, {u"--bare"_s, u"https://"_s + site().standin->authority(u"web"_s) + u"/auth.html#/"_s});
}

void BM_InappWebLoginPageLoaded(benchmark::State& state) { run(state, {u"--inapp"_s}); }

}  // namespace

BENCHMARK(BM_BareWebViewPageLoaded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_InappWebLoginPageLoaded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  RireDedodir::prepareProcess();
  if (argc > 2 && std::strcmp(argv[1], "--bare") == 0) return runBare(argc, argv, QString::fromUtf8(argv[2]));
  if (argc > 1 && std::strcmp(argv[1], "--inapp") == 0) return runInapp(argc, argv);
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
