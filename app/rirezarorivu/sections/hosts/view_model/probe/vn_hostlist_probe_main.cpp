// vn_hostlist_probe: signs in against a back end, loads the host cache and drives the device
// page's view models from the commands of standard input, printing their state (entries, order,
// pages, columns, widths) as JSON lines. Log lines go to standard error. Ends when standard input
// closes, after the last command.
// --ca names the PEM file of the only authority the probe trusts; --host host:port is the
// standard API's back end.

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>

#include "authority_file_trust.h"
#include "host_list_probe.h"
#include "host_probe.h"
#include "probe_command_loop.h"
#include "search_probe.h"
#include "vn_http_config.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(u"vn_hostlist_probe"_s);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      u"Runs host list commands from standard input: signin <name> <password>, refresh, "
      "entries, select <json>, filters <json>, page <json>, find <json>, columns <json>, state, "
      "search <text>, settle, more <json>, hardware <json>, searchAccount <json>, history <json>, "
      "tabIndex, highlight <json>."_s);
  parser.addHelpOption();
  const QCommandLineOption caOption(u"ca"_s, u"PEM file of the trusted authority."_s, u"file"_s);
  const QCommandLineOption hostOption(u"host"_s, u"The standard API's back end: host:port."_s,
                                      u"host"_s);
  parser.addOption(caOption);
  parser.addOption(hostOption);
  parser.process(app);

  if (parser.isSet(caOption) && !trustOnlyAuthorityFile(parser.value(caOption))) {
    VnLogger::error(u"[vn_hostlist_probe_main] [main] --ca is not readable"_s);
    return 2;
  }
  if (parser.isSet(hostOption)) {
    VNHttpConfig::setBaseUrl(HostType::stdApi, parser.value(hostOption));
  }

  HostProbe probe(&vn::tool::printProbeLine);
  registerHostCacheCommands(probe);
  HostListProbe list(probe);
  registerHostListCommands(list);
  SearchProbe search(probe);
  registerSearchCommands(search);
  return vn::tool::runProbeCommandLoop(app, [&probe](QString line) { return probe.run(line); });
}
