// The fast-control desktop shortcut written through the shell helper's native side into the
// desktop folder: its name, what it starts, and names from the server that would leave the folder.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include "await_task.h"
#include "desktop_shortcuts.h"
#include "host_row_action_services.h"
#include "native_fixture.h"
#include "scoped_env.h"
#include "shell_helper_standin.h"
#include "standin_harness.h"
#include "vn_core_link_base_interface.h"
#include "wait_until.h"

using vn::test::awaitTask;
using vn::test::ScopedEnv;

namespace {

class FastcodeShortcutTest : public NativeChannelsTest {
 protected:
  static void SetUpTestSuite() { vn::test::StandinHarness::instance(); }
  void SetUp() override {
    NativeChannelsTest::SetUp();
    ASSERT_TRUE(home.isValid());
    desktop = home.path() + u"/Desktop"_s;
    ASSERT_TRUE(QDir().mkpath(desktop));
    vn::plugins::shell_helper::install();
  }
  void TearDown() override {
    vn::plugins::shell_helper::clearAnswers();
    vn::plugins::shell_helper::uninstall();
    NativeChannelsTest::TearDown();
  }
  static Arguments arguments(const QString& fastcode = u"123456789"_s, const QString& control = u"0"_s) {
    Arguments made;
    made.fastcode = fastcode;
    made.control = control;
    return made;
  }
  QStringList desktopFiles() const { return QDir(desktop).entryList(QDir::Files | QDir::Hidden); }
  static QString execLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
      if (line.startsWith(u"Exec="_s)) return line.mid(5);
    }
    return {};
  }

  QTemporaryDir home;
  ScopedEnv homeEnv{"HOME", home.path().toLocal8Bit()};
  ScopedEnv configEnv{"XDG_CONFIG_HOME", (home.path() + u"/config"_s).toLocal8Bit()};
  QString desktop;
};

TEST_F(FastcodeShortcutTest, TheShortcutStartsThisProgramInFastControlModeWithEncipheredValues) {
  EXPECT_EQ(vn::platform::desktopShortcutPath(u"My PC"_s), desktop + u"/My PC.desktop"_s);
  awaitTask(FastcodeShortcut::createDesktopShortcut(arguments(), u"My PC"_s));
  ASSERT_EQ(desktopFiles(), QStringList{u"My PC.desktop"_s});
  const QString exec = execLine(desktop + u"/My PC.desktop"_s);
  const QString fast = ExtensionEncryptOnString::encrypt(u"123456789"_s, true);
  const QString control = ExtensionEncryptOnString::encrypt(u"0"_s, true);
  ASSERT_FALSE(fast.isEmpty());
  EXPECT_TRUE(exec.startsWith(vn::platform::shortcutTargetProgram())) << exec.toStdString();
  EXPECT_TRUE(exec.endsWith(u" --mod=fastcontrol --fastcode="_s + fast + u" --control="_s + control))
      << exec.toStdString();
  EXPECT_TRUE(log.matching(u"failed to create desktop shortcut"_s).isEmpty());
}

TEST_F(FastcodeShortcutTest, ANameFromTheServerStaysInsideTheDesktopFolder) {
  struct Case {
    QString name;
    QString file;
  };
  const Case cases[] = {
      {u"../x"_s, u".._x.desktop"_s},
      {u".."_s, u"123 456 789.desktop"_s},
      {u"."_s, u"123 456 789.desktop"_s},
      {u"a/b/../../c"_s, u"a_b_.._.._c.desktop"_s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FastcodeShortcut::shortcutFileName(c.name, u"123456789"_s) + u".desktop"_s, c.file);
    awaitTask(FastcodeShortcut::createDesktopShortcut(arguments(), c.name));
  }
  EXPECT_EQ(FastcodeShortcut::shortcutFileName(QString(u"a\0b"_s), u"1"_s), u"a_b"_s);
  EXPECT_EQ(FastcodeShortcut::shortcutFileName(QString(), QString()), u"_"_s);
  EXPECT_EQ(FastcodeShortcut::shortcutFileName(u"line\nbreak"_s, u"1"_s), u"line\nbreak"_s);
  QStringList expected{u".._x.desktop"_s, u"123 456 789.desktop"_s, u"a_b_.._.._c.desktop"_s};
  expected.sort();
  EXPECT_EQ(desktopFiles(), expected);
  EXPECT_FALSE(QFileInfo::exists(home.path() + u"/x.desktop"_s));
}

TEST_F(FastcodeShortcutTest, ARefusedShortcutIsLoggedAndNothingIsWritten) {
  vn::plugins::shell_helper::setAnswer(u"shell_helper"_s, u"createShortcut"_s,
                                       vn::plugins::shell_helper::ScriptedAnswer::of(false));
  awaitTask(FastcodeShortcut::createDesktopShortcut(arguments(), u"My PC"_s));
  EXPECT_TRUE(desktopFiles().isEmpty());
  EXPECT_EQ(log.matching(u"[fastcode_shortcut] [createDesktopShortcut] failed to create desktop shortcut, error: "_s)
                .size(),
            1);
  EXPECT_TRUE(log.contains(u"Windows shortcut failed"_s));
  // A failing channel is logged the same way, and never thrown.
  vn::plugins::shell_helper::setAnswer(u"shell_helper"_s, u"createShortcut"_s,
                                       vn::plugins::shell_helper::ScriptedAnswer::failure(u"boom"_s));
  awaitTask(FastcodeShortcut::createDesktopShortcut(arguments(), u"My PC"_s));
  EXPECT_EQ(log.matching(u"failed to create desktop shortcut"_s).size(), 2);
}

TEST_F(FastcodeShortcutTest, TheHistoryMenusShortcutIsNamedAfterTheRemarkElseThePartnerIdAsShown) {
  const QString fast = ExtensionEncryptOnString::encrypt(u"123456789"_s, true);
  const QString control = ExtensionEncryptOnString::encrypt(u"1"_s, true);
  HostRowActionServices::instance().createDesktopShortcut(u"123456789"_s, QString(), 1);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !desktopFiles().isEmpty(); }, 5000));
  EXPECT_EQ(desktopFiles(), QStringList{u"123 456 789.desktop"_s});
  EXPECT_TRUE(execLine(desktop + u"/123 456 789.desktop"_s).endsWith(u" --fastcode="_s + fast + u" --control="_s + control));
  HostRowActionServices::instance().createDesktopShortcut(u"123456789"_s, u"Office PC"_s, 1);
  ASSERT_TRUE(vn::test::waitUntil([&] { return desktopFiles().size() == 2; }, 5000));
  EXPECT_TRUE(desktopFiles().contains(u"Office PC.desktop"_s)) << desktopFiles().join(u", "_s).toStdString();
}

}  // namespace
