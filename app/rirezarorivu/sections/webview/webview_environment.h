#pragma once

#include <QtCore/QString>

#include <optional>

// The browser engine's process-wide switches. They can be set only before the engine starts (its
// first profile), so the first environment call of the process decides them and later calls are
// logged and dropped.
namespace WebviewEnvironment {

// Before the application object exists: the engine's sandbox off when the
// program runs as root (the engine refuses to start there otherwise), and no remote-debugging
// port, whatever the environment or the command line asks: a debugging port would let any local
// program drive pages that hold the account's tokens. Removes such arguments from argv.
void prepareProcess(int* argc = nullptr, char** argv = nullptr);

// The environment call of the first web view: "additionalArguments" (such as "--proxy-server=")
// go to the engine when it has not started yet. Answers whether they took effect.
bool initializeEnvironment(const std::optional<QString>& additionalArguments, bool enableDevTools);

// The engine is about to start (its first profile is made): switches are fixed from now on.
void markStarted();
bool isStarted();
// The switches the engine was started with (tests).
QString startedArguments();

}  // namespace WebviewEnvironment
