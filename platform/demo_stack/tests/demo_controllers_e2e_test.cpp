// A controller connecting to this PC, from the app on the demo stack: `scripts/demo-stack visitor
// connect` makes Ann connect a desktop; the home page's bar lists her and the connection-group
// window opens unfolded at the screen's edge; her file transfer and browsing show in it; its close
// button asks in the cancel-confirm window, whose Confirm ends the visitor at the service; a second
// visitor who can take a hand-over is offered it, and the button opens a desktop to her own ID.
// What the app did is read from the service's and the window hub's call logs and from the screens.

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>

#include "demo_app_fixture.h"
#include "window_manager_session.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::jsonLines;
using vn::test::waitUntil;

namespace {

class DemoControllersE2eTest : public vn::test::DemoAppTest {
 protected:
  QList<QJsonObject> serviceCalls(const QString& fn) const {
    QList<QJsonObject> calls;
    for (const QJsonObject& call : jsonLines(runtimeDir() + u"/service.log"_s)) {
      if (call.value(u"fn"_s).toString() == fn) calls << call;
    }
    return calls;
  }
  // The mapped X window of that size on the display, 0 when none.
  quint32 xWindowOfSize(QSize size) const {
    QProcess tree;
    tree.setProcessEnvironment(withDisplay);
    tree.start(u"xwininfo"_s, {u"-root"_s, u"-tree"_s});
    tree.waitForFinished(10000);
    static const QRegularExpression line(uR"(^\s*(0x[0-9a-f]+) .* (\d+)x(\d+)[+-]\d+[+-]\d+)"_s);
    for (const QString& text : QString::fromUtf8(tree.readAllStandardOutput()).split(u'\n')) {
      const QRegularExpressionMatch match = line.match(text);
      if (!match.hasMatch() || QSize(match.captured(2).toInt(), match.captured(3).toInt()) != size) continue;
      const quint32 xid = match.captured(1).toUInt(nullptr, 16);
      if (display.grabWindow(xid).size() == size) return xid;
    }
    return 0;
  }
  // The X window's WM_STATE as the window manager set it ("Normal", "Iconic"; empty when none).
  QString wmState(quint32 xid) const {
    QProcess prop;
    prop.setProcessEnvironment(withDisplay);
    prop.start(u"xprop"_s, {u"-id"_s, QString::number(xid), u"WM_STATE"_s});
    prop.waitForFinished(10000);
    static const QRegularExpression state(u"window state: (\\w+)"_s);
    return state.match(QString::fromUtf8(prop.readAllStandardOutput())).captured(1);
  }
  // Whether the main window shows the app's exit question, in either language of the demo: its
  // question is painted, not a label, so its option for a signed-in account tells it.
  bool asksToExit() const {
    const QList<ShownText> texts = shownTexts();
    return find(texts, u"取消该账号的自动登录"_s) || find(texts, u"Cancel automatic login for this account"_s);
  }
  void clickIn(quint32 xid, QPoint point) const {
    const QString id = QString::number(xid);
    xdotool({u"windowfocus"_s, u"--sync"_s, id});
    xdotool({u"mousemove"_s, u"--window"_s, id, QString::number(point.x()), QString::number(point.y()), u"click"_s,
             u"1"_s});
  }
};

TEST_F(DemoControllersE2eTest, AVisitorIsListedInTheBarAndTheGroupWindowAndEndedFromIt) {
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_NO_FATAL_FAILURE(openApp());
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_TRUE(waitUntil([&] { return consoleHas("native-rpcclient clientstatus 1"); }, 60000));

  // The start is announced to the app's service client once it has greeted the service: a visitor
  // who came before that leaves and comes again.
  qint64 index = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        const ScriptRun connected = script(u"demo-stack"_s, {u"visitor"_s, u"connect"_s, u"--peer"_s, u"Ann"_s,
                                                             u"--plugin"_s, u"desktop"_s});
        const QJsonObject answer = QJsonDocument::fromJson(connected.out.toUtf8()).object();
        index = answer.value(u"index"_s).toInteger();
        if (connected.code == 0 && answer.value(u"delivered"_s).toInt() > 0) return true;
        if (index > 0) script(u"demo-stack"_s, {u"visitor"_s, u"leave"_s, QString::number(index)});
        return waitUntil([] { return false; }, 1000);
      },
      30000));
  ASSERT_GT(index, 0);

  // The home page's bar lists her ("Ann Remote Desktop(0min)" in the app's language).
  ASSERT_TRUE(waitUntil([&] { return find(shownTexts(), u"Ann"_s).has_value(); }, 30000))
      << joined(shownTexts()).toStdString() << "\n" << consoleTail(60).toStdString();
  EXPECT_TRUE(find(shownTexts(), u"(0"_s).has_value()) << joined(shownTexts()).toStdString();

  // The connection-group window opens unfolded with her row, and folds itself five seconds later
  // (an account is signed in).
  const auto registry = [&] {
    return QJsonDocument::fromJson(ctl({u"invoke"_s, u"0"_s, u"getMainWindowMap"_s}).out.toUtf8()).object();
  };
  qint64 group = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        group = registry().value(u"badgeConnectGroup"_s).toObject().value(u"windowId"_s).toString().toLongLong();
        return group > 0;
      },
      30000))
      << consoleTail().toStdString();
  const auto sizes = [&] {
    QList<QSize> placed;
    for (const QJsonObject& call : jsonLines(runtimeDir() + u"/window-calls.jsonl"_s)) {
      if (call.value(u"from"_s).toInteger() != group || call.value(u"method"_s).toString() != u"op:setAlignmentPosition"_s) {
        continue;
      }
      const QJsonObject args = call.value(u"payload"_s).toObject();
      placed << QSize(int(args.value(u"w"_s).toDouble()), int(args.value(u"h"_s).toDouble()));
    }
    return placed;
  };
  ASSERT_TRUE(waitUntil([&] { return !sizes().isEmpty(); }, 20000));
  EXPECT_EQ(sizes().first(), QSize(440, 130)) << "one Windows desktop row with its check boxes";
  ASSERT_TRUE(waitUntil([&] { return sizes().last() == QSize(40, 40); }, 20000)) << "the window did not fold";

  // Her transfer and browsing; unfolded by its logo, the window shows them.
  ASSERT_EQ(script(u"demo-stack"_s, {u"visitor"_s, u"file"_s, QString::number(index), u"--name"_s,
                                     u"/home/demo/Documents/report.pdf"_s, u"--done"_s, u"50"_s, u"--total"_s, u"200"_s,
                                     u"--down"_s})
                .code,
            0);
  ASSERT_EQ(script(u"demo-stack"_s, {u"visitor"_s, u"browse"_s, QString::number(index), u"/home/demo/Documents"_s}).code, 0);
  quint32 badge = 0;
  ASSERT_TRUE(waitUntil([&] { return (badge = xWindowOfSize(QSize(40, 40))) != 0; }, 20000));
  const QSize open(440, 130 + 25 + 48);
  ASSERT_TRUE(waitUntil(
      [&] {
        if (sizes().last() == open) return true;
        clickIn(badge, QPoint(20, 20));
        return waitUntil([&] { return sizes().last() == open; }, 3000);
      },
      30000))
      << "the logo unfolds the window, grown by the browsing and transfer lines";
  ASSERT_TRUE(waitUntil(
      [&] {
        const QList<ShownText> texts = shownTexts(group);
        return find(texts, u"25%"_s) && find(texts, u"/home/demo/Documents"_s);
      },
      30000))
      << joined(shownTexts(group)).toStdString();
  quint32 groupXid = 0;
  ASSERT_TRUE(waitUntil([&] { return (groupXid = xWindowOfSize(open)) != 0; }, 20000));
  const QImage groupPicture = display.grabWindow(groupXid);
  vn::test::saveScreen(groupPicture, u"DemoControllersE2eTest_group"_s);
  const QRgb ground = groupPicture.pixel(2, groupPicture.height() - 2);
  EXPECT_GT(vn::test::countPixels(groupPicture, [&](QRgb p) { return !vn::test::nearColor(p, ground, 40); }), 2000)
      << "the window is blank";

  // Dragged with its top near the top edge, it snaps to the right edge by its distance to the top.
  const auto lastPlacement = [&] {
    QJsonObject last;
    for (const QJsonObject& call : jsonLines(runtimeDir() + u"/window-calls.jsonl"_s)) {
      if (call.value(u"from"_s).toInteger() == group && call.value(u"method"_s).toString() == u"op:setAlignmentPosition"_s) {
        last = call.value(u"payload"_s).toObject();
      }
    }
    return last;
  };
  const ScriptRun dragged = ctl({u"drag"_s, QString::number(group), u"300"_s, u"100"_s});
  ASSERT_EQ(dragged.code, 0) << dragged.err.toStdString();
  ASSERT_TRUE(waitUntil([&] { return lastPlacement().value(u"alignment"_s).toInt() == 1; }, 20000))
      << "no top-right placement after the drag";
  EXPECT_EQ(lastPlacement().value(u"v"_s).toDouble(), 100);
  EXPECT_EQ(lastPlacement().value(u"h"_s).toDouble(), open.height());

  // Its row's close button asks first, in a window of its own. A click just after a window was
  // mapped may come before it takes input: the user clicks again.
  qint64 question = 0;
  const auto asking = [&] {
    const ScriptRun list = ctl({u"list"_s});
    for (const QJsonValue& id : QJsonDocument::fromJson(list.out.toUtf8()).array()) {
      const qint64 window = id.toInteger();
      if (window <= 0 || window == group) continue;
      for (const ShownText& text : shownTexts(window)) {
        // "Disconnect Ann's Desktop?" in the app's language.
        if (text.text.contains(u"Ann"_s) && (text.text.endsWith(u'?') || text.text.endsWith(u"？"_s))) return window;
      }
    }
    return qint64(0);
  };
  ASSERT_TRUE(waitUntil(
      [&] {
        clickIn(groupXid, QPoint(440 - 20 - 8 - 8, 48 + 18));
        return waitUntil([&] { return (question = asking()) != 0; }, 3000);
      },
      30000))
      << consoleTail().toStdString();
  EXPECT_TRUE(serviceCalls(u"stop_plugin"_s).isEmpty()) << "nothing ends before the user confirms";
  quint32 questionXid = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        // As high as its question and buttons once its frame has measured them.
        for (int height = 16 + 38 + 64; height <= 140 && questionXid == 0; ++height) {
          questionXid = xWindowOfSize(QSize(400, height));
        }
        return questionXid != 0;
      },
      20000));
  const QImage asked = display.grabWindow(questionXid);
  vn::test::saveScreen(asked, u"DemoControllersE2eTest_question"_s);
  // Confirm (a painted text) is the filled primary-blue button at the right of the lower half.
  const auto blue = [&](int x, int y) {
    const QRgb p = asked.pixel(x, y);
    return qBlue(p) > 200 && qRed(p) < 110 && qGreen(p) > 80 && qGreen(p) < 160;
  };
  QPoint confirm;
  for (int y = asked.height() / 2; y < asked.height() - 4 && confirm.isNull(); y += 2) {
    int first = -1, last = -1;
    for (int x = asked.width() / 2; x < asked.width(); ++x) {
      if (!blue(x, y)) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first >= 0 && last - first > 30 && blue((first + last) / 2, y + 6)) confirm = QPoint((first + last) / 2, y + 6);
  }
  ASSERT_FALSE(confirm.isNull()) << "the question has no Confirm button";
  ASSERT_TRUE(waitUntil(
      [&] {
        clickIn(questionXid, confirm);
        return waitUntil([&] { return !serviceCalls(u"stop_plugin"_s).isEmpty(); }, 3000);
      },
      30000))
      << consoleTail().toStdString();

  // Confirmed: the visitor's desktop is stopped, the service reports it gone, and the bar and the
  // window let her go.
  EXPECT_EQ(serviceCalls(u"stop_plugin"_s).first().value(u"args"_s).toArray().at(0).toInteger(), index);
  EXPECT_TRUE(waitUntil([&] { return !find(shownTexts(), u"Ann"_s).has_value(); }, 30000))
      << joined(shownTexts()).toStdString();
  EXPECT_TRUE(waitUntil([&] { return !registry().contains(u"badgeConnectGroup"_s); }, 30000))
      << "the connection-group window closes with its last row";

  // A controller that can take a hand-over offers it in the window: its button asks the main
  // window to open a desktop to the controller's own ID, with the blanks and the "k" taken off.
  index = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        const ScriptRun connected =
            script(u"demo-stack"_s, {u"visitor"_s, u"connect"_s, u"--peer"_s, u"Bo"_s, u"--plugin"_s, u"desktop"_s,
                                     u"--fastcode"_s, u"k 123 456"_s, u"--change-control"_s});
        const QJsonObject answer = QJsonDocument::fromJson(connected.out.toUtf8()).object();
        index = answer.value(u"index"_s).toInteger();
        if (connected.code == 0 && answer.value(u"delivered"_s).toInt() > 0) return true;
        if (index > 0) script(u"demo-stack"_s, {u"visitor"_s, u"leave"_s, QString::number(index)});
        return waitUntil([] { return false; }, 1000);
      },
      30000));
  group = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        group = registry().value(u"badgeConnectGroup"_s).toObject().value(u"windowId"_s).toString().toLongLong();
        return group > 0;
      },
      30000));
  ASSERT_TRUE(waitUntil([&] { return xWindowOfSize(QSize(440, 130)) != 0 || xWindowOfSize(QSize(40, 40)) != 0; }, 30000));
  // Buttons from the right: close, chat, voice, hand-over, each 16 wide with 20 between them.
  const QPoint handOver(440 - 20 - 8 - 16 - 3 * 36 + 8, 48 + 18);
  const auto sessionOpened = [&] {
    const QJsonObject map = registry();
    for (auto it = map.begin(); it != map.end(); ++it) {
      if (it.key().startsWith(u"remoteScreen"_s) && it.key().contains(u"123456"_s)) return true;
    }
    return false;
  };
  // With an account signed in the window may have folded by now: its logo unfolds it.
  ASSERT_TRUE(waitUntil(
      [&] {
        if (const quint32 open = xWindowOfSize(QSize(440, 130))) {
          clickIn(open, handOver);
        } else if (const quint32 badge = xWindowOfSize(QSize(40, 40))) {
          clickIn(badge, QPoint(20, 20));
        }
        return waitUntil(sessionOpened, 3000);
      },
      45000))
      << QJsonDocument(registry()).toJson().toStdString() << consoleTail().toStdString();
  bool handOverAsked = false;
  for (const QJsonObject& call : jsonLines(runtimeDir() + u"/window-calls.jsonl"_s)) {
    handOverAsked = handOverAsked || (call.value(u"from"_s).toInteger() == group &&
                      call.value(u"method"_s).toString() == u"changeControlOpenFastcodeDesktop"_s);
  }
  EXPECT_TRUE(handOverAsked) << "the window asks the main window for the hand-over connection";
}

// A controller connecting is not the user closing the window: without a notification area the main
// window only minimises, under a window manager, so the user can bring it back from the task bar;
// no exit question is asked and the app keeps running through the session.
TEST_F(DemoControllersE2eTest, AVisitorMinimisesTheWindowWithoutAskingToExit) {
  vn::test::WindowManagerSession windowManager(display);
  ASSERT_TRUE(windowManager.ready());
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_NO_FATAL_FAILURE(openApp());
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_TRUE(waitUntil([&] { return consoleHas("native-rpcclient clientstatus 1"); }, 60000));
  const quint32 window = mainWindowId();
  ASSERT_NE(window, 0u);
  ASSERT_EQ(wmState(window), u"Normal"_s);

  qint64 index = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        const ScriptRun connected = script(u"demo-stack"_s, {u"visitor"_s, u"connect"_s, u"--peer"_s, u"Ann"_s,
                                                             u"--plugin"_s, u"desktop"_s});
        const QJsonObject answer = QJsonDocument::fromJson(connected.out.toUtf8()).object();
        index = answer.value(u"index"_s).toInteger();
        if (connected.code == 0 && answer.value(u"delivered"_s).toInt() > 0) return true;
        if (index > 0) script(u"demo-stack"_s, {u"visitor"_s, u"leave"_s, QString::number(index)});
        return waitUntil([] { return false; }, 1000);
      },
      30000));
  ASSERT_GT(index, 0);
  ASSERT_TRUE(waitUntil([&] { return find(shownTexts(), u"Ann"_s).has_value(); }, 30000))
      << joined(shownTexts()).toStdString() << "\n" << consoleTail(60).toStdString();

  // The window goes to the task bar, and stays there with no question over it.
  ASSERT_TRUE(waitUntil([&] { return wmState(window) == u"Iconic"_s; }, 20000))
      << "window state " << wmState(window).toStdString() << "; " << joined(shownTexts()).toStdString();
  EXPECT_FALSE(waitUntil([&] { return asksToExit() || wmState(window) != u"Iconic"_s; }, 5000))
      << joined(shownTexts()).toStdString();
  EXPECT_EQ(app.state(), QProcess::Running);

  // The user brings it back from the task bar: the home page with the visitor, no exit question.
  xdotool({u"windowactivate"_s, QString::number(window)});
  ASSERT_TRUE(waitUntil([&] { return wmState(window) == u"Normal"_s && mainWindow().first == window; }, 20000))
      << "window state " << wmState(window).toStdString();
  QImage picture;
  ASSERT_TRUE(waitUntil([&] { return !(picture = mainWindow().second).isNull(); }, 10000));
  vn::test::saveScreen(picture, u"DemoControllersE2eTest_back_from_task_bar"_s);
  EXPECT_TRUE(find(shownTexts(), u"Ann"_s).has_value()) << joined(shownTexts()).toStdString();
  EXPECT_FALSE(asksToExit()) << joined(shownTexts()).toStdString();
  EXPECT_EQ(app.state(), QProcess::Running);
  EXPECT_EQ(script(u"demo-stack"_s, {u"visitor"_s, u"leave"_s, QString::number(index)}).code, 0);
}

}  // namespace
