#include "device_information_native.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QSysInfo>
#include <QtCore/QThread>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtNetwork/QNetworkInterface>

#include <sys/statvfs.h>
#include <unistd.h>

#include <stdexcept>

#include "method_channel.h"
#include "native_tap.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::device_information {

namespace {

const QString kSide = u"device_information"_s;

QByteArray readProc(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
  return file.readAll();
}

QVariant systemInfo() {
  return QVariantMap{{u"os"_s, QSysInfo::prettyProductName()},
                     {u"kernel"_s, QSysInfo::kernelVersion()},
                     {u"arch"_s, QSysInfo::currentCpuArchitecture()},
                     {u"hostname"_s, QSysInfo::machineHostName()}};
}

QVariant cpuInfo() {
  QString model;
  int logical = 0;
  for (const QByteArray& line : readProc(u"/proc/cpuinfo"_s).split('\n')) {
    if (line.startsWith("processor")) ++logical;
    if (model.isEmpty() && line.startsWith("model name")) model = QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
  }
  return QVariantMap{{u"model"_s, model}, {u"logical_cores"_s, logical ? logical : QThread::idealThreadCount()}};
}

QVariant memoryInfo() {
  QVariantMap memory;
  for (const QByteArray& line : readProc(u"/proc/meminfo"_s).split('\n')) {
    const QList<QByteArray> parts = line.simplified().split(' ');
    if (parts.size() < 2) continue;
    if (parts[0] == "MemTotal:") memory.insert(u"total_kb"_s, parts[1].toLongLong());
    if (parts[0] == "MemAvailable:") memory.insert(u"available_kb"_s, parts[1].toLongLong());
    if (parts[0] == "SwapTotal:") memory.insert(u"swap_total_kb"_s, parts[1].toLongLong());
  }
  return memory;
}

// Real file systems only: those backed by a device.
QVariant diskInfo() {
  QVariantList volumes;
  for (const QByteArray& line : readProc(u"/proc/self/mounts"_s).split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() < 3 || !fields[0].startsWith('/')) continue;
    struct statvfs stats {};
    if (::statvfs(fields[1].constData(), &stats) != 0) continue;
    volumes.append(QVariantMap{{u"device"_s, QString::fromUtf8(fields[0])},
                               {u"mount"_s, QString::fromUtf8(fields[1])},
                               {u"type"_s, QString::fromUtf8(fields[2])},
                               {u"total"_s, qint64(stats.f_blocks) * qint64(stats.f_frsize)},
                               {u"free"_s, qint64(stats.f_bavail) * qint64(stats.f_frsize)}});
  }
  return QVariantMap{{u"volumes"_s, volumes}};
}

QVariant processesInfo() {
  static const qint64 pageKb = ::sysconf(_SC_PAGESIZE) / 1024;
  QVariantList processes;
  for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool isPid = false;
    const qint64 pid = entry.toLongLong(&isPid);
    if (!isPid) continue;
    QFile stat(u"/proc/"_s + entry + u"/stat"_s);
    if (!stat.open(QIODevice::ReadOnly)) continue;  // the process ended meanwhile
    const QByteArray text = stat.readAll();
    const qsizetype open = text.indexOf('(');
    const qsizetype close = text.lastIndexOf(')');
    if (open < 0 || close < open) continue;
    // After the name: state, ppid, ... utime (12th), stime (13th), ... rss (22nd).
    const QList<QByteArray> rest = text.mid(close + 2).split(' ');
    processes.append(QVariantMap{{u"pid"_s, pid},
                                 {u"name"_s, QString::fromUtf8(text.mid(open + 1, close - open - 1))},
                                 {u"state"_s, QString::fromUtf8(rest.value(0))},
                                 {u"ppid"_s, rest.value(1).toLongLong()},
                                 {u"cpu_ticks"_s, rest.value(11).toLongLong() + rest.value(12).toLongLong()},
                                 {u"rss_kb"_s, rest.value(21).toLongLong() * pageKb}});
  }
  return processes;
}

QVariant networkInfo() {
  QVariantList interfaces;
  for (const QNetworkInterface& item : QNetworkInterface::allInterfaces()) {
    QVariantList addresses;
    for (const QNetworkAddressEntry& address : item.addressEntries()) addresses.append(address.ip().toString());
    interfaces.append(QVariantMap{{u"name"_s, item.humanReadableName()},
                                  {u"mac"_s, item.hardwareAddress()},
                                  {u"up"_s, item.flags().testFlag(QNetworkInterface::IsUp)},
                                  {u"addresses"_s, addresses}});
  }
  return QVariantMap{{u"interfaces"_s, interfaces}};
}

QVariant uptime() { return qint64(readProc(u"/proc/uptime"_s).split(' ').value(0).toDouble()); }

using Query = QVariant (*)();

const QList<std::pair<QString, Query>>& table() {
  static const QList<std::pair<QString, Query>> t{
      {u"getSystemInfo"_s, systemInfo},   {u"getCpuInfo"_s, cpuInfo},         {u"getGpuInfo"_s, nullptr},
      {u"getMemoryInfo"_s, memoryInfo},   {u"getDiskInfo"_s, diskInfo},       {u"getProcessesInfo"_s, processesInfo},
      {u"getNetworkInfo"_s, networkInfo}, {u"getUptime"_s, uptime}};
  return t;
}

}  // namespace

QStringList queries() {
  QStringList names;
  for (const auto& [name, query] : table()) names << name;
  return names;
}

void install() {
  vn::toolkit::MethodChannel(QString::fromUtf16(kDeviceInformationChannel))
      .setMethodCallHandler([](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
        Query query = nullptr;
        bool known = false;
        for (const auto& [name, fn] : table()) {
          if (name == call.method) {
            query = fn;
            known = true;
          }
        }
        if (!known) {
          result.notImplemented();
          return;
        }
        vn::plugins::tapRecord(kSide, QJsonObject{{u"method"_s, call.method}});
        const std::optional<vn::plugins::NativeAnswer> scripted =
            vn::plugins::tapAnswer(kSide, QString::fromUtf16(kDeviceInformationChannel), call.method);
        if (scripted && scripted->kind == vn::plugins::NativeAnswer::Kind::failure) {
          result.error(scripted->code, scripted->message);
        } else if (scripted) {
          result.success(scripted->value);
        } else if (!query) {
          // No graphics adapter facts are readable here without a vendor's tool: nothing.
          result.success();
        } else {
          try {
            result.success(query());
          } catch (const std::exception& error) {
            result.error(u"query_failed"_s, QString::fromUtf8(error.what()));
          }
        }
      });
  vn::plugins::tapInstalled(kSide);
}

void uninstall() {
  vn::toolkit::MethodChannel(QString::fromUtf16(kDeviceInformationChannel)).setMethodCallHandler({});
  vn::plugins::tapUninstalled(kSide);
}

}  // namespace vn::plugins::device_information
