#pragma once

// A process's resident memory as the kernel counts it (VmRSS), for the benchmarks that compare
// whole programs.

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QString>

namespace vn::bench {

// In megabytes; negative when the process is gone or its status cannot be read.
inline double residentMb(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  }
  return -1;
}

}  // namespace vn::bench
