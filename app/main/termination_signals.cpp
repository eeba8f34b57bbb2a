#include "termination_signals.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace vn::app {

namespace {

int gSignalPipe[2] = {-1, -1};

// Only async-signal-safe work here: one byte into the pipe; the event loop does the rest.
void onTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[0], &byte, 1);
}

}  // namespace

void quitOnTerminationSignals(std::function<QCoro::Task<>()> beforeQuit) {
  if (gSignalPipe[0] != -1) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) return;
  auto* notifier =
      new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [beforeQuit] {
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(gSignalPipe[1], &byte, 1);
    if (!beforeQuit) {
      QCoreApplication::quit();
      return;
    }
    [](std::function<QCoro::Task<>()> first) -> QCoro::Task<> {
      auto running = first();
      co_await std::move(running);
      QCoreApplication::quit();
    }(beforeQuit);
  });
  struct sigaction action {};
  action.sa_handler = &onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace vn::app
