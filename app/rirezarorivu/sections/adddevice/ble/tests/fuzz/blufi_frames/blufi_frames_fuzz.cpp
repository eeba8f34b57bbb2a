// Fuzz entry of the framed link's receive path. The input is a run of notifications, each a length
// byte and that many bytes, with a request waiting for its reply. Whatever arrives, the link must
// not crash, must keep its receive counter a byte, must hold no frame longer than the hold time
// and must complete the waiting request at most once.

#include "blufi_session.h"

#include "fake_ble_client.h"
#include "i_logger.h"
#include "manual_time_source.h"
#include "vn_logger.h"

#include <QtCore/QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Thousands of inputs would each print every frame line.
class SilentLogger final : public ILogger {
 public:
  void logInfo(const QString&) override {}
  void logDebug(const QString&) override {}
  void logWarning(const QString&) override {}
  void logError(const QString&, const std::optional<QString>&) override {}
  void logRaw(const QString&) override {}
};

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "blufi frames fuzz: %s\n", what);
    std::abort();
  }
}

QCoro::Task<void> ask(_BlufiSession& session, int* outcomes) {
  try {
    co_await session.requestCustom(QStringLiteral("get_dev_info"), {});
  } catch (const std::exception&) {
  }
  ++*outcomes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static int argc = 1;
  static char name[] = "blufi_frames";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  static SilentLogger silent;
  VnLogger::setImpl(&silent);

  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource guard(clock);
  vn::test::FakeBleClient client;
  int outcomes = 0;
  {
    _BlufiSession session(client, {QStringLiteral("fuzz"), QString()}, [](int, const QString&) {},
                          [](bool, const QString&, const QString&, const QString&) {});
    session.prepareForTest(QStringLiteral("ffff"), QStringLiteral("ff01"), true, 20);
    auto request = ask(session, &outcomes);
    std::size_t at = 0;
    while (at < size) {
      const std::size_t length = data[at++];
      const std::size_t take = std::min(length, size - at);
      session._onNotify(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(take)));
      at += take;
      // Every other notification lets time pass, so both the hold and the chain paths run.
      if ((at & 1) != 0) {
        clock->advance(120);
      }
      check(session.lastRecvSequence() >= -1 && session.lastRecvSequence() <= 255, "receive counter out of range");
    }
    clock->advance(600);
    QCoreApplication::processEvents();
    check(clock->pendingTimerCount() <= 2, "frames held past the hold time");
  }
  QCoreApplication::processEvents();
  check(outcomes <= 1, "a request completed twice");
  return 0;
}
