// vn_region_probe: starts the service link as the main window does, then runs the international
// edition's start (ApiManager::init) against the location API named by the installation
// settings, with the live service links. Log lines go to standard error; the last line is
// "[region_probe] done overseas=<true|false> config=<true|false>". --ca names the PEM file of
// the only certificate authority the probe trusts.

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include <cstdio>
#include <optional>

#include "api_manager.h"
#include "authority_file_trust.h"
#include "i_logger.h"
#include "vn_logger.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class StderrLogger final : public ILogger {
 public:
  void logInfo(const QString& text) override { print(u"info:"_s + text); }
  void logDebug(const QString& text) override { print(u"debug:"_s + text); }
  void logWarning(const QString& text) override { print(u"warning:"_s + text); }
  void logError(const QString& text, const std::optional<QString>&) override {
    print(u"error:"_s + text);
  }
  void logRaw(const QString& text) override { print(text); }

 private:
  static void print(const QString& line) {
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
  }
};

QCoro::Task<> runInit() {
  auto init = ApiManager::init();
  co_await std::move(init);
  VnLogger::info(u"[region_probe] done overseas="_s +
                 (ApiManager::isOverseas() ? u"true"_s : u"false"_s) + u" config="_s +
                 (ApiManager::cachedRegionConfig() ? u"true"_s : u"false"_s));
  VNRpcclientMgr::share().uninit();
  VNRpcclientMgr::share().unInitRpcClient();
  QCoreApplication::quit();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(u"Runs the international edition's start once."_s);
  parser.addHelpOption();
  const QCommandLineOption caOption(u"ca"_s, u"PEM file of the trusted authority."_s, u"file"_s);
  parser.addOption(caOption);
  parser.process(app);

  StderrLogger logger;
  VnLogger::setImpl(&logger);

  if (!trustOnlyAuthorityFile(parser.value(caOption))) {
    VnLogger::error(u"[region_probe] [main] --ca is not readable"_s);
    return 2;
  }

  VNRpcclientMgr& mgr = VNRpcclientMgr::share();
  mgr.init(true);
  const bool started = mgr.start();
  const bool connected = started && mgr.waitConnect();
  VnLogger::info(u"[region_probe] link connected="_s + (connected ? u"true"_s : u"false"_s));

  std::optional<QCoro::Task<>> run;
  QTimer::singleShot(0, &app, [&run] { run.emplace(runInit()); });
  // Bounded: the lookup gives up after 3 s.
  QTimer::singleShot(15000, &app, [] { QCoreApplication::exit(3); });
  const int code = QCoreApplication::exec();
  VnLogger::setImpl(nullptr);
  return code;
}
