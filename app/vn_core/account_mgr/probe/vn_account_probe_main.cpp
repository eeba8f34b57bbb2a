// vn_account_probe: runs the account records, requests and service loads of this process on the
// commands of standard input, one JSON answer line each on standard output ({"cmd": name, ...});
// log lines go to standard error (the console sink of the logger). Ends when standard input closes, after the last command.
// --ca names the PEM file of the only authority the probe trusts; --host kind=host:port points a
// host kind (stdApi, userApi, secondNetworkProductApi) at a back end.

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QList>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "account_probe.h"
#include "account_probe_commands.h"
#include "http_connection_client.h"
#include "pexa_http.h"
#include "vn_http_config.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void printAnswer(const QJsonObject& answer) {
  std::fprintf(stdout, "%s\n", QJsonDocument(answer).toJson(QJsonDocument::Compact).constData());
  std::fflush(stdout);
}

// Lines run one at a time, in arrival order; the end of input quits once the queue is empty.
class LineQueue {
 public:
  explicit LineQueue(AccountProbe& probe) : _probe(probe) {}

  void push(QString line) {
    _lines.append(std::move(line));
    if (!_running) drain();
  }
  void finish() {
    _finished = true;
    if (!_running) QCoreApplication::quit();
  }

 private:
  QCoro::Task<> drain() {
    _running = true;
    while (!_lines.isEmpty()) {
      auto run = _probe.run(_lines.takeFirst());
      const std::optional<QJsonObject> answer = co_await std::move(run);
      if (answer) printAnswer(*answer);
    }
    _running = false;
    if (_finished) QCoreApplication::quit();
  }

  AccountProbe& _probe;
  QList<QString> _lines;
  bool _running = false;
  bool _finished = false;
};

std::optional<HostType> hostKind(const QString& name) {
  if (name == u"stdApi"_s) return HostType::stdApi;
  if (name == u"userApi"_s) return HostType::userApi;
  if (name == u"secondNetworkProductApi"_s) return HostType::secondNetworkProductApi;
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(u"vn_account_probe"_s);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      u"Runs account commands from standard input: token <json>, errtext <status|-> <body>, "
      "send <password|code|wechat|refresh|detail|update> <json>, service <json>, called [user id], "
      "now <seconds>, advance <seconds>, lang <locale>."_s);
  parser.addHelpOption();
  const QCommandLineOption caOption(u"ca"_s, u"PEM file of the trusted authority."_s, u"file"_s);
  const QCommandLineOption hostOption(u"host"_s, u"A host kind's back end: kind=host:port."_s,
                                      u"setting"_s);
  parser.addOption(caOption);
  parser.addOption(hostOption);
  parser.process(app);

  if (parser.isSet(caOption)) {
    QFile ca(parser.value(caOption));
    if (!ca.open(QIODevice::ReadOnly)) {
      VnLogger::error(u"[vn_account_probe] [main] --ca is not readable"_s);
      return 2;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
    PexaHttp::share().baseOption().connectionClientFactory = [tls] {
      return std::make_shared<HttpConnectionClient>(tls);
    };
  }
  for (const QString& setting : parser.values(hostOption)) {
    const auto kind = hostKind(setting.section(u'=', 0, 0));
    if (!kind) {
      VnLogger::error(u"[vn_account_probe] [main] unknown host kind in "_s + setting);
      return 2;
    }
    VNHttpConfig::setBaseUrl(*kind, setting.section(u'=', 1));
  }

  AccountProbe probe;
  registerAccountRecordCommands(probe);
  registerAccountRequestCommands(probe);
  LineQueue queue(probe);

  std::thread stdinReader([&app, &queue] {
    std::string line;
    while (std::getline(std::cin, line)) {
      QMetaObject::invokeMethod(
          &app, [&queue, text = QString::fromStdString(line)] { queue.push(text); },
          Qt::QueuedConnection);
    }
    QMetaObject::invokeMethod(&app, [&queue] { queue.finish(); }, Qt::QueuedConnection);
  });
  const int code = QCoreApplication::exec();
  stdinReader.join();
  return code;
}
