#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <chrono>
#include <vector>

namespace vn::service_standin {

class IniFile;

// The demo's watch over the programs of the configuration, as the service watches them: the
// running programs are read from `procRoot`/<pid>/comm. While Security/process_run is "1" a
// program of process_run_list that starts is reported for running detection (1523); while this
// PC is marked controlled and Security/sensitive_process is not "0", one of
// sensitive_process_list is reported as seen during control (1499). Listed names are compared
// without their ".exe" and cut to the 15 characters the kernel keeps. A name is reported again
// only after its program has ended.
class SensitiveProcessWatcher final {
 public:
  using Clock = std::chrono::steady_clock;

  struct Report {
    QString process;
    QString info;
    bool running = false;
  };

  static constexpr int kIntervalMs = 1000;

  explicit SensitiveProcessWatcher(QString procRoot = QStringLiteral("/proc"));

  void setControlled(bool on) { _controlled = on; }
  bool controlled() const { return _controlled; }

  int msUntilDue(Clock::time_point now) const;
  // One look at the running programs when due; the new reports.
  std::vector<Report> scanIfDue(const IniFile& config, Clock::time_point now);
  std::vector<Report> scan(const IniFile& config);

  // The comparable form of a listed or running name.
  static QString comparable(const QString& name);

 private:
  QSet<QString> runningNames() const;

  QString _procRoot;
  bool _controlled = false;
  Clock::time_point _due{};
  // Names reported and still running, by kind.
  QSet<QString> _reportedRunning;
  QSet<QString> _reportedControlled;
};

}  // namespace vn::service_standin
