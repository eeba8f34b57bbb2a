// vn_hostmgr_probe: signs in against a back end, runs the host cache's refresh and operations on
// the commands of standard input and prints the cache as JSON lines on standard output, beside
// the cache's own console lines ("total = ...", "hostMgr error ..."). Log lines go to standard
// error. Ends when standard input closes, after the last command.
// --ca names the PEM file of the only authority the probe trusts; --host host:port is the
// standard API's back end.

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>

#include "authority_file_trust.h"
#include "express_login_request.h"
#include "host_probe.h"
#include "probe_command_loop.h"
#include "vn_http_config.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(u"vn_hostmgr_probe"_s);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      u"Runs host cache commands from standard input: signin <name> <password>, refresh, reload, "
      "groups, cache, grant <remote id>, grants, deleteGroup <tag id>, orderGroups <json list>, "
      "localhost <service sign-in json>, express <json>, session <json>, power <json>, "
      "recent <json>, detail <json>, apps <json>, takeover <json>, wakeup <json>, mac <json>."_s);
  parser.addHelpOption();
  const QCommandLineOption caOption(u"ca"_s, u"PEM file of the trusted authority."_s, u"file"_s);
  const QCommandLineOption hostOption(u"host"_s, u"The standard API's back end: host:port."_s,
                                      u"host"_s);
  const QCommandLineOption hostPortOption(
      u"host-port"_s, u"The port of requests that name a host by its address."_s, u"port"_s);
  parser.addOption(caOption);
  parser.addOption(hostOption);
  parser.addOption(hostPortOption);
  parser.process(app);

  if (parser.isSet(caOption) && !trustOnlyAuthorityFile(parser.value(caOption))) {
    VnLogger::error(u"[vn_hostmgr_probe] [main] --ca is not readable"_s);
    return 2;
  }
  if (parser.isSet(hostOption)) {
    VNHttpConfig::setBaseUrl(HostType::stdApi, parser.value(hostOption));
  }

  if (parser.isSet(hostPortOption)) {
    bool ok = false;
    const int port = parser.value(hostPortOption).toInt(&ok);
    if (!ok || port <= 0 || port > 65535) {
      VnLogger::error(u"[vn_hostmgr_probe] [main] --host-port is no port"_s);
      return 2;
    }
    host_address_port::setOverride(port);
  }

  HostProbe probe(&vn::tool::printProbeLine);
  registerHostCacheCommands(probe);
  registerHostExpressCommands(probe);
  registerHostDetailCommands(probe);
  registerHostAmendCommands(probe);
  return vn::tool::runProbeCommandLoop(app, [&probe](QString line) { return probe.run(line); });
}
