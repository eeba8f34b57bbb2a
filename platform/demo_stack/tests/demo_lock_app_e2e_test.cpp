// The app lock on the demo stack as a user meets it: signed in with the demo account, the
// settings' lock entry asks for an unlock password (none is set yet); "1234" with Enter stores it
// in the service (enciphered under the demo's lock factor) and the unlock page covers the window;
// the demo account's password typed there unlocks through the back end's password check, which
// receives only the password's digest. Locking again with the password stored shows the page at
// once; its phone-or-mail link sends a code to the demo account's phone (a checksum the back end
// accepts), and the back end's current code typed there unlocks. Texts are looked up by what they
// say (either language).

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <optional>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoLockAppE2eTest : public vn::test::DemoAppTest {
 protected:
  static std::optional<ShownText> findEither(const QList<ShownText>& texts, const QString& zh, const QString& en) {
    std::optional<ShownText> found = find(texts, zh);
    return found ? found : find(texts, en);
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
  // The settings column's entry titled `zh` or `en`, clicked once it shows.
  void openSettingsEntry(const QString& zh, const QString& en) {
    std::optional<ShownText> settings;
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          for (const ShownText& shown : shownTexts()) {
            if (shown.text != u"设置"_s && shown.text != u"Settings"_s) continue;
            if (!settings || shown.area.x() < settings->area.x()) settings = shown;
          }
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
  // The back end's log entries of `route`, oldest first.
  QList<QJsonObject> routeCalls(const QString& route) const {
    QList<QJsonObject> checks;
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return checks;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"route"_s) == route) checks << call;
    }
    return checks;
  }
  QList<QJsonObject> passwordChecks() const { return routeCalls(u"password/verification"_s); }
};

TEST_F(DemoLockAppE2eTest, LockNowSetsThePasswordInTheServiceAndTheAccountPasswordUnlocks) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(serviceConfig(u"encry_localpwd"_s, u"demo"_s).isEmpty()) << "no lock password before";

  // Lock now without a password: the set-password dialog, its field focused.
  openSettingsEntry(u"锁定迩晴"_s, u"Lock App"_s);
  if (HasFatalFailure()) return;
  const std::optional<ShownText> asked = waitFor(u"可使用此密码或账号密码解锁"_s, u"Can unlock with this or account password"_s);
  vn::test::saveScreen(mainWindow().second, u"DemoLockAppE2eTest_setPassword"_s);
  ASSERT_TRUE(asked.has_value()) << joined(shownTexts()).toStdString() << "\n" << consoleTail().toStdString();
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"40"_s, u"1234"_s}), 0);
  ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);

  // Locked: the unlock page, and the service holds the password enciphered.
  const std::optional<ShownText> title = waitFor(u"解锁迩晴远程控制"_s, u"Unlock Tarvel Remote Control"_s);
  vn::test::saveScreen(mainWindow().second, u"DemoLockAppE2eTest_unlockPage"_s);
  ASSERT_TRUE(title.has_value()) << joined(shownTexts()).toStdString() << "\n" << consoleTail().toStdString();
  QString stored;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        stored = serviceConfig(u"encry_localpwd"_s, u"demo"_s);
        return !stored.isEmpty() && stored != u"<no answer>"_s;
      },
      20000));
  EXPECT_NE(stored, u"1234"_s);

  // The demo account's password unlocks through the back end, which gets only its digest.
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"40"_s, password}), 0);
  ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !passwordChecks().isEmpty(); }, 30000)) << consoleTail().toStdString();
  const QJsonObject check = passwordChecks().last();
  EXPECT_EQ(check.value(u"account"_s).toString(), u"demo"_s);
  EXPECT_TRUE(check.value(u"ismd5"_s).toBool());
  EXPECT_TRUE(check.value(u"matched"_s).toBool());
  EXPECT_FALSE(backendLogged(password.toUtf8())) << "the password reached the back end's log";
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return !findEither(shownTexts(), u"解锁迩晴远程控制"_s, u"Unlock Tarvel Remote Control"_s).has_value(); },
      20000))
      << "the unlock page stayed";
  vn::test::saveScreen(mainWindow().second, u"DemoLockAppE2eTest_unlocked"_s);

  // With the password stored, lock-now shows the page at once.
  openSettingsEntry(u"锁定迩晴"_s, u"Lock App"_s);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitFor(u"解锁迩晴远程控制"_s, u"Unlock Tarvel Remote Control"_s).has_value())
      << joined(shownTexts()).toStdString();
  const std::optional<ShownText> link =
      waitFor(u"忘记密码？可通过手机号或邮箱解锁"_s, u"Forgot password? Unlock via phone or email"_s);
  ASSERT_TRUE(link.has_value()) << joined(shownTexts()).toStdString();
  click(link->area.center());

  // Code mode: the demo account's phone, masked, and a code sent to it.
  const std::optional<ShownText> getCode = waitFor(u"获取验证码"_s, u"Get Code"_s);
  vn::test::saveScreen(mainWindow().second, u"DemoLockAppE2eTest_codeMode"_s);
  ASSERT_TRUE(getCode.has_value()) << joined(shownTexts()).toStdString();
  click(getCode->area.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return !routeCalls(u"users/verify/send-code"_s).isEmpty(); }, 30000))
      << consoleTail().toStdString();
  EXPECT_EQ(routeCalls(u"users/verify/send-code"_s).last().value(u"checksum"_s).toString(), u"valid"_s);
  // The code field left of its link, typed as a user types; Enter unlocks with the right code.
  click(QPoint(getCode->area.left() - 120, getCode->area.center().y()));
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"40"_s, u"246810"_s}), 0);
  ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !routeCalls(u"users/verify/check-code"_s).isEmpty(); }, 30000))
      << consoleTail().toStdString();
  const QJsonObject codeCheck = routeCalls(u"users/verify/check-code"_s).last();
  EXPECT_EQ(codeCheck.value(u"method"_s).toString(), u"mobile"_s);
  EXPECT_EQ(codeCheck.value(u"code"_s).toString(), u"valid"_s);
  EXPECT_TRUE(vn::test::waitUntil(
      [&] { return !findEither(shownTexts(), u"解锁迩晴远程控制"_s, u"Unlock Tarvel Remote Control"_s).has_value(); },
      20000))
      << "the unlock page stayed after the right code";

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

}  // namespace
