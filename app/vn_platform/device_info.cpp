#include "device_info.h"

#include <QtCore/QSysInfo>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {

QList<QPair<QString, QString>> deviceInfo() {
  const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  const qint64 memoryMb =
      pages > 0 && pageSize > 0 ? qint64(pages) * qint64(pageSize) / (1024 * 1024) : 0;
  return {{u"computerName"_s, QSysInfo::machineHostName()},
          {u"numberOfCores"_s, QString::number(cores > 0 ? cores : 0)},
          {u"systemMemoryInMegabytes"_s, QString::number(memoryMb)},
          {u"osName"_s, QSysInfo::prettyProductName()},
          {u"osVersion"_s, QSysInfo::productVersion()},
          {u"kernelRelease"_s, QSysInfo::kernelVersion()}};
}

}  // namespace vn::platform
