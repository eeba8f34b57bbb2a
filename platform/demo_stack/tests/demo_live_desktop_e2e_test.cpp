// The road to a live remote desktop as a user takes it: the app on the demo stack under a virtual
// display, signed in to the demo account through its sign-in page, the device page opened from the
// rail and the live host "400800-18" double-clicked in its host table, the host's access password
// typed into the session window. The session window must show the stack's remote display
// (compared with that display's own screenshot at 1:1), a click on it must land on the same point
// of the remote display, and a command typed on it must run in the remote machine's shell, on the
// toolkit's road and on the keyboard hook's ("keyboardEvent" messages to the session window).

#include <QtCore/QFileInfo>
#include <QtGui/QColor>

#include <cmath>
#include <utility>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::kLiveHostId;
using vn::test::kLiveHostName;

namespace {

const QSize kRemoteSize(1600, 900);

// The mean absolute difference per channel of `a` over `area` and `b` over the same-sized area at
// `atB`.
double meanDifference(const QImage& a, QRect area, const QImage& b, QPoint atB) {
  double sum = 0;
  for (int y = 0; y < area.height(); ++y) {
    for (int x = 0; x < area.width(); ++x) {
      const QRgb p = a.pixel(area.left() + x, area.top() + y);
      const QRgb q = b.pixel(atB.x() + x, atB.y() + y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  }
  return sum / (3.0 * area.width() * area.height());
}

// The keyboard hook's codes (Windows virtual keys) of a character of a US layout, and whether Shift
// goes with it; 0 for a character the test does not type.
constexpr int kShiftLeftCode = 160;
std::pair<int, bool> hookKeyOf(QChar c) {
  if (c >= u'a' && c <= u'z') return {'A' + (c.unicode() - u'a'), false};
  if (c >= u'A' && c <= u'Z') return {c.unicode(), true};
  if (c >= u'0' && c <= u'9') return {c.unicode(), false};
  switch (c.unicode()) {
    case u' ': return {32, false};
    case u'\n': return {13, false};
    case u'/': return {191, false};
    case u'-': return {189, false};
    case u'.': return {190, false};
    case u'_': return {189, true};
    case u'$': return {'4', true};
    default: return {0, false};
  }
}

class DemoLiveDesktopE2eTest : public vn::test::DemoAppTest {
 protected:
  // A program on the remote display, as a user of that machine runs it; its standard output.
  QByteArray onRemoteDisplay(const QString& program, const QStringList& arguments) const {
    QProcess process;
    QProcessEnvironment remote = environment;
    remote.insert(u"DISPLAY"_s, environment.value(u"VN_DEMO_REMOTE_DISPLAY"_s));
    remote.insert(u"XAUTHORITY"_s, environment.value(u"VN_DEMO_REMOTE_XAUTHORITY"_s));
    process.setProcessEnvironment(remote);
    process.start(program, arguments);
    process.waitForFinished(20000);
    return process.readAllStandardOutput();
  }
  QImage remoteScreenshot() const {
    return vn::test::readXwd(onRemoteDisplay(u"xwd"_s, {u"-root"_s, u"-silent"_s}));
  }
};

TEST_F(DemoLiveDesktopE2eTest, TheLiveHostOpenedFromTheHostListShowsTheRemoteDisplayAndTakesTheKeys) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_FALSE(environment.value(u"VN_DEMO_REMOTE_DISPLAY"_s).isEmpty()) << "the stack has no remote display";
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;

  LiveHost live;
  openLiveHost(QString::fromUtf16(kLiveHostName), QString::fromUtf16(kLiveHostId), live);
  if (HasFatalFailure()) return;
  const qint64 session = live.session;
  const quint32 sessionXid = live.xid;
  const QString sessionId = QString::number(sessionXid);
  const QString screenName = u"Remote screen "_s + QString::fromUtf16(kLiveHostId);
  std::optional<ShownText> screen;

  // Sized as a user sizes it to the display's width, the window gives its remote screen, below the
  // tab bar, the remote display's 1600 x 900 pixels: the picture fits it at 1:1.
  ASSERT_EQ(xdotool({u"windowsize"_s, sessionId, QString::number(kRemoteSize.width()),
                     QString::number(kRemoteSize.height() + 32)}),
            0);
  QImage shown;
  QRect area;
  const bool wide = vn::test::waitUntil(
      [&] {
        screen = find(shownTexts(session), screenName);
        area = screen ? screen->area : QRect();
        shown = display.grabWindow(sessionXid);
        return area.width() == kRemoteSize.width() && area.height() >= kRemoteSize.height() &&
               shown.rect().contains(area);
      },
      30000);
  vn::test::saveScreen(shown, u"DemoLiveDesktopE2eTest_session"_s);
  ASSERT_TRUE(wide) << "the sized window's remote screen is " << area.width() << "x" << area.height() << " at "
                    << area.x() << "," << area.y() << " of a " << shown.width() << "x" << shown.height() << " window";

  // The remote picture at 1:1 in the screen: where its rows begin is found by the terminal's place;
  // then the terminal and the root window around it match the remote display's own screenshot.
  // The remote machine is up once its terminal shows (its first start may take seconds while its
  // fonts are looked up).
  const QColor rootColour(u"#1E6E5A"_s);
  QImage remote;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        remote = remoteScreenshot();
        return remote.size() == kRemoteSize && remote.pixelColor(300, 300) != rootColour &&
               remote.pixelColor(1400, 800) == rootColour;
      },
      30000))
      << "the remote display shows no terminal on its root window";
  const QRect terminal(40, 30, 400, 300);
  const QRect root(1200, 650, 300, 200);
  int top = area.top();
  double best = 1e9;
  const bool matched = vn::test::waitUntil(
      [&] {
        remote = remoteScreenshot();
        shown = display.grabWindow(sessionXid);
        if (!shown.rect().contains(area)) return false;
        best = 1e9;
        for (int y = area.top(); y + kRemoteSize.height() <= area.bottom() + 1; ++y) {
          const double difference = meanDifference(remote, QRect(terminal.left(), terminal.top(), 400, 40), shown,
                                                   QPoint(area.left() + terminal.left(), y + terminal.top()));
          if (difference < best) {
            best = difference;
            top = y;
          }
        }
        return best < 8;
      },
      10000);
  vn::test::saveScreen(shown, u"DemoLiveDesktopE2eTest_session"_s);
  vn::test::saveScreen(remote, u"DemoLiveDesktopE2eTest_remote"_s);
  ASSERT_TRUE(matched) << "no rows of the session's picture match the remote display's terminal (best " << best << ")";
  EXPECT_LT(meanDifference(remote, terminal, shown, QPoint(area.left(), top) + terminal.topLeft()), 8.0);
  EXPECT_LT(meanDifference(remote, root, shown, QPoint(area.left(), top) + root.topLeft()), 8.0);

  // A click into the remote terminal gives it the keyboard; a command typed on the session window
  // runs in the remote shell.
  const QPoint inTerminal(400, 320);
  ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, sessionId, QString::number(area.left() + inTerminal.x()),
                     QString::number(top + inTerminal.y()), u"click"_s, u"1"_s}),
            0);
  // The click lands on the same point of the remote display.
  QPoint landed;
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        const QString where = QString::fromLatin1(onRemoteDisplay(u"xdotool"_s, {u"getmouselocation"_s, u"--shell"_s}));
        landed = QPoint(QRegularExpression(u"X=(\\d+)"_s).match(where).captured(1).toInt(),
                        QRegularExpression(u"Y=(\\d+)"_s).match(where).captured(1).toInt());
        return (landed - inTerminal).manhattanLength() <= 2;
      },
      5000))
      << "the click landed at " << landed.x() << "," << landed.y() << " of the remote display";
  const QString marker = environment.value(u"VN_DEMO_STACK_DIR"_s) + u"/typed-ok"_s;
  QFile::remove(marker);
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"40"_s, u"touch \"$VN_DEMO_STACK_DIR/typed-ok\""_s}), 0);
  ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);
  EXPECT_TRUE(vn::test::waitUntil([&] { return QFileInfo::exists(marker); }, 5000))
      << "the keys typed on the session window did not reach the remote shell";
  vn::test::saveScreen(display.grabWindow(sessionXid), u"DemoLiveDesktopE2eTest_typed"_s);

  // The hook road: a hooked window's keys reach its engine as "keyboardEvent" messages with the
  // keys' codes; a command sent so runs in the remote shell too.
  const QString hookMarker = environment.value(u"VN_DEMO_STACK_DIR"_s) + u"/hook-ok"_s;
  QFile::remove(hookMarker);
  const auto hookKey = [&](int code, bool down) {
    const QString payload = u"{\"keyCode\":%1,\"isDown\":%2}"_s.arg(code).arg(down ? u"true"_s : u"false"_s);
    return ctl({u"invoke"_s, QString::number(session), u"keyboardEvent"_s, payload}).code;
  };
  for (const QChar c : u"touch $VN_DEMO_STACK_DIR/hook-ok\n"_s) {
    const auto [code, shifted] = hookKeyOf(c);
    ASSERT_NE(code, 0) << "no key for " << QString(c).toStdString();
    if (shifted) {
      ASSERT_EQ(hookKey(kShiftLeftCode, true), 0);
    }
    ASSERT_EQ(hookKey(code, true), 0);
    ASSERT_EQ(hookKey(code, false), 0);
    if (shifted) {
      ASSERT_EQ(hookKey(kShiftLeftCode, false), 0);
    }
  }
  EXPECT_TRUE(vn::test::waitUntil([&] { return QFileInfo::exists(hookMarker); }, 5000))
      << "the keys of the window's keyboard hook did not reach the remote shell";
  vn::test::saveScreen(display.grabWindow(sessionXid), u"DemoLiveDesktopE2eTest_hookTyped"_s);
}

}  // namespace
