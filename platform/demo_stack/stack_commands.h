#pragma once

#include <optional>

#include "demo_stack_paths.h"

// The commands of vn-demo-stack; each returns the program's exit code.
namespace vn::demo_stack {

// The exit code of a command that found the stack in the wrong state: start found one running
// (and was not asked to join it), status and env found none.
constexpr int kWrongState = 3;

// Starts a supervisor in a session of its own and waits until the stack is up or has failed.
// A running stack is joined with `join`, else refused; never is a second one started.
int runStart(const DemoStackPaths& paths, std::optional<qint64> owner, bool join);
// The supervisor itself: reports "ready" or the error on `readyFd`, then runs until stopped.
int runSupervise(const DemoStackPaths& paths, std::optional<qint64> owner, int readyFd);
int runStop(const DemoStackPaths& paths);
int runStatus(const DemoStackPaths& paths);
// Shell lines that point a program at the running stack (VN_RUNTIME_DIR, VN_INSTALL_SETTINGS, ...).
int runEnv(const DemoStackPaths& paths);
// Forgets what the back end keeps between starts (sign-ins, issued tokens), so that the next
// start is a first one; refused (kWrongState) while the stack runs.
int runReset(const DemoStackPaths& paths);
// The demo accounts with their passwords, for the one who runs the demo.
int runAccount(const DemoStackPaths& paths);
// For the tests' leak check: every secret of the running stack, one "<kind> <secret>" a line: the
// demo passwords, this device's verification code, the service's factor, the test CA's key and
// what the back end has handed out since the start (tokens, codes, credentials).
int runSecrets(const DemoStackPaths& paths);

}  // namespace vn::demo_stack
