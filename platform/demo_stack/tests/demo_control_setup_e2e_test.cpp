// The settings window's control page on the demo stack as a user meets it: signed in, the rail's
// settings entry and the column's desktop entry open the page with the template section second;
// unticking the close confirmation is what the service's file then holds; switching hot keys on is
// what the main window answers session windows ("HotKeyEnable", "HostKeyMap"); the template
// section's "Edit" opens the dialog, whose Save stores the balance template on the back end (read
// back with its configs.get command). Texts are looked up by what they say, in either language.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <optional>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::waitUntil;

namespace {

class DemoControlSetupE2eTest : public vn::test::DemoAppTest {
 protected:
  static std::optional<ShownText> findEither(const QList<ShownText>& texts, const QString& zh, const QString& en) {
    std::optional<ShownText> found = find(texts, zh);
    return found ? found : find(texts, en);
  }
  std::optional<ShownText> waitFor(const QString& zh, const QString& en, int timeoutMs = 30000) const {
    std::optional<ShownText> found;
    waitUntil(
        [&] {
          found = findEither(shownTexts(), zh, en);
          return found.has_value();
        },
        timeoutMs);
    return found;
  }
  // The rail's settings entry: of the texts saying "settings", the one furthest left.
  std::optional<ShownText> railSettings() const {
    std::optional<ShownText> best;
    for (const ShownText& shown : shownTexts()) {
      if (shown.text != u"设置"_s && shown.text != u"Settings"_s) continue;
      if (!best || shown.area.x() < best->area.x()) best = shown;
    }
    return best;
  }
  QString serviceConfig(const QString& section, const QString& key) const {
    QProcess serviceCtl;
    serviceCtl.setProcessEnvironment(environment);
    serviceCtl.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-service-ctl"_s,
                     {QString::fromUtf8(QJsonDocument(QJsonObject{{u"cmd"_s, u"config"_s},
                                                                  {u"section"_s, section},
                                                                  {u"key"_s, key}})
                                            .toJson(QJsonDocument::Compact))});
    if (!serviceCtl.waitForFinished(20000) || serviceCtl.exitCode() != 0) return u"<no answer>"_s;
    return QJsonDocument::fromJson(serviceCtl.readAllStandardOutput()).object().value(u"value"_s).toString();
  }
  QJsonObject backendCtl(const QJsonObject& command) const {
    QProcess process;
    process.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-backend-ctl"_s,
                  {u"--socket"_s, stackState().value(u"backend"_s).toObject().value(u"control"_s).toString(),
                   QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    process.waitForFinished(20000);
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
  }
  // What the main window answers a session window's `method`.
  QString mainAnswer(const QString& method) const { return ctl({u"invoke"_s, u"0"_s, method}).out.trimmed(); }
  // The first run of the kit's blue on row `y` right of `fromX` (a link's or a button's).
  QRect blueRunOnRow(int y, int fromX, int longestGap = 6) const {
    const QImage picture = mainWindow().second;
    if (picture.isNull() || y < 0 || y >= picture.height()) return {};
    const auto blue = [](QRgb p) {
      return qAbs(qRed(p) - 0x37) < 40 && qAbs(qGreen(p) - 0x73) < 40 && qAbs(qBlue(p) - 0xF5) < 40;
    };
    int left = -1;
    int right = -1;
    for (int x = std::max(0, fromX); x < picture.width(); ++x) {
      if (!blue(picture.pixel(x, y))) {
        if (left >= 0 && x - right > longestGap) break;
        continue;
      }
      if (left < 0) left = x;
      right = x;
    }
    return left < 0 ? QRect() : QRect(left, y - 6, right - left + 1, 13);
  }
  // A blue run of `minWidth` or more below `fromY`, right of the rail and the settings column (a
  // primary button).
  QRect primaryButtonBelow(int fromY, int minWidth = 40) const {
    const QImage picture = mainWindow().second;
    for (int y = picture.height() - 1; y > fromY; --y) {
      const QRect run = blueRunOnRow(y, 400, 30);
      if (run.width() >= minWidth) return run;
    }
    return {};
  }
};

TEST_F(DemoControlSetupE2eTest, TheControlPageWritesTheServiceTheMainWindowsHotKeysAndTheAccountsTemplate) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(backendCtl({{u"cmd"_s, u"configs.clear"_s}, {u"module"_s, u"remote-template"_s}}).value(u"ok"_s).toBool());
  // First start: the default hot keys, switched off.
  EXPECT_EQ(mainAnswer(u"HotKeyEnable"_s), u"false"_s);

  // Settings, then the column's desktop entry.
  std::optional<ShownText> settings;
  ASSERT_TRUE(waitUntil([&] { return (settings = railSettings()).has_value(); }, 60000));
  click(settings->area.center());
  std::optional<ShownText> entry;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const ShownText& shown : shownTexts()) {
          if ((shown.text == u"桌面远控"_s || shown.text == u"Desktop"_s) && shown.area.x() < 400) entry = shown;
        }
        return entry.has_value();
      },
      30000))
      << joined(shownTexts()).toStdString();
  click(entry->area.center());

  // The page: general options first, the template second, then the hot keys.
  const std::optional<ShownText> general = waitFor(u"通用设置"_s, u"General Settings"_s);
  vn::test::saveScreen(mainWindow().second, u"DemoControlSetupE2eTest_page"_s);
  ASSERT_TRUE(general.has_value()) << joined(shownTexts()).toStdString();
  const QList<ShownText> texts = shownTexts();
  const std::optional<ShownText> templates = findEither(texts, u"远控模板"_s, u"Remote Template"_s);
  const std::optional<ShownText> hotKeys = findEither(texts, u"热键设置"_s, u"Hotkey setup"_s);
  ASSERT_TRUE(templates && hotKeys) << joined(texts).toStdString();
  EXPECT_LT(general->area.y(), templates->area.y());
  EXPECT_LT(templates->area.y(), hotKeys->area.y());
  EXPECT_FALSE(find(texts, u"ControlSetupWidget"_s).has_value()) << "the placeholder is gone";

  // The close confirmation's box, left of its label.
  const std::optional<ShownText> confirm = findEither(texts, u"关闭远控窗口时弹出确认提示"_s,
                                                      u"Show confirmation dialog when closing remote window"_s);
  ASSERT_TRUE(confirm.has_value()) << joined(texts).toStdString();
  EXPECT_NE(serviceConfig(u"base"_s, u"remote_window_close_confirm"_s), u"0"_s);
  click(QPoint(confirm->area.left() - 11, confirm->area.center().y()));
  EXPECT_TRUE(waitUntil([&] { return serviceConfig(u"base"_s, u"remote_window_close_confirm"_s) == u"0"_s; }, 30000))
      << serviceConfig(u"base"_s, u"remote_window_close_confirm"_s).toStdString();

  // Hot keys on: what session windows are answered.
  const std::optional<ShownText> hotKeySwitch =
      findEither(texts, u"远控过程中，可使用热键执行操作"_s, u"During remote control, use hotkeys to perform actions"_s);
  ASSERT_TRUE(hotKeySwitch.has_value()) << joined(texts).toStdString();
  click(QPoint(hotKeySwitch->area.left() - 11, hotKeySwitch->area.center().y()));
  EXPECT_TRUE(waitUntil([&] { return mainAnswer(u"HotKeyEnable"_s) == u"true"_s; }, 30000));
  const QJsonObject keys =
      QJsonDocument::fromJson(QJsonDocument::fromJson("[" + mainAnswer(u"HostKeyMap"_s).toUtf8() + "]")
                                  .array()
                                  .at(0)
                                  .toString()
                                  .toUtf8())
          .object();
  EXPECT_EQ(keys.value(u"close_current_window_key"_s).toString(), u"8589935092+8589935090+119"_s)
      << mainAnswer(u"HostKeyMap"_s).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoControlSetupE2eTest_changed"_s);

  // The template section's "Edit", the blue on its title's row (the title itself is not blue): the
  // dialog, whose Save stores the template.
  const std::optional<ShownText> title = findEither(shownTexts(), u"远控模板"_s, u"Remote Template"_s);
  ASSERT_TRUE(title.has_value());
  EXPECT_EQ(title->area.y(), templates->area.y()) << "the page moved while it was used";
  const QRect edit = blueRunOnRow(title->area.center().y(), title->area.left());
  ASSERT_GT(edit.width(), 10) << "no link right of the template's title";
  click(edit.center());
  ASSERT_TRUE(waitFor(u"若系统或性能不支持，设置可能不生效"_s, u"Settings may not take effect"_s).has_value())
      << joined(shownTexts()).toStdString();
  QRect save;
  // Save is enabled once the stored template (none) has been read.
  ASSERT_TRUE(waitUntil(
      [&] {
        save = primaryButtonBelow(mainWindow().second.height() / 2);
        return save.width() >= 40;
      },
      30000));
  vn::test::saveScreen(mainWindow().second, u"DemoControlSetupE2eTest_templateDialog"_s);
  click(save.center());
  QJsonObject stored;
  EXPECT_TRUE(waitUntil(
      [&] {
        stored = backendCtl({{u"cmd"_s, u"configs.get"_s}, {u"module"_s, u"remote-template"_s}, {u"account"_s, u"demo"_s}});
        return stored.value(u"config_data"_s).isObject();
      },
      30000))
      << QJsonDocument(stored).toJson(QJsonDocument::Compact).toStdString();
  EXPECT_FALSE(stored.value(u"config_data"_s).toObject().isEmpty());

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

}  // namespace
