// A console flooded with output on the demo stack, as a user meets it: signed in, the host's CMD
// tile opens its console window, the host's access password typed there, and a command typed into
// the console that prints tens of megabytes through the stand-in core's real shell. Meanwhile the
// window's engine is asked through the window seam how long its event loop waited between two
// turns and how much memory it holds: it keeps answering and its memory stays bounded while the
// output flows, and a command typed after it reaches the shell at once.

#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <optional>

#include "demo_session_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto kFloodHostName = u"400800";
constexpr auto kFloodHostId = u"100000003";
// What the flood prints: lines of 100 characters, this many bytes in all. The whole road runs at a
// few megabytes a second, so a run stays within a minute; larger floods are the console flood
// benchmark's.
constexpr qint64 kFloodBytes = 96LL << 20;

class DemoConsoleFloodE2eTest : public vn::test::DemoSessionTest {
 protected:
  std::optional<ShownText> inWindow(qint64 window, const QStringList& wanted) const {
    for (const ShownText& text : shownTexts(window)) {
      for (const QString& one : wanted) {
        if (text.text.contains(one)) return text;
      }
    }
    return std::nullopt;
  }
  // A file a command typed into the console touched, in the console's home.
  QString touched(const QString& name) const {
    QDirIterator it(filePath(u"state"_s), {name}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
  }
};

TEST_F(DemoConsoleFloodE2eTest, TheConsoleWindowAnswersAndKeepsItsMemoryBoundedUnderAFlood) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_NO_FATAL_FAILURE(openApp());
  ASSERT_NO_FATAL_FAILURE(signIn(password));

  // The host's feature panel from its row on the device page, and its CMD tile.
  std::optional<ShownText> deviceEntry = onMainWindow({u"Device"_s, u"设备"_s});
  ASSERT_TRUE(deviceEntry.has_value()) << joined(shownTexts()).toStdString();
  click(deviceEntry->area.center());
  std::optional<ShownText> row = onMainWindow({QString::fromUtf16(kFloodHostName)}, 60000);
  ASSERT_TRUE(row.has_value()) << joined(shownTexts()).toStdString();
  click(row->area.center());
  std::optional<ShownText> tile = onMainWindow({u"CMD"_s});
  ASSERT_TRUE(tile.has_value()) << joined(shownTexts()).toStdString();
  click(tile->area.center());
  const QString keyCode = u"remoteScreen?remoteId="_s + QString::fromUtf16(kFloodHostId) + u"&pluginType=4"_s;
  // Each console of the host is an instance of its own under the host's key.
  const auto consoleWindow = [&]() -> qint64 {
    const QJsonObject map =
        QJsonDocument::fromJson(ctl({u"invoke"_s, u"0"_s, u"getMainWindowMap"_s}).out.toUtf8()).object();
    for (auto it = map.begin(); it != map.end(); ++it) {
      if (it.key() == keyCode || it.key().startsWith(keyCode + u'&')) {
        return it.value().toObject().value(u"windowId"_s).toVariant().toLongLong();
      }
    }
    return 0;
  };
  qint64 session = 0;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (session = consoleWindow()) != 0; }, 30000))
      << "no console window; the registry: " << ctl({u"invoke"_s, u"0"_s, u"getMainWindowMap"_s}).out.toStdString()
      << " (" << vn::test::saveScreen(mainWindow().second, u"DemoConsoleFloodE2eTest_noWindow"_s).toStdString() << ")";

  // The access password as a user types it, unless the window connects at once.
  quint32 xid = 0;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (xid = display.findWindows(u"CMD "_s + QString::fromUtf16(kFloodHostName)).value(0)) != 0; }, 30000))
      << "no console window on screen";
  // Connected once the core runs the console's shell.
  const auto connected = [&] { return !coreCalls(u"control_cmd_enable_hook_mode"_s).isEmpty(); };
  std::optional<ShownText> remember;
  vn::test::waitUntil(
      [&] {
        remember = inWindow(session, {u"记住密码"_s, u"Remember"_s});
        return remember.has_value() || connected();
      },
      60000);
  if (remember) {
    ASSERT_NO_FATAL_FAILURE(typeAccessPassword(session, xid, remember->text, connected));
  }
  ASSERT_TRUE(vn::test::waitUntil(connected, 60000))
      << "the console did not connect: " << joined(shownTexts(session)).toStdString();
  // The shell's first prompt.
  vn::test::waitUntil([] { return false; }, 2000);

  // The flood, typed into the console; the seam's timer starts with the first ask.
  ASSERT_GE(loopTurns(session).residentKb, 0) << "the window seam does not answer";
  vn::test::waitUntil([] { return false; }, 1000);
  const LoopTurns before = loopTurns(session);
  ASSERT_EQ(xdotool({u"windowfocus"_s, u"--sync"_s, QString::number(xid)}), 0);
  const QString command = u"head -c %1 /dev/zero | tr '\\0' x | fold -w 99; echo flood-end-$((6*7)); touch flood-done"_s
                              .arg(kFloodBytes);
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"20"_s, command}), 0);
  ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);

  QElapsedTimer flowing;
  flowing.start();
  LoopTurns worst{0, before.residentKb};
  int asks = 0;
  int unanswered = 0;
  const bool ended = vn::test::waitUntil(
      [&] {
        vn::test::waitUntil([] { return false; }, 400);
        const LoopTurns now = loopTurns(session);
        ++asks;
        if (now.longestMs < 0) {
          ++unanswered;
        } else {
          worst.longestMs = std::max(worst.longestMs, now.longestMs);
          worst.residentKb = std::max(worst.residentKb, now.residentKb);
        }
        return !touched(u"flood-done"_s).isEmpty();
      },
      150000);
  const qint64 flowMs = flowing.elapsed();
  // Keys typed once the output has ended reach the shell at once: the window took the whole flood.
  QElapsedTimer typing;
  typing.start();
  bool answered = false;
  if (ended) {
    xdotool({u"windowfocus"_s, u"--sync"_s, QString::number(xid)});
    xdotool({u"type"_s, u"--delay"_s, u"20"_s, u"touch typed-after"_s});
    xdotool({u"key"_s, u"Return"_s});
    answered = vn::test::waitUntil([&] { return !touched(u"typed-after"_s).isEmpty(); }, 20000);
  }
  const qint64 typedMs = typing.elapsed();
  const LoopTurns after = loopTurns(session);
  worst.longestMs = std::max(worst.longestMs, after.longestMs);
  worst.residentKb = std::max(worst.residentKb, after.residentKb);
  vn::test::saveScreen(display.grabWindow(xid), u"DemoConsoleFloodE2eTest_afterFlood"_s);
  std::cerr << "console flood: " << (kFloodBytes >> 20) << " MiB in " << flowMs << " ms, " << asks
            << " asks, longest turn " << worst.longestMs << " ms, memory " << before.residentKb / 1024 << " MB before, "
            << worst.residentKb / 1024 << " MB at most\n";

  ASSERT_TRUE(ended) << "the flood did not end within 150 s";
  EXPECT_TRUE(answered) << "a command typed after the flood did not reach the shell within 20 s";
  EXPECT_LE(typedMs, 8000) << "a command typed after the flood took that long to reach the shell";
  EXPECT_EQ(unanswered, 0) << "the window seam went unanswered " << unanswered << " times of " << asks;
  EXPECT_LE(worst.longestMs, 300) << "the console window's event loop waited that long between two turns";
  EXPECT_LE(worst.residentKb - before.residentKb, 160 * 1024)
      << "the console window's engine grew by " << (worst.residentKb - before.residentKb) / 1024 << " MB";
}

}  // namespace
