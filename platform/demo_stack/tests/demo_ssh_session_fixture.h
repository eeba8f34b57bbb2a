#pragma once

// The live host's SSH window on the demo stack, as a user opens it: the host's row on the device
// page, its "SSH" tile, the host's access password where the window asks for it, up to the login
// form's "login as" line; then lines typed into the window as a user types them after a click into
// it. The stack's SSH account is the one the stack made at its first start.

#include <QtCore/QRegularExpression>

#include <optional>

#include "demo_session_fixture.h"

namespace vn::test {

class DemoSshSessionTest : public DemoSessionTest {
 protected:
  // The login form's first line, the same in both of the app's languages.
  static QString loginPrompt() { return QStringLiteral(u"login as\uFF1A"); }

  // A text of the SSH window holding one of `parts` (the app speaks either language).
  std::optional<ShownText> inSsh(const QStringList& parts, int ms = 30000) const {
    std::optional<ShownText> shown;
    vn::test::waitUntil(
        [&] {
          for (const ShownText& text : shownTexts(session)) {
            for (const QString& part : parts) {
              if (text.text.contains(part) && text.area.width() > 0) {
                shown = text;
                return true;
              }
            }
          }
          return false;
        },
        ms);
    return shown;
  }
  // Types `text` and Return into the SSH window, as a user does after a click into it. The "--"
  // keeps a text starting with "-" (one password in 64) from being read as xdotool's option.
  void typeLine(const QString& text) const {
    using namespace Qt::Literals::StringLiterals;
    const QString id = QString::number(xid);
    xdotool({u"windowfocus"_s, u"--sync"_s, id});
    xdotool({u"mousemove"_s, u"--window"_s, id, u"300"_s, u"300"_s, u"click"_s, u"1"_s});
    ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"--"_s, text}), 0);
    ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);
  }
  // The password of the stack's SSH account (the stack must have started).
  QString sshPassword() const {
    using namespace Qt::Literals::StringLiterals;
    return QRegularExpression(u"SSH account: demo\\s+password: (\\S+)"_s)
        .match(script(u"demo-stack"_s, {u"account"_s}).out)
        .captured(1);
  }

  // From the signed-in app's main window to the live host's SSH window showing its login form:
  // sets `session` and `xid`.
  void openSshWindow() {
    using namespace Qt::Literals::StringLiterals;
    std::optional<ShownText> deviceEntry = onMainWindow({u"Device"_s, u"设备"_s});
    ASSERT_TRUE(deviceEntry.has_value()) << joined(shownTexts()).toStdString();
    click(deviceEntry->area.center());
    std::optional<ShownText> row = onMainWindow({QString::fromUtf16(kLiveHostName)}, 60000);
    ASSERT_TRUE(row.has_value()) << joined(shownTexts()).toStdString();
    click(row->area.center());
    std::optional<ShownText> tile = onMainWindow({u"SSH"_s});
    ASSERT_TRUE(tile.has_value()) << joined(shownTexts()).toStdString();
    click(tile->area.center());
    const QString keyCode = u"remoteScreen?remoteId="_s + QString::fromUtf16(kLiveHostId) + u"&pluginType=5"_s;
    ASSERT_TRUE(vn::test::waitUntil([&] { return (session = sessionWindow(keyCode)) != 0; }, 30000))
        << "no SSH window; " << consoleTail().toStdString();
    const QString title = u"SSH "_s + QString::fromUtf16(kLiveHostName);
    ASSERT_TRUE(vn::test::waitUntil([&] { return (xid = display.findWindows(title).value(0)) != 0; }, 30000))
        << "no window titled " << title.toStdString();

    // The host's access password, unless the window connects at once.
    std::optional<ShownText> remember;
    vn::test::waitUntil(
        [&] {
          const QList<ShownText> texts = shownTexts(session);
          remember = find(texts, u"记住密码"_s);
          if (!remember) remember = find(texts, u"Remember"_s);
          return remember.has_value() || find(texts, loginPrompt()).has_value();
        },
        60000);
    if (remember) {
      ASSERT_NO_FATAL_FAILURE(typeAccessPassword(session, xid, remember->text, [&] {
        return find(shownTexts(session), loginPrompt()).has_value();
      }));
    }
    ASSERT_TRUE(inSsh({loginPrompt()}, 60000))
        << joined(shownTexts(session)).toStdString() << consoleTail().toStdString();
  }

  qint64 session = 0;
  quint32 xid = 0;
};

}  // namespace vn::test
