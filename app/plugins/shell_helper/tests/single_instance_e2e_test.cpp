// Several app instances, each a probe process with the stand-in inside: one holds the
// single-instance mutex, the others find it held and hand their start over to it; the lock dies
// with its holder however that ends.

#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class Probe final {
 public:
  explicit Probe(const QStringList& args) {
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _process.start(QString::fromUtf8(VN_SHELL_HELPER_PROBE_PATH), args);
  }
  ~Probe() {
    if (_process.state() != QProcess::NotRunning) {
      _process.kill();
      _process.waitForFinished(5000);
    }
  }
  // Waits for a line of output; empty when none came in time.
  QString line(int timeoutMs = 15000) {
    vn::test::waitUntil(
        [this] {
          _output += _process.readAllStandardOutput();
          return _output.contains('\n') || _process.state() == QProcess::NotRunning;
        },
        timeoutMs);
    _output += _process.readAllStandardOutput();
    const qsizetype end = _output.indexOf('\n');
    if (end < 0) return {};
    const QString text = QString::fromUtf8(_output.left(end));
    _output.remove(0, end + 1);
    return text;
  }
  QStringList lines(int count) {
    QStringList all;
    while (all.size() < count) {
      const QString next = line();
      if (next.isEmpty()) break;
      all << next;
    }
    return all;
  }
  void killHard() {
    ::kill(pid_t(_process.processId()), SIGKILL);
    _process.waitForFinished(5000);
  }
  void closeInput() { _process.closeWriteChannel(); }
  bool finished(int timeoutMs = 10000) {
    return vn::test::waitUntil([this] { return _process.state() == QProcess::NotRunning; }, timeoutMs);
  }
  int exitCode() const { return _process.exitCode(); }

 private:
  QProcess _process;
  QByteArray _output;
};

TEST(SingleInstanceE2eTest, TheFirstHoldsTheMutexUntilItDiesHowever) {
  auto first = std::make_unique<Probe>(QStringList{u"mutex"_s, u"hold"_s});
  EXPECT_EQ(first->line(), u"appMutex false"_s);
  Probe second({u"mutex"_s});
  EXPECT_EQ(second.line(), u"appMutex true"_s);
  first->killHard();
  Probe third({u"mutex"_s, u"hold"_s});
  EXPECT_EQ(third.line(), u"appMutex false"_s) << "the lock went with the killed process";
  third.closeInput();
  EXPECT_TRUE(third.finished());
  Probe fourth({u"mutex"_s});
  EXPECT_EQ(fourth.line(), u"appMutex false"_s) << "and with one that ended normally";
}

TEST(SingleInstanceE2eTest, ASecondInstanceHandsItsStartOverToTheHolder) {
  Probe holder({u"mutex"_s, u"hold"_s});
  ASSERT_EQ(holder.line(), u"appMutex false"_s);

  struct Case {
    QStringList args;
    QString answer;
    QString raised;
  };
  const Case cases[] = {
      {{u"fastcode"_s, u"--mod=fastcontrol"_s, u"--fastcode=x1"_s, u"--control=0"_s},
       u"fastcode true"_s,
       uR"(raised com.pexa/fastcode_channel onFastCodeControl "--mod=fastcontrol,--fastcode=x1,--control=0")"_s},
      {{u"login"_s, u"x-vn-tarvel-auth://oauth?code=abc"_s},
       u"login true"_s,
       uR"(raised com.pexa/web_login_channel onWebLogin "x-vn-tarvel-auth://oauth?code=abc")"_s},
      {{u"show"_s}, u"show true"_s, u"raised windows"_s},
      {{u"taskbar"_s, u"0"_s},
       u"taskbar true"_s,
       u"raised com.pexa/seamless_taskbar_channel onQuitSeamless null"_s},
      {{u"taskbar"_s, u"1"_s},
       u"taskbar true"_s,
       u"raised com.pexa/seamless_taskbar_channel onCloseSeamless null"_s},
      {{u"quickstart"_s, u"r7"_s, u"k7"_s, u"acc"_s},
       u"quickstart true"_s,
       uR"(raised com.pexa/seamless_taskbar_channel onQuickStartSeamless {"accountName":"acc","key":"k7","remoteId":"r7"})"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    Probe handing(c.args);
    EXPECT_EQ(handing.line(), c.answer);
    EXPECT_EQ(holder.line(), c.raised);
  }
  holder.closeInput();
  EXPECT_TRUE(holder.finished());

  // With nobody holding the mutex there is nobody to hand over to.
  Probe alone({u"fastcode"_s, u"--mod=fastcontrol"_s});
  EXPECT_EQ(alone.line(), u"fastcode false"_s);
}

TEST(SingleInstanceE2eTest, QuitMsgLoopEndsTheProcessEventLoop) {
  Probe probe({u"quit"_s});
  EXPECT_TRUE(probe.finished());
  EXPECT_EQ(probe.exitCode(), 0);
}

}  // namespace
