// The file worker: one start shared by early requests, request ids, the worker's argument checks,
// error replies, time-outs on the time seam, late replies and failed starts.

#include <QtCore/QJsonArray>

#include "file_feature_fixture.h"
#include "model/file/file_isolate_error.h"
#include "model/file/r_file_transferring_info.h"

namespace vn::test {
namespace {

using FileIsolatePoolTest = FileFeatureTest;

QString failureOf(QCoro::Task<QVariant> task) {
  try {
    awaitTask(std::move(task));
  } catch (const FileIsolateError& error) {
    return error.message();
  }
  return u"(no failure)"_s;
}

TEST_F(FileIsolatePoolTest, IdsCountFromZeroAcrossFailuresAndTheWorkerChecksItsArguments) {
  FileIsolatePool& pool = FileIsolatePool::_instance();
  EXPECT_EQ(failureOf(pool.executeNamed(u"operateFile"_s, std::nullopt)),
            u"Isolate execution failed: Params cannot be null, action=operateFile"_s);
  EXPECT_TRUE(log.contains(u"[file_isolate_pool] [_ensureInitialized] request failed requestId=0: Params cannot be null"_s));

  EXPECT_EQ(failureOf(pool.executeNamed(u"x"_s, QVariantMap{})),
            u"Isolate execution failed: Unknown action: x, supported actions: enumLocalFile, enumRemoteFile, "
            u"operateFile, downloadRemoteToLocal, updateLocalToRemote, getTransferState, getTransferQueueSize, "
            u"getTransferQueueCount, operateQueue"_s);
  EXPECT_TRUE(log.contains(u"request failed requestId=1: Unknown action: x"_s));
  EXPECT_TRUE(log.contains(u"[file_isolate_pool] [_isolateEntryPoint] execution exception requestId=1, action=x\n"
                           u"Error type: ArgumentError\nError message: Unknown action: x"_s));
  EXPECT_EQ(pool.spawnCount(), 1);

  // A non-integer plug-in id is refused inside the worker, not sent to the core.
  EXPECT_EQ(failureOf(pool.execute(FileIsolateAction::operateFile, QVariantMap{{u"pid"_s, u"77"_s}})),
            u"Isolate execution failed: pid must be an integer"_s);
  EXPECT_TRUE(calls(u"control_file_operate_file"_s).isEmpty());
}

TEST_F(FileIsolatePoolTest, RequestsBeforeTheWorkerIsReadyShareOneStartAndOneThread) {
  ASSERT_TRUE(harness().script(u"control_file_get_count"_s, QJsonArray{3, 4}));
  FileIsolatePool& pool = FileIsolatePool::_instance();
  const QVariantMap params{{u"pid"_s, 77}};
  QCoro::Task<QVariant> first = pool.execute(FileIsolateAction::getTransferQueueCount, params);
  QCoro::Task<QVariant> second = pool.execute(FileIsolateAction::getTransferQueueCount, params);
  EXPECT_FALSE(pool.isReady());
  EXPECT_EQ(awaitTask(std::move(first)).toUInt() + awaitTask(std::move(second)).toUInt(), 7u);
  EXPECT_EQ(pool.spawnCount(), 1);
  const QList<QJsonObject> counts = calls(u"control_file_get_count"_s);
  ASSERT_EQ(counts.size(), 2);
  EXPECT_EQ(threadOf(counts[0]), threadOf(counts[1]));
  EXPECT_NE(threadOf(counts[0]), thisThread());
  EXPECT_EQ(log.matching(u"received SendPort from isolate, initialization completed"_s).size(), 1);
}

TEST_F(FileIsolatePoolTest, AnEmptyErrorFailsTheRequestAndALateReplyIsDropped) {
  hold(u"control_file_operate_file"_s);
  FileIsolatePool& pool = FileIsolatePool::_instance();
  QCoro::Task<QVariant> request = pool.execute(
      FileIsolateAction::operateFile, QVariantMap{{u"pid"_s, 77}, {u"op"_s, 3}, {u"path1"_s, u"C:/n"_s}});
  ASSERT_TRUE(waitHeld(u"control_file_operate_file"_s));
  pool._receiveForTest({QVariantMap{{u"requestId"_s, 0}, {u"result"_s, QVariant()}, {u"error"_s, u""_s}}});
  EXPECT_EQ(failureOf(std::move(request)), u"Isolate execution failed: unknown error (error message is empty)"_s);
  EXPECT_TRUE(log.contains(u"request failed with empty error message requestId=0"_s));

  release();
  EXPECT_TRUE(StandinHarness::waitFor([this] {
    return log.contains(
        u"[file_isolate_pool] [_ensureInitialized] received unknown requestId response: 0, current pending: []"_s);
  }));
  pool._receiveForTest({u"not a map"_s});
  EXPECT_TRUE(log.contains(u"[file_isolate_pool] [_ensureInitialized] received unknown message type: QString"_s));
}

TEST_F(FileIsolatePoolTest, ATimedOutRequestFailsAfterThirtySecondsAndTheWorkerStays) {
  hold(u"control_file_operate_file"_s);
  FileIsolatePool& pool = FileIsolatePool::_instance();
  QCoro::Task<QVariant> request = pool.execute(FileIsolateAction::operateFile,
                                               QVariantMap{{u"pid"_s, 77}, {u"op"_s, 5}, {u"path1"_s, u"a"_s}});
  ASSERT_TRUE(waitHeld(u"control_file_operate_file"_s));
  clock->advance(29999);
  EXPECT_FALSE(log.contains(u"request timeout"_s));
  clock->advance(1);
  try {
    awaitTask(std::move(request));
    ADD_FAILURE() << "no time-out";
  } catch (const FileIsolateError& error) {
    EXPECT_EQ(error.kind(), FileIsolateError::Kind::timeout);
    EXPECT_EQ(error.message(), u"Isolate execution timeout (30s), action=operateFile"_s);
    EXPECT_EQ(error.durationMs(), 30000);
  }
  EXPECT_TRUE(log.contains(
      u"[file_isolate_pool] [execute] request timeout requestId=0, action=operateFile, remaining pending: []"_s));
  EXPECT_TRUE(log.contains(u"[file_isolate_pool] [execute] execution exception requestId=0, action=operateFile\n"
                           u"Error type: TimeoutException"_s));
  release();
  ASSERT_TRUE(StandinHarness::waitFor([this] { return log.contains(u"received unknown requestId response: 0"_s); }));

  // The same worker answers the next request.
  ASSERT_TRUE(harness().script(u"control_file_get_count"_s, QJsonArray{2}));
  EXPECT_EQ(awaitTask(pool.execute(FileIsolateAction::getTransferQueueCount, QVariantMap{{u"pid"_s, 77}})).toUInt(),
            2u);
  EXPECT_EQ(pool.spawnCount(), 1);
}

TEST_F(FileIsolatePoolTest, AFailedStartFailsAtOnceAndTheNextRequestStartsANewWorker) {
  FileIsolatePool::_failNextStartForTest(u"no port"_s);
  FileIsolatePool& pool = FileIsolatePool::_instance();
  EXPECT_EQ(failureOf(pool.execute(FileIsolateAction::getTransferQueueCount, QVariantMap{{u"pid"_s, 77}})),
            u"Isolate initialization failed: no port"_s);
  EXPECT_TRUE(log.contains(u"[file_isolate_pool] [_ensureInitialized] initialization failed: Isolate initialization failed: no port"_s));
  EXPECT_TRUE(log.contains(u"[file_isolate_pool] [execute] initialization failed action=getTransferQueueCount"_s));
  EXPECT_FALSE(pool.isReady());
  EXPECT_TRUE(calls(u"control_file_get_count"_s).isEmpty());

  ASSERT_TRUE(harness().script(u"control_file_get_count"_s, QJsonArray{6}));
  EXPECT_EQ(awaitTask(pool.execute(FileIsolateAction::getTransferQueueCount, QVariantMap{{u"pid"_s, 77}})).toUInt(),
            6u);
  EXPECT_EQ(pool.spawnCount(), 2);
  EXPECT_TRUE(pool.isReady());
}

}  // namespace
}  // namespace vn::test
