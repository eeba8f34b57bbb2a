#include "console_print.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace vn::c_adapter {

namespace {

std::mutex gPrinterMutex;

ConsolePrinter& installedPrinter() {
  static ConsolePrinter printer;
  return printer;
}

QString currentThreadName() {
  QThread* thread = QThread::currentThread();
  const QString name = thread != nullptr ? thread->objectName() : QString();
  if (!name.isEmpty()) {
    return name;
  }
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || app->thread() == thread) {
    return u"main"_s;
  }
  return u"worker"_s;
}

}  // namespace

void setConsolePrinter(ConsolePrinter printer) {
  std::lock_guard lock(gPrinterMutex);
  installedPrinter() = std::move(printer);
}

void consolePrint(const QString& line) {
  std::lock_guard lock(gPrinterMutex);
  if (installedPrinter()) {
    installedPrinter()(line);
    return;
  }
  const QByteArray utf8 = line.toUtf8();
  std::fprintf(stderr, "%s\n", utf8.constData());
  std::fflush(stderr);
}

QString consoleTimestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          now.time_since_epoch()).count() % 1000000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%06lld",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                local.tm_min, local.tm_sec, static_cast<long long>(micros));
  return QString::fromLatin1(buffer);
}

void debugPrint(const QString& value) {
  consolePrint(u"["_s + currentThreadName() + u"][Lumo]["_s + consoleTimestamp() + u"] "_s + value);
}

}  // namespace vn::c_adapter
