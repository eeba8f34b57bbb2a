// Leaving a live session as a user does: the app on the demo stack under a virtual display, signed
// in, the live host "400800-18" opened from its host table; the session's quit entry (the message
// its tap sends to the window) asks the quit question in the session window, whose Confirm ends
// the session: the window leaves the main window's registry and the screen.

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto kLiveHostName = u"400800-18";
constexpr auto kLiveHostId = u"100000017";

class DemoSessionQuitE2eTest : public vn::test::DemoAppTest {
 protected:
  std::optional<ShownText> shownEither(qint64 window, const QString& english, const QString& chinese) const {
    const QList<ShownText> texts = shownTexts(window);
    std::optional<ShownText> found = find(texts, english);
    return found ? found : find(texts, chinese);
  }
};

TEST_F(DemoSessionQuitE2eTest, TheQuitEntryAsksAndConfirmEndsTheSession) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  LiveHost live;
  openLiveHost(QString::fromUtf16(kLiveHostName), QString::fromUtf16(kLiveHostId), live);
  if (HasFatalFailure()) return;
  const QString keyCode = u"remoteScreen?remoteId="_s + QString::fromUtf16(kLiveHostId) + u"&pluginType=0"_s;
  const QString sessionId = QString::number(live.xid);

  // The quit entry of the toolbar: in a window with tabs its tap hands the tab's close to the window.
  const QString payload = u"{\"remoteId\":\"%1\",\"pluginType\":0}"_s.arg(QString::fromUtf16(kLiveHostId));
  ASSERT_EQ(ctl({u"invoke"_s, QString::number(live.session), u"InnerClosePlugin"_s, payload}).code, 0);
  std::optional<ShownText> question;
  std::optional<ShownText> confirm;
  std::optional<ShownText> neverAsk;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        question = shownEither(live.session, u"End this remote control session?"_s, u"确定结束本次远控吗"_s);
        confirm = shownEither(live.session, u"Confirm"_s, u"确认"_s);
        neverAsk = shownEither(live.session, u"Never Ask Again"_s, u"不再询问"_s);
        return question && confirm && neverAsk;
      },
      30000))
      << "the session window asks nothing: " << joined(shownTexts(live.session)).toStdString();
  const QImage asked = display.grabWindow(live.xid);
  vn::test::saveScreen(asked, u"DemoSessionQuitE2eTest_question"_s);
  // The question is drawn, not a blank card: the confirm button in the primary blue around its word.
  const QRect button = confirm->area.adjusted(-12, -6, 12, 6);
  ASSERT_TRUE(asked.rect().contains(button));
  EXPECT_GT(vn::test::countPixels(
                asked, [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 120 && qGreen(p) < 170; }, button),
            100);
  // The session is still there while the question is up.
  EXPECT_NE(sessionWindow(keyCode), 0);

  ASSERT_EQ(xdotool({u"windowfocus"_s, u"--sync"_s, sessionId}), 0);
  ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, sessionId, QString::number(confirm->area.center().x()),
                     QString::number(confirm->area.center().y()), u"click"_s, u"1"_s}),
            0);
  // The session ends: its window leaves the main window's registry and the screen.
  EXPECT_TRUE(vn::test::waitUntil([&] { return sessionWindow(keyCode) == 0; }, 30000))
      << "the session window is still registered; " << consoleTail().toStdString();
  EXPECT_TRUE(vn::test::waitUntil([&] { return display.findWindows(QString::fromUtf16(kLiveHostName)).isEmpty(); },
                                  30000))
      << "the session window is still on screen";
  vn::test::saveScreen(mainWindow().second, u"DemoSessionQuitE2eTest_after"_s);
}

}  // namespace
