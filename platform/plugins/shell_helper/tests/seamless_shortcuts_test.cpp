// The seamless applications' desktop entries: each shortcut appears on the desktop and in the
// menu's applications folder, starting this program with the arguments its start-up hands to the
// running instance; an account's shortcuts go when it signs out and come back with it; the taskbar
// entry carries the quit and close actions.
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include "seamless_shortcuts.h"
#include "temp_dir_test.h"

using namespace Qt::Literals::StringLiterals;
using vn::plugins::shell_helper::SeamlessShortcuts;

namespace {

class SeamlessShortcutsTest : public vn::test::TempDirTest {
 protected:
  SeamlessShortcuts shortcuts() const {
    return SeamlessShortcuts({filePath(u"Desktop"_s), filePath(u"applications/app-seamless"_s),
                              filePath(u"data/seamless-shortcuts.json"_s), u"/opt/vornic/app"_s});
  }
  static QString read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // The arguments of an Exec value as a launcher reads them: the value's own "\\" escapes first,
  // then quoted arguments, inside which a backslash takes the next character as it is.
  static QStringList execArguments(QString exec) {
    exec.replace(u"\\\\"_s, u"\\"_s);
    QStringList arguments;
    QString current;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
      const QChar c = exec.at(i);
      if (quoted && c == u'\\' && i + 1 < exec.size()) {
        current += exec.at(++i);
      } else if (c == u'"') {
        quoted = !quoted;
        any = true;
      } else if (c == u' ' && !quoted) {
        if (any || !current.isEmpty()) arguments << current;
        current.clear();
        any = false;
      } else {
        current += c;
      }
    }
    if (any || !current.isEmpty()) arguments << current;
    return arguments;
  }
  static QString line(const QString& text, const QString& key) {
    for (const QString& each : text.split(u'\n')) {
      if (each.startsWith(key + u'=')) return each.mid(key.size() + 1);
    }
    return {};
  }
};

TEST_F(SeamlessShortcutsTest, AShortcutStartsTheAppWithItsHostAppAndAccount) {
  SeamlessShortcuts s = shortcuts();
  ASSERT_TRUE(s.add(u"/tmp/icon_quick.png"_s, u"100017"_s, u"notepad"_s, u"Office PC-Notepad"_s, u"ann@example"_s));
  for (const QString& path : {s.desktopFile(u"Office PC-Notepad"_s), s.applicationFile(u"Office PC-Notepad"_s)}) {
    SCOPED_TRACE(path.toStdString());
    const QString text = read(path);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(line(text, u"Name"_s), u"Office PC-Notepad"_s);
    EXPECT_EQ(line(text, u"Icon"_s), u"/tmp/icon_quick.png"_s);
    EXPECT_EQ(line(text, u"Exec"_s),
              u"/opt/vornic/app --remoteId=100017 --key=notepad --quickSeamless --accountName=ann@example"_s);
    EXPECT_TRUE(QFileInfo(path).permissions().testFlag(QFileDevice::ExeOwner));
  }
  // A value with spaces and quotes reaches the program whole.
  ASSERT_TRUE(s.add({}, u"7"_s, u"my \"app\""_s, u"Two words"_s, u"ann example"_s));
  const QStringList exec = execArguments(line(read(s.desktopFile(u"Two words"_s)), u"Exec"_s));
  EXPECT_EQ(exec, (QStringList{u"/opt/vornic/app"_s, u"--remoteId=7"_s, u"--key=my \"app\""_s, u"--quickSeamless"_s,
                               u"--accountName=ann example"_s}));
  // A name cannot leave the folders.
  ASSERT_TRUE(s.add({}, u"8"_s, u"k"_s, u"../../escape"_s, u"ann@example"_s));
  EXPECT_FALSE(QFileInfo::exists(filePath(u"escape.desktop"_s)));
  EXPECT_TRUE(QFileInfo::exists(s.desktopFile(u"../../escape"_s)));
  EXPECT_EQ(QFileInfo(s.desktopFile(u"../../escape"_s)).absolutePath(), filePath(u"Desktop"_s));
}

TEST_F(SeamlessShortcutsTest, AnAccountsShortcutsGoAndComeBackWithIt) {
  SeamlessShortcuts s = shortcuts();
  ASSERT_TRUE(s.add({}, u"1"_s, u"a"_s, u"Ann App"_s, u"ann"_s));
  ASSERT_TRUE(s.add({}, u"2"_s, u"b"_s, u"Bob App"_s, u"bob"_s));
  // Ann signs out: her entries go, Bob's stay.
  EXPECT_TRUE(s.remove(u"ann"_s, false));
  EXPECT_FALSE(QFileInfo::exists(s.desktopFile(u"Ann App"_s)));
  EXPECT_FALSE(QFileInfo::exists(s.applicationFile(u"Ann App"_s)));
  EXPECT_TRUE(QFileInfo::exists(s.desktopFile(u"Bob App"_s)));
  // She signs in again: they come back.
  EXPECT_TRUE(s.restore(u"ann"_s));
  EXPECT_TRUE(QFileInfo::exists(s.desktopFile(u"Ann App"_s)));
  EXPECT_TRUE(QFileInfo::exists(s.applicationFile(u"Ann App"_s)));
  // Cleared, they are forgotten.
  EXPECT_TRUE(s.remove(u"ann"_s, true));
  EXPECT_TRUE(s.restore(u"ann"_s));
  EXPECT_FALSE(QFileInfo::exists(s.desktopFile(u"Ann App"_s)));
  EXPECT_TRUE(QFileInfo::exists(s.desktopFile(u"Bob App"_s)));
  // Adding the same app again replaces its shortcut rather than keeping two.
  ASSERT_TRUE(s.add({}, u"2"_s, u"b"_s, u"Bob App 2"_s, u"bob"_s));
  EXPECT_TRUE(s.remove(u"bob"_s, false));
  EXPECT_FALSE(QFileInfo::exists(s.desktopFile(u"Bob App 2"_s)));
  EXPECT_TRUE(QFileInfo::exists(s.desktopFile(u"Bob App"_s))) << "an entry no record names is not touched";
}

TEST_F(SeamlessShortcutsTest, TheTaskBarEntryQuitsOrClosesTheMode) {
  SeamlessShortcuts s = shortcuts();
  ASSERT_TRUE(s.addTaskBar(u"Exit App Fusion Mode, Open Desktop"_s, u"Exit Mode"_s, u"Tasks"_s));
  const QString text = read(s.taskBarFile());
  EXPECT_EQ(line(text, u"Name"_s), u"Tasks"_s);
  EXPECT_EQ(line(text, u"Actions"_s), u"quitseamless;closeseamless;"_s);
  EXPECT_TRUE(text.contains(u"[Desktop Action quitseamless]\nName=Exit App Fusion Mode, Open Desktop\nExec=/opt/vornic/app --quitseamless\n"_s))
      << text.toStdString();
  EXPECT_TRUE(text.contains(u"[Desktop Action closeseamless]\nName=Exit Mode\nExec=/opt/vornic/app --closeseamless\n"_s));
  EXPECT_TRUE(s.removeTaskBar());
  EXPECT_FALSE(QFileInfo::exists(s.taskBarFile()));
  EXPECT_TRUE(s.removeTaskBar()) << "nothing left to remove";
}

}  // namespace
