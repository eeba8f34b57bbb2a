// Optimistic countdown starts and cancels: shown at once, rolled back with the device's text,
// replaced by the device's own record, and a newer operation winning over an older one.

#include <QtCore/QPointer>

#include "hardware_checks.h"
#include "kit/kit_text.h"
#include "kit_test_support.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "p_http_error.h"
#include "plug_cnt_down_ops_mixin.h"
#include "time_source.h"
#include "toast/base_toast.h"
#include "toast/toast_widget.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// What the fake device does in one test. The operations built from it keep a raw pointer to it, so
// it must outlive each pending answer, and a test may change it between calls.
struct Script {
  // One line per operation, written at the moment of the call and not when its answer arrives, so
  // a test can check both the order and the arguments.
  QStringList calls;
  // Result codes of the next answers of add and del (0 passes, below 0 a broken connection); each
  // answer after `delayMs`.
  QList<qint64> addResults;
  // Taken from the front, one per call; once a list is empty the calls pass.
  QList<qint64> delResults;
  // Read when a call starts to wait, and the same for add, del and get.
  qint64 delayMs = 300;
  PlugCntDown device;
  bool getFails = false;
};

// Plays one answer of the device after the delay. A result of 7 becomes an HTTP 200 response whose
// body carries the 7, so the refusal runs through the real result check; -1 throws without any
// response, as a lost connection would.
QCoro::Task<void> answer(Script* script, qint64 result) {
  co_await vn::toolkit::sleepFor(script->delayMs);
  if (result == 0) co_return;
  if (result < 0) throw std::runtime_error("connection reset");
  PHttpResponse response;
  response.statusCode = 200;
  QCborMap body{{u"result"_s, result}};
  response.data = body;
  _detailThrowIfPlugResultFailed(body, response);
}

PlugCntDownOpsMixin::Ops scripted(Script* script) {
  return {.add = [script](qint64 action, qint64 count, qint64 index, QString sn) {
            // This lambda is no coroutine: it records the call and takes its result at once, and
            // then hands back the waiting task. Overlapping calls therefore get their results in
            // the order they were made.
            script->calls << u"plug_cntdown_add %1 %2 %3 %4"_s.arg(action).arg(count).arg(index).arg(sn);
            return answer(script, script->addResults.isEmpty() ? 0 : script->addResults.takeFirst());
          },
          .del = [script](qint64 index, QString sn) {
            script->calls << u"plug_cntdown_del %1 %2"_s.arg(index).arg(sn);
            return answer(script, script->delResults.isEmpty() ? 0 : script->delResults.takeFirst());
          },
          .get = [script](qint64 index, QString sn) -> QCoro::Task<PlugCntDown> {
            script->calls << u"plug_cntdown_get %1 %2"_s.arg(index).arg(sn);
            co_await vn::toolkit::sleepFor(script->delayMs);
            if (script->getFails) throw std::runtime_error("offline");
            // Copied after the wait, so the answer is the record the device holds when it answers,
            // not when it was asked.
            PlugCntDown device = script->device;
            co_return device;
          }};
}

// A socket page's countdown state.
class Screen final : public QWidget, public PlugCntDownOpsMixin {
 public:
  Screen(Script* script, QWidget* parent) : QWidget(parent), PlugCntDownOpsMixin(scripted(script)) {
    device->sn = u"SN-1"_s;
  }
  // Empty means no countdown is shown, which differs from a record whose count is 0.
  std::optional<PlugCntDown> shown;
  QList<std::optional<PlugCntDown>> applied;
  std::shared_ptr<WakeupDeviceItem> device = std::make_shared<WakeupDeviceItem>();

 protected:
  std::shared_ptr<WakeupDeviceItem> cntDownHardware() const override { return device; }
  // This is the last number before the serial number in the recorded calls, as in
  // "plug_cntdown_add 0 3900 0 SN-1".
  qint64 cntDownOutletIndex() const override { return 0; }
  std::optional<PlugCntDown> currentCntDown() const override { return shown; }
  void applyCntDownChange(const std::optional<PlugCntDown>& record) override {
    shown = record;
    applied << record;
  }
  QWidget* cntDownContext() override { return this; }
};

PlugCntDown opsRecord(qint64 count, qint64 remain, qint64 action) {
  PlugCntDown value;
  value.count = count;
  value.remain = remain;
  value.action = action;
  return value;
}

class PlugCntDownOpsTest : public vn::kit::test::KitTest {
 protected:
  // The base set-up runs first because the root widget is used right after it. The screen is a
  // child of that root.
  void SetUp() override {
    KitTest::SetUp();
    root()->resize(600, 400);
    showRoot();
    screen = new Screen(&script, root());
    screen->resize(600, 400);
    screen->show();
  }
  // An empty string stands for no toast, or for one without a text, so a test can compare without
  // checking pointers.
  static QString toastText() {
    ToastWidget* card = BaseToast::toastWidget();
    return card && card->text() ? card->text()->options().text : QString();
  }
  // Holds the language at English for the whole test, since the expected toasts are compared as
  // English texts.
  LocalizationScope english{vn::l10n::Locale(u"en")};
  Script script;
  Screen* screen = nullptr;
};

// Timeline: the add goes out at 0 with 3900 shown, passes at 300, and the get that follows answers
// at 600 with 3897 remaining.
TEST_F(PlugCntDownOpsTest, AStartShowsAtOnceThenTheDevicesOwnRecord) {
  script.device = opsRecord(3900, 3897, 0);
  QCoro::Task<> task = screen->addCntDownOptimistic(0, 3900, u"Setting Failed"_s);
  ASSERT_TRUE(screen->shown.has_value()) << "shown before the device answers";
  EXPECT_EQ(screen->shown->count, 3900);
  EXPECT_EQ(screen->shown->remain, 3900);
  EXPECT_EQ(screen->shown->action, 0);
  EXPECT_EQ(script.calls, QStringList{u"plug_cntdown_add 0 3900 0 SN-1"_s});
  advance(300);
  // The task is finished at 300 while the get is still waiting, so a caller is not held up by the
  // resync.
  EXPECT_TRUE(task.isReady());
  advance(300);
  EXPECT_EQ(script.calls.last(), u"plug_cntdown_get 0 SN-1"_s);
  EXPECT_EQ(screen->shown->remain, 3897) << "the device's record replaces the optimistic one";
  EXPECT_EQ(toastText(), QString());
}

TEST_F(PlugCntDownOpsTest, ARefusedStartRollsBackWithTheDevicesText) {
  struct Case {
    qint64 result;
    QString toast;
  };
  const Case cases[] = {{7, u"Countdown already exists"_s},
                        {1000, u"Unknown error, code 1000"_s},
                        {-1, u"Setting Failed"_s}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    // Differs from the new start in each field (600, 100, 1 against 60, 60, 0), so a rollback can
    // be told from the optimistic record.
    screen->shown = opsRecord(600, 100, 1);
    script.addResults = {c.result};
    QCoro::Task<> task = screen->addCntDownOptimistic(0, 60, u"Setting Failed"_s);
    EXPECT_EQ(screen->shown->count, 60);
    advance(300);
    ASSERT_TRUE(task.isReady());
    EXPECT_EQ(screen->shown->count, 600) << "rolled back";
    EXPECT_EQ(toastText(), c.toast);
    EXPECT_FALSE(script.calls.last().startsWith(u"plug_cntdown_get"_s)) << "no resync after a failure";
    // Puts time between this case's toast and the checks of the next case.
    advance(3500);
  }
}

// Timeline: start at 0, cancel at 100, start refused at 300, cancel passed at 400, resync answered
// at 700.
TEST_F(PlugCntDownOpsTest, ACancelMadeWhileTheStartIsPendingWins) {
  script.addResults = {7};
  script.device = PlugCntDown();  // the device has none
  QCoro::Task<> start = screen->addCntDownOptimistic(1, 600, u"Setting Failed"_s);
  advance(100);
  QCoro::Task<> cancel = screen->cancelCntDownOptimistic(u"Close Failed"_s);
  EXPECT_FALSE(screen->shown.has_value());
  advance(200);  // the start fails: its rollback is skipped
  ASSERT_TRUE(start.isReady());
  EXPECT_FALSE(screen->shown.has_value());
  advance(100);
  ASSERT_TRUE(cancel.isReady());
  advance(300);
  // There is one get, and it follows the cancel; the refused start asks for none.
  EXPECT_EQ(script.calls, (QStringList{u"plug_cntdown_add 1 600 0 SN-1"_s, u"plug_cntdown_del 0 SN-1"_s,
                                       u"plug_cntdown_get 0 SN-1"_s}));
  EXPECT_TRUE(screen->shown.has_value() && screen->shown->count == 0) << "the device's answer to the cancel";
}

TEST_F(PlugCntDownOpsTest, AFailedResyncKeepsTheOptimisticRecordAndAClosedScreenGetsNothing) {
  script.getFails = true;
  QCoro::Task<> task = screen->addCntDownOptimistic(0, 120, u"Setting Failed"_s);
  // Covers both waits, 300 for the add and 300 for the failing get.
  advance(600);
  ASSERT_TRUE(task.isReady());
  EXPECT_EQ(screen->shown->remain, 120);

  script.delResults = {7};
  QCoro::Task<> cancel = screen->cancelCntDownOptimistic(u"Close Failed"_s);
  // The refusal of the cancel is still 300 away here, so it arrives when the screen is gone. The
  // task has to finish all the same, without touching the screen.
  delete screen;
  screen = nullptr;
  advance(300);
  EXPECT_TRUE(cancel.isReady());
  EXPECT_EQ(toastText(), QString()) << "no toast for a closed screen";
}

}  // namespace
