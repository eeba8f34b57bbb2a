// Windows of fake engines on a private Xvfb, with a fake main engine as their parent, checked from
// outside with xwininfo, xprop and xdotool.

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QPoint>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// What geometry() reads from xwininfo. A number stays -1 when its line was not found, and
// `viewable` is false, so a vanished or unknown window fails a comparison with an expected size
// instead of matching it.
struct Geometry {
  int x = -1;
  int y = -1;
  int width = -1;
  int height = -1;
  int depth = -1;
  bool viewable = false;
};

// Googletest builds a new fixture object for each case, so each has its own X server, main engine
// process and runtime folder. The main engine is driven by one line on its standard input and one
// answer line on its standard output. Questions and answers pair up by order alone, so each
// command's answer must be read before the next is sent.
class X11WindowTest : public ::testing::Test {
 protected:
  // The order matters: the server has to report its display before the environment can name it,
  // and the main engine is started with that environment. A failed ASSERT here skips the test
  // body, but TearDown still runs.
  void SetUp() override {
    xvfb.setProgram(u"Xvfb"_s);
    // With -displayfd the server picks a free display number itself and writes it to descriptor 1,
    // its standard output, so parallel runs do not collide. -noreset keeps the server's state when
    // its last client leaves, which matters as short-lived tools connect and go. The 1280x800
    // screen is what the full-screen cases measure against.
    xvfb.setArguments({u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x800x24"_s,
                       u"-nolisten"_s, u"tcp"_s, u"-noreset"_s});
    xvfb.setStandardErrorFile(QProcess::nullDevice());
    // Runs in the child between fork and exec. The kernel then sends SIGTERM to the server when
    // the test process dies, so a crashed test, which never reaches TearDown, leaves no server
    // behind.
    xvfb.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    xvfb.start();
    ASSERT_TRUE(xvfb.waitForStarted(5000)) << "Xvfb is not installed";
    QByteArray number;
    QElapsedTimer timer;
    timer.start();
    // The number may arrive in pieces, and a "9" could be the start of "99". The newline is what
    // marks it as complete.
    while (!number.contains('\n') && timer.elapsed() < 10000) {
      xvfb.waitForReadyRead(200);
      number += xvfb.readAllStandardOutput();
    }
    ASSERT_TRUE(number.contains('\n')) << "Xvfb did not report its display";
    display = u":"_s + QString::fromLatin1(number.trimmed());
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, display);
    // Forces Qt's X11 backend even when the tests are started from a Wayland session. Otherwise
    // the windows could open where the X tools cannot see them.
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    // The caller's authority file belongs to the caller's own display, not to this private one.
    environment.remove(u"XAUTHORITY"_s);
    // An address with no socket behind it keeps the engines off the desktop's real session bus.
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent"_s);
    // The hub's call log and control socket, in a folder of this case's own.
    ASSERT_TRUE(runtime.isValid());
    environment.insert(u"VN_RUNTIME_DIR"_s, runtime.path());
    environment.insert(u"VN_WINDOW_TEST_SEAM"_s, u"1"_s);

    main.setProgram(QString::fromUtf8(FAKE_MAIN_PATH));
    main.setProcessEnvironment(environment);
    main.setStandardErrorFile(QProcess::nullDevice());
    main.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    main.start();
    ASSERT_TRUE(main.waitForStarted(5000));
    // This greeting must be consumed before the first command, or it would be taken for that
    // command's answer and shift each later one.
    ASSERT_EQ(readLine(), u"ready"_s);
  }
  // Closing its standard input tells the main engine that no more commands will come, and it gets
  // three seconds to leave before it is killed. The server goes last because the engine's windows
  // live on it.
  void TearDown() override {
    main.closeWriteChannel();
    if (!main.waitForFinished(3000)) main.kill();
    main.waitForFinished(1000);
    xvfb.terminate();
    xvfb.waitForFinished(3000);
  }

  QString readLine() {
    QElapsedTimer timer;
    // waitForReadyRead may return with half a line, so the loop asks for a whole one. After 20
    // seconds the method returns whatever has arrived, possibly nothing, which command() reports
    // as an answer that is not "ok".
    timer.start();
    while (!main.canReadLine() && timer.elapsed() < 20000) main.waitForReadyRead(100);
    return QString::fromUtf8(main.readLine()).trimmed();
  }
  // The value of an "ok" answer; fails the test on an error.
  QString command(const QString& line) {
    main.write((line + u'\n').toUtf8());
    main.waitForBytesWritten(1000);
    const QString reply = readLine();
    // EXPECT lets the case go on after an error. The first three characters are cut either way:
    // "ok 4194311" gives "4194311", while the rest of an error text turns into 0 in callers that
    // convert it with toLongLong.
    EXPECT_TRUE(reply.startsWith(u"ok "_s)) << line.toStdString() << " -> " << reply.toStdString();
    return reply.mid(3);
  }
  // Runs a program against the private display and returns its standard output. Exit code and
  // error output are dropped: a program that cannot start gives an empty string, which geometry()
  // turns into -1 fields and a window that is not viewable.
  QString tool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
  }
  Geometry geometry(qint64 xid) {
    const QString info = tool(u"xwininfo"_s, {u"-id"_s, QString::number(xid)});
    // Takes the first match in the text. The match is case-sensitive, so "Width" finds the
    // window's width and not the "Border width" line.
    auto field = [&info](const QString& name) {
      const QRegularExpressionMatch match =
          QRegularExpression(name + u":\\s+(-?\\d+)"_s).match(info);
      return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    // The values follow the order of the members of Geometry. The upper-left corner is the
    // absolute one, in screen coordinates, so windows of different engines can be compared
    // directly.
    return Geometry{field(u"Absolute upper-left X"_s), field(u"Absolute upper-left Y"_s),
                    field(u"Width"_s), field(u"Height"_s), field(u"Depth"_s),
                    info.contains(u"IsViewable"_s)};
  }
  // The condition is tested before the clock, so it runs at least once. Time is checked between
  // calls, which means a slow condition can overrun the limit. Sleeping is enough here because
  // what is watched changes in other processes.
  static bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
      if (timer.elapsed() > timeoutMs) return false;
      usleep(50000);
    }
    return true;
  }
  // Window `id` once its engine has connected and mapped it.
  qint64 shownWindow(const QString& id) {
    qint64 xid = 0;
    // The handle is asked for anew in each round, as it may be 0 at first. After a timeout the
    // last handle read is returned, which is why callers compare it with 0.
    waitUntil([&] {
      xid = command(u"handle "_s + id).toLongLong();
      return xid != 0 && geometry(xid).viewable;
    });
    return xid;
  }
  // Whether another client of the display can take the keyboard now.
  bool keyboardIsFree() {
    // xcb_connect returns an object even when it fails, so the error has to be asked for, and the
    // connection must be released in that case too.
    xcb_connection_t* c = xcb_connect(display.toUtf8().constData(), nullptr);
    if (xcb_connection_has_error(c)) {
      xcb_disconnect(c);
      return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // X lets one client at a time hold the keyboard, so a trial grab on a separate connection
    // shows whether another client has it: the status is then something other than success. The
    // probe takes the keyboard itself for a moment and must give it back before returning.
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    const bool free = reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS;
    // The reply is allocated by xcb and owned by the caller. The `std::` is needed because `free`
    // is the bool above in this scope.
    std::free(reply);
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    // xcb buffers requests, so the ungrab is pushed out before the connection closes.
    xcb_flush(c);
    xcb_disconnect(c);
    return free;
  }

  // The lines of the hub's call log that name `method`.
  QStringList calls(const QString& method) {
    // The whole file is read again on each call, so the method can be polled. A log that cannot be
    // opened counts as no calls.
    QFile log(runtime.path() + u"/window-calls.jsonl"_s);
    if (!log.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    // The closing quote is part of the key, so "op:setTop" does not also match a longer name that
    // starts the same way.
    const QString key = u"\"method\":\""_s + method + u'"';
    for (const QString& line : QString::fromUtf8(log.readAll()).split(u'\n')) {
      if (line.contains(key)) lines.append(line);
    }
    return lines;
  }
  // A raw answer line of the fake main engine, "ok ..." or "error ...".
  QString reply(const QString& line) {
    main.write((line + u'\n').toUtf8());
    main.waitForBytesWritten(1000);
    return readLine();
  }

  // Declared first and so destroyed last: the folder is removed after both process objects are
  // gone.
  QTemporaryDir runtime;
  QProcess xvfb;
  QProcess main;
  QString display;
  QProcessEnvironment environment;
};

}  // namespace

TEST_F(X11WindowTest, AttachedWindowIsFramelessTransientAndFollowsItsParent) {
  const qint64 parent = command(u"main"_s).toLongLong();
  // The child is placed from the parent's geometry, so the parent has to be on screen before it is
  // attached.
  ASSERT_TRUE(waitUntil([&] { return geometry(parent).viewable; }));
  const qint64 child = shownWindow(command(u"attach 220 300 8"_s));
  ASSERT_NE(child, 0);

  const QString transient = tool(u"xprop"_s, {u"-id"_s, QString::number(child), u"WM_TRANSIENT_FOR"_s});
  EXPECT_TRUE(transient.contains(u"0x"_s + QString::number(parent, 16))) << transient.toStdString();
  // Motif hints: flags with the decorations bit, then functions, then no decorations at all.
  const QString hints = tool(u"xprop"_s, {u"-id"_s, QString::number(child), u"_MOTIF_WM_HINTS"_s});
  const QRegularExpressionMatch motif =
      QRegularExpression(u"= 0x(\\d+), 0x\\d+, 0x(\\d+)"_s).match(hints);
  ASSERT_TRUE(motif.hasMatch()) << hints.toStdString();
  EXPECT_TRUE(motif.captured(1).toInt(nullptr, 16) & 0x2) << hints.toStdString();
  EXPECT_EQ(motif.captured(2).toInt(nullptr, 16), 0) << hints.toStdString();

  // Hides the fixture's process of the same name within this test; command() still talks to the
  // process.
  const Geometry main = geometry(parent);
  const Geometry placed = geometry(child);
  EXPECT_EQ(placed.x, main.x + main.width + 8);
  EXPECT_EQ(placed.y, main.y);
  EXPECT_EQ(placed.width, 220);
  EXPECT_EQ(placed.height, 300);
  EXPECT_EQ(placed.depth, 32);  // an ARGB visual: the rounded corners show what lies below

  // The width measured before the move is used again, since a move leaves it alone. For a parent
  // 400 wide, the child must land at 300 + 400 + 8 = 708.
  tool(u"xdotool"_s, {u"windowmove"_s, QString::number(parent), u"300"_s, u"120"_s});
  EXPECT_TRUE(waitUntil([&] {
    const Geometry moved = geometry(child);
    return moved.x == 300 + main.width + 8 && moved.y == 120;
  })) << geometry(child).x << "," << geometry(child).y;
}

TEST_F(X11WindowTest, FullScreenAskedByHandleIsCarriedOutByTheOwningEngine) {
  const QString id = command(u"create"_s);
  const qint64 window = shownWindow(id);
  ASSERT_NE(window, 0);
  command(u"op "_s + id + uR"( setFrame {"l":40,"t":30,"w":300,"h":200,"placement":2})"_s);
  // This frame is what leaving full screen must restore, so it has to be in force before full
  // screen is asked for.
  ASSERT_TRUE(waitUntil([&] { return geometry(window).width == 300; }));

  // The main engine's window management is pointed at the other engine's X window only.
  command(u"fullScreenOf "_s + QString::number(window) + u" 1"_s);
  EXPECT_TRUE(waitUntil([&] {
    const Geometry g = geometry(window);
    return g.x == 0 && g.y == 0 && g.width == 1280 && g.height == 800;
  }));
  EXPECT_TRUE(tool(u"xprop"_s, {u"-id"_s, QString::number(window), u"_NET_WM_STATE"_s})
                  .contains(u"_NET_WM_STATE_FULLSCREEN"_s));
  // The owning engine must agree with the X property, although the request went through the main
  // engine.
  EXPECT_EQ(command(u"op "_s + id + u" isFullScreen {}"_s), u"true"_s);

  command(u"fullScreenOf "_s + QString::number(window) + u" 0"_s);
  EXPECT_TRUE(waitUntil([&] {
    const Geometry g = geometry(window);
    return g.x == 40 && g.y == 30 && g.width == 300 && g.height == 200;
  }));
  EXPECT_FALSE(tool(u"xprop"_s, {u"-id"_s, QString::number(window), u"_NET_WM_STATE"_s})
                   .contains(u"_NET_WM_STATE_FULLSCREEN"_s));
  // A handle no window has is an error, not a silent success.
  main.write("fullScreenOf 12345 1\n");
  // Read directly, because command() would record a failure for an answer that is not "ok".
  EXPECT_TRUE(readLine().startsWith(u"error "_s));
}

TEST_F(X11WindowTest, LeavingFullScreenKeepsThePointerOnTheTitleBar) {
  const QString id = command(u"create"_s);
  const qint64 window = shownWindow(id);
  command(u"op "_s + id + uR"( setFrame {"l":40,"t":30,"w":300,"h":200,"placement":2})"_s);
  ASSERT_TRUE(waitUntil([&] { return geometry(window).width == 300; }));
  struct Case {
    const char* name;
    QString position;
    int expectedX;  // the pointer is at x 700, y 10
  };
  // The first case puts the left edge at 600, so x 700 is again 100 px into the window. In the
  // second, 100 of 1280 px becomes 300 * 100 / 1280 = 23 of 300 in integer arithmetic, and the
  // edge lands at 677.
  const QList<Case> cases = {
      // Room for the press and the buttons: the pointer stays 100 px from the left edge.
      {"fits", uR"({"top":10,"left":100,"right":150,"marginRight":96})"_s, 700 - 100},
      // Too wide for the restored window: the pointer keeps its fraction of the width.
      {"proportional", uR"({"top":10,"left":100,"right":1180,"marginRight":96})"_s, 700 - 300 * 100 / 1280},
  };
  for (const Case& c : cases) {
    command(u"op "_s + id + uR"( setFullScreen {"on":true})"_s);
    // Each round has to start from real full screen, or the check below could be met by the frame
    // left over from the round before.
    ASSERT_TRUE(waitUntil([&] { return geometry(window).width == 1280; })) << c.name;
    tool(u"xdotool"_s, {u"mousemove"_s, u"700"_s, u"10"_s});
    command(u"op "_s + id + u" exitFullScreen "_s + c.position);
    EXPECT_TRUE(waitUntil([&] {
      const Geometry g = geometry(window);
      return g.width == 300 && g.x == c.expectedX && g.y == 0;
    })) << c.name << ": " << geometry(window).x << "," << geometry(window).y;
  }
  command(u"op "_s + id + uR"( setFullScreen {"on":true})"_s);
  command(u"op "_s + id + uR"( exitFullScreen {"toMaximize":true})"_s);
  // The window manager applies the maximised state after the answer; on a loaded machine a little later.
  EXPECT_TRUE(waitUntil([&] { return command(u"op "_s + id + u" isMaximized {}"_s) == u"true"_s; }));
}

TEST_F(X11WindowTest, HideAtOnceHasUnmappedTheWindowWhenItAnswers) {
  const QString id = command(u"create"_s);
  const qint64 window = shownWindow(id);
  ASSERT_NE(window, 0);
  command(u"op "_s + id + u" hideAtOnce {}"_s);
  // Checked once, without waitUntil: the answer itself promises that the window is unmapped, and
  // polling would hide a late one.
  EXPECT_FALSE(geometry(window).viewable);
}

// An RDP session window hides off the taskbar and comes back into it when shown again.
TEST_F(X11WindowTest, SkipTaskbarMarksTheHiddenWindowAndShowingBringsItBack) {
  const QString id = command(u"create"_s);
  const qint64 window = shownWindow(id);
  ASSERT_NE(window, 0);
  const auto state = [&] { return tool(u"xprop"_s, {u"-id"_s, QString::number(window), u"_NET_WM_STATE"_s}); };
  command(u"op "_s + id + u" hide {}"_s);
  ASSERT_TRUE(waitUntil([&] { return !geometry(window).viewable; }));
  command(u"op "_s + id + uR"( setSkipTaskbar {"on":true})"_s);
  EXPECT_TRUE(waitUntil([&] { return state().contains(u"_NET_WM_STATE_SKIP_TASKBAR"_s); })) << state().toStdString();
  // Changing the taskbar state of a hidden window must not map it.
  EXPECT_FALSE(geometry(window).viewable);
  command(u"op "_s + id + uR"( setSkipTaskbar {"on":false})"_s);
  command(u"op "_s + id + u" show {}"_s);
  ASSERT_TRUE(waitUntil([&] { return geometry(window).viewable; }));
  EXPECT_TRUE(waitUntil([&] { return !state().contains(u"_NET_WM_STATE_SKIP_TASKBAR"_s); })) << state().toStdString();
}

TEST_F(X11WindowTest, DragAreaMovesTheWindowUnlessDraggingIsForbidden) {
  const QString id = command(u"create"_s);
  const qint64 window = shownWindow(id);
  command(u"op "_s + id + uR"( setFrame {"l":100,"t":100,"w":120,"h":80,"placement":2})"_s);
  ASSERT_TRUE(waitUntil([&] { return geometry(window).x == 100; }));
  // Presses, moves by way of the midpoint and releases, so the window sees motion with the button
  // held and not just a jump. From 110,110 to 310,210 the stop between is 210,160.
  auto drag = [&](int fromX, int fromY, int toX, int toY) {
    tool(u"xdotool"_s, {u"mousemove"_s, QString::number(fromX), QString::number(fromY)});
    tool(u"xdotool"_s, {u"mousedown"_s, u"1"_s});
    tool(u"xdotool"_s, {u"mousemove"_s, QString::number((fromX + toX) / 2), QString::number((fromY + toY) / 2)});
    tool(u"xdotool"_s, {u"mousemove"_s, QString::number(toX), QString::number(toY)});
    tool(u"xdotool"_s, {u"mouseup"_s, u"1"_s});
  };
  // The forbidden drag comes first. It must leave the window at 100,100, so the same coordinates
  // hit it again in the second drag.
  command(u"op "_s + id + uR"( setDraggable {"on":false})"_s);
  drag(110, 110, 310, 210);
  // That nothing happens cannot be polled for, so a fixed pause gives a wrong move time to show.
  usleep(300000);
  EXPECT_EQ(geometry(window).x, 100);
  command(u"op "_s + id + uR"( setDraggable {"on":true})"_s);
  drag(110, 110, 310, 210);
  // The pointer went 200 right and 100 down, so the corner goes from 100,100 to 300,200 and the
  // pointer keeps its 10 px offset.
  EXPECT_TRUE(waitUntil([&] { return geometry(window).x == 300 && geometry(window).y == 200; }))
      << geometry(window).x << "," << geometry(window).y;
}

TEST_F(X11WindowTest, KeyboardIsHookedOnlyWhileAllowedAndActive) {
  const QString id = command(u"create"_s);
  ASSERT_NE(shownWindow(id), 0);
  // The starting point: if something else held the keyboard already, the waits below would prove
  // nothing about the hook.
  EXPECT_TRUE(keyboardIsFree());
  command(u"op "_s + id + uR"( setCanHook {"on":true})"_s);
  command(u"op "_s + id + u" outDock {}"_s);  // activates the window
  EXPECT_TRUE(waitUntil([&] { return !keyboardIsFree(); }));
  command(u"op "_s + id + uR"( setCanHook {"on":false})"_s);
  EXPECT_TRUE(waitUntil([&] { return keyboardIsFree(); }));
  // Allowing the hook again is enough, with no second activation, because the window is still
  // active.
  command(u"op "_s + id + uR"( setCanHook {"on":true})"_s);
  EXPECT_TRUE(waitUntil([&] { return !keyboardIsFree(); }));
  command(u"op "_s + id + u" hide {}"_s);  // a hidden window gives the keyboard back
  EXPECT_TRUE(waitUntil([&] { return keyboardIsFree(); }));
}

TEST_F(X11WindowTest, AspectLockAndMinimumSizeReachTheNormalHintsAndTheFrameIsAnswered) {
  const QString id = command(u"create"_s);
  const qint64 window = shownWindow(id);
  ASSERT_NE(window, 0);
  command(u"op "_s + id + uR"( setFrame {"l":40,"t":30,"w":1000,"h":594,"placement":2})"_s);
  ASSERT_TRUE(waitUntil([&] { return geometry(window).width == 1000; }));
  command(u"op "_s + id + uR"( setMinSize {"w":533,"h":332})"_s);
  command(u"op "_s + id + uR"( setAspectRatio {"w":1920,"h":1080,"titleBar":32})"_s);
  const auto hints = [&] { return tool(u"xprop"_s, {u"-id"_s, QString::number(window), u"WM_NORMAL_HINTS"_s}); };
  // The base size is subtracted before a window manager applies the aspect ratio, so the 32 px
  // title bar stays out of it. At width 1000 the picture is 1000 * 1080 / 1920 = 562 high, which
  // with the bar gives the 594 set above.
  EXPECT_TRUE(waitUntil([&] {
    const QString text = hints();
    return text.contains(u"minimum size: 533 by 332"_s) && text.contains(u"minimum aspect ratio: 1920/1080"_s) &&
           text.contains(u"maximum aspect ratio: 1920/1080"_s) &&
           text.contains(u"base size: 0 by 32"_s);
  })) << hints().toStdString();
  // Qt writes the hints afresh on a resize; the lock stays.
  command(u"op "_s + id + uR"( setSize {"w":900,"h":540})"_s);
  ASSERT_TRUE(waitUntil([&] { return geometry(window).width == 900; }));
  EXPECT_TRUE(waitUntil([&] { return hints().contains(u"maximum aspect ratio: 1920/1080"_s); })) << hints().toStdString();

  const QString frame = command(u"op "_s + id + u" frame {}"_s);
  EXPECT_TRUE(frame.contains(u"\"width\":900"_s)) << frame.toStdString();
  // The resize changed the width alone; the left edge is still the 40 from setFrame.
  EXPECT_TRUE(frame.contains(u"\"relX\":40"_s)) << frame.toStdString();

  // 0 lifts the lock.
  command(u"op "_s + id + uR"( setAspectRatio {"w":0,"h":0,"titleBar":32})"_s);
  EXPECT_TRUE(waitUntil([&] { return !hints().contains(u"aspect"_s); })) << hints().toStdString();
}

TEST_F(X11WindowTest, StartedDragFollowsThePointerAndTellsTheEngineWhenItEnds) {
  const QString id = command(u"create"_s);
  const qint64 window = shownWindow(id);
  ASSERT_NE(window, 0);
  command(u"op "_s + id + uR"( setFrame {"l":100,"t":100,"w":120,"h":80,"placement":2})"_s);
  ASSERT_TRUE(waitUntil([&] { return geometry(window).x == 100; }));
  tool(u"xdotool"_s, {u"mousemove"_s, u"110"_s, u"110"_s});
  tool(u"xdotool"_s, {u"mousedown"_s, u"1"_s});
  EXPECT_EQ(command(u"op "_s + id + u" startDragging {}"_s), u"true"_s);
  command(u"op "_s + id + uR"( setDragDashedBox {"show":true})"_s);
  tool(u"xdotool"_s, {u"mousemove"_s, u"210"_s, u"160"_s});
  tool(u"xdotool"_s, {u"mousemove"_s, u"310"_s, u"210"_s});
  // No window manager runs here: the window follows the pointer itself.
  EXPECT_TRUE(waitUntil([&] { return geometry(window).x == 300 && geometry(window).y == 200; }))
      << geometry(window).x << "," << geometry(window).y;
  // The button is still down, so the end must not have been reported yet, even though the window
  // has reached its last position.
  EXPECT_TRUE(calls(u"onDragEnd"_s).isEmpty());
  tool(u"xdotool"_s, {u"mouseup"_s, u"1"_s});
  ASSERT_TRUE(waitUntil([&] { return !calls(u"onDragEnd"_s).isEmpty(); }));
  // Leaves time for a second report to arrive, so the count below shows that the end is told once.
  usleep(300000);
  const QStringList ends = calls(u"onDragEnd"_s);
  ASSERT_EQ(ends.size(), 1);
  // Told to the engine as a message from its own window.
  EXPECT_TRUE(ends.first().contains(u"\"from\":"_s + id + u","_s)) << ends.first().toStdString();
  // The comma after the id keeps 1 from matching 12.
  EXPECT_TRUE(ends.first().contains(u"\"to\":"_s + id + u","_s)) << ends.first().toStdString();
  EXPECT_EQ(calls(u"op:startDragging"_s).size(), 1);
  EXPECT_EQ(calls(u"op:setDragDashedBox"_s).size(), 1);
  // The pointer moved on after the release: the window stays where the drag ended.
  tool(u"xdotool"_s, {u"mousemove"_s, u"500"_s, u"400"_s});
  usleep(200000);
  EXPECT_EQ(geometry(window).x, 300);
}

TEST_F(X11WindowTest, ScriptedFailuresFailTheOperationAndStayInTheCallLog) {
  const QString id = command(u"create"_s);
  ASSERT_NE(shownWindow(id), 0);
  // The tool runs with the same VN_RUNTIME_DIR as the engines, which leads it to this case's hub.
  // Its exit code tells whether the request was accepted.
  auto control = [&](const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(WIN_CTL_PATH), arguments);
    process.waitForFinished(5000);
    return process.exitCode();
  };
  ASSERT_EQ(control({u"fail-op"_s, u"setTop"_s, u"1"_s}), 0);
  const QString setTop = u"op "_s + id + uR"( setTop {"t":40})"_s;
  EXPECT_EQ(reply(setTop), u"error scripted failure of setTop"_s);
  EXPECT_TRUE(reply(setTop).startsWith(u"ok"_s));  // only the next call was scripted to fail
  // Without a count the failure lasts until "off", which is why two calls in a row fail below.
  ASSERT_EQ(control({u"fail-op"_s, u"frame"_s}), 0);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(reply(u"op "_s + id + u" frame {}"_s), u"error scripted failure of frame"_s);
  ASSERT_EQ(control({u"fail-op"_s, u"frame"_s, u"off"_s}), 0);
  EXPECT_TRUE(reply(u"op "_s + id + u" frame {}"_s).startsWith(u"ok {"_s));
  // Both failed calls and the carried ones are in the log.
  EXPECT_EQ(calls(u"op:setTop"_s).size(), 2);
  // Two scripted failures and one call that was carried out.
  EXPECT_EQ(calls(u"op:frame"_s).size(), 3);
  // A missing operation name and a count of 0 are both refused by the tool.
  EXPECT_NE(control({u"fail-op"_s}), 0);
  EXPECT_NE(control({u"fail-op"_s, u"setTop"_s, u"0"_s}), 0);
}

TEST_F(X11WindowTest, CursorLockConfinesThePointerAndRawMotionReachesTheEngine) {
  const QString id = command(u"create"_s);
  const qint64 xid = shownWindow(id);
  ASSERT_NE(xid, 0);
  const Geometry window = geometry(xid);
  // A location that cannot be parsed becomes -1,-1.
  const auto pointer = [&] {
    const QString location = tool(u"xdotool"_s, {u"getmouselocation"_s});
    const QRegularExpressionMatch match = QRegularExpression(u"x:(-?\\d+) y:(-?\\d+)"_s).match(location);
    return match.hasMatch() ? QPoint(match.captured(1).toInt(), match.captured(2).toInt()) : QPoint(-1, -1);
  };
  // The right and bottom edges are exclusive: a window at x 0 with width 300 holds x 0 to 299.
  const auto inside = [&](QPoint point) {
    return point.x() >= window.x && point.x() < window.x + window.width && point.y() >= window.y &&
           point.y() < window.y + window.height;
  };
  command(u"op "_s + id + u" outDock {}"_s);
  EXPECT_EQ(command(u"op "_s + id + uR"( startInputCapture {"windowId":1})"_s), u"true"_s);
  // Locked at the middle of a 1000 x 500 remote picture under a 32-pixel title bar.
  command(u"op "_s + id +
          uR"( lockCursor {"windowId":1,"x":500,"y":250,"release":false,"cursorChange":false,"titleBarHeight":32,"imageWidth":1000,"imageHeight":500})"_s);
  const QPoint locked = pointer();
  EXPECT_TRUE(inside(locked)) << locked.x() << "," << locked.y();
  // 500 of 1000 picture pixels is half the width, whatever the window's size. The tolerance of 2
  // px leaves room for rounding when the picture is scaled.
  EXPECT_NEAR(locked.x(), window.x + window.width / 2, 2);
  // The "--" ends the options, so xdotool reads -3 as a distance.
  tool(u"xdotool"_s, {u"mousemove_relative"_s, u"--"_s, u"5"_s, u"-3"_s});
  EXPECT_TRUE(waitUntil([&] { return command(u"received onRwaInputMousePos"_s).contains(uR"("dx":5)"_s); }))
      << command(u"received onRwaInputMousePos"_s).toStdString();
  EXPECT_TRUE(command(u"received onRwaInputMousePos"_s).contains(uR"({"dx":5,"dy":-3})"_s))
      << command(u"received onRwaInputMousePos"_s).toStdString();
  // Confined: the pointer cannot leave the window while locked.
  tool(u"xdotool"_s, {u"mousemove"_s, u"1200"_s, u"780"_s});
  EXPECT_TRUE(inside(pointer()));
  command(u"op "_s + id +
          uR"( lockCursor {"windowId":1,"x":0,"y":0,"release":true,"cursorChange":true,"titleBarHeight":32,"imageWidth":1000,"imageHeight":500})"_s);
  // The same target as in the locked move, so the different outcome comes from the release. It
  // lies within the 1280x800 screen and can be reached exactly.
  tool(u"xdotool"_s, {u"mousemove"_s, u"1200"_s, u"780"_s});
  EXPECT_EQ(pointer(), QPoint(1200, 780));
}

