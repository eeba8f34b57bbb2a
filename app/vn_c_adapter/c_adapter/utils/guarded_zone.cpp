#include "guarded_zone.h"

#include <exception>
#include <mutex>

#include "console_print.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::c_adapter {

namespace {

std::mutex gHandlerMutex;

UncaughtErrorHandler& installedHandler() {
  static UncaughtErrorHandler handler;
  return handler;
}

}  // namespace

void setUncaughtErrorHandler(UncaughtErrorHandler handler) {
  std::lock_guard lock(gHandlerMutex);
  installedHandler() = std::move(handler);
}

void reportUncaughtError(const QString& error) {
  UncaughtErrorHandler handler;
  {
    std::lock_guard lock(gHandlerMutex);
    handler = installedHandler();
  }
  if (handler) {
    handler(error);
    return;
  }
  consolePrint(u"Uncaught error: "_s + error);
}

void runGuarded(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& error) {
    reportUncaughtError(QString::fromUtf8(error.what()));
  } catch (...) {
    reportUncaughtError(u"unknown error"_s);
  }
}

}  // namespace vn::c_adapter
