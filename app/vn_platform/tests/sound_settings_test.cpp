#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include "sound_settings.h"

using namespace Qt::Literals::StringLiterals;
using vn::platform::ProgramLaunch;

namespace {

QStringList programs(const QList<ProgramLaunch>& launches) {
  QStringList names;
  for (const ProgramLaunch& launch : launches) names.append(launch.program);
  return names;
}

class SoundSettingsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    vn::platform::setProgramLauncherForTest({}, {});
    qunsetenv("XDG_CURRENT_DESKTOP");
  }
};

}  // namespace

TEST_F(SoundSettingsTest, TheRunningDesktopsOwnSettingsComeFirstAndEveryProgramOnce) {
  const std::initializer_list<std::pair<QString, QStringList>> cases = {
      {u"GNOME"_s, {u"gnome-control-center"_s, u"pavucontrol"_s, u"systemsettings"_s}},
      {u"ubuntu:GNOME"_s, {u"gnome-control-center"_s, u"pavucontrol"_s, u"systemsettings"_s}},
      {u"KDE"_s, {u"systemsettings"_s, u"pavucontrol"_s, u"gnome-control-center"_s}},
      {u"XFCE"_s, {u"pavucontrol"_s, u"gnome-control-center"_s, u"systemsettings"_s}},
      {u""_s, {u"pavucontrol"_s, u"gnome-control-center"_s, u"systemsettings"_s}},
  };
  for (const auto& [desktop, expected] : cases) {
    EXPECT_EQ(programs(vn::platform::soundSettingsCandidates(desktop)), expected) << desktop.toStdString();
  }
  EXPECT_EQ(vn::platform::soundSettingsCandidates(u"GNOME"_s).first().arguments, QStringList{u"sound"_s});
}

TEST_F(SoundSettingsTest, OpensTheFirstInstalledProgramThatStartsWithItsArgumentList) {
  qputenv("XDG_CURRENT_DESKTOP", "GNOME");
  QList<std::pair<QString, QStringList>> started;
  // GNOME's own program is missing, pavucontrol fails to start, the KDE one starts.
  vn::platform::setProgramLauncherForTest(
      [](const QString& program) -> QString {
        return program == u"gnome-control-center"_s ? QString() : u"/usr/bin/"_s + program;
      },
      [&started](const QString& path, const QStringList& arguments) {
        started.append({path, arguments});
        return path.endsWith(u"systemsettings"_s);
      });
  EXPECT_TRUE(vn::platform::openSoundSettings());
  ASSERT_EQ(started.size(), 2);
  EXPECT_EQ(started.at(0).first, u"/usr/bin/pavucontrol"_s);
  EXPECT_EQ(started.at(1),
            (std::pair<QString, QStringList>{u"/usr/bin/systemsettings"_s, {u"kcm_pulseaudio"_s}}));
}

TEST_F(SoundSettingsTest, ReportsFailureWhenNoSettingsProgramIsInstalled) {
  int starts = 0;
  vn::platform::setProgramLauncherForTest(
      [](const QString&) { return QString(); },
      [&starts](const QString&, const QStringList&) { return ++starts > 0; });
  EXPECT_FALSE(vn::platform::openSoundSettings());
  EXPECT_EQ(starts, 0);
}
