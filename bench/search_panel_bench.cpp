// The host search panel: typing a 9-character text one key at a time into the panel over 10,000
// hosts, each key through to the repainted window (engine search, result tabs, rows, marked
// text), against the engine's search alone on the same nine texts, in the same run.

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include "bench_pairs.h"
#include "device_search_list_widget.h"
#include "input/pexa_input.h"
#include "search_page_services.h"
#include "search_provider.h"
#include "store_io_queue.h"
#include "vn_host_mgr.h"
#include "vn_path_provider.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kHosts = 10'000;
const QString kText = u"office bo"_s;

struct Fixture {
  QTemporaryDir data;
  VNHostMgr mgr;
  std::unique_ptr<SearchProvider> provider;
  std::unique_ptr<QWidget> window;
  DeviceSearchListWidget* panel = nullptr;

  Fixture() {
    PathRoots roots;
    roots.appDataRoaming = data.path();
    VnPathProvider::init(roots);
    QCborArray remotes;
    for (int i = 0; i < kHosts; ++i) {
      remotes.append(QCborMap{{u"remote_id"_s, QString::number(2'000'000'001LL + i)},
                              {u"info"_s, QCborMap{{u"name"_s, u"Office Box %1"_s.arg(i)}}},
                              {u"state"_s, QCborMap{{u"state"_s, i % 3 == 0}, {u"ip"_s, u"10.1.%1.%2"_s.arg(i / 256).arg(i % 256)}}}});
    }
    mgr._handleRemotes(QCborMap{{u"remotes"_s, remotes}, {u"total"_s, kHosts}});
    SearchProvider::Sources sources;
    sources.refreshHosts = [] {};
    sources.accountName = [] { return u"bench"_s; };
    provider = std::make_unique<SearchProvider>(mgr, std::move(sources));
    auto& s = SearchPageServices::hooks();
    s.provider = [this] { return provider.get(); };
    s.isSignedIn = [] { return true; };
    s.userId = [] { return u"bench"_s; };
    s.track = [](const QString&, const QString&, const QString&) {};
    window = std::make_unique<QWidget>();
    window->resize(1280, 800);
    panel = new DeviceSearchListWidget(false, [] {}, window.get());
    window->show();
    QApplication::processEvents();
  }
};

Fixture& fixture() {
  static Fixture* built = new Fixture;  // lives for the run
  return *built;
}

void settle() {
  StoreIoQueue::share().waitForIdle();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_PanelTyping(benchmark::State& state) {
  Fixture& f = fixture();
  QLineEdit* edit = f.panel->field()->lineEdit();
  for (auto _ : state) {
    state.PauseTiming();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    settle();
    state.ResumeTiming();
    for (QChar c : kText) {
      QTest::keyClick(edit, c.toLatin1());
      QApplication::processEvents();
      f.window->repaint();
    }
  }
  settle();
}
BENCHMARK(BM_PanelTyping)->Unit(benchmark::kMillisecond);

void BM_EngineTyping(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    f.provider->updateInputString(QString());
    settle();
    state.ResumeTiming();
    for (qsizetype n = 1; n <= kText.size(); ++n) {
      f.provider->updateInputString(kText.left(n));
      benchmark::DoNotOptimize(f.provider->allHits().size());
    }
  }
  settle();
}
BENCHMARK(BM_EngineTyping)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return vn_bench::run_with_pairs(argc, argv,
                                  {{"typing 9 keys: panel to repaint vs engine alone", "BM_PanelTyping", "BM_EngineTyping"}});
}
