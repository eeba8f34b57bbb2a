#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

// The desktop's sound settings, where the microphone is chosen and allowed. Each desktop has its
// own settings program; none of them is reached through a shell.
namespace vn::platform {

struct ProgramLaunch {
  QString program;
  QStringList arguments;
  bool operator==(const ProgramLaunch&) const = default;
};

// The programs that open the sound settings, the running desktop's own first
// (`currentDesktop` as in XDG_CURRENT_DESKTOP, a colon-separated list), then the others.
QList<ProgramLaunch> soundSettingsCandidates(const QString& currentDesktop);

// Starts the first candidate installed on the search path, detached and with its argument list;
// false when none could be started.
bool openSoundSettings();

// Tests replace how programs are found and started; empty functions put the system's back.
using ProgramFinder = std::function<QString(const QString& program)>;
using ProgramStarter = std::function<bool(const QString& path, const QStringList& arguments)>;
void setProgramLauncherForTest(ProgramFinder finder, ProgramStarter starter);

}  // namespace vn::platform
