// The SSH window under a virtual display, on the stand-in core's tunnel to vn-ssh-standin: the
// login prompt, the password step, a refused password, a changed host key, a logged-in shell with a
// coloured listing and the key row with Ctrl on.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;
using vn::test::rectFromReport;

namespace {

constexpr QRgb kSshBackground = 0xFF1E1E1E;
constexpr QRgb kPanelText = 0xFFC9CDD4;
constexpr QRgb kRowBackground = 0xFF2D2D2D;
constexpr QRgb kToggleOn = 0xFF4A90D9;

bool isPanelText(QRgb p) { return nearColor(p, kPanelText, 60); }
bool isInk(QRgb p) { return !nearColor(p, kSshBackground, 30); }

class SshScreenTest : public ::testing::Test {
 protected:
  vn::test::SceneShot photograph(const QString& state) {
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_SSH_SCENE_PATH), "VN_SSH_SCENE_STATE", state, u"vn-ssh-scene"_s,
        [](const QImage& picture) { return countPixels(picture, isInk) > 200; }, u"SshScreenTest_"_s + state);
  }
  // The page fills the window in its dark background with the key row along the bottom.
  void expectPage(const vn::test::SceneShot& shot) {
    ASSERT_EQ(shot.picture.size(), QSize(900, 600));
    const QRect terminal = rectFromReport(shot.report.value(u"terminal"_s).toObject());
    EXPECT_GE(terminal.width(), 880);
    EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return nearColor(p, kSshBackground, 6); }, terminal),
              terminal.width() * terminal.height() / 2)
        << "not the page's background";
    const QRect row = rectFromReport(shot.report.value(u"keyRow"_s).toObject());
    EXPECT_GE(row.bottom(), 590) << "the key row is not at the bottom";
    EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return nearColor(p, kRowBackground, 4); }, row), 2000);
  }

  vn::test::VirtualDisplay display;
};

TEST_F(SshScreenTest, TheLoginPromptAndThePasswordStep) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot login = photograph(u"login"_s);
  expectPage(login);
  EXPECT_TRUE(login.report.value(u"panelVisible"_s).toBool());
  EXPECT_EQ(login.report.value(u"field"_s).toString(), u"login as\uFF1A"_s);
  const QRect field = rectFromReport(login.report.value(u"fieldRect"_s).toObject());
  EXPECT_GT(countPixels(login.picture, isPanelText, field), 60) << "the prompt is not inked";

  const vn::test::SceneShot password = photograph(u"password"_s);
  expectPage(password);
  EXPECT_EQ(password.report.value(u"field"_s).toString(), u"demo@127.0.0.1's password\uFF1A"_s)
      << "typed characters stay hidden";
  const QJsonArray history = password.report.value(u"history"_s).toArray();
  ASSERT_EQ(history.size(), 2);
  EXPECT_EQ(history[0].toString(), u"login as\uFF1Ademo"_s);
  EXPECT_TRUE(history[1].toString().startsWith(u"Host key fingerprint: SHA256:"_s)) << "the key is shown before the password";
  const QRect line = rectFromReport(password.report.value(u"lastHistoryRect"_s).toObject());
  EXPECT_GT(countPixels(password.picture, isPanelText, line), 60) << "the history line is not shown";
}

TEST_F(SshScreenTest, ARefusedPasswordShowsAccessDenied) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot denied = photograph(u"denied"_s);
  expectPage(denied);
  const QJsonArray history = denied.report.value(u"history"_s).toArray();
  ASSERT_FALSE(history.isEmpty());
  EXPECT_EQ(history.last().toString(), u"Access denied"_s);
  EXPECT_EQ(denied.report.value(u"field"_s).toString(), u"login as\uFF1A"_s);
  const QRect line = rectFromReport(denied.report.value(u"lastHistoryRect"_s).toObject());
  EXPECT_GT(countPixels(denied.picture, isPanelText, line), 60);
}

// The app's own language here is Simplified Chinese: the warning and both keys in it.
TEST_F(SshScreenTest, AChangedHostKeyShowsBothFingerprintsAndAsksBeforeThePassword) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot changed = photograph(u"hostKeyChanged"_s);
  expectPage(changed);
  const QJsonArray history = changed.report.value(u"history"_s).toArray();
  ASSERT_EQ(history.size(), 4);
  EXPECT_TRUE(history[1].toString().startsWith(u"\u8B66\u544A"_s)) << history[1].toString().toStdString();
  EXPECT_EQ(history[2].toString(),
            u"\u5DF2\u4FE1\u4EFB\u7684\u5BC6\u94A5\uFF1Assh-ed25519 SHA256:q2ImSXsS0bqg9VyXPpNIhvmMqwi7sZn3R2DxmV0WhIo"_s);
  EXPECT_TRUE(history[3].toString().contains(u"ssh-ed25519 SHA256:"_s));
  EXPECT_NE(history[3].toString().section(u' ', 1), history[2].toString().section(u' ', 1));
  EXPECT_TRUE(changed.report.value(u"field"_s).toString().contains(u"yes"_s)) << "no password is asked";
  const QRect line = rectFromReport(changed.report.value(u"lastHistoryRect"_s).toObject());
  EXPECT_GT(countPixels(changed.picture, isPanelText, line), 60) << "the offered key is not shown";
}

TEST_F(SshScreenTest, ALoggedInShellWithAColouredListingAndCtrlOn) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const vn::test::SceneShot shell = photograph(u"shell"_s);
  expectPage(shell);
  EXPECT_FALSE(shell.report.value(u"panelVisible"_s).toBool());
  EXPECT_TRUE(shell.report.value(u"screen"_s).toString().contains(u"docs/"_s));
  const QRect terminal = rectFromReport(shell.report.value(u"terminal"_s).toObject());
  // Folders in blue, the script in green, from the window's palette.
  const auto blue = [](QRgb p) { return nearColor(p, 0xFF2472C8, 50) || nearColor(p, 0xFF3B8EEA, 50); };
  const auto green = [](QRgb p) { return nearColor(p, 0xFF0DBC79, 50) || nearColor(p, 0xFF23D18B, 50); };
  EXPECT_GT(countPixels(shell.picture, blue, terminal), 20) << "no coloured folder names";
  EXPECT_GT(countPixels(shell.picture, green, terminal), 10) << "no coloured script name";

  const vn::test::SceneShot keys = photograph(u"keys"_s);
  expectPage(keys);
  const QRect ctrl = rectFromReport(keys.report.value(u"ctrl"_s).toObject());
  EXPECT_EQ(ctrl.size(), QSize(52, 40));
  EXPECT_GT(countPixels(keys.picture, [](QRgb p) { return nearColor(p, kToggleOn, 4); }, ctrl), 52 * 40 / 2)
      << "Ctrl is not drawn on";
}

}  // namespace
