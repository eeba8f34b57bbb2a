// The desktop's notification and screen-saver services as test stand-ins, and a session bus of
// the test process's own, so that no test reaches the machine's desktop.
#include "desktop_bus_standin.h"

#include "test_fork_server.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

uint NotificationsStandin::Notify(const QString& appName, uint replacesId, const QString& icon,
                                  const QString& summary, const QString& body, const QStringList& actions,
                                  const QVariantMap& hints, int timeout) {
  calls.append(u"%1|%2|%3|%4|%5|%6|%7|%8"_s.arg(appName).arg(replacesId).arg(icon, summary, body)
                   .arg(actions.join(u","_s), hints.value(u"desktop-entry"_s).toString())
                   .arg(timeout));
  return uint(calls.size() + 100);
}

uint ScreenSaverStandin::Inhibit(const QString& application, const QString& reason) {
  calls.append(u"Inhibit|"_s + application + u"|"_s + reason);
  return 77;
}

void ScreenSaverStandin::UnInhibit(uint cookie) { calls.append(u"UnInhibit|"_s + QString::number(cookie)); }

namespace {

// A bus daemon of this process, started before main and ended with it.
struct PrivateSessionBus {
  QByteArray address;
  long pid = 0;
  void start() {
    std::FILE* out = ::popen("dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1", "r");
    if (out == nullptr) return;
    char line[512] = {};
    if (std::fgets(line, sizeof line, out) != nullptr) address = QByteArray(line).trimmed();
    if (std::fgets(line, sizeof line, out) != nullptr) pid = std::strtol(line, nullptr, 10);
    ::pclose(out);
    if (!address.isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", address);
  }
  ~PrivateSessionBus() {
    if (pid > 0) ::kill(pid_t(pid), SIGTERM);
  }
};
PrivateSessionBus privateBus;
// A test forked from a resident copy of its program gets a bus of its own too.
const bool privateBusStarts = (vn::test::inEachTestProcess([] { privateBus.start(); }), true);

}  // namespace

const QByteArray& privateSessionBusAddress() { return privateBus.address; }

