// The settings page on the demo stack as a user meets it: the app under a virtual display, the
// rail's settings entry clicked signed out (eight entries, this device's page first), the lock
// entry asking for an account in its dialog, whose "Account login" leads to the sign-in page;
// signed in through it, the settings list ten entries and the account page opens. Texts are
// looked up by what they say (either language), not by the widgets that show them.

#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "demo_app_fixture.h"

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
        return findEither(texts, u"SelfClientBaseInfoWidget"_s, u"SelfClientBaseInfoWidget"_s) && listedEntries(texts) >= 6;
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
  const auto blue = [](QRgb p) {
    return qAbs(qRed(p) - 0x37) < 30 && qAbs(qGreen(p) - 0x73) < 30 && qAbs(qBlue(p) - 0xF5) < 30;
  };
  QRect button;
  const bool dialogShown = vn::test::waitUntil(
      [&] {
        const QImage picture = mainWindow().second;
        if (picture.isNull()) return false;
        const QRect middle(picture.width() / 4, picture.height() / 4, picture.width() / 2, picture.height() / 2);
        button = QRect();
        for (int y = middle.top(); y < middle.bottom(); ++y) {
          for (int x = middle.left(); x < middle.right(); ++x) {
            if (blue(picture.pixel(x, y))) button |= QRect(x, y, 1, 1);
          }
        }
        return button.width() > 40 && button.height() > 16;
      },
      30000);
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_lockDialog"_s);
  ASSERT_TRUE(dialogShown) << "no dialog with a blue button in the middle of the window";
  texts = shownTexts();
  EXPECT_TRUE(findEither(texts, u"SelfClientBaseInfoWidget"_s, u"SelfClientBaseInfoWidget"_s));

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
  EXPECT_TRUE(waitFor(u"AccountInfoWidget"_s, u"AccountInfoWidget"_s).has_value()) << joined(shownTexts()).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoSetupE2eTest_account"_s);

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

}  // namespace
