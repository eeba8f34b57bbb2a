// The live host's SSH window flooded with output on the demo stack, as a user meets it: signed in,
// the host's "SSH" tile, the host's access password, the stack account's name and password typed
// into the window, and a command typed into the shell that prints tens of megabytes through the
// stand-in core's tunnel and the stack's SSH server. Meanwhile the window's engine is asked
// through the window seam how long its event loop waited between two turns and how much memory it
// holds: it keeps answering and its memory stays bounded while the output flows, and a command
// typed after it reaches the shell at once.

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "demo_ssh_session_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// What the flood prints: lines of 100 characters, this many bytes in all, sized to stay within
// about a minute on a loaded machine; larger floods are the SSH output benchmark's.
constexpr qint64 kSshFloodBytes = 512LL << 20;

class DemoSshFloodE2eTest : public vn::test::DemoSshSessionTest {};

TEST_F(DemoSshFloodE2eTest, TheSshWindowAnswersAndKeepsItsMemoryBoundedUnderAFlood) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  const QString shellPassword = sshPassword();
  ASSERT_FALSE(shellPassword.isEmpty());
  ASSERT_NO_FATAL_FAILURE(openApp());
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_NO_FATAL_FAILURE(openSshWindow());

  // The stack's account; a host key met for the first time is trusted without a question.
  ASSERT_NO_FATAL_FAILURE(typeLine(u"demo"_s));
  ASSERT_TRUE(inSsh({u"demo@127.0.0.1's password\uFF1A"_s})) << joined(shownTexts(session)).toStdString();
  ASSERT_NO_FATAL_FAILURE(typeLine(shellPassword));
  ASSERT_TRUE(vn::test::waitUntil([&] { return !find(shownTexts(session), loginPrompt()).has_value(); }, 30000))
      << "the shell did not open: " << joined(shownTexts(session)).toStdString();
  // The shell's first prompt.
  vn::test::waitUntil([] { return false; }, 2000);

  // The flood, typed into the shell; the seam's timer starts with the first ask. The shell runs
  // the touch only once the window has taken the output before it.
  ASSERT_GE(loopTurns(session).residentKb, 0) << "the window seam does not answer";
  vn::test::waitUntil([] { return false; }, 1000);
  const LoopTurns before = loopTurns(session);
  const QString done = filePath(u"ssh-flood-done"_s);
  const QString typedAfter = filePath(u"ssh-typed-after"_s);
  ASSERT_NO_FATAL_FAILURE(
      typeLine(u"head -c %1 /dev/zero | tr '\\0' x | fold -w 99; touch '%2'"_s.arg(kSshFloodBytes).arg(done)));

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
        return QFileInfo::exists(done);
      },
      240000);
  const qint64 flowMs = flowing.elapsed();
  // Keys typed once the output has ended reach the shell at once: the window took the whole flood.
  QElapsedTimer typing;
  typing.start();
  bool answered = false;
  if (ended) {
    typeLine(u"touch '%1'"_s.arg(typedAfter));
    answered = vn::test::waitUntil([&] { return QFileInfo::exists(typedAfter); }, 20000);
  }
  const qint64 typedMs = typing.elapsed();
  const LoopTurns after = loopTurns(session);
  worst.longestMs = std::max(worst.longestMs, after.longestMs);
  worst.residentKb = std::max(worst.residentKb, after.residentKb);
  vn::test::saveScreen(display.grabWindow(xid), u"DemoSshFloodE2eTest_afterFlood"_s);
  std::cerr << "SSH flood: " << (kSshFloodBytes >> 20) << " MiB in " << flowMs << " ms, " << asks
            << " asks, longest turn " << worst.longestMs << " ms, memory " << before.residentKb / 1024
            << " MB before, " << worst.residentKb / 1024 << " MB at most, " << after.residentKb / 1024
            << " MB after; typed command in " << typedMs << " ms\n";

  ASSERT_TRUE(ended) << "the flood did not end within 240 s";
  EXPECT_TRUE(answered) << "a command typed after the flood did not reach the shell within 20 s";
  EXPECT_LE(typedMs, 8000) << "a command typed after the flood took that long to reach the shell";
  EXPECT_EQ(unanswered, 0) << "the window seam went unanswered " << unanswered << " times of " << asks;
  EXPECT_LE(worst.longestMs, 300) << "the SSH window's event loop waited that long between two turns";
  EXPECT_LE(worst.residentKb - before.residentKb, 160 * 1024)
      << "the SSH window's engine grew by " << (worst.residentKb - before.residentKb) / 1024 << " MB";
}

}  // namespace
