// The queue of apply-open notices: one page at a time, in the foreground, for the signed-in
// account only, and a reset that closes the open page.

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>
#include <QtGui/QApplicationStateChangeEvent>

#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

#include <stdexcept>

#include "credit_apply_open_notify_coordinator.h"
#include "recording_logger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A page that stays open until the test closes it; it closes once (a second signal would queue a
// second resumption of the same awaiting coroutine).
class Page final : public QObject {
  Q_OBJECT
 public:
  // Set by the open callback when the page is shown and cleared by close(), so one opening gives
  // at most one closed() signal. A close() on a page that was never opened emits nothing.
  bool isOpen = false;
  void close() {
    if (!isOpen) return;
    isOpen = false;
    Q_EMIT closed();
  }
 Q_SIGNALS:
  void closed();
};

// The '+' of the base64 text becomes a space, so the coordinator has to undo that before it can
// decode the params.
CreditSettingDispatchInfo notice(const QByteArray& json, const QString& action = u"credit"_s) {
  QString params = QString::fromLatin1(json.toBase64());
  params.replace(u'+', u' ');
  return {{}, {}, action, params};
}

class CreditApplyOpenTest : public ::testing::Test {
 protected:
  // share() hands out one coordinator for the whole process, so whatever an earlier test left in
  // it is cleared before the new callbacks go in. The lifecycle state is set by hand because the
  // tests below move it, and notices open at once only while it is "resumed".
  void SetUp() override {
    VnLogger::setImpl(&log);
    coordinator().reset();
    coordinator().didChangeAppLifecycleState(u"resumed"_s);
    coordinator().setCurrentUserId([this] { return userId; });
    // Stands in for the route: it records the notice, then stays suspended until the page closes,
    // which is what keeps the coordinator presenting. The "n" is recorded before the "fail" check,
    // so an attempt that throws still shows up in `opened`.
    coordinator().setOpenCallback([this](QVariantMap payload) -> QCoro::Task<> {
      opened << payload.value(u"n"_s).toString();
      if (payload.value(u"fail"_s).toBool()) throw std::runtime_error("no route");
      page.isOpen = true;
      co_await qCoro(&page, &Page::closed);
    });
    coordinator().setCloseCallback([this] {
      ++closes;
      page.close();
    });
  }
  // The order matters: reset() runs while the close callback is still set, closePage() then lets
  // the suspended open coroutine finish while `page` is alive, and only after that are the
  // callbacks that capture this fixture removed. The logger goes last because the steps before it
  // may still log.
  void TearDown() override {
    coordinator().reset();
    closePage();
    coordinator().setOpenCallback({});
    coordinator().setCloseCallback({});
    coordinator().setCurrentUserId({});
    VnLogger::setImpl(nullptr);
  }
  // The page's coroutine resumes from the event loop.
  void closePage() {
    page.close();
    settle();
  }
  // Several rounds, because a resumed coroutine can start further work that itself waits for the
  // event loop.
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  static CreditApplyOpenNotifyCoordinator& coordinator() { return CreditApplyOpenNotifyCoordinator::share(); }
  // The "x" text is there for its base64 form. With user "7" the '>' is byte 29 and the '~' byte
  // 32, each the last of a group of three with 62 in its low six bits, so both encode to '+',
  // which notice() turns into a space.
  static QByteArray payload(int n, const char* user = "42") {
    return QByteArray(R"({"user_id":")") + user + R"(","n":")" + QByteArray::number(n) + R"(","x":"a>b?~"})";
  }

  vn::test::RecordingLogger log;
  QString userId = u"42"_s;
  QStringList opened;
  int closes = 0;
  Page page;
};

TEST_F(CreditApplyOpenTest, NoticesOpenOneAtATimeAndRepeatsQueueOnce) {
  coordinator().handle(notice(payload(1)));
  coordinator().handle(notice(payload(1)));
  coordinator().handle(notice(payload(2)));
  EXPECT_EQ(opened, QStringList{u"1"_s});
  // The open notice still counts as pending: 1 on screen plus 2 waiting makes 2, and the repeat of
  // 1 added nothing.
  EXPECT_EQ(coordinator().pendingCount(), 2);
  closePage();
  EXPECT_EQ(opened, (QStringList{u"1"_s, u"2"_s}));
  closePage();
  EXPECT_EQ(coordinator().pendingCount(), 0);
  EXPECT_FALSE(coordinator().presenting());
}

TEST_F(CreditApplyOpenTest, BadOrForeignNoticesAreDroppedWithTheirLines) {
  coordinator().handle(CreditSettingDispatchInfo{{}, {}, u"credit"_s, u"%%%"_s});
  EXPECT_TRUE(log.contains(u"warning:[credit_apply_open_notify] invalid payload, ignore"_s));
  // Reaching the account check proves that the params were decoded, spaces included; a payload
  // that could not be read would log "invalid payload" instead.
  coordinator().handle(notice(payload(1, "7")));
  EXPECT_TRUE(log.contains(u"warning:[credit_apply_open_notify] account mismatch, ignore"_s));
  // With nobody signed in no notice matches, so this one adds the second mismatch line although
  // its user is 42.
  userId.clear();
  coordinator().handle(notice(payload(2)));
  EXPECT_EQ(log.matching(u"account mismatch"_s).size(), 2);
  EXPECT_TRUE(opened.isEmpty());
  // An absent notice has to be accepted without harm; nothing is expected of it beyond returning.
  coordinator().handle(std::nullopt);
}

TEST_F(CreditApplyOpenTest, TheEleventhPendingNoticeIsDropped) {
  // Paused, so nothing opens and the queue can fill: 1 to 10 are kept and 11 is refused. The
  // resume then opens only notice 1, since its page stays open.
  coordinator().didChangeAppLifecycleState(u"paused"_s);
  for (int n = 1; n <= 11; ++n) coordinator().handle(notice(payload(n)));
  EXPECT_EQ(coordinator().pendingCount(), 10);
  EXPECT_TRUE(log.contains(u"[credit_apply_open_notify] pending queue full, ignore"_s));
  EXPECT_TRUE(opened.isEmpty());
  coordinator().didChangeAppLifecycleState(u"resumed"_s);
  EXPECT_EQ(opened, QStringList{u"1"_s});
}

TEST_F(CreditApplyOpenTest, AFailingOpenDropsTheNoticeAndGoesOn) {
  // Both notices are queued before the first one opens, so the failure happens with another notice
  // waiting behind it. The user_id is a bare number here and must match the account just as the
  // string form does.
  coordinator().didChangeAppLifecycleState(u"inactive"_s);
  coordinator().handle(notice(R"({"user_id":42,"n":"1","fail":true})"));
  coordinator().handle(notice(payload(2)));
  coordinator().didChangeAppLifecycleState(u"resumed"_s);
  settle();
  EXPECT_EQ(opened, (QStringList{u"1"_s, u"2"_s}));
  EXPECT_TRUE(log.contains(u"[credit_apply_open_notify] open route failed"_s));
  // The failed notice 1 is gone, and the one left is notice 2, which is on screen.
  EXPECT_EQ(coordinator().pendingCount(), 1);
}

TEST_F(CreditApplyOpenTest, ResetClosesThePageAndAnAccountSwitchDropsOldNotices) {
  coordinator().handle(notice(payload(1)));
  coordinator().handle(notice(payload(2)));
  // The close callback runs within reset(), but the page's coroutine ends only in settle(). Notice
  // 2 must not open when it does, which the later list of 1 and 3 confirms.
  coordinator().reset();
  EXPECT_EQ(closes, 1);
  settle();
  EXPECT_EQ(coordinator().pendingCount(), 0);
  EXPECT_FALSE(coordinator().presenting());
  // Notices of the new account present normally.
  userId = u"43"_s;
  coordinator().handle(notice(payload(3, "43")));
  EXPECT_EQ(opened, (QStringList{u"1"_s, u"3"_s}));

  // Queued for one account, presented only while it is signed in.
  closePage();
  coordinator().didChangeAppLifecycleState(u"paused"_s);
  coordinator().handle(notice(payload(4, "43")));
  // The account changes while notice 4 waits, so the check on arrival is not enough: it has to be
  // repeated before presenting, and then the notice is dropped rather than kept for later.
  userId = u"44"_s;
  coordinator().didChangeAppLifecycleState(u"resumed"_s);
  EXPECT_EQ(opened, (QStringList{u"1"_s, u"3"_s}));
  EXPECT_EQ(coordinator().pendingCount(), 0);
}

TEST_F(CreditApplyOpenTest, TheApplicationsStateChangesMoveTheQueue) {
  // sendEvent() delivers before it returns, so each expectation can follow its state change
  // directly, without running the event loop.
  const auto change = [](Qt::ApplicationState state) {
    QApplicationStateChangeEvent event(state);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
  };
  change(Qt::ApplicationInactive);
  EXPECT_FALSE(coordinator().foreground());
  coordinator().handle(notice(payload(1)));
  change(Qt::ApplicationHidden);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(coordinator().pendingCount(), 1);
  change(Qt::ApplicationActive);
  EXPECT_TRUE(coordinator().foreground());
  EXPECT_EQ(opened, QStringList{u"1"_s});

  EXPECT_EQ(CreditApplyOpenNotifyCoordinator::lifecycleStateName(Qt::ApplicationSuspended), u"paused"_s);
  EXPECT_EQ(CreditApplyOpenNotifyCoordinator::lifecycleStateName(Qt::ApplicationHidden), u"hidden"_s);
}

}  // namespace

#include "credit_apply_open_test.moc"
