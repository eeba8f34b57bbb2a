// Runs one history save or removal of the search provider under a lowered file-size limit, so a
// test can check what a write that cannot complete leaves on disk. Arguments: data folder, account
// name, limit in bytes, then "save" and a text or "remove" and a position. The history is loaded
// before the limit is set. Exit code 0 after the operation ran, 2 on bad arguments.
#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <sys/resource.h>

#include <csignal>

#include "await_task.h"
#include "search_provider.h"
#include "store_io_queue.h"
#include "vn_host_mgr.h"
#include "vn_path_provider.h"

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 6) return 2;
  bool limitOk = false;
  const rlim_t limit = args.at(3).toULongLong(&limitOk);
  if (!limitOk || (args.at(4) != u"save"_s && args.at(4) != u"remove"_s)) return 2;

  PathRoots roots;
  roots.appDataRoaming = args.at(1);
  VnPathProvider::init(roots);
  VNHostMgr hostMgr;
  SearchProvider::Sources sources;
  sources.refreshHosts = [] {};
  const QString account = args.at(2);
  sources.accountName = [account] { return account; };
  SearchProvider provider(hostMgr, std::move(sources));
  vn::test::awaitTask(provider.readFromFile());
  StoreIoQueue::share().waitForIdle();

  // Without this the kernel ends the process instead of failing the write.
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit fileSize{limit, limit};
  if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) return 2;
  if (args.at(4) == u"save"_s) {
    provider.updateInputString(args.at(5));
    vn::test::awaitTask(provider.writeSearchToFile());
  } else {
    vn::test::awaitTask(provider.deleteSearchListFile(args.at(5).toInt()));
  }
  StoreIoQueue::share().waitForIdle();
  return 0;
}
