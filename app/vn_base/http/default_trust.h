#pragma once

#include <functional>

// The process's default TLS configuration takes the app's trusted roots once their parse ends,
// which a start does not wait for before its first window. Whatever reads that configuration for
// a connection (a client without its own context, a picture, a socket) asks for it here first and
// waits, only while the parse is still under way, until the roots are in it.
namespace vn::http {

// Set by whoever installs the roots: called from any thread, returns once they are installed.
// Cleared (an empty function) once they are, after which asking costs a load of one flag.
void setDefaultTrustGate(std::function<void()> gate);

// Returns once the default configuration holds the app's roots, or at once when no installation
// is under way (a tool that never installs them, or after they were installed).
void awaitDefaultTrust();

}  // namespace vn::http
