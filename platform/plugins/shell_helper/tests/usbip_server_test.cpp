// The USB/IP server's start on a kernel of the test's choice: the first module neither loaded nor
// loadable is named, a missing daemon is named, a running daemon is left alone and a failing one
// reports what it said.
#include <gtest/gtest.h>

#include <QtCore/QSet>

#include "qstring_print.h"
#include "usbip_server.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::plugins::shell_helper::usbip;

namespace {

struct Kernel {
  explicit Kernel(QSet<QString> loadedModules = {}, QSet<QString> loadableModules = {})
      : loaded(std::move(loadedModules)), loadable(std::move(loadableModules)) {}

  QSet<QString> loaded;
  QSet<QString> loadable;
  bool daemonInstalled = true;
  bool daemonRunning = false;
  int daemonExit = 0;
  // One line for each run, with program and arguments joined by spaces. An empty list proves that
  // nothing was launched.
  QStringList started;

  System system() {
    System s;
    s.loaded = [this](const QString& m) { return loaded.contains(m); };
    s.loadable = [this](const QString& m) { return loadable.contains(m); };
    s.findProgram = [this](const QString& p) { return daemonInstalled && p == u"usbipd"_s ? u"/usr/sbin/usbipd"_s : QString(); };
    s.running = [this](const QString& n) { return daemonRunning && n == u"usbipd"_s; };
    s.run = [this](const QString& program, const QStringList& arguments) {
      started << program + u' ' + arguments.join(u' ');
      // A nonzero exit comes with error text, as from a daemon that could not bind.
      return std::pair<int, QString>(daemonExit, daemonExit == 0 ? QString() : u"usbipd: error: binding"_s);
    };
    return s;
  }
};

// Modules are tried in the order usbip-core, usbip-host, vhci-hcd, so with none available only
// usbip-core is reported.
TEST(UsbipServerTest, TheFirstModuleTheKernelCannotHaveIsNamed) {
  struct Row {
    const char* what;
    QSet<QString> loaded;
    QSet<QString> loadable;
    // No value means that every module is loaded or loadable.
    std::optional<QString> missing;
  } rows[] = {
      {"none at all (this machine)", {}, {}, u"usbip-core"_s},
      {"all loaded", {u"usbip-core"_s, u"usbip-host"_s, u"vhci-hcd"_s}, {}, std::nullopt},
      {"all loadable", {}, {u"usbip-core"_s, u"usbip-host"_s, u"vhci-hcd"_s}, std::nullopt},
      {"loaded and loadable mixed", {u"usbip-core"_s}, {u"usbip-host"_s, u"vhci-hcd"_s}, std::nullopt},
      {"no virtual host controller", {u"usbip-core"_s, u"usbip-host"_s}, {}, u"vhci-hcd"_s},
      {"no exporting side", {u"usbip-core"_s}, {u"vhci-hcd"_s}, u"usbip-host"_s},
  };
  for (const Row& row : rows) {
    Kernel kernel{row.loaded, row.loadable};
    EXPECT_EQ(missingModule(kernel.system()), row.missing) << row.what;
    // The same kernel serves both calls, so startServer has to agree with missingModule.
    const std::optional<Failure> failure = startServer(kernel.system());
    if (row.missing) {
      ASSERT_TRUE(failure) << row.what;
      EXPECT_EQ(failure->code, u"usbip_module_missing"_s) << row.what;
      EXPECT_EQ(failure->message, *row.missing) << row.what;
      EXPECT_TRUE(kernel.started.isEmpty()) << row.what << ": no daemon without its modules";
    } else {
      // The daemon is installed and exits with 0 by default, so only the modules decide the
      // outcome in these rows.
      EXPECT_FALSE(failure) << row.what;
    }
  }
}

TEST(UsbipServerTest, TheDaemonIsStartedOnceAndItsFailureIsReported) {
  const QSet<QString> all{u"usbip-core"_s, u"usbip-host"_s, u"vhci-hcd"_s};
  Kernel fresh{all};
  EXPECT_FALSE(startServer(fresh.system()));
  // Exactly one launch, by the full path that findProgram returned and with -D to put the daemon
  // in the background.
  EXPECT_EQ(fresh.started, QStringList{u"/usr/sbin/usbipd -D"_s});

  Kernel running{all};
  running.daemonRunning = true;
  // A daemon that already runs counts as success, so no failure is returned and no second one is
  // launched.
  EXPECT_FALSE(startServer(running.system()));
  EXPECT_TRUE(running.started.isEmpty());

  Kernel noTools{all};
  // The modules are all there, so the check gets as far as looking for the program, and the
  // message is its bare name.
  noTools.daemonInstalled = false;
  const std::optional<Failure> missing = startServer(noTools.system());
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->code, u"usbip_tool_missing"_s);
  EXPECT_EQ(missing->message, u"usbipd"_s);

  Kernel refusing{all};
  refusing.daemonExit = 1;
  const std::optional<Failure> failed = startServer(refusing.system());
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->code, u"usbip_server_failed"_s);
  // The daemon's own words are passed on, in place of a text made from the exit code.
  EXPECT_EQ(failed->message, u"usbipd: error: binding"_s);
}

}  // namespace
