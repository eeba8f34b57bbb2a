// Leaving a live session as a user does: the app on the demo stack under a virtual display, signed
// in, the live host "400800-18" opened from its host table; the session's quit entry (the message
// its tap sends to the window) asks the quit question in the session window, whose Confirm ends
// the session: the window leaves the main window's registry and the screen.

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::kLiveHostId;
using vn::test::kLiveHostName;

namespace {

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
  // The question's never-ask box in the session window (its title, text and buttons are drawn by
  // the kit's card; the box's words are the text the window reports).
  std::optional<ShownText> neverAsk;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        neverAsk = shownEither(live.session, u"Never Ask Again"_s, u"不再询问"_s);
        return neverAsk.has_value();
      },
      30000))
      << "the session window asks nothing: " << joined(shownTexts(live.session)).toStdString();
  // The confirm button: the primary blue at the right end of the box's row.
  const auto blue = [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 120 && qGreen(p) < 170; };
  QImage asked;
  QRect button;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        asked = display.grabWindow(live.xid);
        const QRect row(neverAsk->area.right(), neverAsk->area.top() - 20, 480, neverAsk->area.height() + 40);
        button = QRect();
        for (int y = row.top(); y <= row.bottom(); ++y) {
          for (int x = row.left(); x <= row.right(); ++x) {
            if (asked.rect().contains(x, y) && blue(asked.pixel(x, y))) button |= QRect(x, y, 1, 1);
          }
        }
        return button.width() > 40 && button.height() > 20;
      },
      10000))
      << "no confirm button right of the never-ask box";
  vn::test::saveScreen(asked, u"DemoSessionQuitE2eTest_question"_s);
  // The question's text above the footer is drawn: the card is not blank.
  const QRect above(neverAsk->area.left(), neverAsk->area.top() - 110, 360, 90);
  const QRgb ground = vn::test::dominantColor(asked, above);
  EXPECT_GT(vn::test::countPixels(asked, [ground](QRgb p) { return !vn::test::nearColor(p, ground, 48); }, above), 200);
  const QPoint confirm = button.center();
  // The session is still there while the question is up.
  EXPECT_NE(sessionWindow(keyCode), 0);

  ASSERT_EQ(xdotool({u"windowfocus"_s, u"--sync"_s, sessionId}), 0);
  ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, sessionId, QString::number(confirm.x()),
                     QString::number(confirm.y()), u"click"_s, u"1"_s}),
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
