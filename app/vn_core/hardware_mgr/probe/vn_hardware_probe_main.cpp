// vn_hardware_probe: signs in against a back end and runs the hardware manager's load, device
// operations, model capabilities and device icons on the commands of standard input, one JSON
// line each. --ca names the only trusted authority's PEM file; --host host:port is the back end
// of both API host kinds.

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>

#include "authority_file_trust.h"
#include "hardware_probe_commands.h"
#include "host_probe.h"
#include "probe_command_loop.h"
#include "vn_http_config.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(u"vn_hardware_probe"_s);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      u"Runs hardware commands from standard input: signin <name> <password>, load, "
      "op <operation> <sn> [args], caps <model>, icon <sn>."_s);
  parser.addHelpOption();
  const QCommandLineOption caOption(u"ca"_s, u"PEM file of the trusted authority."_s, u"file"_s);
  const QCommandLineOption hostOption(u"host"_s, u"The back end: host:port."_s, u"host"_s);
  parser.addOption(caOption);
  parser.addOption(hostOption);
  parser.process(app);

  if (parser.isSet(caOption) && !trustOnlyAuthorityFile(parser.value(caOption))) {
    VnLogger::error(u"[vn_hardware_probe_main] [main] --ca is not readable"_s);
    return 2;
  }
  if (parser.isSet(hostOption)) {
    VNHttpConfig::setBaseUrl(HostType::stdApi, parser.value(hostOption));
    VNHttpConfig::setBaseUrl(HostType::vnApi, parser.value(hostOption));
  }

  HostProbe probe(&vn::tool::printProbeLine);
  registerHostCacheCommands(probe);
  registerHardwareProbeCommands(probe);
  return vn::tool::runProbeCommandLoop(app, [&probe](QString line) { return probe.run(line); });
}
