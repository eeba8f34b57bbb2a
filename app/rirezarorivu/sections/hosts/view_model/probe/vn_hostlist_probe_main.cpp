// vn_hostlist_probe: signs in against a back end, loads the host cache and drives the device
// page's view models from the commands of standard input, printing their state (entries, order,
// pages, columns, widths) as JSON lines. Log lines go to standard error. Ends when standard input
// closes, after the last command.
// --ca names the PEM file of the only authority the probe trusts; --host host:port is the
// standard API's back end; --prefs names the folder of the app's preferences (the session-time
// stores), none leaves them switched off.

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QThreadPool>

#include <qcoro/qcorotask.h>

#include "authority_file_trust.h"
#include "box_store.h"
#include "base_option.h"
#include "http_connection_client.h"
#include "pexa_http.h"
#include "remote_time_local_storage_utils.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "host_list_probe.h"
#include "host_probe.h"
#include "probe_command_loop.h"
#include "search_probe.h"
#include "vn_http_config.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Every call of the probe goes through one connection client, so that the calls still out at the
// end can be waited for and the client's network thread left idle.
std::shared_ptr<HttpConnectionClient> shareOneClient() {
  BaseOption& option = PexaHttp::share().baseOption();
  std::shared_ptr<HttpConnectionClient> client =
      option.connectionClientFactory ? option.connectionClientFactory() : HttpClientFactoryRegistry::defaultClient();
  option.connectionClientFactory = [client] { return client; };
  return client;
}

// Exit-time cleanup destroys what the worker threads use, and a network thread still setting up
// a connection then crashes the exit, so the threads are finished first: calls still out (a
// grant list load a refresh started, say) may end, the rest are aborted, the saves and boxes
// settle and the pools (store, one-off jobs, name look-ups) are joined.
void finishWorkers(HttpConnectionClient& client) {
  const QDeadlineTimer deadline(10'000);
  while (client.openCallCount() > 0 && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  client.close(true);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (SharedPreferencesUtils::isStoreEnabled()) {
    QCoro::waitFor(RemoteTimeLocalStorageUtils::waitForSaves());
    QCoro::waitFor(BoxStore::share().closeAll());
  }
  StoreIoQueue::share().waitForIdle();
  QThreadPool::globalInstance()->waitForDone();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(u"vn_hostlist_probe"_s);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      u"Runs host list commands from standard input: signin <name> <password>, refresh, "
      "entries, select <json>, filters <json>, page <json>, find <json>, columns <json>, state, "
      "search <text>, settle, more <json>, hardware <json>, searchAccount <json>, history <json>, "
      "tabIndex, highlight <json>, setup <json>, load <json>, localHost, showType <json>, timeStore <json>, "
      "open <json>."_s);
  parser.addHelpOption();
  const QCommandLineOption caOption(u"ca"_s, u"PEM file of the trusted authority."_s, u"file"_s);
  const QCommandLineOption hostOption(u"host"_s, u"The standard API's back end: host:port."_s,
                                      u"host"_s);
  const QCommandLineOption prefsOption(u"prefs"_s, u"Folder of the app's preferences."_s, u"folder"_s);
  parser.addOption(caOption);
  parser.addOption(hostOption);
  parser.addOption(prefsOption);
  parser.process(app);

  if (parser.isSet(caOption) && !trustOnlyAuthorityFile(parser.value(caOption))) {
    VnLogger::error(u"[vn_hostlist_probe_main] [main] --ca is not readable"_s);
    return 2;
  }
  if (parser.isSet(hostOption)) {
    VNHttpConfig::setBaseUrl(HostType::stdApi, parser.value(hostOption));
  }

  if (parser.isSet(prefsOption)) {
    const QString folder = parser.value(prefsOption);
    StoreFolderProvider::set([folder] { return folder; });
    BoxStore::share().setBaseFolder(folder);
    SharedPreferencesUtils::setStoreEnabled(true);
  } else {
    SharedPreferencesUtils::setStoreEnabled(false);
  }

  const std::shared_ptr<HttpConnectionClient> client = shareOneClient();
  int code = 0;
  {
    HostProbe probe(&vn::tool::printProbeLine);
    registerHostCacheCommands(probe);
    HostListProbe list(probe);
    registerHostListCommands(list);
    registerHostListLoadCommands(list);
    SearchProbe search(probe);
    registerSearchCommands(search);
    code = vn::tool::runProbeCommandLoop(app, [&probe](QString line) { return probe.run(line); });
    finishWorkers(*client);
  }
  // The view models are gone; what their last calls posted is delivered before the pools stop.
  finishWorkers(*client);
  PexaHttp::share().baseOption().connectionClientFactory = {};
  return code;
}
