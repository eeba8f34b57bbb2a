// The owner-side handling of incoming password-free requests: the pending store's checks, expiry
// and rewrites, the serial order of its operations, withdrawing an account's notifications, and
// the lifecycle ties with the feature switched off (as shipped) and on.

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QMap>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <coroutine>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "await_task.h"
#include "ordered_json.h"
#include "pending_credit_request_store.h"
#include "personal_credit_incoming_coordinator.h"
#include "personal_credit_lifecycle_coordinator.h"
#include "personal_credit_notification_coordinator.h"
#include "personal_credit_request.h"
#include "personal_credit_review_controller.h"
#include "personal_credit_serial_chain.h"
#include "personal_credit_test_gate.h"
#include "recording_logger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

constexpr qint64 kNow = 1'800'000'000'000;
constexpr qint64 kHour = 3'600'000;

using personal_credit_test::Gate;

// App preferences in memory, recording every call.
struct FakePreferences {
  QMap<QString, QVariant> values;
  QStringList calls;
  bool failWrites = false;
  Gate gate;

  PendingCreditRequestStore::Preferences operations() {
    PendingCreditRequestStore::Preferences ops;
    ops.read = [this](QString key, QVariant defaultValue) -> QCoro::Task<QVariant> {
      calls << u"read "_s + key;
      co_await gate;
      QVariant value = values.value(key, defaultValue);
      co_return value;
    };
    ops.write = [this](QString key, QString value) -> QCoro::Task<bool> {
      calls << u"write "_s + key;
      if (failWrites) throw std::runtime_error("disk full");
      values.insert(key, value);
      co_return true;
    };
    ops.remove = [this](QString key) -> QCoro::Task<> {
      calls << u"delete "_s + key;
      values.remove(key);
      co_return;
    };
    return ops;
  }
};

PendingCreditRequestSnapshot snapshot(const QString& authId, qint64 receivedAtMs, qint64 notificationId = 1) {
  PendingCreditRequestSnapshot s;
  s.accountId = u"u100"_s;
  s.accountName = u"demo"_s;
  s.receivedAtMs = receivedAtMs;
  s.notificationId = notificationId;
  s.request.userId = u"u100"_s;
  s.request.creditAuthId = authId;
  s.request.clientId = u"c1"_s;
  s.request.remoteId = u"42"_s;
  return s;
}

QString storedText(const QList<PendingCreditRequestSnapshot>& list) {
  QCborArray array;
  for (const auto& s : list) array.append(s.toJson());
  return QString::fromUtf8(vn::tool::orderedJson(QCborValue(array)));
}

class PendingCreditStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { VnLogger::setImpl(&log); }
  void TearDown() override { VnLogger::setImpl(nullptr); }

  FakePreferences prefs;
  vn::test::RecordingLogger log;
  PendingCreditRequestStore store{prefs.operations(), PendingCreditRequestStore::kTimeToLiveMs, [] { return kNow; }};
  const QString key = u"personal_credit_pending_v1_u100"_s;
};

TEST_F(PendingCreditStoreTest, OnlyPrintableAccountIdsUpTo128NameAPreference) {
  struct Case {
    QString id;
    bool named;
  };
  const Case cases[] = {{u"u100"_s, true},          {QString(128, u'a'), true}, {QString(129, u'a'), false},
                        {{}, false},                {u"a b"_s, false},          {u"é"_s, false},
                        {u"!~"_s, true},            {u"a\tb"_s, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(PendingCreditRequestStore::keyFor(c.id).has_value(), c.named) << c.id.toStdString();
    EXPECT_TRUE(awaitTask(store.load(c.id)).isEmpty());
    awaitTask(store.clear(c.id));
    if (!c.named) {
      EXPECT_TRUE(prefs.calls.filter(c.id.isEmpty() ? u"v1_ "_s : c.id).isEmpty()) << c.id.toStdString();
    }
  }
  EXPECT_EQ(PendingCreditRequestStore::keyFor(u"u100"_s), key);
  // Nothing at all was read for the refused ids.
  EXPECT_FALSE(prefs.calls.join(u'|').contains(QString(129, u'a')));
}

TEST_F(PendingCreditStoreTest, InvalidAndExpiredEntriesArePrunedAndTheValidOneRewritten) {
  const PendingCreditRequestSnapshot valid = snapshot(u"auth-1.ok_~"_s, kNow - kHour);
  const PendingCreditRequestSnapshot slashed = snapshot(u"auth/2"_s, kNow - kHour);
  const PendingCreditRequestSnapshot old = snapshot(u"auth-3"_s, kNow - 25 * kHour);
  prefs.values.insert(key, storedText({valid, slashed, old}));

  const QList<PendingCreditRequestSnapshot> loaded = awaitTask(store.load(u"u100"_s));
  ASSERT_EQ(loaded.size(), 1);
  EXPECT_EQ(loaded.first(), valid);
  EXPECT_EQ(prefs.values.value(key).toString(), storedText({valid}));
  EXPECT_EQ(log.matching(u"pending store"_s), QStringList{u"info:[personal_credit] pending store pruned, kept=1"_s});
  // Once rewritten, a second load has nothing to prune.
  prefs.calls.clear();
  EXPECT_EQ(awaitTask(store.load(u"u100"_s)), loaded);
  EXPECT_EQ(prefs.calls, QStringList{u"read "_s + key});
}

TEST_F(PendingCreditStoreTest, TheMembersAreWrittenInTheirFixedOrder) {
  const QString text = QString::fromUtf8(vn::tool::orderedJson(snapshot(u"a"_s, 5, 7).toJson()));
  EXPECT_EQ(text, uR"({"accountId":"u100","accountName":"demo","receivedAtMs":5,"notificationId":7,"request":{)"
                  uR"("userId":"u100","creditAuthId":"a","clientId":"c1","remoteId":"42","remoteName":"",)"
                  uR"("terminalName":"","platform":"","mark":"","ipLocation":"","plugin":""}})"_s);
}

TEST_F(PendingCreditStoreTest, ElementsOfTheWrongShapeAreRefused) {
  const QCborMap good = snapshot(u"a"_s, 5).toJson().toMap();
  auto with = [&](const QString& member, const QCborValue& value) {
    QCborMap m = good;
    m.insert(member, value);
    return QCborValue(m);
  };
  auto withRequest = [&](const QString& member, const QCborValue& value) {
    QCborMap request = good.value(u"request"_s).toMap();
    request.insert(member, value);
    return with(u"request"_s, request);
  };
  struct Case {
    const char* name;
    QCborValue value;
    bool accepted;
  };
  const Case cases[] = {
      {"the written form", QCborValue(good), true},
      {"not an object", QCborValue(u"x"_s), false},
      {"account id a number", with(u"accountId"_s, 3), false},
      {"account id with a blank", with(u"accountId"_s, u"u 1"_s), false},
      {"account name missing", with(u"accountName"_s, QCborValue()), false},
      {"received time a fraction", with(u"receivedAtMs"_s, 1.5), false},
      {"notification id a text", with(u"notificationId"_s, u"7"_s), false},
      {"request not an object", with(u"request"_s, u"{}"_s), false},
      {"request id too long", withRequest(u"creditAuthId"_s, QString(129, u'a')), false},
      {"request id with a slash", withRequest(u"creditAuthId"_s, u"a/b"_s), false},
      {"no user", withRequest(u"userId"_s, u""_s), false},
      {"client a number reads empty", withRequest(u"clientId"_s, 9), false},
      {"other members not texts read empty", withRequest(u"remoteName"_s, 9), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PendingCreditRequestSnapshot::fromJson(c.value).has_value(), c.accepted) << c.name;
  }
  EXPECT_EQ(PendingCreditRequestSnapshot::fromJson(withRequest(u"remoteName"_s, 9))->request.remoteName, QString());
}

TEST_F(PendingCreditStoreTest, AnEntryExactly24HoursOldIsDroppedAndOneFromTheFutureKept) {
  const auto edge = snapshot(u"edge"_s, kNow - 24 * kHour);
  const auto young = snapshot(u"young"_s, kNow - 24 * kHour + 1);
  const auto future = snapshot(u"future"_s, kNow + kHour);
  prefs.values.insert(key, storedText({edge, young, future}));
  EXPECT_EQ(awaitTask(store.load(u"u100"_s)), (QList<PendingCreditRequestSnapshot>{young, future}));
}

TEST_F(PendingCreditStoreTest, ACorruptValueLoadsEmptyAndIsNotRewritten) {
  struct Case {
    const char* name;
    QVariant stored;
    bool warns;
  };
  const Case cases[] = {{"not JSON", u"{not json"_s, true},
                        {"an object, not a list", uR"({"a":1})"_s, false},
                        {"not a text", QVariant(12), false},
                        {"empty", u""_s, false}};
  for (const Case& c : cases) {
    log.clear();
    prefs.calls.clear();
    prefs.values.insert(key, c.stored);
    EXPECT_TRUE(awaitTask(store.load(u"u100"_s)).isEmpty()) << c.name;
    EXPECT_EQ(log.contains(u"warning:[personal_credit] pending store corrupted, reset"_s), c.warns) << c.name;
    EXPECT_EQ(prefs.calls, QStringList{u"read "_s + key}) << c.name;
    EXPECT_EQ(prefs.values.value(key), c.stored) << c.name;
  }
}

TEST_F(PendingCreditStoreTest, AFailedRewriteKeepsTheOldValueAndIsLogged) {
  const QString before = storedText({snapshot(u"a"_s, kNow), snapshot(u"old"_s, kNow - 30 * kHour)});
  prefs.values.insert(key, before);
  prefs.failWrites = true;
  EXPECT_EQ(awaitTask(store.load(u"u100"_s)).size(), 1);
  EXPECT_EQ(prefs.values.value(key).toString(), before);
  EXPECT_TRUE(log.contains(u"warning:[personal_credit] pending store write failed"_s));
}

TEST_F(PendingCreditStoreTest, LoadsIssuedTogetherRunOneAfterTheOther) {
  prefs.values.insert(key, storedText({snapshot(u"a"_s, kNow), snapshot(u"old"_s, kNow - 30 * kHour)}));
  prefs.gate.close();
  QCoro::Task<QList<PendingCreditRequestSnapshot>> first = store.load(u"u100"_s);
  QCoro::Task<QList<PendingCreditRequestSnapshot>> second = store.load(u"u100"_s);
  QCoro::Task<> clearing = store.clear(u"u100"_s);
  // The second load and the clear wait for the first load, which waits for its read.
  EXPECT_EQ(prefs.calls, QStringList{u"read "_s + key});
  prefs.gate.open();
  EXPECT_EQ(awaitTask(std::move(first)).size(), 1);
  EXPECT_EQ(awaitTask(std::move(second)).size(), 1);
  awaitTask(std::move(clearing));
  // The second read saw the rewritten value: it had nothing to prune.
  EXPECT_EQ(prefs.calls, (QStringList{u"read "_s + key, u"write "_s + key, u"read "_s + key, u"delete "_s + key}));
  EXPECT_FALSE(prefs.values.contains(key));
}

TEST(PersonalCreditSerialChainTest, AFailingOperationReachesItsCallerAndDoesNotBlockTheNext) {
  PersonalCreditSerialChain chain;
  QStringList order;
  Gate gate;
  gate.close();
  std::function<QCoro::Task<>()> failing = [&]() -> QCoro::Task<> {
    co_await gate;
    order << u"failing"_s;
    throw std::runtime_error("boom");
  };
  std::function<QCoro::Task<>()> next = [&]() -> QCoro::Task<> {
    order << u"next"_s;
    co_return;
  };
  QCoro::Task<> a = chain.run(failing);
  QCoro::Task<> b = chain.run(next);
  EXPECT_TRUE(order.isEmpty());
  EXPECT_EQ(chain.pending(), 2);
  gate.open();
  EXPECT_THROW(awaitTask(std::move(a)), std::runtime_error);
  awaitTask(std::move(b));
  EXPECT_EQ(order, (QStringList{u"failing"_s, u"next"_s}));
  EXPECT_EQ(chain.pending(), 0);
}

class PersonalCreditNotificationTest : public PendingCreditStoreTest {
 protected:
  PersonalCreditNotificationCoordinator notifications{&store};
  QList<qint64> cancelled;
};

TEST_F(PersonalCreditNotificationTest, CancellingAnAccountWithdrawsEachNotificationInOrderThenForgetsThem) {
  prefs.values.insert(key, storedText({snapshot(u"a"_s, kNow, 31), snapshot(u"b"_s, kNow, 12), snapshot(u"c"_s, kNow, 57)}));
  notifications.configure({}, [this](qint64 id) -> QCoro::Task<> {
    cancelled << id;
    if (id == 12) throw std::runtime_error("gone");
    co_return;
  });
  awaitTask(notifications.cancelAllForAccount(u""_s));
  EXPECT_TRUE(prefs.calls.isEmpty());
  awaitTask(notifications.cancelAllForAccount(u"u100"_s));
  // A failed withdrawal is logged and the loop goes on; the entry is deleted after the last one.
  EXPECT_EQ(cancelled, (QList<qint64>{31, 12, 57}));
  EXPECT_EQ(prefs.calls, (QStringList{u"read "_s + key, u"delete "_s + key}));
  EXPECT_FALSE(prefs.values.contains(key));
  EXPECT_EQ(log.matching(u"notification cancel"_s), QStringList{u"info:[personal_credit] notification cancel failed"_s});
}

TEST_F(PersonalCreditNotificationTest, WithoutACancelCallbackTheEntriesAreStillForgotten) {
  prefs.values.insert(key, storedText({snapshot(u"a"_s, kNow, 31)}));
  awaitTask(notifications.cancelAllForAccount(u"u100"_s));
  EXPECT_FALSE(prefs.values.contains(key));
}

PersonalCreditQueuedRequest queued(const QString& id) {
  PersonalCreditQueuedRequest entry;
  entry.request = snapshot(id, kNow).request;
  entry.accountId = u"u100"_s;
  return entry;
}

class PersonalCreditLifecycleTest : public PersonalCreditNotificationTest {
 protected:
  void SetUp() override {
    PersonalCreditNotificationTest::SetUp();
    notifications.configure({}, [this](qint64 id) -> QCoro::Task<> {
      cancelled << id;
      co_return;
    });
    incoming.setPresenter([this](std::shared_ptr<PersonalCreditReviewController> controller) {
      presented << controller->entry().id();
    });
    QObject::connect(&incoming.queue(), &PersonalCreditRequestQueue::changed, [this] { ++queueChanges; });
  }

  std::unique_ptr<PersonalCreditLifecycleCoordinator> make(bool enabled) {
    return std::make_unique<PersonalCreditLifecycleCoordinator>(
        [enabled] { return enabled; }, [this] { return account; }, &incoming, &notifications);
  }

  PersonalCreditIncomingCoordinator incoming;
  PersonalCreditAccountSnapshot account{u"demo"_s, u"u100"_s};
  QStringList presented;
  int queueChanges = 0;
};

TEST_F(PersonalCreditLifecycleTest, SwitchedOffALifecycleChangeOnlyLogs) {
  auto lifecycle = make(false);
  EXPECT_FALSE(PersonalCreditLifecycleCoordinator::featureEnabled());
  prefs.values.insert(key, storedText({snapshot(u"a"_s, kNow, 31)}));
  incoming.queue().enqueue(queued(u"a"_s));
  queueChanges = 0;
  lifecycle->didChangeAppLifecycleState(u"paused"_s);
  lifecycle->didChangeAppLifecycleState(u"resumed"_s);
  lifecycle->onAccountSessionReady();
  lifecycle->onAccountCleared(u"u100"_s);
  lifecycle->handleEntryFinished(queued(u"a"_s));
  EXPECT_EQ(log.lines(), (QStringList{u"info:[personal_credit] lifecycle state changed to paused"_s,
                                      u"info:[personal_credit] lifecycle state changed to resumed"_s}));
  EXPECT_EQ(lifecycle->lastState(), u"resumed"_s);
  EXPECT_TRUE(lifecycle->lastUserId().isEmpty());
  EXPECT_TRUE(presented.isEmpty());
  EXPECT_EQ(incoming.queue().size(), 1);
  EXPECT_TRUE(prefs.calls.isEmpty());
  EXPECT_TRUE(cancelled.isEmpty());
  EXPECT_EQ(queueChanges, 0);
}

TEST_F(PersonalCreditLifecycleTest, ResettingAnEmptyQueueNotifiesNobody) {
  incoming.reset();
  EXPECT_EQ(queueChanges, 0);
  incoming.queue().enqueue(queued(u"a"_s));
  incoming.reset();
  EXPECT_EQ(queueChanges, 2);
  EXPECT_TRUE(incoming.queue().isEmpty());
}

TEST_F(PersonalCreditLifecycleTest, SwitchedOnRequestsArePresentedOneAtATimeInTheForeground) {
  auto lifecycle = make(true);
  incoming.setForegroundProvider([&] { return std::optional<bool>(lifecycle->isResumed()); });
  incoming.setOnEntryFinished([&](const PersonalCreditQueuedRequest& entry) { lifecycle->handleEntryFinished(entry); });
  incoming.queue().enqueue(queued(u"a"_s));
  incoming.queue().enqueue(queued(u"b"_s));
  lifecycle->didChangeAppLifecycleState(u"paused"_s);
  incoming._tryPresent();
  EXPECT_TRUE(presented.isEmpty());
  lifecycle->didChangeAppLifecycleState(u"resumed"_s);
  EXPECT_EQ(presented, QStringList{u"a"_s});
  EXPECT_EQ(lifecycle->lastUserId(), u"u100"_s);
  // While one is shown nothing else is.
  incoming.resumePresentation();
  EXPECT_EQ(presented, QStringList{u"a"_s});
  const auto shown = incoming.currentController();
  ASSERT_TRUE(shown);
  // The review screen ends the review; the next request follows.
  shown->finish();
  shown->finish();
  EXPECT_TRUE(shown->isClosed());
  EXPECT_EQ(presented, (QStringList{u"a"_s, u"b"_s}));
  EXPECT_EQ(incoming.queue().size(), 1);
}

TEST_F(PersonalCreditLifecycleTest, SwitchedOnSigningOutClosesTheReviewAndWithdrawsTheLastAccountsNotifications) {
  auto lifecycle = make(true);
  prefs.values.insert(key, storedText({snapshot(u"a"_s, kNow, 31), snapshot(u"b"_s, kNow, 32)}));
  lifecycle->onAccountSessionReady();
  account = PersonalCreditAccountSnapshot::empty();
  lifecycle->onAccountSessionReady();
  incoming.queue().enqueue(queued(u"a"_s));
  incoming._tryPresent();
  const auto shown = incoming.currentController();
  ASSERT_TRUE(shown);
  // An account switch names no account: the last one seen is taken.
  lifecycle->onAccountCleared();
  EXPECT_TRUE(shown->isClosed());
  EXPECT_FALSE(incoming.isPresenting());
  EXPECT_TRUE(incoming.queue().isEmpty());
  EXPECT_EQ(cancelled, (QList<qint64>{31, 32}));
  EXPECT_FALSE(prefs.values.contains(key));
}

}  // namespace
