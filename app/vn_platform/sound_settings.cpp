/*
 * Works out which sound settings programs to try for the running desktop and starts the first one
 * that is found and launches. The order comes from the desktop's name list, and finding and
 * starting go through two replaceable functions that default to Qt's own.
 */
#include "sound_settings.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {

namespace {

// An empty function here means the system lookup is used; the starter below follows the same rule.
ProgramFinder& installedFinder() {
  static ProgramFinder installed;
  return installed;
}

ProgramStarter& installedStarter() {
  static ProgramStarter installed;
  return installed;
}

}  // namespace

// "ubuntu:GNOME" is lowercased and split; "ubuntu" matches nothing and "gnome" puts its program
// first, giving gnome, xfce, kde. An empty value gives xfce, gnome, kde.
QList<ProgramLaunch> soundSettingsCandidates(const QString& currentDesktop) {
  const ProgramLaunch gnome{u"gnome-control-center"_s, {u"sound"_s}};
  const ProgramLaunch kde{u"systemsettings"_s, {u"kcm_pulseaudio"_s}};
  const ProgramLaunch xfce{u"pavucontrol"_s, {u"--tab=4"_s}};  // the input devices
  QList<ProgramLaunch> order;
  const QStringList desktops = currentDesktop.toLower().split(u':', Qt::SkipEmptyParts);
  for (const QString& desktop : desktops) {
    if (desktop == u"kde"_s) order.append(kde);
    if (desktop == u"gnome"_s || desktop == u"unity"_s || desktop == u"budgie"_s) order.append(gnome);
    if (desktop == u"xfce"_s || desktop == u"lxqt"_s || desktop == u"mate"_s) order.append(xfce);
  }
  for (const ProgramLaunch& launch : {xfce, gnome, kde}) {
    if (!order.contains(launch)) order.append(launch);
  }
  return order;
}

bool openSoundSettings() {
  const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
  for (const ProgramLaunch& launch : soundSettingsCandidates(desktop)) {
    const QString path = installedFinder() ? installedFinder()(launch.program)
                                           : QStandardPaths::findExecutable(launch.program);
    // A program that is not installed, or one that fails to start, passes the turn to the next
    // candidate.
    if (path.isEmpty()) continue;
    const bool started = installedStarter() ? installedStarter()(path, launch.arguments)
                                            : QProcess::startDetached(path, launch.arguments);
    if (started) return true;
  }
  return false;
}

void setProgramLauncherForTest(ProgramFinder programFinder, ProgramStarter programStarter) {
  installedFinder() = std::move(programFinder);
  installedStarter() = std::move(programStarter);
}

}  // namespace vn::platform
