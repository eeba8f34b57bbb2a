// Casting this PC from the app on the demo stack: signed in, the user opens the casting
// destination, types the receiving device's code, acknowledges the safety reminder and, with two
// displays (the shell helper's stand-in lists them), picks one while the numbered badge windows
// show on them. What the app did is read from the local service's and the back end's call logs and
// the window registry.

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoProjectionE2eTest : public vn::test::DemoAppTest {
 protected:
  // A text the main window shows that is exactly one of `wanted` (the app follows the system's
  // language).
  std::optional<ShownText> exactly(const QStringList& wanted) const {
    for (const ShownText& shown : shownTexts()) {
      if (wanted.contains(shown.text)) return shown;
    }
    return std::nullopt;
  }
  bool clickOn(const QStringList& wanted) const {
    std::optional<ShownText> shown;
    if (!vn::test::waitUntil([&] { return (shown = exactly(wanted)).has_value(); }, 30000)) return false;
    click(shown->area.center());
    return true;
  }
  ScriptRun tool(const char* path, const QStringList& arguments) const {
    QProcess process;
    process.setProcessEnvironment(withDisplay);
    process.start(QString::fromUtf8(path), arguments);
    process.waitForFinished(20000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
  }
  QString windowRegistry() const { return ctl({u"invoke"_s, u"0"_s, u"getMainWindowMap"_s}).out; }
  // The local service's calls of set_config for `key`, each line as logged.
  QStringList serviceConfigs(const QString& key) const {
    QStringList found;
    for (QDirIterator it(runtimeDir(), {u"service.log"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
      QFile file(it.next());
      if (!file.open(QIODevice::ReadOnly)) continue;
      for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.contains("set_config") && line.contains(key.toUtf8())) found << QString::fromUtf8(line);
      }
    }
    return found;
  }

  // Signed in on the stack, the user opens the casting page, types the receiving device's code
  // and acknowledges the safety reminder.
  void castFromThePage(const QString& displays) {
    const QString password = startStack();
    ASSERT_FALSE(password.isEmpty());
    environment.insert(u"VN_SHELL_HELPER_TEST_SEAM"_s, u"1"_s);
    ASSERT_NO_FATAL_FAILURE(openApp());
    ASSERT_NO_FATAL_FAILURE(signIn(password));
    // The receiving device's code is known to the back end; the shell helper lists `displays`.
    const QString rule =
        uR"({"cmd":"script","rule":{"path":"/mirror-cast/code/654321","body":{"id":2,"cast_code":"654321"}}})"_s;
    const ScriptRun scripted = tool(VN_BACKEND_CTL_PATH, {u"--socket"_s, runtimeDir() + u"/backend/control.sock"_s, rule});
    ASSERT_EQ(scripted.code, 0) << scripted.err.toStdString();
    const ScriptRun listed = tool(VN_SHELLHELPER_CTL_PATH, {u"answer"_s, u"getMonitorInfo"_s, displays});
    ASSERT_EQ(listed.code, 0) << listed.err.toStdString();

    ASSERT_TRUE(clickOn({u"Project/Extend"_s, u"\u6295\u5C4F/\u526F\u5C4F"_s})) << joined(shownTexts()).toStdString();
    // The code field sits under the block's title; Return in it starts as the button does.
    std::optional<ShownText> title;
    ASSERT_TRUE(vn::test::waitUntil([&] {
      return (title = exactly({u"Project this PC to other devices"_s, u"\u5C06\u672C\u673A\u6295\u5C4F\u5230\u5176\u4ED6\u8BBE\u5907"_s})).has_value();
    }, 30000)) << joined(shownTexts()).toStdString();
    click(QPoint(title->area.left() + 60, title->area.bottom() + 32));
    ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"654321"_s}), 0);
    ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);
    // The reminder (drawn over the page, in the middle of the window) counts down on its button
    // before the button takes the confirmation: the user waits for it to turn fully blue.
    QPoint button;
    const bool enabled = vn::test::waitUntil([&] {
      const QImage picture = mainWindow().second;
      if (picture.isNull()) return false;
      button = QPoint(picture.width() / 2 + 111, picture.height() / 2 + 45);
      shade = picture.pixelColor(button + QPoint(30, 0));
      return shade.blue() > 200 && shade.red() < 110 && shade.green() > 90 && shade.green() < 150;
    }, 30000);
    ASSERT_TRUE(enabled) << shade.name().toStdString();
    click(button);
  }

  QColor shade;
};

TEST_F(DemoProjectionE2eTest, TwoDisplaysShowTheirBadgesAndThePickedOneIsCastToTheTypedCode) {
  // Two displays, 1 listed first.
  ASSERT_NO_FATAL_FAILURE(castFromThePage(
      uR"([{"index":1,"left":640,"top":0,"right":1280,"bottom":400,"primary":false,"title":"B"},)"
      uR"({"index":0,"left":0,"top":0,"right":640,"bottom":400,"primary":true,"title":"A"}])"_s));

  // The badge windows show while the picker asks; nothing is cast yet.
  EXPECT_TRUE(vn::test::waitUntil([&] { return windowRegistry().contains(u"projectionIndexWindow"_s); }, 30000))
      << windowRegistry().toStdString() << "\n" << consoleTail().toStdString();
  // The picker (600 wide, drawn over the page) with the first display selected: its continue
  // button is blue once it shows.
  QPoint proceed;
  const bool picking = vn::test::waitUntil([&] {
    const QImage picture = mainWindow().second;
    if (picture.isNull()) return false;
    proceed = QPoint(picture.width() / 2 + 235, picture.height() / 2 + 192);
    shade = picture.pixelColor(proceed + QPoint(30, 0));
    return shade.blue() > 200 && shade.red() < 110 && shade.green() > 90 && shade.green() < 150;
  }, 30000);
  QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
  mainWindow().second.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/DemoProjectionE2eTest_picker.png"_s);
  ASSERT_TRUE(picking) << shade.name().toStdString();
  EXPECT_TRUE(serviceConfigs(u"projection_screen_index"_s).isEmpty());
  EXPECT_FALSE(backendLogged("/mirror-cast/code/654321"));

  // The first display is selected: continuing casts it to the typed code and the badges go.
  click(proceed);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !serviceConfigs(u"projection_screen_index"_s).isEmpty(); }, 30000))
      << consoleTail().toStdString();
  EXPECT_TRUE(serviceConfigs(u"projection_screen_index"_s).first().contains(u"\"0\""_s))
      << serviceConfigs(u"projection_screen_index"_s).first().toStdString();
  EXPECT_TRUE(vn::test::waitUntil([&] { return backendLogged("/mirror-cast/code/654321"); }, 30000)) << consoleTail().toStdString();
  EXPECT_TRUE(vn::test::waitUntil([&] { return !windowRegistry().contains(u"projectionIndexWindow"_s); }, 30000))
      << windowRegistry().toStdString();
}

TEST_F(DemoProjectionE2eTest, OneDisplayIsConfiguredAndCastAtOnce) {
  ASSERT_NO_FATAL_FAILURE(
      castFromThePage(uR"([{"index":0,"left":0,"top":0,"right":1280,"bottom":800,"primary":true}])"_s));
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged("/mirror-cast/code/654321"); }, 30000))
      << consoleTail().toStdString();
  // The display is configured before the trigger leaves.
  ASSERT_EQ(serviceConfigs(u"projection_screen_index"_s).size(), 1);
  EXPECT_TRUE(serviceConfigs(u"projection_screen_index"_s).first().contains(u"\"0\""_s))
      << serviceConfigs(u"projection_screen_index"_s).first().toStdString();
  EXPECT_FALSE(windowRegistry().contains(u"projectionIndexWindow"_s)) << windowRegistry().toStdString();
}

}  // namespace
