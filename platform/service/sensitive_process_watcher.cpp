#include "sensitive_process_watcher.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <algorithm>
#include <utility>

#include "ini_file.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::service_standin {

namespace {

constexpr int kCommLength = 15;

QString securityValue(const IniFile& config, const QString& key) {
  return config.value(u"Security"_s, key).value_or(QString());
}

QStringList listedNames(const IniFile& config, const QString& key) {
  QStringList names;
  for (const QString& piece : securityValue(config, key).split(u';')) {
    const QString name = piece.trimmed();
    if (!name.isEmpty() && !names.contains(name)) names << name;
  }
  return names;
}

// The controlling side as the service reports it; the demo's controller is on this machine.
QString controllerInfo() {
  const QJsonObject controller{{u"cc_userid"_s, u"300002"_s}, {u"sid"_s, u"1"_s},         {u"cc_ip"_s, u"127.0.0.1"_s},
                               {u"cc_account"_s, u"demo"_s},  {u"cc_pc_name"_s, u"demo-pc"_s}, {u"cc_version"_s, u"1.0"_s},
                               {u"cc_type"_s, u"1"_s},        {u"client_id"_s, u"demo"_s}};
  return QString::fromUtf8(
      QJsonDocument(QJsonObject{{u"info"_s, QJsonArray{controller}}}).toJson(QJsonDocument::Compact));
}

}  // namespace

SensitiveProcessWatcher::SensitiveProcessWatcher(QString procRoot) : _procRoot(std::move(procRoot)) {}

QString SensitiveProcessWatcher::comparable(const QString& name) {
  QString bare = name.trimmed();
  if (bare.endsWith(u".exe"_s, Qt::CaseInsensitive)) bare.chop(4);
  return bare.left(kCommLength);
}

int SensitiveProcessWatcher::msUntilDue(Clock::time_point now) const {
  if (now >= _due) return 0;
  return int(std::chrono::duration_cast<std::chrono::milliseconds>(_due - now).count()) + 1;
}

std::vector<SensitiveProcessWatcher::Report> SensitiveProcessWatcher::scanIfDue(const IniFile& config,
                                                                                Clock::time_point now) {
  if (now < _due) return {};
  _due = now + std::chrono::milliseconds(kIntervalMs);
  return scan(config);
}

QSet<QString> SensitiveProcessWatcher::runningNames() const {
  QSet<QString> names;
  const QStringList entries = QDir(_procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    bool numeric = false;
    entry.toLongLong(&numeric);
    if (!numeric) continue;
    QFile comm(_procRoot + u"/"_s + entry + u"/comm"_s);
    if (!comm.open(QIODevice::ReadOnly)) continue;
    const QString name = QString::fromUtf8(comm.readAll()).trimmed();
    if (!name.isEmpty()) names.insert(name);
  }
  return names;
}

std::vector<SensitiveProcessWatcher::Report> SensitiveProcessWatcher::scan(const IniFile& config) {
  const bool watchRunning = securityValue(config, u"process_run"_s) == u"1"_s;
  const bool watchControlled = _controlled && securityValue(config, u"sensitive_process"_s) != u"0"_s;
  if (!watchRunning) _reportedRunning.clear();
  if (!watchControlled) _reportedControlled.clear();
  if (!watchRunning && !watchControlled) return {};
  const QSet<QString> running = runningNames();
  // Ended programs may be reported again.
  _reportedRunning.intersect(running);
  _reportedControlled.intersect(running);
  std::vector<Report> reports;
  if (watchRunning) {
    for (const QString& name : listedNames(config, u"process_run_list"_s)) {
      const QString key = comparable(name);
      if (running.contains(key) && !_reportedRunning.contains(key)) {
        _reportedRunning.insert(key);
        reports.push_back({name, QString(), true});
      }
    }
  }
  if (watchControlled) {
    for (const QString& name : listedNames(config, u"sensitive_process_list"_s)) {
      const QString key = comparable(name);
      if (running.contains(key) && !_reportedControlled.contains(key)) {
        _reportedControlled.insert(key);
        reports.push_back({name, controllerInfo(), false});
      }
    }
  }
  return reports;
}

}  // namespace vn::service_standin
