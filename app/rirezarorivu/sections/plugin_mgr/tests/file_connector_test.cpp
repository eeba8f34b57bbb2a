// The file connector over the stand-in core: which thread each operation reaches the core on,
// what it sends, how listings and failed worker requests are handled, and the events it routes.

#include <QtCore/QJsonArray>

#include "file_feature_fixture.h"
#include "listener_managers.h"
#include "control_file_listener.h"
#include "model/file/vn_file_listener_impl.h"

namespace vn::test {
namespace {

using FileConnectorTest = FileFeatureTest;

// A transfer engine that records the events it hears.
class RecordingEngine final : public ControlFileListener {
 public:
  explicit RecordingEngine(std::shared_ptr<QStringList> heard) : _heard(std::move(heard)) {}
  void onPluginRun(int pluginId) override { *_heard << u"run "_s + QString::number(pluginId); }
  void onEunmRemoteFile(const FileItem&, bool) override { *_heard << u"enum"_s; }
  void onDeleteRemoteFile(const QString& target, bool) override { *_heard << u"delete "_s + target; }
  void onCreateRemoteFile(const QString& target, bool) override { *_heard << u"create "_s + target; }
  void onRenameRemoteFile(const QString& from, const QString& to, bool) override {
    *_heard << u"rename "_s + from + u" "_s + to;
  }
  void onFileTransfered(const QString& path, qint64 size, int eventId, bool isUpload, bool isSucceed,
                        bool isLongPath) override {
    *_heard << u"transfered %1 %2 %3 %4%5%6"_s.arg(path).arg(size).arg(eventId).arg(int(isUpload)).arg(int(isSucceed)).arg(
        int(isLongPath));
  }
  void onFileTransfering(const QString& path, int eventId, bool) override {
    *_heard << u"transfering "_s + path + u" "_s + QString::number(eventId);
  }
  void onQueueTransfered(bool flag) override { *_heard << u"queue "_s + QString::number(flag); }

 private:
  std::shared_ptr<QStringList> _heard;
};

TEST_F(FileConnectorTest, ListingsRunOnOneOffThreadsAndPollsOnTheWorker) {
  const auto connector = fileConnector();
  ASSERT_TRUE(harness().script(u"control_file_get_file_transferstate"_s,
                               QJsonArray{QJsonArray{1000, 4000}, QJsonArray{2000, 4000}, QJsonArray{4000, 4000}}));
  std::optional<RFileTransferringInfo> progress;
  for (int poll = 0; poll < 3; ++poll) {
    progress = run(connector->getTransferState());
    if (poll == 0) {
      ASSERT_TRUE(progress);
      EXPECT_EQ(progress->_current, 1000);
      EXPECT_EQ(progress->_total, 4000);
    }
  }
  EXPECT_EQ(progress->_current, 4000);
  const QList<QJsonObject> polls = calls(u"control_file_get_file_transferstate"_s);
  ASSERT_EQ(polls.size(), 3);
  const qint64 worker = threadOf(polls[0]);
  EXPECT_NE(worker, thisThread());
  for (const QJsonObject& call : polls) EXPECT_EQ(threadOf(call), worker);

  ASSERT_TRUE(harness().script(
      u"control_file_enum_remotefile"_s,
      QJsonArray{QJsonObject{{u"full_path"_s, u"C:/"_s},
                             {u"items"_s, QJsonArray{QJsonObject{{u"file_name"_s, u"a.TXT"_s}}}}}}));
  const RFileItem::Ptr listing = run(connector->enumRemoteFile(u"C:/"_s));
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->fullPath, u"C:/"_s);
  ASSERT_EQ(listing->items.size(), 1);
  EXPECT_EQ(listing->items[0]->fileExt, u"txt"_s);
  const QList<QJsonObject> enums = calls(u"control_file_enum_remotefile"_s);
  ASSERT_EQ(enums.size(), 1);
  EXPECT_EQ(enums[0].value(u"args"_s).toArray(), (QJsonArray{77, u"C:/"_s, 1}));
  EXPECT_NE(threadOf(enums[0]), thisThread());
  EXPECT_NE(threadOf(enums[0]), worker);
}

TEST_F(FileConnectorTest, OperationsSendTheirNumbersAndPaths) {
  const auto connector = fileConnector();
  EXPECT_TRUE(run(connector->renameRemoteFile(u"C:/a"_s, u"C:/b"_s)));
  EXPECT_TRUE(run(connector->deleteRemoteFile(u"C:/p"_s)));
  EXPECT_TRUE(run(connector->createRemoteFile(u"C:/n"_s)));
  // The local operations would act on this PC's disk: their answers are scripted.
  ASSERT_TRUE(harness().script(u"control_file_operate_file"_s, QJsonArray{0, 0}));
  EXPECT_TRUE(run(connector->createLocalFile(u"/tmp/n"_s)));
  EXPECT_TRUE(run(connector->renameLocalFile(u"/a"_s, u"/b"_s)));
  // Nothing of that source is queued in the core: its answers are scripted.
  ASSERT_TRUE(harness().script(u"control_file_operate_file"_s, QJsonArray{0, 0}));
  EXPECT_TRUE(run(connector->pauseOneFile(u"/s"_s, u"C:/t"_s)));
  EXPECT_TRUE(run(connector->resumeOneFile(u"/s"_s, u"C:/t"_s)));
  EXPECT_EQ(args(u"control_file_operate_file"_s),
            (QList<QJsonArray>{{77, 5, 2, u"C:/a"_s, u"C:/b"_s},
                               {77, 1, 1, u"C:/p"_s, u""_s},
                               {77, 3, 1, u"C:/n"_s, u""_s},
                               {77, 4, 1, u"/tmp/n"_s, u""_s},
                               {77, 6, 2, u"/a"_s, u"/b"_s},
                               {77, 7, 2, u"/s"_s, u"C:/t"_s},
                               {77, 8, 2, u"/s"_s, u"C:/t"_s}}));

  EXPECT_TRUE(run(connector->deleteQueue(u""_s)));
  EXPECT_TRUE(run(connector->deleteQueue(u"C:/q"_s)));
  EXPECT_TRUE(run(connector->pauseQueue()));
  EXPECT_TRUE(run(connector->resumeQueue()));
  EXPECT_TRUE(run(connector->cancelAllQueue()));
  EXPECT_EQ(args(u"control_file_operate_queue"_s),
            (QList<QJsonArray>{{77, 9, 0, u""_s}, {77, 9, 1, u"C:/q"_s}, {77, 2, 0, u""_s}, {77, 3, 0, u""_s},
                               {77, 4, 0, u""_s}}));

  ASSERT_TRUE(harness().script(u"control_file_add_update_file"_s, QJsonArray{0}));
  ASSERT_TRUE(harness().script(u"control_file_add_download_file"_s, QJsonArray{0}));
  EXPECT_TRUE(run(connector->updateLocalToRemote(u"/up"_s, u"C:/in"_s)));
  EXPECT_TRUE(run(connector->downloadRemoteToLocal(u"C:/down"_s, u"/out"_s)));
  EXPECT_EQ(args(u"control_file_add_update_file"_s), (QList<QJsonArray>{{77, u"/up"_s, u"C:/in"_s}}));
  EXPECT_EQ(args(u"control_file_add_download_file"_s), (QList<QJsonArray>{{77, u"C:/down"_s, u"/out"_s}}));

  ASSERT_TRUE(harness().script(u"control_file_operate_file"_s, QJsonArray{5}));
  ASSERT_TRUE(harness().script(u"control_file_get_total_queuesize"_s, QJsonArray{1LL << 40}));
  ASSERT_TRUE(harness().script(u"control_file_get_count"_s, QJsonArray{9}));
  EXPECT_FALSE(run(connector->deleteRemoteFile(u"C:/busy"_s)));  // a core status other than 0
  EXPECT_EQ(run(connector->getTransferQueueSize()), 1ULL << 40);
  EXPECT_EQ(run(connector->getTransferQueueCount()), 9u);
}

TEST_F(FileConnectorTest, WithoutAPluginIdListingsAndQueuesUseZeroAndTheRestStayOff) {
  const auto connector = fileConnector(std::nullopt);
  EXPECT_EQ(run(connector->getTransferState()), std::nullopt);
  EXPECT_FALSE(run(connector->renameRemoteFile(u"a"_s, u"b"_s)));
  EXPECT_FALSE(run(connector->updateLocalToRemote(u"a"_s, u"b"_s)));
  EXPECT_EQ(run(connector->getTransferQueueCount()), 0u);
  EXPECT_TRUE(calls(u"control_file_get_file_transferstate"_s).isEmpty());
  EXPECT_TRUE(calls(u"control_file_operate_file"_s).isEmpty());
  EXPECT_TRUE(calls(u"control_file_get_count"_s).isEmpty());

  EXPECT_EQ(run(connector->enumRemoteFile(u"C:/"_s, false)), nullptr);
  EXPECT_TRUE(run(connector->deleteQueue(u""_s)));
  EXPECT_EQ(args(u"control_file_enum_remotefile"_s), (QList<QJsonArray>{{0, u"C:/"_s, 0}}));
  EXPECT_EQ(args(u"control_file_operate_queue"_s), (QList<QJsonArray>{{0, 9, 0, u""_s}}));
}

TEST_F(FileConnectorTest, ListingFaultsGiveNullWithTheirLogLine) {
  const auto connector = fileConnector();
  struct Case {
    QJsonValue scripted;
    bool found;
    QString line;
  };
  const QString tag = u"[vn_plugin_file] [_enumRemoteFileOnIsolate] "_s;
  const Case cases[] = {
      {QJsonObject{{u"full_path"_s, u""_s}, {u"items"_s, QJsonArray{}}}, false,
       tag + u"remote file enumeration returned empty or invalid data structure: queryPath=C:/, fullPath=, items=[]"_s},
      {QJsonValue::Null, false,
       tag + u"failed to get valid response from remote file enumeration operation: queryPath=C:/"_s},
      {u"x"_s, false,
       tag + u"failed to parse remote file enumeration response to json format: queryPath=C:/, content=x"_s},
      {u"[1,2]"_s, false,
       tag + u"failed to parse remote file enumeration response to json format: queryPath=C:/, content=[1,2]"_s},
      {QJsonObject{{u"full_path"_s, u""_s}, {u"items"_s, QJsonArray{QJsonObject{{u"file_name"_s, u"a"_s}}}}}, true,
       QString()},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(harness().script(u"control_file_enum_remotefile"_s, QJsonArray{c.scripted}));
    const RFileItem::Ptr item = run(connector->enumRemoteFile(u"C:/"_s));
    EXPECT_EQ(item != nullptr, c.found) << c.line.toStdString();
    if (!c.line.isEmpty()) {
      EXPECT_TRUE(log.contains(u"warning:"_s + c.line)) << c.line.toStdString();
    }
  }
}

TEST_F(FileConnectorTest, ATimedOutOperationIsNotRepeatedButATimedOutReadIs) {
  const auto connector = fileConnector();
  hold(u"control_file_operate_file"_s);
  QCoro::Task<bool> rename = connector->renameRemoteFile(u"C:/a"_s, u"C:/b"_s);
  ASSERT_TRUE(waitHeld(u"control_file_operate_file"_s));
  clock->advance(FileIsolatePool::kRequestTimeoutMs);
  EXPECT_FALSE(run(std::move(rename)));
  EXPECT_TRUE(log.contains(u"request timeout requestId=0, action=operateFile, remaining pending: "_s));
  command({{u"cmd"_s, u"clear-scenarios"_s}});
  release();
  ASSERT_TRUE(StandinHarness::waitFor([this] { return log.contains(u"received unknown requestId response: 0"_s); }));
  EXPECT_EQ(calls(u"control_file_operate_file"_s).size(), 1);

  hold(u"control_file_get_file_transferstate"_s, 1);
  ASSERT_TRUE(harness().script(u"control_file_get_file_transferstate"_s,
                               QJsonArray{QJsonArray{1000, 4000}, QJsonArray{1, 2}}));
  QCoro::Task<std::optional<RFileTransferringInfo>> read = connector->getTransferState();
  ASSERT_TRUE(waitHeld(u"control_file_get_file_transferstate"_s));
  clock->advance(FileIsolatePool::kRequestTimeoutMs);
  const std::optional<RFileTransferringInfo> progress = run(std::move(read));
  ASSERT_TRUE(progress);
  EXPECT_EQ(progress->_current, 1000);
  release();
  ASSERT_TRUE(StandinHarness::waitFor([this] { return calls(u"control_file_get_file_transferstate"_s).size() == 2; }));
  const QList<QJsonObject> reads = calls(u"control_file_get_file_transferstate"_s);
  EXPECT_NE(threadOf(reads[0]), threadOf(reads[1]));
}

TEST_F(FileConnectorTest, AFailedStartOrAnErrorReplyIsRepeatedOnceOnAOneOffThread) {
  const auto connector = fileConnector();
  FileIsolatePool::_failNextStartForTest(u"no port"_s);
  ASSERT_TRUE(harness().script(u"control_file_get_file_transferstate"_s, QJsonArray{QJsonArray{10, 20}}));
  const std::optional<RFileTransferringInfo> progress = run(connector->getTransferState());
  ASSERT_TRUE(progress);
  EXPECT_EQ(progress->_total, 20);
  EXPECT_EQ(calls(u"control_file_get_file_transferstate"_s).size(), 1);

  FileIsolatePool::_failNextStartForTest(u"no port"_s);
  EXPECT_TRUE(run(connector->createRemoteFile(u"C:/n"_s)));
  EXPECT_EQ(calls(u"control_file_operate_file"_s).size(), 1);
  EXPECT_EQ(FileIsolatePool::_instance().spawnCount(), 2);
}

TEST_F(FileConnectorTest, SpeedLimitAndPropertiesStayInTheWindow) {
  EXPECT_FALSE(fileConnector(std::nullopt)->controlFileSetSpeedLimit(500));
  EXPECT_FALSE(fileConnector(std::nullopt)->controlFileEnableSpeedLimit(true));
  EXPECT_TRUE(fileConnector(77, false)->controlFileSetSpeedLimit(500));
  EXPECT_TRUE(fileConnector(77, false)->controlFileEnableSpeedLimit(true));
  EXPECT_TRUE(calls(u"control_file_set_speed_limit"_s).isEmpty());
  EXPECT_TRUE(calls(u"control_file_enable_speed_limit"_s).isEmpty());

  const auto connector = fileConnector();
  EXPECT_TRUE(connector->controlFileSetSpeedLimit(4294967295u));
  EXPECT_TRUE(connector->controlFileEnableSpeedLimit(false));
  EXPECT_EQ(args(u"control_file_set_speed_limit"_s), (QList<QJsonArray>{{77, 4294967295LL}}));
  EXPECT_EQ(args(u"control_file_enable_speed_limit"_s), (QList<QJsonArray>{{77, 0}}));

  const QString linkType = uR"({"link_type":2})"_s;
  ASSERT_TRUE(harness().script(u"control_file_get_property"_s, QJsonArray{linkType}));
  const std::optional<ServicePropertyValue> value = connector->getPropertyData(0);
  ASSERT_TRUE(value && std::holds_alternative<QString>(*value));
  EXPECT_EQ(std::get<QString>(*value), linkType);
  EXPECT_EQ(args(u"control_file_get_property"_s), (QList<QJsonArray>{{77, 0}}));
  EXPECT_EQ(calls(u"vn_core_link_release_propertyparam"_s).size(), 1);
  // Unscripted, the core reports a direct UDP link.
  const std::optional<ServicePropertyValue> details = connector->getPropertyData(1);
  ASSERT_TRUE(details && std::holds_alternative<QString>(*details));
  EXPECT_EQ(std::get<QString>(*details), uR"({"protocol":3,"protocolType":2})"_s);
  EXPECT_EQ(connector->getPropertyData(2), std::nullopt);  // no record
  EXPECT_EQ(fileConnector(std::nullopt)->getPropertyData(0), std::nullopt);
  EXPECT_EQ(args(u"control_file_get_property"_s).size(), 3);
}

TEST_F(FileConnectorTest, EventsReachTheEngineWhileItLivesAndAreDroppedAfter) {
  const auto connector = fileConnector();
  auto heard = std::make_shared<QStringList>();
  auto engine = std::make_shared<RecordingEngine>(heard);
  EXPECT_TRUE(connector->setFileEventListener(engine));  // no listener yet: nothing happens
  connector->pluginListener = connector->createPluginListener(41);
  EXPECT_EQ(ControlFileListenerManager::instance().getListener(41), connector->pluginListener);
  EXPECT_TRUE(connector->setFileEventListener(engine));
  const std::shared_ptr<ControlFileListener> listener = ControlFileListenerManager::instance().getListener(41);
  listener->onFileTransfered(u"C:/a"_s, 12, 3, true, true, false);
  listener->onRenameRemoteFile(u"a"_s, u"b"_s, true);
  listener->onQueueTransfered(true);
  EXPECT_EQ(*heard, (QStringList{u"transfered C:/a 12 3 110"_s, u"rename a b"_s, u"queue 1"_s}));
  EXPECT_EQ(consoleMatching(u"_VNFileListenerImpl "_s),
            (QStringList{u"_VNFileListenerImpl onFileTransfered"_s, u"_VNFileListenerImpl onRenameRemoteFile"_s,
                         u"_VNFileListenerImpl onQueueTransfered"_s}));

  engine.reset();
  console.clear();
  listener->onFileTransfered(u"C:/b"_s, 1, 1, false, false, false);
  EXPECT_EQ(console, QStringList{u"_VNFileListenerImpl onFileTransfered"_s});
  EXPECT_EQ(heard->size(), 3);
}

TEST_F(FileConnectorTest, TheManagerFindsAHostsFileConnector) {
  const auto connector = fileConnector();
  VnPluginConnectorMgr::addConnector(connector, PluginType::file, u"F1"_s);
  EXPECT_EQ(ExtensionFileOnMgr::fileInterface(VNPluginMgr::share(), u"F1"_s), connector);
  EXPECT_EQ(ExtensionFileOnMgr::fileInterface(VNPluginMgr::share(), u"F2"_s), nullptr);
}

}  // namespace
}  // namespace vn::test
