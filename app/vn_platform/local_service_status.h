#pragma once

#include <QtCore/QString>

// Whether the resident local service runs. On this platform the service is running exactly when
// its main endpoint "16308" in the per-user runtime folder accepts a connection.
namespace vn::platform {

struct LocalServiceStatus {
  enum class State {
    running,
    // The endpoint exists but nobody accepts on it (a service that stopped, or is starting).
    stopped,
    // No endpoint: the service is not installed for this user, or never ran.
    missing,
    // The runtime folder cannot be used (another user's, or not creatable).
    unavailable,
  };
  State state = State::unavailable;
  // errno of the failed step, 0 when none.
  int error = 0;
  // Why the runtime folder cannot be used; empty otherwise.
  QString reason;

  bool isRunning() const { return state == State::running; }
};

// The service's main endpoint in the runtime folder; empty when the folder cannot be used.
QString localServiceEndpoint();
// Tries one connection to the endpoint and closes it again; never blocks on a slow peer, since a
// Unix-domain connect to a listening socket completes at once.
LocalServiceStatus queryLocalService();

}  // namespace vn::platform
