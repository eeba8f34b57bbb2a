// vn_account_probe: runs the account records, requests and service loads, the path layout, the
// account files and the host store of this process on the commands of standard input, one JSON
// answer line each on standard output ({"cmd": name, ...}); log lines go to standard error (the
// console sink of the logger). Ends when standard input closes, after the last command.
// --ca names the PEM file of the only authority the probe trusts; --host kind=host:port points a
// host kind (stdApi, userApi, secondNetworkProductApi) at a back end.

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>

#include "account_probe.h"
#include "account_probe_commands.h"
#include "app_path_provider.h"
#include "authority_file_trust.h"
#include "login_probe_commands.h"
#include "pexa_path_define.h"
#include "probe_command_loop.h"
#include "store_folder_provider.h"
#include "vn_http_config.h"
#include "vn_logger.h"
#include "vn_path_provider.h"
#include "vn_store.h"

using namespace Qt::Literals::StringLiterals;

namespace {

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
      "now <seconds>, advance <seconds>, lang <locale>; soft <type>, path <entry> [args]; "
      "accountsave <json>, accountload <name>, accountfile <path>, history, accountclear <name> <reason>, "
      "accountremove <name>, finalname, fsizelimit <bytes>; signin <name|->, hostset <id> <json>, "
      "hostget <id>, keyset <account> <id> <key|->, keyget <account> <id>, hostloop <id> <count> <tag> <records|keys>, "
      "serverline <account> <id> <line>, userproperty <account> <text>, installconfig <key>; "
      "clientid <id|->, login <json>, add <json>, logout [json], refresh; "
      "autologin [reason], switch <json>, url <address> [json]. "
      "Folders follow XDG_DATA_HOME and VN_PROGRAMDATA_DIR."_s);
  parser.addHelpOption();
  const QCommandLineOption caOption(u"ca"_s, u"PEM file of the trusted authority."_s, u"file"_s);
  const QCommandLineOption hostOption(u"host"_s, u"A host kind's back end: kind=host:port."_s,
                                      u"setting"_s);
  parser.addOption(caOption);
  parser.addOption(hostOption);
  parser.process(app);

  if (parser.isSet(caOption) && !trustOnlyAuthorityFile(parser.value(caOption))) {
    VnLogger::error(u"[vn_account_probe] [main] --ca is not readable"_s);
    return 2;
  }
  for (const QString& setting : parser.values(hostOption)) {
    const auto kind = hostKind(setting.section(u'=', 0, 0));
    if (!kind) {
      VnLogger::error(u"[vn_account_probe] [main] unknown host kind in "_s + setting);
      return 2;
    }
    VNHttpConfig::setBaseUrl(*kind, setting.section(u'=', 1));
  }

  // The path layout of the user's folders (XDG), as the start-up sets it up.
  PPathDefine::initSoftData(SoftType::personal);
  VnPathProvider::init();
  VnPathProvider::install(std::make_shared<AppPathProvider>());
  StoreFolderProvider::set([] { return PPathDefine::getUserAppSupport(); });
  VNStore::setAccountsFolder(PPathDefine::getAllAccountsDir());

  AccountProbe probe;
  registerAccountRecordCommands(probe);
  registerAccountRequestCommands(probe);
  registerAccountPathCommands(probe);
  registerAccountFileCommands(probe);
  registerHostStoreCommands(probe);
  registerAccountManagerCommands(probe);
  registerLoginProbeCommands(probe);
  return vn::tool::runProbeCommandLoop(app, [&probe](QString line) { return probe.run(line); });
}
