// The settings page on the demo stack as a user meets it: the app under a virtual display, the
// rail's settings entry clicked signed out (eight entries, this device's page first), the lock
// entry asking for an account in its dialog, whose "Account login" leads to the sign-in page;
// signed in through it, the settings list ten entries and the account page opens. Signed in, the
// general page's game driver is switched on through its install dialog, and the network page tests
// this PC's system proxy (a real proxy) before the service takes it. Texts are looked up by what
// they say (either language), not by the widgets that show them.

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "demo_app_fixture.h"
#include "proxy_peers.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoSetupE2eTest : public vn::test::DemoAppTest {
 protected:
  // The first shown text saying either form.
  static std::optional<ShownText> findEither(const QList<ShownText>& texts, const QString& zh, const QString& en) {
    std::optional<ShownText> found = find(texts, zh);
    return found ? found : find(texts, en);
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
  // Which of the settings column's entries are shown, by their titles.
  int listedEntries(const QList<ShownText>& texts) const {
    const QList<QPair<QString, QString>> titles{{u"本机信息"_s, u"Local Device Info"_s}, {u"账号管理"_s, u"Account"_s},
                                                {u"常规"_s, u"General"_s},          {u"桌面远控"_s, u"Desktop"_s},
                                                {u"小Z助手"_s, u"Assistant Z"_s},   {u"网络设置"_s, u"Network Settings"_s},
                                                {u"消息提醒"_s, u"Notifications"_s}, {u"锁定迩晴"_s, u"Lock App"_s}};
    int count = 0;
    for (const auto& [zh, en] : titles) {
      for (const ShownText& shown : texts) {
        if ((shown.text == zh || shown.text == en) && shown.area.x() < 400) {
          ++count;
          break;
        }
      }
    }
    return count;
  }
  // A dialog's main button within the middle of the main window, by its solid blue (the dialog's
  // card draws its own texts); runs of blue narrower than a button (a ticked box, a link) are not
  // counted. Empty when there is none.
  QRect blueButtonInTheMiddle() const {
    const auto blue = [](QRgb p) {
      return qAbs(qRed(p) - 0x37) < 30 && qAbs(qGreen(p) - 0x73) < 30 && qAbs(qBlue(p) - 0xF5) < 30;
    };
    const QImage picture = mainWindow().second;
    if (picture.isNull()) return {};
    const QRect middle(picture.width() / 4, picture.height() / 4, picture.width() / 2, picture.height() / 2);
    constexpr int kShortestRun = 30;
    QRect button;
    for (int y = middle.top(); y < middle.bottom(); ++y) {
      int runStart = -1;
      for (int x = middle.left(); x <= middle.right(); ++x) {
        const bool inRun = x < middle.right() && blue(picture.pixel(x, y));
        if (inRun && runStart < 0) runStart = x;
        if (!inRun && runStart >= 0) {
          if (x - runStart >= kShortestRun) button |= QRect(runStart, y, x - runStart, 1);
          runStart = -1;
        }
      }
    }
    return button;
  }
  std::optional<ShownText> waitFor(const QString& zh, const QString& en, int timeoutMs = 30000) {
    std::optional<ShownText> found;
    vn::test::waitUntil(
        [&] {
          found = findEither(shownTexts(), zh, en);
          return found.has_value();
        },
        timeoutMs);
    return found;
  }
};

TEST_F(DemoSetupE2eTest, SignedOutTheSettingsListEightAndLockAsksToSignInSignedInTheyListTen) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();

  // Signed out, on the home page: the rail's settings entry.
  std::optional<ShownText> settings;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        settings = railSettings();
        return settings.has_value() && mainWindow().first != 0;
      },
      90000))
      << joined(shownTexts()).toStdString() << "\n" << consoleTail().toStdString();
  click(settings->area.center());
  QList<ShownText> texts;
  const bool opened = vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        return findEither(texts, u"设备名称"_s, u"Device Name"_s) && listedEntries(texts) >= 6;
      },
      30000);
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_signedOut"_s);
  ASSERT_TRUE(opened) << joined(texts).toStdString();
  // The column's titles: everything but the account and assistant entries (the security title
  // "安全" is too short to tell apart, the update one is counted by the column's size).
  EXPECT_EQ(listedEntries(texts), 6) << joined(texts).toStdString();
  EXPECT_FALSE(findEither(texts, u"账号管理"_s, u"Account"_s).has_value());
  const std::optional<ShownText> first = findEither(texts, u"本机信息"_s, u"Local Device Info"_s);
  const std::optional<ShownText> lock = findEither(texts, u"锁定迩晴"_s, u"Lock App"_s);
  ASSERT_TRUE(first && lock);
  EXPECT_LT(first->area.y(), lock->area.y());

  // The lock entry signed out: the dialog over the middle of the window (its card draws its own
  // texts, so it is found by its blue "Account login" button), and the page stays this device's.
  click(lock->area.center());
  QRect button;
  const bool dialogShown = vn::test::waitUntil(
      [&] {
        button = blueButtonInTheMiddle();
        return button.width() > 40 && button.height() > 16;
      },
      30000);
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_lockDialog"_s);
  ASSERT_TRUE(dialogShown) << "no dialog with a blue button in the middle of the window";
  // The page's information rows are made again when the service's answers change them, as the
  // link coming up does about now; the new rows show on the next turn of the app's loop, before
  // anything is painted, and a report asked for in between has none.
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        return findEither(texts, u"设备名称"_s, u"Device Name"_s).has_value();
      },
      10000))
      << joined(texts).toStdString() << "\n" << consoleTail().toStdString();

  // "Account login" asks for the sign-in page; the sign-in goes on from there.
  click(button.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged("\"historyAccounts\""); }, 90000))
      << "the sign-in page was not asked for\n" << consoleTail().toStdString();
  signIn(password);
  if (HasFatalFailure()) return;

  // Signed in: ten entries, and the account page.
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        settings = railSettings();
        return settings.has_value();
      },
      60000));
  click(settings->area.center());
  std::optional<ShownText> account;
  const bool signedInList = vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        account = findEither(texts, u"账号管理"_s, u"Account"_s);
        return account.has_value() && listedEntries(texts) == 8;
      },
      30000);
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_signedIn"_s);
  ASSERT_TRUE(signedInList) << joined(texts).toStdString();
  click(account->area.center());
  // The account page's information section, in place of its placeholder.
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        for (const ShownText& shown : shownTexts()) {
          if (shown.text.startsWith(u"账号名称"_s) || shown.text.startsWith(u"Account Name"_s)) return true;
        }
        return false;
      },
      30000))
      << joined(shownTexts()).toStdString();
  EXPECT_FALSE(find(shownTexts(), u"AccountInfoWidget"_s).has_value());
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_account"_s);

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

}  // namespace

namespace {

// The general page of the signed-in app on the stack, as a user reaches it from the rail: the
// game driver is not installed on this PC, so switching it on asks to install it; the install
// confirmed goes to the stack's shell helper, which remembers the driver, and the service's own
// configuration holds the switch.
class DemoGeneralSetupE2eTest : public DemoSetupE2eTest {
 protected:
  // The settings column's entry titled `zh` or `en`, clicked once it shows.
  void openSettingsEntry(const QString& zh, const QString& en, std::optional<ShownText>* clicked = nullptr) {
    std::optional<ShownText> settings;
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          settings = railSettings();
          return settings.has_value();
        },
        60000));
    click(settings->area.center());
    std::optional<ShownText> entry;
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          for (const ShownText& shown : shownTexts()) {
            if ((shown.text == zh || shown.text == en) && shown.area.x() < 400) entry = shown;
          }
          return entry.has_value();
        },
        30000))
        << joined(shownTexts()).toStdString();
    click(entry->area.center());
    if (clicked != nullptr) *clicked = entry;
  }
  // The value of `key` in `section` of the stack's service configuration.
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
  // The methods the shell helper was called with, oldest first.
  QStringList shellHelperCalls() const {
    QStringList methods;
    QFile log(runtimeDir() + u"/shell-helper-calls.jsonl"_s);
    if (!log.open(QIODevice::ReadOnly)) return methods;
    for (const QByteArray& line : log.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.contains(u"method"_s) && !call.contains(u"event"_s)) methods << call.value(u"method"_s).toString();
    }
    return methods;
  }
  QJsonObject rememberedDrivers() const {
    QFile file(runtimeDir() + u"/shell-helper-drivers.json"_s);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
  }
  // The game driver's cell: its label, under the block's title, says what the driver mends.
  std::optional<ShownText> gameDriverCell() const {
    return findEither(shownTexts(), u"无法控制区域"_s, u"uncontrollable area"_s);
  }
  // The mouse wheel turned down once over `point` of the main window.
  void wheelDown(QPoint point) const {
    const QString id = QString::number(mainWindow().first);
    xdotool({u"mousemove"_s, u"--window"_s, id, QString::number(point.x()), QString::number(point.y()), u"click"_s,
             u"5"_s});
  }
  // Sends one control command to the stack's local service; its answer's "ok".
  bool serviceCommand(const QJsonObject& command) const {
    QProcess serviceCtl;
    serviceCtl.setProcessEnvironment(environment);
    serviceCtl.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-service-ctl"_s,
                     {QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    if (!serviceCtl.waitForFinished(20000) || serviceCtl.exitCode() != 0) return false;
    return QJsonDocument::fromJson(serviceCtl.readAllStandardOutput()).object().value(u"ok"_s).toBool();
  }
  // The game driver's cell on the general page, scrolled into the window; none when it is not.
  std::optional<ShownText> gameDriverInView(const ShownText& general) const {
    std::optional<ShownText> driver;
    vn::test::waitUntil(
        [&] {
          driver = gameDriverCell();
          return driver.has_value();
        },
        30000);
    const int windowHeight = mainWindow().second.height();
    for (int turn = 0; turn < 40 && driver && driver->area.bottom() > windowHeight - 40; ++turn) {
      wheelDown(QPoint(general.area.right() + 300, windowHeight / 2));
      vn::test::waitUntil(
          [&] {
            const std::optional<ShownText> moved = gameDriverCell();
            const bool changed = moved && moved->area.y() != driver->area.y();
            if (moved) driver = moved;
            return changed;
          },
          2000);
    }
    if (!driver || driver->area.bottom() > windowHeight - 40 || driver->area.top() <= 0) return std::nullopt;
    return driver;
  }
};

// A switch the local service refuses to keep: the general page names it in a toast, its box stays
// off, no install dialog follows and the service keeps its value.
TEST_F(DemoGeneralSetupE2eTest, ASwitchTheServiceRefusesIsNamedAndStaysAsTheServiceKeepsIt) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  const QString kept = serviceConfig(u"base"_s, u"enable_game_driver"_s);
  ASSERT_NE(kept, u"1"_s);
  std::optional<ShownText> general;
  ASSERT_NO_FATAL_FAILURE(openSettingsEntry(u"常规"_s, u"General"_s, &general));
  const std::optional<ShownText> driver = gameDriverInView(*general);
  ASSERT_TRUE(driver.has_value()) << joined(shownTexts()).toStdString();

  // From now on the service answers every write with an error.
  ASSERT_TRUE(serviceCommand({{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"set_config"_s}, {u"ret"_s, -1}}));
  const QImage before = mainWindow().second;
  click(QPoint(driver->area.left() - 11, driver->area.top() + 9));
  const QStringList toast{u"\u201C游戏驱动\u201D未保存：本地服务拒绝了该设置"_s,
                          u"\"Game Driver\" was not saved: the local service refused it"_s};
  std::optional<ShownText> named;
  const bool toasted = vn::test::waitUntil(
      [&] {
        for (const ShownText& shown : shownTexts()) {
          if (toast.contains(shown.text)) named = shown;
        }
        return named.has_value();
      },
      15000);
  const QImage refused = mainWindow().second;
  vn::test::saveScreen(refused, u"DemoSetupE2eTest_refusedSwitch"_s);
  ASSERT_TRUE(toasted) << joined(shownTexts()).toStdString();
  // Once the toast has gone (it may lie over the row), the box looks as it did before the click.
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        for (const ShownText& shown : shownTexts()) {
          if (toast.contains(shown.text)) return false;
        }
        return true;
      },
      15000))
      << "the toast stays";
  // A ticked box is filled with the accent blue (the rows above show it); this one is not.
  const QRect box(driver->area.left() - 20, driver->area.top(), 18, 18);
  const auto ticked = [&](const QImage& picture) {
    // A hovered box has a blue outline only; a ticked one is blue all over but its tick.
    return vn::test::countPixels(picture.copy(box), [](QRgb p) { return vn::test::nearColor(p, 0xFF3773F5, 50); }) > 120;
  };
  const QImage after = mainWindow().second;
  vn::test::saveScreen(after, u"DemoSetupE2eTest_refusedSwitchAfter"_s);
  EXPECT_FALSE(ticked(before));
  const std::optional<ShownText> startOnBoot = findEither(shownTexts(), u"开机启动"_s, u"Start on Boot"_s);
  ASSERT_TRUE(startOnBoot.has_value());
  EXPECT_TRUE(ticked(after.copy(QRect(0, startOnBoot->area.top() - driver->area.top(), after.width(), after.height()))))
      << "the ticked box of start on boot does not count as ticked";
  EXPECT_FALSE(ticked(after)) << "the box is ticked although the service refused it";
  EXPECT_TRUE(blueButtonInTheMiddle().width() <= 40) << "an install dialog followed a refused switch";
  EXPECT_FALSE(shellHelperCalls().contains(u"gameDriverInstall"_s));
  EXPECT_EQ(serviceConfig(u"base"_s, u"enable_game_driver"_s), kept);

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

TEST_F(DemoGeneralSetupE2eTest, SwitchingTheGameDriverOnInstallsItThroughTheShellHelperAndTheServiceKeepsIt) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  EXPECT_NE(serviceConfig(u"base"_s, u"enable_game_driver"_s), u"1"_s);

  // The rail's settings entry, then the column's general entry.
  std::optional<ShownText> general;
  ASSERT_NO_FATAL_FAILURE(openSettingsEntry(u"常规"_s, u"General"_s, &general));

  // The game driver's cell, scrolled into the window when the page is taller.
  std::optional<ShownText> driver;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        driver = gameDriverCell();
        return driver.has_value();
      },
      30000))
      << joined(shownTexts()).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_general"_s);
  const int windowHeight = mainWindow().second.height();
  for (int turn = 0; turn < 40 && driver && driver->area.bottom() > windowHeight - 40; ++turn) {
    wheelDown(QPoint(general->area.right() + 300, windowHeight / 2));
    vn::test::waitUntil(
        [&] {
          const std::optional<ShownText> moved = gameDriverCell();
          const bool changed = moved && moved->area.y() != driver->area.y();
          if (moved) driver = moved;
          return changed;
        },
        2000);
  }
  ASSERT_TRUE(driver && driver->area.bottom() <= windowHeight - 40 && driver->area.top() > 0)
      << "the game driver's cell is not within the window: " << driver->area.y();

  // Its box, left of its label: the install dialog asks first, nothing is installed yet.
  ASSERT_TRUE(blueButtonInTheMiddle().isEmpty()) << "a blue button before any dialog";
  click(QPoint(driver->area.left() - 11, driver->area.top() + 9));
  QRect sure;
  const bool asked = vn::test::waitUntil(
      [&] {
        sure = blueButtonInTheMiddle();
        return sure.width() > 40 && sure.height() > 16;
      },
      30000);
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_gameDriverDialog"_s);
  ASSERT_TRUE(asked) << "no install dialog\n" << consoleTail().toStdString();
  EXPECT_TRUE(shellHelperCalls().contains(u"isGameDriverInstall"_s)) << shellHelperCalls().join(u' ').toStdString();
  EXPECT_FALSE(shellHelperCalls().contains(u"gameDriverInstall"_s));

  // "Confirm Install": the shell helper installs and remembers it, the service keeps "1", and the
  // dialog is gone while the page stays.
  click(sure.center());
  EXPECT_TRUE(vn::test::waitUntil([&] { return shellHelperCalls().contains(u"gameDriverInstall"_s); }, 30000))
      << shellHelperCalls().join(u' ').toStdString();
  EXPECT_TRUE(vn::test::waitUntil(
      [&] { return rememberedDrivers().value(u"gameDriver"_s).toBool(); }, 30000));
  EXPECT_TRUE(vn::test::waitUntil(
      [&] { return serviceConfig(u"base"_s, u"enable_game_driver"_s) == u"1"_s; }, 30000))
      << serviceConfig(u"base"_s, u"enable_game_driver"_s).toStdString();
  EXPECT_TRUE(vn::test::waitUntil([&] { return blueButtonInTheMiddle().width() <= 40; }, 30000));
  EXPECT_TRUE(gameDriverCell().has_value());
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_gameDriverOn"_s);

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

}  // namespace

namespace {

// The network page of the signed-in app on the stack, with this PC's system proxy a tinyproxy of
// the test's own: what the service holds is read back with its control command.
class DemoNetworkSetupE2eTest : public DemoGeneralSetupE2eTest {
 protected:
  // The middle of the switch on the row of `title`: the span right of it whose pixels differ from
  // the page's own background there.
  QPoint switchRightOf(const ShownText& title) const {
    const QImage picture = mainWindow().second;
    const int y = title.area.center().y();
    if (picture.isNull() || y >= picture.height()) return {};
    const QRgb background = picture.pixel(title.area.right() + 20, y);
    const auto differs = [&](int x) {
      const QRgb p = picture.pixel(x, y);
      return qAbs(qRed(p) - qRed(background)) + qAbs(qGreen(p) - qGreen(background)) +
                 qAbs(qBlue(p) - qBlue(background)) > 60;
    };
    int left = -1;
    int right = -1;
    for (int x = title.area.right() + 20; x < picture.width() - 24; ++x) {
      if (!differs(x)) continue;
      if (left < 0) left = x;
      right = x;
    }
    return left < 0 ? QPoint() : QPoint((left + right) / 2, y);
  }
  // The first blue button on row `y` right of `fromX`: its blue from the first pixel on, across
  // the gaps of its white text; empty when there is none.
  QRect blueRunOnRow(int y, int fromX) const {
    const QImage picture = mainWindow().second;
    if (picture.isNull() || y >= picture.height()) return {};
    const auto blue = [](QRgb p) {
      return qAbs(qRed(p) - 0x37) < 30 && qAbs(qGreen(p) - 0x73) < 30 && qAbs(qBlue(p) - 0xF5) < 30;
    };
    constexpr int kLongestTextGap = 30;
    int left = -1;
    int right = -1;
    for (int x = std::max(0, fromX); x < picture.width(); ++x) {
      if (!blue(picture.pixel(x, y))) {
        if (left >= 0 && x - right > kLongestTextGap) break;
        continue;
      }
      if (left < 0) left = x;
      right = x;
    }
    return left < 0 ? QRect() : QRect(left, y - 8, right - left + 1, 17);
  }
  // What is shown, with where, for a failure's message.
  static QString placed(const QList<ShownText>& texts) {
    QStringList shown;
    for (const ShownText& text : texts) {
      shown << u"%1@%2,%3,%4x%5"_s.arg(text.text.left(30)).arg(text.area.x()).arg(text.area.y()).arg(text.area.width()).arg(text.area.height());
    }
    return shown.join(u" | "_s);
  }
};

TEST_F(DemoNetworkSetupE2eTest, TheSystemProxyIsTestedThroughTheProxyAndAppliedToTheService) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  vn::test::peers::TinyproxyPeer proxy;
  ASSERT_TRUE(proxy.start()) << proxy.log();
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  // This PC's system proxy is the one the app is started with (the shell helper reads it).
  const QString port = QString::number(proxy.port());
  environment.insert(u"http_proxy"_s, u"http://127.0.0.1:"_s + port);
  openApp();
  environment.remove(u"http_proxy"_s);
  signIn(password);
  if (HasFatalFailure()) return;
  EXPECT_NE(serviceConfig(u"Network"_s, u"open"_s), u"1"_s);

  // The page switched off; its switch, right of the proxy title, opens the form on "Auto Detect".
  ASSERT_NO_FATAL_FAILURE(openSettingsEntry(u"网络设置"_s, u"Network Settings"_s));
  std::optional<ShownText> title;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        title = findEither(shownTexts(), u"代理"_s, u"Proxy"_s);
        return title && title->area.x() > 400;
      },
      30000))
      << joined(shownTexts()).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_networkOff"_s);
  const QPoint switchAt = switchRightOf(*title);
  ASSERT_FALSE(switchAt.isNull()) << "no switch right of the proxy title";
  click(switchAt);
  std::optional<ShownText> tip;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        tip = findEither(shownTexts(), u"将自动检测并使用系统代理"_s, u"system proxy"_s);
        return tip.has_value();
      },
      30000))
      << placed(shownTexts()).toStdString();
  EXPECT_TRUE(findEither(shownTexts(), u"自动检测"_s, u"Auto Detect"_s).has_value());

  // "Save" (the blue button on the tip's row) tests the system proxy through the proxy itself;
  // it passes, both stores take it and the restart dialog follows.
  const QRect save = blueRunOnRow(tip->area.center().y(), tip->area.right());
  ASSERT_GT(save.width(), 40) << "no save button on the tip's row";
  click(save.center());
  QRect understood;
  const bool dialogShown = vn::test::waitUntil(
      [&] {
        understood = blueButtonInTheMiddle();
        return understood.width() > 40 && understood.height() > 16;
      },
      30000);
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_networkApplied"_s);
  ASSERT_TRUE(dialogShown) << "no restart dialog\n" << proxy.log() << consoleTail().toStdString();
  // The test's tunnel names the proxy's own address.
  EXPECT_NE(proxy.log().find("CONNECT 127.0.0.1:" + port.toStdString() + " HTTP/1.1"), std::string::npos)
      << proxy.log();
  EXPECT_EQ(serviceConfig(u"base"_s, u"auto_proxy"_s), u"1"_s);
  EXPECT_EQ(serviceConfig(u"Network"_s, u"address"_s), u"127.0.0.1"_s);
  EXPECT_EQ(serviceConfig(u"Network"_s, u"port"_s), port);
  EXPECT_EQ(serviceConfig(u"Network"_s, u"open"_s), u"1"_s);

  // The dialog closed, the form stays applied: read-only with its "Active" badge.
  click(understood.center());
  EXPECT_TRUE(vn::test::waitUntil([&] { return blueButtonInTheMiddle().width() <= 40; }, 30000));
  EXPECT_TRUE(vn::test::waitUntil(
      [&] { return findEither(shownTexts(), u"已启用"_s, u"Active"_s).has_value(); }, 30000))
      << placed(shownTexts()).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_networkActive"_s);

  // The app restarted: the page opens applied, from what the stores kept.
  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  openApp();
  ASSERT_NO_FATAL_FAILURE(openSettingsEntry(u"网络设置"_s, u"Network Settings"_s));
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        tip = findEither(shownTexts(), u"将自动检测并使用系统代理"_s, u"system proxy"_s);
        return tip && findEither(shownTexts(), u"已启用"_s, u"Active"_s).has_value();
      },
      30000))
      << placed(shownTexts()).toStdString();
  ASSERT_TRUE(tip.has_value());

  // "Disable Proxy", the same button now: the service's switch and values are cleared.
  const QRect disable = blueRunOnRow(tip->area.center().y(), tip->area.right());
  ASSERT_GT(disable.width(), 40) << "no disable button on the tip's row";
  // What a user closes once the app is up: the service's link too (a value sent before it is up
  // is refused, and the page says the save failed).
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleHas("native-rpcclient clientstatus 1"); }, 60000))
      << consoleTail().toStdString();
  click(disable.center());
  EXPECT_TRUE(vn::test::waitUntil([&] { return serviceConfig(u"Network"_s, u"open"_s) == u"0"_s; }, 30000))
      << serviceConfig(u"Network"_s, u"open"_s).toStdString();
  EXPECT_EQ(serviceConfig(u"base"_s, u"auto_proxy"_s), u"0"_s);
  EXPECT_EQ(serviceConfig(u"Network"_s, u"address"_s), QString());
  EXPECT_EQ(serviceConfig(u"Network"_s, u"port"_s), QString());
  EXPECT_TRUE(vn::test::waitUntil(
      [&] { return !findEither(shownTexts(), u"已启用"_s, u"Active"_s).has_value(); }, 30000));

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

}  // namespace

namespace {

// This PC's page of the signed-in app on the stack, as a user reaches it from the rail: the
// "Local Device Info" card with the name, the note and this PC's device ID from the stack's
// service, and the unattended card beside it.
class DemoSelfClientSetupE2eTest : public DemoGeneralSetupE2eTest {};

TEST_F(DemoSelfClientSetupE2eTest, ThisDevicesPageShowsItsNameNoteAndDeviceIdFromTheService) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  ASSERT_NO_FATAL_FAILURE(openSettingsEntry(u"本机信息"_s, u"Local Device Info"_s));

  // The three captions of the card and, right of the device ID's, the service's ID in groups of
  // three.
  const QRegularExpression deviceId(u"^\\d{3} \\d{3} \\d{3,}$"_s);
  QList<ShownText> texts;
  std::optional<ShownText> name, note, id, shownId;
  const bool shown = vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        name = findEither(texts, u"设备名称"_s, u"Device Name"_s);
        note = findEither(texts, u"备注"_s, u"Note"_s);
        id = findEither(texts, u"识别码"_s, u"Device ID"_s);
        shownId.reset();
        for (const ShownText& text : texts) {
          if (id && deviceId.match(text.text).hasMatch() && qAbs(text.area.center().y() - id->area.center().y()) < 12 &&
              text.area.x() > id->area.x()) {
            shownId = text;
          }
        }
        return name && note && shownId;
      },
      30000);
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_thisDevice"_s);
  ASSERT_TRUE(shown) << joined(texts).toStdString();
  EXPECT_LT(name->area.y(), note->area.y());
  EXPECT_LT(note->area.y(), id->area.y());
  // No placeholder is left on the page.
  for (const QString& pending : {u"SelfClientBaseInfoWidget"_s, u"SelfClientUnattended"_s}) {
    EXPECT_FALSE(find(texts, pending).has_value()) << pending.toStdString();
  }

  // Bound: the name row's "Edit" opens the value dialog; the new name is saved at the back end and
  // the row shows it.
  // The link draws its own text: it is the blue ink at the right end of the name row.
  QPoint edit;
  const bool editable = vn::test::waitUntil(
      [&] {
        const QImage picture = mainWindow().second;
        if (picture.isNull()) return false;
        const int y = name->area.center().y();
        int found = 0;
        long sumX = 0;
        for (int x = picture.width() / 2; x < picture.width(); ++x) {
          for (int dy = -4; dy <= 4; ++dy) {
            const QRgb p = picture.pixel(x, qBound(0, y + dy, picture.height() - 1));
            if (qBlue(p) > 200 && qRed(p) < 120 && qGreen(p) > 80 && qGreen(p) < 170) {
              ++found;
              sumX += x;
            }
          }
        }
        if (found < 10) return false;
        edit = QPoint(static_cast<int>(sumX / found), y);
        return true;
      },
      30000);
  ASSERT_TRUE(editable) << "no edit link on the name row: " << joined(shownTexts()).toStdString();
  click(edit);
  // The dialog (found by its blue "Save"), its field with the old name above the buttons: the
  // name replaced there and saved with Enter.
  QRect save;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        save = blueButtonInTheMiddle();
        return save.width() > 40 && save.height() > 16;
      },
      30000))
      << "no value dialog";
  click(QPoint(mainWindow().second.width() / 2, save.center().y() - 60));
  ASSERT_EQ(xdotool({u"key"_s, u"ctrl+a"_s}), 0);
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"Studio-PC"_s}), 0);
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_thisDeviceRename"_s);
  ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged("Studio-PC"); }, 30000))
      << "the back end heard no new name\n" << consoleTail().toStdString();
  const bool renamed = vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        for (const ShownText& text : texts) {
          if (text.text == u"Studio-PC"_s && qAbs(text.area.center().y() - name->area.center().y()) < 12) return true;
        }
        return false;
      },
      30000);
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_thisDeviceRenamed"_s);
  EXPECT_TRUE(renamed) << joined(texts).toStdString();

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

}  // namespace

namespace {

// The account page of the signed-in app on the stack: the account's name, nickname and service
// code from the back end, the phone row with the bound number masked, and its binding dialog
// opened from the row's link with the identity step first.
class DemoAccountSetupE2eTest : public DemoNetworkSetupE2eTest {
 protected:
  // The first shown text that starts with either prefix.
  static std::optional<ShownText> startingWith(const QList<ShownText>& texts, const QString& zh, const QString& en) {
    for (const ShownText& text : texts) {
      if (text.text.startsWith(zh) || text.text.startsWith(en)) return text;
    }
    return std::nullopt;
  }
  // The end of the back end's call log, for a failure's message.
  QString backendTail() const {
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(calls.readAll().right(2500));
  }
  // The first of the links drawn on the right half of the row at `y`: the middle of its blue ink.
  std::optional<QPoint> firstLinkOnRow(int y) const {
    const QImage picture = mainWindow().second;
    if (picture.isNull()) return std::nullopt;
    int first = -1;
    int last = -1;
    for (int x = picture.width() / 2; x < picture.width(); ++x) {
      bool inked = false;
      for (int dy = -4; dy <= 4 && !inked; ++dy) {
        const QRgb p = picture.pixel(x, qBound(0, y + dy, picture.height() - 1));
        inked = qBlue(p) > 200 && qRed(p) < 120 && qGreen(p) > 80 && qGreen(p) < 170;
      }
      if (!inked) {
        if (first >= 0 && x - last > 20) break;
        continue;
      }
      if (first < 0) first = x;
      last = x;
    }
    if (first < 0) return std::nullopt;
    return QPoint((first + last) / 2, y);
  }
  // The link drawn at the right end of the row at `y`: the middle of its blue ink; none without.
  std::optional<QPoint> linkOnRow(int y) const {
    const QImage picture = mainWindow().second;
    if (picture.isNull()) return std::nullopt;
    int found = 0;
    long sumX = 0;
    for (int x = picture.width() / 2; x < picture.width(); ++x) {
      for (int dy = -4; dy <= 4; ++dy) {
        const QRgb p = picture.pixel(x, qBound(0, y + dy, picture.height() - 1));
        if (qBlue(p) > 200 && qRed(p) < 120 && qGreen(p) > 80 && qGreen(p) < 170) {
          ++found;
          sumX += x;
        }
      }
    }
    if (found < 10) return std::nullopt;
    return QPoint(static_cast<int>(sumX / found), y);
  }
};

TEST_F(DemoAccountSetupE2eTest, TheAccountPageShowsTheBackEndsAccountAndOpensThePhoneBinding) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  ASSERT_NO_FATAL_FAILURE(openSettingsEntry(u"账号管理"_s, u"Account"_s));

  QList<ShownText> texts;
  std::optional<ShownText> name, code, phone, wechat;
  const bool shown = vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        name = startingWith(texts, u"账号名称"_s, u"Account Name"_s);
        code = startingWith(texts, u"服务码"_s, u"Service Code"_s);
        phone = startingWith(texts, u"手机绑定"_s, u"Phone Number"_s);
        wechat = startingWith(texts, u"微信绑定"_s, u"WeChat"_s);
        return name && code && phone && wechat;
      },
      30000);
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_accountPage"_s);
  ASSERT_TRUE(shown) << placed(texts).toStdString();
  EXPECT_TRUE(name->text.endsWith(u"demo"_s)) << name->text.toStdString();
  EXPECT_TRUE(code->text.endsWith(u"300001"_s)) << code->text.toStdString();
  // The seed's bound number, masked.
  EXPECT_TRUE(phone->text.endsWith(u"138****1234"_s)) << phone->text.toStdString();
  EXPECT_LT(name->area.y(), code->area.y());
  EXPECT_LT(code->area.y(), phone->area.y());
  for (const QString& pending : {u"AccountInfoWidget"_s, u"AccountBindLoginTypeWidget"_s}) {
    EXPECT_FALSE(find(texts, pending).has_value()) << pending.toStdString();
  }

  // The phone row's link at its right end opens the binding dialog on its identity step.
  const std::optional<QPoint> edit = linkOnRow(phone->area.center().y());
  ASSERT_TRUE(edit.has_value()) << "no link on the phone row";
  click(*edit);
  std::optional<ShownText> identity;
  const bool opened = vn::test::waitUntil(
      [&] {
        identity = startingWith(shownTexts(), u"绑定手机号前"_s, u"Please perform security verification"_s);
        return identity.has_value();
      },
      30000);
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_accountBindPhone"_s);
  ASSERT_TRUE(opened) << placed(shownTexts()).toStdString();

  // The identity step: the code for the account's own phone (the selector, drawn by itself, offers
  // it masked) typed in the field below the selector, then "Next Step".
  // The fields lie at fixed places under the step's text.
  const int left = identity->area.x() + 40;
  click(QPoint(left, identity->area.center().y() + 111));
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"246810"_s}), 0);
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_accountIdentityCode"_s);
  // A dialog's main button, a solid blue run in the middle of the window: the lowest one (a
  // focused field's blue ring lies above it), or with `below` the first one under that line (the
  // dialog on top; the one under it keeps its own button lower down).
  const auto pressMainButton = [&](int below = -1) {
    std::optional<QPoint> at;
    EXPECT_TRUE(vn::test::waitUntil(
        [&] {
          const QImage picture = mainWindow().second;
          if (picture.isNull()) return false;
          const auto blue = [](QRgb p) {
            return qAbs(qRed(p) - 0x37) < 30 && qAbs(qGreen(p) - 0x73) < 30 && qAbs(qBlue(p) - 0xF5) < 30;
          };
          const auto runAt = [&](int y) -> std::optional<QPoint> {
            int run = 0;
            for (int x = picture.width() / 4; x < picture.width() * 3 / 4; ++x) {
              run = blue(picture.pixel(x, y)) ? run + 1 : 0;
              if (run >= 40) return QPoint(x - 20, y);
            }
            return std::nullopt;
          };
          if (below >= 0) {
            for (int y = below; y < picture.height() * 3 / 4; ++y) {
              if (const auto found = runAt(y)) {
                at = QPoint(found->x(), y + 8);
                return true;
              }
            }
            return false;
          }
          for (int y = picture.height() * 3 / 4; y > picture.height() / 4; --y) {
            if (const auto found = runAt(y)) {
              at = QPoint(found->x(), y - 8);
              return true;
            }
          }
          return false;
        },
        30000));
    if (at) click(*at);
  };
  pressMainButton();
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged("\"code\":\"valid\",\"method\":\"mobile\",\"route\":\"users/verify/check-code\""); }, 30000))
      << "the identity code was not checked at the back end";

  // The new number: the second demo account's, with its code; the back end says another account
  // holds it, and "Continue Binding" sends the take-over proof, which that account refuses since
  // the number is its only way in.
  std::optional<ShownText> step;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        step = startingWith(shownTexts(), u"修改后"_s, u"After modification"_s);
        return step.has_value();
      },
      30000))
      << placed(shownTexts()).toStdString();
  click(QPoint(left + 40, step->area.center().y() + 41));
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"13700002222"_s}), 0);
  click(QPoint(left, step->area.center().y() + 102));
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"123456"_s}), 0);
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_accountBindPhoneNumber"_s);
  pressMainButton();
  std::optional<ShownText> taken;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        taken = startingWith(shownTexts(), u"该手机号已绑定其他泓岚账号"_s, u"This phone number is already linked to another Tarvel"_s);
        return taken.has_value();
      },
      30000))
      << placed(shownTexts()).toStdString() << "\n" << backendTail().toStdString();
  EXPECT_TRUE(backendLogged("parameter/illegal"));
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_accountNumberTaken"_s);
  pressMainButton(taken->area.bottom());
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged("user/forbid_operation"); }, 30000))
      << "the take-over was not refused";
  std::optional<ShownText> failed;
  const bool refused = vn::test::waitUntil(
      [&] {
        failed = startingWith(shownTexts(), u"该手机号已绑定其他账号"_s, u"This phone number is already linked to another account,"_s);
        return failed.has_value();
      },
      30000);
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_accountBindingFailed"_s);
  ASSERT_TRUE(refused) << placed(shownTexts()).toStdString();
  // Acknowledged: both dialogs close, the row keeps its number.
  pressMainButton(failed->area.bottom());
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<ShownText> now = shownTexts();
        return !startingWith(now, u"修改后"_s, u"After modification"_s) && !startingWith(now, u"该手机号"_s, u"This phone"_s);
      },
      30000))
      << placed(shownTexts()).toStdString();
  phone = startingWith(shownTexts(), u"手机绑定"_s, u"Phone Number"_s);
  ASSERT_TRUE(phone.has_value());
  EXPECT_TRUE(phone->text.endsWith(u"138****1234"_s)) << phone->text.toStdString();

  // Again with a number nobody holds: bound, and the row shows it masked.
  const std::optional<QPoint> again = linkOnRow(phone->area.center().y());
  ASSERT_TRUE(again.has_value());
  click(*again);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        identity = startingWith(shownTexts(), u"绑定手机号前"_s, u"Please perform security verification"_s);
        return identity.has_value();
      },
      30000));
  click(QPoint(left, identity->area.center().y() + 111));
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"246810"_s}), 0);
  pressMainButton();
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        step = startingWith(shownTexts(), u"修改后"_s, u"After modification"_s);
        return step.has_value();
      },
      30000))
      << placed(shownTexts()).toStdString();
  click(QPoint(left + 40, step->area.center().y() + 41));
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"13912345678"_s}), 0);
  click(QPoint(left, step->area.center().y() + 102));
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"123456"_s}), 0);
  pressMainButton();
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged("\"route\":\"users/userinfo/update\",\"verdict\":\"ok\""); }, 30000))
      << backendTail().toStdString();
  const bool rebound = vn::test::waitUntil(
      [&] {
        phone = startingWith(shownTexts(), u"手机绑定"_s, u"Phone Number"_s);
        return phone && phone->text.endsWith(u"139****5678"_s) &&
               !startingWith(shownTexts(), u"修改后"_s, u"After modification"_s);
      },
      30000);
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_accountRebound"_s);
  ASSERT_TRUE(rebound) << placed(shownTexts()).toStdString();

  // "Switch": the saved accounts of this PC, the signed-in one marked as the current account.
  const std::optional<QPoint> switching = firstLinkOnRow(name->area.center().y());
  ASSERT_TRUE(switching.has_value()) << "no switch link on the name row";
  click(*switching);
  std::optional<ShownText> current;
  const bool listed = vn::test::waitUntil(
      [&] {
        current = findEither(shownTexts(), u"当前账号"_s, u"Current Account"_s);
        return current.has_value();
      },
      30000);
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_accountSwitch"_s);
  ASSERT_TRUE(listed) << placed(shownTexts()).toStdString();
  bool demoRow = false;
  for (const ShownText& text : shownTexts()) {
    demoRow = demoRow || (text.text == u"demo"_s && qAbs(text.area.center().y() - current->area.center().y()) < 20);
  }
  EXPECT_TRUE(demoRow) << placed(shownTexts()).toStdString();

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

}  // namespace
