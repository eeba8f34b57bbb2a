// The cellular add's state machine on a scripted device and back end, on a clock the test moves.
#include <QtCore/QCborMap>

#include <gtest/gtest.h>

#include <memory>

#include "recording_logger.h"
#include "vn_logger.h"
#include "manual_time_source.h"
#include "plug_records.h"
#include "sim_ble_test_support.h"
#include "sim_device_ble_add_vm.h"
#include "smart_add_recording_services.h"

using namespace Qt::Literals::StringLiterals;
using sim_ble_test::devInfo;
using sim_ble_test::FakeOps;
using smart_add_test::RecordingServices;

namespace {

const QString kName = u"J7-V2-J7AB00007201"_s;
const QString kBleSn = u"J7AB00007201"_s;
const QString kBleIccid = u"89860000000000007201"_s;

// The members are public because the failure table below changes them from lambdas through a
// reference to this class, which protected access would not allow.
class SimDeviceBleAddVMTest : public ::testing::Test {
 public:
  void SetUp() override {
    SmartAddServices::install(services);
    SimDeviceBleOps::install(ops);
  }
  // The view model goes first, while the operations and services it works with are still
  // installed.
  void TearDown() override {
    vm.reset();
    SimDeviceBleOps::install(nullptr);
    SmartAddServices::install(nullptr);
  }
  // Replaces the model of an earlier round. The new one is built before the old one is destroyed,
  // so a test that wants the old one gone first has to reset it itself.
  void open() {
    vm = std::make_unique<SimDeviceBleAddVM>(kName, u"assets/images/J7_hardware_is_bound.png"_s,
                                             SimBleAddResources{u"https://help/j7"_s});
    // The first read asks for the user configuration too, 200 ms after the device information.
    clock->advance(SimDeviceBleAddVM::kUsrConfGapMs);
  }
  static SimActivateStatusEntity status(bool activated) {
    SimActivateStatusEntity entity;
    entity.isActivated = activated;
    return entity;
  }
  // The back end's answer to a successful add, with the cloud settings meant for the device. The
  // port is a number here, and the device is expected to receive it as the text "18443".
  static PHttpResponse added(const QString& model, const QString& password) {
    return smart_add_test::reply(200, QCborMap{{u"code"_s, 0},
                                               {u"datas"_s, QCborMap{{u"server"_s, u"127.0.0.1"_s},
                                                                     {u"port"_s, 18443},
                                                                     {u"model"_s, model},
                                                                     {u"password"_s, password}}}});
  }
  // Read by the scripted device at each "get_dev_info", so assigning it changes the next answer
  // and not those already given.
  QString cellwork = u"invalid"_s;
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Declared after the clock it installs and before the view model, so it is in force whenever a
  // timer is started and outlasts the model on destruction.
  vn::toolkit::ScopedTimeSource scopedClock{clock};
  std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
  // The function captures the fixture and not a copy of `cellwork`, which is what lets a test
  // switch the network on halfway.
  std::shared_ptr<FakeOps> ops = [this] {
    auto fake = std::make_shared<FakeOps>();
    fake->info = [this] { return devInfo(kBleSn, u"J7"_s, kBleIccid, cellwork); };
    return fake;
  }();
  std::unique_ptr<SimDeviceBleAddVM> vm;
};

// Checks how one device answer turns into the flags behind the button. Binding needs both a
// network and a ready module, so the H6 row, ready but without a network, still cannot bind.
TEST_F(SimDeviceBleAddVMTest, TheDeviceAnswerDecidesNetworkModuleAndButton) {
  struct Case {
    QString prodId, cellwork, etherwork, iccidStatus;
    bool networkOk, moduleReady;
  };
  // Rows two and three show that upper and lower case do not matter and that either "cellwork" or
  // "etherwork" is enough for a network.
  const Case cases[] = {
      {u"J7"_s, u"valid"_s, u"invalid"_s, u"valid"_s, true, true},
      {u"J7"_s, u"Valid"_s, u"no"_s, u"VALID"_s, true, true},
      {u"J7"_s, u"invalid"_s, u"VALID"_s, u"valid"_s, true, true},
      {u"J7"_s, u"invalid"_s, u"invalid"_s, u"init"_s, false, false},
      // Another model counts as ready whatever "iccid_status" says.
      {u"H6"_s, u"invalid"_s, u"invalid"_s, u"init"_s, false, true},
  };
  for (const Case& item : cases) {
    ops->info = [item] { return devInfo(kBleSn, item.prodId, kBleIccid, item.cellwork, item.iccidStatus, item.etherwork); };
    // Queued for the rows that ask for the card's status. Rows with a working network never take
    // it, so it is cleared at the end of the round.
    services->statuses.enqueue(status(false));
    open();
    SCOPED_TRACE(QString(item.prodId + u' ' + item.cellwork + u' ' + item.etherwork + u' ' + item.iccidStatus).toStdString());
    EXPECT_EQ(vm->isNetworkOk(), item.networkOk);
    EXPECT_EQ(vm->iccidModuleReady(), item.moduleReady);
    EXPECT_EQ(vm->canBind(), item.networkOk && item.moduleReady);
    if (!item.moduleReady) {
      EXPECT_EQ(vm->instructionUiMode(), SimDeviceInstructionUiMode::loading);
    }
    if (item.networkOk) {
      // A working network before any status query counts as checked: "Connect Device" at once.
      EXPECT_TRUE(vm->simActivationChecked());
      EXPECT_TRUE(vm->primaryButtonEnabled());
      EXPECT_FALSE(services->calls.join(u'\n').contains(u"simStatus"_s));
    }
    // The fixture is shared by all rows, so recorded calls and an unused status must not reach the
    // next one.
    services->calls.clear();
    services->statuses.clear();
  }
}

// Follows the card from inactive to bound. Answers are queued before the step that asks for them,
// because the scripted services reply without the clock being moved.
TEST_F(SimDeviceBleAddVMTest, ACardNotActivatedIsActivatedThenCheckedThenBoundWithTheDevicesCloudSettings) {
  services->statuses.enqueue(status(false));
  open();
  EXPECT_EQ(ops->calls, (QStringList{u"get_dev_info"_s, u"get_usr_conf"_s}));
  EXPECT_EQ(vm->sn(), kBleSn);
  EXPECT_EQ(vm->iccid(), kBleIccid);
  EXPECT_EQ(vm->instructionUiMode(), SimDeviceInstructionUiMode::needActivateSim);
  EXPECT_TRUE(vm->primaryButtonEnabled());
  EXPECT_FALSE(vm->shouldCheckNetwork());
  EXPECT_TRUE(vm->simNetPollRunning()) << "a J7 whose module is ready but has no network polls every 10 s too";

  // Back from the SIM list: the status is asked again, and the card is now active.
  services->statuses.enqueue(status(true));
  vm->refreshSimActivationAfterReturn();
  EXPECT_EQ(vm->instructionUiMode(), SimDeviceInstructionUiMode::networkError);
  EXPECT_TRUE(vm->shouldCheckNetwork());

  // The check finds no network yet, then the device's "cellwork" turns valid.
  bool ok = true;
  // The coroutine runs to its end inside this statement, so `ok` is set when the next line reads
  // it. It starts as true so that the false comes from the check itself.
  [&]() -> QCoro::Task<> { ok = co_await vm->refreshNetworkCheck(); }();
  EXPECT_FALSE(ok);
  cellwork = u"valid"_s;
  [&]() -> QCoro::Task<> { ok = co_await vm->refreshNetworkCheck(); }();
  EXPECT_TRUE(ok);
  EXPECT_TRUE(vm->canBind());
  EXPECT_EQ(vm->instructionUiMode(), SimDeviceInstructionUiMode::ready);

  services->http.enqueue(added(u"J7"_s, u"not-base64-cipher"_s));
  // Cleared so that the list compared below holds the calls of the bind alone.
  ops->calls.clear();
  vm->startBind();
  EXPECT_EQ(vm->phase(), SimDeviceAddPhase::binding);
  EXPECT_FALSE(vm->instructionPollRunning());
  // The bind pauses for the same 200 ms gap between its two reads. Once that has passed, the add
  // and the device's settings follow within this one advance.
  clock->advance(SimDeviceBleAddVM::kUsrConfGapMs);
  EXPECT_EQ(ops->calls, (QStringList{u"get_dev_info"_s, u"get_usr_conf"_s, u"set_client_init"_s}))
      << "the bind reads everything afresh";
  EXPECT_EQ(vm->phase(), SimDeviceAddPhase::success);
  EXPECT_FALSE(vm->bindTimerRunning());
  // value(0) gives an empty string when no add was sent, so the checks below fail with a message
  // instead of reading past the list.
  const QString add = services->calls.filter(u"fire /smart-plug/add"_s).value(0);
  EXPECT_TRUE(add.contains(u"\"is_scan_code\":\"0\""_s)) << add.toStdString();
  EXPECT_TRUE(add.contains(u"\"name\":\""_s + kName + u'"')) << add.toStdString();
  EXPECT_TRUE(add.contains(u"\"iccid\":\""_s + kBleIccid + u'"')) << add.toStdString();
  // Stops the test before the indexing below if no settings, or more than one set, were sent.
  ASSERT_EQ(ops->inits.size(), 1);
  EXPECT_EQ(ops->inits[0].server, u"127.0.0.1"_s);
  EXPECT_EQ(ops->inits[0].port, u"18443"_s);
  EXPECT_EQ(ops->inits[0].username, kBleSn);
  EXPECT_EQ(ops->inits[0].password, std::nullopt) << "a password that does not decrypt is not sent";
}

// The device function reads the local variable by reference, so the next poll reports the new
// card. A status is asked for per ICCID: the first card's answer must not be kept for the second.
TEST_F(SimDeviceBleAddVMTest, ANewCardFromTheDeviceIsAskedAboutAgain) {
  QString iccid = kBleIccid;
  ops->info = [&iccid] { return devInfo(kBleSn, u"J7"_s, iccid, u"invalid"_s); };
  services->statuses.enqueue(status(false));
  open();
  EXPECT_EQ(vm->simActivationCheckedIccid(), kBleIccid);
  iccid = u"89860000000000009999"_s;
  services->statuses.enqueue(status(true));
  clock->advance(SimDeviceBleAddVM::kInstructionPollMs);
  // Exactly two queries, one for each card in the order they appeared.
  EXPECT_EQ(services->calls.filter(u"simStatus"_s),
            (QStringList{u"simStatus "_s + kBleIccid, u"simStatus 89860000000000009999"_s}));
  EXPECT_TRUE(vm->simActivated());
  EXPECT_EQ(vm->simActivationCheckedIccid(), u"89860000000000009999"_s);
}

// Each case opens a page that is able to bind and only then arranges the fault, so the fault meets
// the bind and not the opening reads.
TEST_F(SimDeviceBleAddVMTest, EveryFailureOfTheBindHasItsReason) {
  struct Case {
    const char* what;
    // Takes the fixture as an argument, so the lambdas in the table need no capture.
    std::function<void(SimDeviceBleAddVMTest&)> arrange;
    // Added to the 200 ms between the bind's two reads. Zero means that the failure follows as
    // soon as the reads are over, or earlier.
    qint64 advanceMs;
    SimDeviceBindFailReason reason;
  };
  // The reason depends on how far the bind got. A bad status in the add's reply is a failed cloud
  // bind, an error thrown once the cloud step has begun becomes bleInitTimeout, and one thrown
  // before it is generic. A network that stays away until the bind's limit gives networkTimeout.
  const Case cases[] = {
      {"the add answers a status outside 200..299",
       [](SimDeviceBleAddVMTest& t) { t.services->http.enqueue(smart_add_test::reply(302, QCborMap())); }, 0,
       SimDeviceBindFailReason::cloudBindFailed},
      {"the HTTP client reports an error (a 500)",
       [](SimDeviceBleAddVMTest& t) {
         t.services->http.enqueue(PHttpError(500, u"server"_s, smart_add_test::reply(500, QCborValue())));
       },
       0, SimDeviceBindFailReason::bleInitTimeout},
      {"the device never answers set_client_init",
       [](SimDeviceBleAddVMTest& t) {
         t.services->http.enqueue(added(u"J7"_s, QString()));
         // The settings are sent 200 ms into the bind and fail 30 s later, at 30,200 ms, which is
         // exactly how far the clock is advanced for this case.
         t.ops->initDelayMs = 30000;
         t.ops->initError = u"custom set_client_init timeout"_s;
       },
       30000, SimDeviceBindFailReason::bleInitTimeout},
      {"the device loses its network for 120 s",
       [](SimDeviceBleAddVMTest& t) { t.cellwork = u"invalid"_s; }, SimDeviceBleAddVM::kBindTimeoutMs + 10000,
       SimDeviceBindFailReason::networkTimeout},
      {"the device read fails before the cloud step",
       [](SimDeviceBleAddVMTest& t) {
         t.ops->info = []() -> BlufiDevInfoResult { throw BlufiTimeoutError("custom get_dev_info timeout"); };
       },
       0, SimDeviceBindFailReason::generic},
  };
  vn::test::RecordingLogger log;
  VnLogger::setImpl(&log);
  for (const Case& item : cases) {
    SCOPED_TRACE(item.what);
    // What a case arranged stays in the fixture, so the script is put back to a healthy device
    // before the next page opens.
    cellwork = u"valid"_s;
    ops->info = [this] { return devInfo(kBleSn, u"J7"_s, kBleIccid, cellwork); };
    ops->initDelayMs = 0;
    ops->initError.reset();
    services->http.clear();
    open();
    ASSERT_TRUE(vm->canBind());
    item.arrange(*this);
    vm->startBind();
    clock->advance(SimDeviceBleAddVM::kUsrConfGapMs + item.advanceMs);
    EXPECT_EQ(vm->phase(), SimDeviceAddPhase::failed);
    EXPECT_EQ(vm->failReason(), item.reason);
    EXPECT_FALSE(vm->bindTimerRunning());
    // "Back" returns to the instructions with the polls running again.
    vm->retryAfterFailure();
    // A retry must leave nothing of the failure behind: the phase, the reason and the poll are all
    // back as they were before the bind.
    EXPECT_EQ(vm->phase(), SimDeviceAddPhase::instruction);
    EXPECT_EQ(vm->failReason(), std::nullopt);
    EXPECT_TRUE(vm->instructionPollRunning());
    // The polls are running again after the retry, so the page is destroyed before the next round
    // changes the script and moves the clock.
    vm.reset();
  }
  // The logger is a local object and has to be detached before the test returns.
  VnLogger::setImpl(nullptr);
  EXPECT_TRUE(log.contains(u"[sim_device_ble_add_vm] [startBind] failed: "_s));
}

// The bind's time limit changes what the page shows but does not cancel the request to the device,
// so an answer may still come. Both outcomes of that answer are played here.
TEST_F(SimDeviceBleAddVMTest, AfterTheTimeOutALateSuccessReplacesTheFailureAndALateFailureIsOnlyLogged) {
  cellwork = u"valid"_s;
  services->http.enqueue(added(u"J7"_s, QString()));
  // Counted from the moment the settings are sent, 200 ms into the bind. The answer is due 5,200
  // ms after the time limit, between the two advances below.
  ops->initDelayMs = SimDeviceBleAddVM::kBindTimeoutMs + 5000;
  open();
  vm->startBind();
  clock->advance(SimDeviceBleAddVM::kBindTimeoutMs);
  EXPECT_EQ(vm->phase(), SimDeviceAddPhase::failed);
  EXPECT_EQ(vm->failReason(), SimDeviceBindFailReason::bleInitTimeout) << "the cloud step had begun";
  clock->advance(10000);
  EXPECT_EQ(vm->phase(), SimDeviceAddPhase::success);
  EXPECT_EQ(vm->failReason(), std::nullopt);

  vn::test::RecordingLogger log;
  VnLogger::setImpl(&log);
  services->http.enqueue(added(u"J7"_s, QString()));
  // The long delay set above still applies, so this error also arrives after the time limit.
  ops->initError = u"custom set_client_init timeout"_s;
  open();
  vm->startBind();
  clock->advance(SimDeviceBleAddVM::kBindTimeoutMs);
  ASSERT_EQ(vm->phase(), SimDeviceAddPhase::failed);
  // Going back before the error arrives is the point of this half: a late failure must not pull
  // the user out of the instructions.
  vm->retryAfterFailure();
  clock->advance(10000);
  EXPECT_EQ(vm->phase(), SimDeviceAddPhase::instruction) << "the late failure leaves the page where the user is";
  VnLogger::setImpl(nullptr);
  EXPECT_TRUE(log.contains(u"custom set_client_init timeout"_s));
}

// Traces the two timers, 6 s and 10 s, through their reads, and then checks that disposing stops
// both.
TEST_F(SimDeviceBleAddVMTest, ThePollsRunOnlyWhileTheyShouldAndNothingRunsAfterDispose) {
  services->statuses.enqueue(status(false));
  open();
  EXPECT_TRUE(vm->instructionPollRunning());
  EXPECT_TRUE(vm->simNetPollRunning());
  ops->calls.clear();
  clock->advance(SimDeviceBleAddVM::kInstructionPollMs);
  EXPECT_EQ(ops->calls.count(u"get_dev_info"_s), 1);
  // Every read re-arms the 10 s poll, so while the 6 s poll runs the reads come every 6 s.
  EXPECT_TRUE(vm->simNetPollRunning());
  // Moves on by 4 s, to 10 s in all. A 10 s poll that had not been re-armed by the read at 6 s
  // would fire here and make the count two.
  clock->advance(SimDeviceBleAddVM::kSimNetPollMs - SimDeviceBleAddVM::kInstructionPollMs);
  EXPECT_EQ(ops->calls.count(u"get_dev_info"_s), 1);
  // Another 2 s reaches 12 s, the second turn of the 6 s poll.
  clock->advance(2 * SimDeviceBleAddVM::kInstructionPollMs - SimDeviceBleAddVM::kSimNetPollMs);
  EXPECT_EQ(ops->calls.count(u"get_dev_info"_s), 2);

  // Once the network works, the 10 s poll ends and a poll reads nothing more.
  cellwork = u"valid"_s;
  // This turn still reads the device, and what it learns is that the network works, which ends the
  // 10 s poll.
  clock->advance(SimDeviceBleAddVM::kInstructionPollMs);
  EXPECT_FALSE(vm->simNetPollRunning());
  ops->calls.clear();
  clock->advance(SimDeviceBleAddVM::kInstructionPollMs);
  EXPECT_TRUE(ops->calls.isEmpty()) << ops->calls.join(u", "_s).toStdString();

  int notified = 0;
  QObject::connect(vm.get(), &SimDeviceBleAddVM::changed, [&notified] { ++notified; });
  // The model is disposed but not destroyed, so a late timer or answer could still emit the signal
  // and would be counted.
  vm->dispose();
  EXPECT_FALSE(vm->instructionPollRunning());
  EXPECT_FALSE(vm->simNetPollRunning());
  clock->advance(60000);
  EXPECT_EQ(notified, 0);
  // Covers whatever waits on this clock, not just the two polls whose flags were checked above.
  EXPECT_EQ(clock->pendingTimerCount(), 0);
}

// A reply without a "code" counts as a failure, and an HTTP error comes back as false instead of
// an exception the caller would have to catch.
TEST_F(SimDeviceBleAddVMTest, RenameIsTrueOnlyForCodeZero) {
  // With a working network the page asks for no card status, so none has to be queued.
  cellwork = u"valid"_s;
  open();
  const struct {
    RecordingServices::Answer answer;
    bool ok;
  } cases[] = {
      {smart_add_test::reply(200, QCborMap{{u"code"_s, 0}}), true},
      {smart_add_test::reply(200, QCborMap{{u"code"_s, 3}}), false},
      {smart_add_test::reply(200, QCborMap()), false},
      {PHttpError(500, u"server"_s, smart_add_test::reply(500, QCborValue())), false},
  };
  for (const auto& item : cases) {
    services->http.enqueue(item.answer);
    // Starts as the opposite of the expected result, so a rename that never finishes fails the
    // check.
    bool ok = !item.ok;
    [&]() -> QCoro::Task<> { ok = co_await vm->renameDevice(u"Desk strip"_s); }();
    EXPECT_EQ(ok, item.ok);
  }
}

}  // namespace
