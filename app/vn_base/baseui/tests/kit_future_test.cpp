/*
 * Checks that one shared outcome, a value or an exception, reaches its waiting coroutines through
 * the event loop, with collectors that append what they receive to a list.
 */
#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <stdexcept>

#include "await_task.h"
#include "kit/kit_future.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::SharedFuture;

namespace {

// Taking the future by value keeps a handle in the coroutine frame across the suspension; the list
// is a bare pointer and must outlive the wait.
QCoro::Task<> collect(SharedFuture<QString> future, QStringList* into) {
  try {
    into->append(co_await future.wait());
  } catch (const std::exception& error) {
    into->append(u"error: "_s + QString::fromUtf8(error.what()));
  }
}

TEST(SharedFutureTest, EveryWaiterGetsTheOutcomeFromTheEventLoop) {
  SharedFuture<QString> future;
  QStringList got;
  // Dropping the returned task does not cancel it: the coroutine has already run to its co_await
  // and stays suspended there.
  collect(future, &got);
  collect(future, &got);
  future.complete(u"value"_s);
  EXPECT_TRUE(got.isEmpty()) << "nobody resumes inside complete()";
  QCoreApplication::processEvents();
  EXPECT_EQ(got, (QStringList{u"value"_s, u"value"_s})) << "each waiter its own copy";
  future.complete(u"later"_s);
  collect(future, &got);
  EXPECT_EQ(got.last(), u"value"_s) << "the first outcome stays";
}

TEST(SharedFutureTest, FailuresReachEveryWaiterAndHandlesCompareByTheirOutcome) {
  SharedFuture<QString> future;
  const SharedFuture<QString> copy = future;
  EXPECT_TRUE(copy == future);
  // Two futures made separately differ even while both are still pending.
  EXPECT_FALSE(SharedFuture<QString>() == future);
  QStringList got;
  collect(copy, &got);
  future.fail(std::make_exception_ptr(std::runtime_error("gone")));
  QCoreApplication::processEvents();
  EXPECT_EQ(got, QStringList{u"error: gone"_s});
  EXPECT_TRUE(copy.hasError());
  EXPECT_EQ(vn::test::awaitTask(SharedFuture<QString>::of([]() -> QCoro::Task<QString> { co_return u"task"_s; }()).wait()),
            u"task"_s);
}

}  // namespace
