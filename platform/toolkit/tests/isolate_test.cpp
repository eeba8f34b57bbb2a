/*
 * Checks one-shot background jobs, whose result or exception comes back through an awaited task,
 * and a long-lived worker that handles messages on its own thread and posts replies to its owner.
 * Replies are delivered through the owner's event loop, so the worker tests wait for them instead
 * of reading them straight after send.
 */
#include "isolate.h"
#include "isolate_worker.h"

#include "await_task.h"
#include "wait_until.h"

#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {
namespace {

using vn::test::waitUntil;
using vn::test::awaitTask;

// The extra line field shows that the exception keeps its own type: a copy sliced to runtime_error
// would not match the catch and would lose it.
struct ParseError : std::runtime_error {
  ParseError(const std::string& what, int line) : std::runtime_error(what), line(line) {}
  int line;
};

TEST(IsolateTest, RunsOnAnotherThreadAndResumesOnTheCallersThread) {
  QThread* const caller = QThread::currentThread();
  // The closure has to stay alive until the coroutine ends, because the coroutine reads caller
  // through it after resuming; the named variable ensures that.
  const auto task = [caller]() -> QCoro::Task<bool> {
    auto job = Isolate::run([] { return QThread::currentThread(); });
    const QThread* worker = co_await job;
    EXPECT_NE(worker, caller);
    co_return QThread::currentThread() == caller;
  };
  EXPECT_TRUE(awaitTask(task()));

  const QString joined = awaitTask(Isolate::run([parts = QStringList{u"a"_s, u"b"_s}] {
    return parts.join(u'+');
  }));
  EXPECT_EQ(joined, u"a+b"_s);
}

TEST(IsolateTest, ExceptionIsCarriedBackWithItsType) {
  try {
    awaitTask(Isolate::run([]() -> int { throw ParseError("bad line", 12); }));
    ADD_FAILURE() << "no exception";
  } catch (const ParseError& e) {
    EXPECT_STREQ(e.what(), "bad line");
    EXPECT_EQ(e.line, 12);
  }
  EXPECT_THROW(awaitTask(Isolate::run([] { throw std::logic_error("void job"); })),
               std::logic_error);
}

TEST(IsolateTest, MoveOnlyResultsAndVoidJobs) {
  auto owned = awaitTask(Isolate::run([] { return std::make_unique<int>(5); }));
  ASSERT_TRUE(owned);
  EXPECT_EQ(*owned, 5);

  std::atomic<int> ran{0};
  awaitTask(Isolate::run([&ran] { ran = 1; }));
  EXPECT_EQ(ran.load(), 1);
}

TEST(IsolateWorkerTest, HandlesMessagesInOrderOnItsThreadAndPostsBack) {
  QThread* const owner = QThread::currentThread();
  // The running total lives in the handler's closure, so lost or swapped messages change a reply:
  // 1, 2, 3 give 1, 3, 6.
  IsolateWorker worker([owner, total = qint64(0)](const QVariantList& m, const PortSender& back) mutable {
    total += m.value(0).toLongLong();
    back.post({total, QThread::currentThread() != owner});
  });
  QVariantList replies;
  bool allOnOwner = true;
  QObject::connect(&worker, &IsolateWorker::messageReceived, [&](const QVariantList& m) {
    allOnOwner = allOnOwner && QThread::currentThread() == owner;
    // Wrapped in a QVariant, since appending the list itself would add its two elements and 100
    // replies would count as 200.
    replies << QVariant(m);
  });
  for (int i = 1; i <= 100; ++i) {
    ASSERT_TRUE(worker.send({i}));
  }
  ASSERT_TRUE(waitUntil([&] { return replies.size() == 100; }));
  qint64 expected = 0;
  for (int i = 0; i < 100; ++i) {
    expected += i + 1;
    const QVariantList reply = replies.at(i).toList();
    EXPECT_EQ(reply.at(0).toLongLong(), expected);
    EXPECT_TRUE(reply.at(1).toBool()) << "handled on the worker thread";
  }
  EXPECT_TRUE(allOnOwner);
}

TEST(IsolateWorkerTest, StopWaitsForTheRunningHandlerAndRefusesLaterMessages) {
  std::atomic<bool> inHandler{false};
  std::atomic<bool> handlerDone{false};
  IsolateWorker worker([&](const QVariantList&, const PortSender& back) {
    inHandler = true;
    QThread::msleep(50);
    handlerDone = true;
    back.post({u"done"_s});
  });
  QStringList replies;
  QObject::connect(&worker, &IsolateWorker::messageReceived,
                   [&](const QVariantList& m) { replies << m.value(0).toString(); });
  const PortSender toWorker = worker.workerPort();
  ASSERT_TRUE(worker.send({1}));
  // Stop must meet a handler that is already running, so the test waits until it has been entered.
  ASSERT_TRUE(waitUntil([&] { return inHandler.load(); }));
  worker.send({2});  // still queued when stop() closes the port: dropped
  worker.stop();
  EXPECT_TRUE(handlerDone.load());
  EXPECT_FALSE(worker.isRunning());
  EXPECT_FALSE(worker.send({3}));
  EXPECT_FALSE(toWorker.post({4}));
  ASSERT_TRUE(waitUntil([&] { return !replies.isEmpty(); }));
  // A further pass of the loop would bring in a reply to message 2, had it been handled.
  QCoreApplication::processEvents();
  EXPECT_EQ(replies, QStringList{u"done"_s}) << "the reply posted before the stop still arrives";
}

}  // namespace
}  // namespace vn::toolkit
