#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStorageInfo>
#include <QtCore/QSysInfo>
#include <QtCore/QThread>
#include <QtNetwork/QNetworkInterface>

#include "device_information.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray readProc(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
  return file.readAll();
}

// This machine's facts from /proc, the mounted file systems and the network interfaces.
class ProcDeviceInformation final : public DeviceInformation {
 public:
  QCoro::Task<std::optional<QCborValue>> getSystemInfo() override {
    co_return QCborValue(QCborMap{{u"os"_s, QSysInfo::prettyProductName()},
                                  {u"kernel"_s, QSysInfo::kernelVersion()},
                                  {u"arch"_s, QSysInfo::currentCpuArchitecture()},
                                  {u"hostname"_s, QSysInfo::machineHostName()}});
  }
  QCoro::Task<std::optional<QCborValue>> getCpuInfo() override {
    QString model;
    for (const QByteArray& line : readProc(u"/proc/cpuinfo"_s).split('\n')) {
      if (line.startsWith("model name")) {
        model = QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
        break;
      }
    }
    co_return QCborValue(QCborMap{{u"model"_s, model}, {u"cores"_s, QThread::idealThreadCount()}});
  }
  // No portable source here: the native side answers nothing.
  QCoro::Task<std::optional<QCborValue>> getGpuInfo() override { co_return std::nullopt; }
  QCoro::Task<std::optional<QCborValue>> getMemoryInfo() override {
    QCborMap memory;
    for (const QByteArray& line : readProc(u"/proc/meminfo"_s).split('\n')) {
      const QList<QByteArray> parts = line.simplified().split(' ');
      if (parts.size() < 2) continue;
      if (parts[0] == "MemTotal:") memory.insert(u"total_kb"_s, parts[1].toLongLong());
      if (parts[0] == "MemAvailable:") memory.insert(u"available_kb"_s, parts[1].toLongLong());
    }
    co_return QCborValue(memory);
  }
  QCoro::Task<std::optional<QCborValue>> getDiskInfo() override {
    QCborArray disks;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
      if (!volume.isValid() || !volume.isReady()) continue;
      disks.append(QCborMap{{u"mount"_s, volume.rootPath()},
                            {u"total"_s, volume.bytesTotal()},
                            {u"free"_s, volume.bytesAvailable()}});
    }
    co_return QCborValue(QCborMap{{u"volumes"_s, disks}});
  }
  QCoro::Task<std::optional<QCborValue>> getProcessesInfo() override {
    QCborArray processes;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
      bool isPid = false;
      const qint64 pid = entry.toLongLong(&isPid);
      if (!isPid) continue;
      QFile stat(u"/proc/"_s + entry + u"/stat"_s);
      if (!stat.open(QIODevice::ReadOnly)) continue;  // the process ended meanwhile
      const QByteArray text = stat.readAll();
      const qsizetype open = text.indexOf('(');
      const qsizetype close = text.lastIndexOf(')');
      if (open < 0 || close < open) continue;
      processes.append(QCborMap{{u"pid"_s, pid}, {u"name"_s, QString::fromUtf8(text.mid(open + 1, close - open - 1))}});
    }
    co_return QCborValue(processes);
  }
  QCoro::Task<std::optional<QCborValue>> getNetworkInfo() override {
    QCborArray interfaces;
    for (const QNetworkInterface& item : QNetworkInterface::allInterfaces()) {
      QCborArray addresses;
      for (const QNetworkAddressEntry& address : item.addressEntries()) addresses.append(address.ip().toString());
      interfaces.append(QCborMap{{u"name"_s, item.humanReadableName()},
                                 {u"mac"_s, item.hardwareAddress()},
                                 {u"addresses"_s, addresses}});
    }
    co_return QCborValue(QCborMap{{u"interfaces"_s, interfaces}});
  }
  QCoro::Task<std::optional<QCborValue>> getUptime() override {
    const QList<QByteArray> parts = readProc(u"/proc/uptime"_s).split(' ');
    co_return QCborValue(qint64(parts.value(0).toDouble()));
  }
};

std::shared_ptr<DeviceInformation>& installedInformation() {
  static std::shared_ptr<DeviceInformation> information = std::make_shared<ProcDeviceInformation>();
  return information;
}

}  // namespace

DeviceInformation& DeviceInformation::instance() { return *installedInformation(); }

void DeviceInformation::install(std::shared_ptr<DeviceInformation> information) {
  installedInformation() = information ? std::move(information) : std::make_shared<ProcDeviceInformation>();
}
