#include "home_console.h"

#include <cstdio>

namespace vn::home {

namespace {

std::function<void(const QString&)>& consoleSink() {
  static std::function<void(const QString&)> sink;
  return sink;
}

}  // namespace

void consolePrint(const QString& line) {
  if (consoleSink()) {
    consoleSink()(line);
    return;
  }
  std::fprintf(stdout, "%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

void setConsoleSink(std::function<void(const QString&)> sink) { consoleSink() = std::move(sink); }

}  // namespace vn::home
