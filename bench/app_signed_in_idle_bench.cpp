// The idle resident memory of `app` in the state a user leaves it in most, against the bare Qt
// Widgets window of app_start_bench, in one run. On a demo stack of its own and a virtual display
// the demo account is signed in once through the sign-in page, as a user types it; then each
// repetition starts the app again, waits until it has signed in by itself and left it idle, and
// reads its resident memory. The bare window starts on the same display and idles as long after its
// first paint. In megabytes; the pair's "time" is the app's memory over the bare window's.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QThread>

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include "bench_pairs.h"
#include "process_memory.h"
#include "demo_app_fixture.h"
#include "wait_until.h"

#include <cstdio>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::bench::residentMb;

constexpr int kSignedInIdleMs = 5000;
constexpr char kSignedInByItself[] = "[account_request] [subscribeLoginAccountEvent] login successful and RPC online";

// The demo stack with the demo account signed in once; kept for every repetition of the pair.
class SignedInStack final : public vn::test::DemoAppTest {
 public:
  void TestBody() override {}

  // The stack up and the account signed in, the app closed again; false (the reason printed) when
  // any of it failed.
  bool begin() {
    SetUp();
    if (::testing::Test::HasFatalFailure()) return fail("the test folders could not be made");
    if (display.display().isEmpty()) return fail("Xvfb did not start");
    const QString password = startStack();
    if (password.isEmpty()) return fail("the demo stack did not start");
    openApp();
    if (::testing::Test::HasFatalFailure()) return fail("the app did not start");
    signIn(password);
    if (::testing::Test::HasFatalFailure()) return fail("the sign-in failed");
    app.terminate();
    if (!app.waitForFinished(20000)) return fail("the app did not end after the sign-in");
    return true;
  }
  void end() { TearDown(); }

  // The app started again, signed in by itself and idle: its resident megabytes, negative when it
  // did not get there.
  double idleAppMb() {
    openApp();
    if (::testing::Test::HasFatalFailure()) return -1;
    double megabytes = -1;
    // This PC is bound to the account once, at the sign-in; each start after it logs this line once
    // the saved sign-in holds and the service's link is up.
    if (vn::test::waitUntil([&] { return consoleHas(kSignedInByItself); }, 90000)) {
      QThread::msleep(kSignedInIdleMs);
      // The program below scripts/open-app.
      const qint64 pid = childOf(app.processId());
      if (pid > 0) megabytes = residentMb(pid);
    } else {
      std::fprintf(stderr, "the app did not sign in by itself: %s\n", qPrintable(consoleTail()));
    }
    app.terminate();
    if (!app.waitForFinished(20000)) app.kill();
    app.waitForFinished(5000);
    return megabytes;
  }
  // The bare window on the same display, as long idle after its first paint.
  double idleBareMb() {
    QProcess bare;
    bare.setProcessEnvironment(display.environmentFor(environment));
    bare.setProcessChannelMode(QProcess::MergedChannels);
    bare.start(QString::fromUtf8(VN_BARE_WINDOW_PATH), {u"--bare-window"_s});
    double megabytes = -1;
    QByteArray output;
    if (vn::test::waitUntil(
            [&] {
              bare.waitForReadyRead(50);
              output += bare.readAll();
              return output.contains("painted");
            },
            30000)) {
      QThread::msleep(kSignedInIdleMs);
      megabytes = residentMb(bare.processId());
    }
    bare.terminate();
    if (!bare.waitForFinished(10000)) bare.kill();
    return megabytes;
  }

 private:
  static bool fail(const char* why) {
    std::fprintf(stderr, "signed-in idle pair: %s\n", why);
    return false;
  }
  static qint64 childOf(qint64 parent) {
    for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QFile stat(u"/proc/"_s + entry + u"/stat"_s);
      if (!stat.open(QIODevice::ReadOnly)) continue;
      // The name is in parentheses and may hold spaces or parentheses itself.
      const QByteArray text = stat.readAll();
      const qsizetype close = text.lastIndexOf(')');
      if (close > 0 && text.mid(close + 2).split(' ').value(1).toLongLong() == parent) return entry.toLongLong();
    }
    return 0;
  }
};

// Begun at the first repetition that needs it; ended once every benchmark has run.
std::unique_ptr<SignedInStack>& signedInStack() {
  static std::unique_ptr<SignedInStack> stack;
  return stack;
}

SignedInStack* signedIn() {
  static bool tried = false;
  if (!tried) {
    tried = true;
    auto stack = std::make_unique<SignedInStack>();
    const bool begun = stack->begin();
    signedInStack() = std::move(stack);
    if (!begun) return nullptr;
  }
  return signedInStack() && !::testing::Test::HasFatalFailure() ? signedInStack().get() : nullptr;
}

void signedInIdle(benchmark::State& state, double (SignedInStack::*read)()) {
  for (auto _ : state) {
    SignedInStack* stack = signedIn();
    if (!stack) {
      state.SkipWithError("no signed-in demo stack");
      break;
    }
    const double megabytes = (stack->*read)();
    if (megabytes < 0) {
      state.SkipWithError("no idle process to read");
      break;
    }
    state.SetIterationTime(megabytes);
    state.counters["rss_mb"] = megabytes;
  }
}

void BM_AppSignedInIdleMemory(benchmark::State& state) { signedInIdle(state, &SignedInStack::idleAppMb); }

void BM_BareWidgetsSignedInIdleMemory(benchmark::State& state) {
  signedInIdle(state, &SignedInStack::idleBareMb);
}

}  // namespace

BENCHMARK(BM_BareWidgetsSignedInIdleMemory)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_AppSignedInIdleMemory)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  int none = 1;
  ::testing::InitGoogleTest(&none, argv);
  const int status = vn_bench::run_with_pairs(
      argc, argv,
      {{"idle resident memory, signed in", "BM_AppSignedInIdleMemory/iterations:1/manual_time",
        "BM_BareWidgetsSignedInIdleMemory/iterations:1/manual_time"}});
  if (signedInStack()) signedInStack()->end();
  return status;
}
