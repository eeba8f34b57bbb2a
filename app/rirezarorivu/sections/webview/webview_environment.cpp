#include "webview_environment.h"

#include <QtCore/QStringList>

#include <unistd.h>

#include <cstring>

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char kFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";

struct State {
  bool started = false;
  bool environmentSet = false;
  QString arguments;
};

State& state() {
  static State value;
  return value;
}

bool isDebuggingSwitch(const QString& argument) {
  return argument.startsWith(u"--remote-debugging"_s) || argument.startsWith(u"--remote-allow-origins"_s);
}

QString withoutDebugging(const QString& flags) {
  QStringList kept;
  for (const QString& flag : flags.split(u' ', Qt::SkipEmptyParts)) {
    if (!isDebuggingSwitch(flag)) kept.append(flag);
  }
  return kept.join(u' ');
}

}  // namespace

namespace WebviewEnvironment {

void prepareProcess(int* argc, char** argv) {
  // No shared GL contexts yet: with them the application object makes a global GL context at
  // start, which loads the GL driver and its compiler into every window, web view or not. The
  // first web view asks for them as it opens the engine (web_engine_port.cpp).
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
  if (qEnvironmentVariableIsSet(kFlags)) qputenv(kFlags, withoutDebugging(qEnvironmentVariable(kFlags)).toUtf8());
  if (argc != nullptr && argv != nullptr) {
    int kept = 0;
    for (int i = 0; i < *argc; ++i) {
      if (i > 0 && isDebuggingSwitch(QString::fromLocal8Bit(argv[i]))) continue;
      argv[kept++] = argv[i];
    }
    for (int i = kept; i < *argc; ++i) argv[i] = nullptr;
    *argc = kept;
  }
}

bool initializeEnvironment(const std::optional<QString>& additionalArguments, bool enableDevTools) {
  Q_UNUSED(enableDevTools);  // no debugging port either way; see prepareProcess
  State& current = state();
  if (current.started || current.environmentSet) {
    VnLogger::warning(u"[webview_environment] [initializeEnvironment] the web engine's switches are already set; ignored"_s);
    return false;
  }
  current.environmentSet = true;
  if (!additionalArguments || additionalArguments->isEmpty()) return true;
  QString flags = withoutDebugging(qEnvironmentVariable(kFlags));
  const QString added = withoutDebugging(*additionalArguments);
  flags = flags.isEmpty() ? added : flags + u' ' + added;
  qputenv(kFlags, flags.toUtf8());
  return true;
}

void markStarted() {
  State& current = state();
  if (current.started) return;
  current.started = true;
  current.arguments = qEnvironmentVariable(kFlags);
}

bool isStarted() { return state().started; }

QString startedArguments() { return state().arguments; }

}  // namespace WebviewEnvironment
