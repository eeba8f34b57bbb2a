#include "sentry_native_crash.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <ctime>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr std::array<int, 5> kSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr char kMagic[] = "vornic-native-crash 1\n";

// Everything the handler touches is prepared here: it may not allocate.
struct Prepared {
  char path[4096] = {};
  char release[256] = {};
  bool installed = false;
  struct sigaction previous[kSignals.size()] = {};
};

Prepared& prepared() {
  static Prepared state;
  return state;
}

// Decimal digits of `value` into `out`; returns the length.
size_t formatNumber(long long value, char* out) {
  char digits[24];
  size_t count = 0;
  const bool negative = value < 0;
  unsigned long long rest = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  do {
    digits[count++] = char('0' + rest % 10);
    rest /= 10;
  } while (rest != 0 && count < sizeof digits);
  size_t length = 0;
  if (negative) out[length++] = '-';
  while (count > 0) out[length++] = digits[--count];
  return length;
}

void writeAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, data, length);
    if (written <= 0) return;
    data += written;
    length -= size_t(written);
  }
}

void onFatalSignal(int number) {
  Prepared& state = prepared();
  const int fd = ::open(state.path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) {
    char line[64];
    writeAll(fd, kMagic, sizeof kMagic - 1);
    writeAll(fd, "signal=", 7);
    writeAll(fd, line, formatNumber(number, line));
    writeAll(fd, "\ntime=", 6);
    writeAll(fd, line, formatNumber(static_cast<long long>(::time(nullptr)), line));
    writeAll(fd, "\nrelease=", 9);
    writeAll(fd, state.release, ::strlen(state.release));
    writeAll(fd, "\n", 1);
    ::close(fd);
  }
  // The default action ends the process with the same signal, so the parent sees the crash.
  ::signal(number, SIG_DFL);
  ::raise(number);
}

}  // namespace

bool SentryNativeCrash::install(const QString& databaseFolder, const QString& release) {
  if (!QDir().mkpath(databaseFolder)) return false;
  QFile::setPermissions(databaseFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  Prepared& state = prepared();
  const QByteArray path = QFile::encodeName(QDir(databaseFolder).filePath(
      u"crash-"_s + QString::number(QDateTime::currentMSecsSinceEpoch()) + u"-"_s +
      QString::number(::getpid()) + u".record"_s));
  const QByteArray releaseBytes = release.toUtf8().left(sizeof state.release - 1);
  if (path.size() >= qsizetype(sizeof state.path)) return false;
  std::memset(state.path, 0, sizeof state.path);
  std::memcpy(state.path, path.constData(), size_t(path.size()));
  std::memset(state.release, 0, sizeof state.release);
  std::memcpy(state.release, releaseBytes.constData(), size_t(releaseBytes.size()));
  if (state.installed) return true;
  struct sigaction action = {};
  action.sa_handler = onFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &action, &state.previous[i]);
  state.installed = true;
  return true;
}

bool SentryNativeCrash::isInstalled() { return prepared().installed; }

void SentryNativeCrash::uninstall() {
  Prepared& state = prepared();
  if (!state.installed) return;
  for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &state.previous[i], nullptr);
  state.installed = false;
}

QList<SentryNativeCrash::Record> SentryNativeCrash::pendingRecords(const QString& databaseFolder) {
  QList<Record> records;
  const QFileInfoList files =
      QDir(databaseFolder).entryInfoList({u"crash-*.record"_s}, QDir::Files, QDir::Time | QDir::Reversed);
  for (const QFileInfo& info : files) {
    QFile file(info.absoluteFilePath());
    // A record is tiny; anything large or foreign is not ours to send.
    if (info.size() > 4096 || !file.open(QIODevice::ReadOnly)) {
      QFile::remove(info.absoluteFilePath());
      continue;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    Record record;
    record.file = info.absoluteFilePath();
    bool valid = !lines.isEmpty() && lines.first() + '\n' == QByteArray(kMagic);
    for (const QByteArray& line : lines) {
      if (line.startsWith("signal=")) record.signal = line.mid(7).toInt();
      if (line.startsWith("time=")) record.timeSeconds = line.mid(5).toLongLong();
      if (line.startsWith("release=")) record.release = QString::fromUtf8(line.mid(8));
    }
    valid = valid && record.signal > 0;
    if (!valid) {
      QFile::remove(info.absoluteFilePath());
      continue;
    }
    records.append(record);
  }
  return records;
}
