// The port-forward start log on the test clock, with doubles of the session storage, the
// connection property, the port-forward totals and the log endpoint.

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

#include "i_logger.h"
#include "manual_time_source.h"
#include "plugin_upload_log.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct FakeStore final : IUploadLogStartTextStore {
  QHash<QString, std::optional<QString>> entries;
  std::optional<QString> startLogText(const QString& key) const override { return entries.value(key); }
  void setStartLogText(const QString& key, const QString& text) override {
    if (entries.contains(key)) entries[key] = text;
  }
  void removeEntry(const QString& key) override { entries.remove(key); }
};

struct FakeProperties final : IConnectorPropertySource {
  std::optional<QJsonObject> property;
  qint64 delayMs = 0;
  QList<std::tuple<qint64, PluginType, QString>> asked;
  QCoro::Task<std::optional<QJsonObject>> getConnectorPropertyInfo(qint64 id, PluginType type,
                                                                   QString remoteId) override {
    asked.append({id, type, remoteId});
    if (delayMs > 0) {
      auto sleep = vn::toolkit::sleepFor(delayMs);
      co_await std::move(sleep);
    }
    const std::optional<QJsonObject> value = property;
    co_return value;
  }
};

struct FakeTotals final : IPortForwardTotals {
  double sent = 0;
  double received = 0;
  double totalSendData(const QString&) const override { return sent; }
  double totalRecvData(const QString&) const override { return received; }
};

struct FakeSender final : IUploadLogSender {
  QStringList lines;
  UploadLogResponse response{true, {}};
  bool throws = false;
  QCoro::Task<UploadLogResponse> send(QString line) override {
    lines.append(line);
    if (throws) throw std::runtime_error("connection refused");
    const UploadLogResponse answer = response;
    co_return answer;
  }
};

struct CapturingLogger final : ILogger {
  QStringList lines;
  void logInfo(const QString& t) override { lines.append(u"I "_s + t); }
  void logDebug(const QString& t) override { lines.append(u"D "_s + t); }
  void logWarning(const QString& t) override { lines.append(u"W "_s + t); }
  void logError(const QString& t, const std::optional<QString>&) override { lines.append(u"E "_s + t); }
  void logRaw(const QString& t) override { lines.append(t); }
};

class PluginUploadLogTest : public ::testing::Test {
 protected:
  void SetUp() override { VnLogger::setImpl(&logger); }
  void TearDown() override { VnLogger::setImpl(nullptr); }

  std::unique_ptr<PluginUploadLog> make() {
    return std::make_unique<PluginUploadLog>(u"r1"_s, 9, PluginType::portforward, u"forward"_s,
                                             PluginUploadLogDeps{store, properties, totals, sender});
  }
  QString timeAt(qint64 ms) const {
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().toString(u"yyyy/MM/dd:HH:mm:ss"_s);
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped{clock};
  std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
  std::shared_ptr<FakeProperties> properties = std::make_shared<FakeProperties>();
  std::shared_ptr<FakeTotals> totals = std::make_shared<FakeTotals>();
  std::shared_ptr<FakeSender> sender = std::make_shared<FakeSender>();
  CapturingLogger logger;
};

TEST_F(PluginUploadLogTest, TheModeIsStoredBackAndTheLineUploadedOnce) {
  auto log = make();
  log->startCheck();
  EXPECT_EQ(log->key(), u"r1-forward"_s);
  store->entries.insert(u"r1-forward"_s, u"x|mode:relay|a:1"_s);
  properties->property = QJsonObject{{u"mode"_s, u"direct"_s}};
  const qint64 start = clock->nowMs();
  clock->advance(2000);
  EXPECT_EQ(store->entries.value(u"r1-forward"_s), u"x|mode:direct|a:1"_s);
  EXPECT_EQ(sender->lines, QStringList{timeAt(start + 2000) + u"|mode:direct|a:1"_s});
  EXPECT_EQ(properties->asked.value(0), std::make_tuple(qint64(9), PluginType::portforward, u"r1"_s));
  clock->advance(10000);
  EXPECT_EQ(sender->lines.size(), 1);
  EXPECT_FALSE(log->isChecking());
}

TEST_F(PluginUploadLogTest, WithoutAPropertyTheModeIsADashAndAnEmptyModeStaysEmpty) {
  EXPECT_EQ(PluginUploadLog::replaceMode(u"x|mode:|a:1"_s, u"direct"_s), u"x|mode:|a:1"_s);
  auto log = make();
  log->startCheck();
  store->entries.insert(u"r1-forward"_s, u"x|mode:relay|mode:p2p|b"_s);
  clock->advance(2000);
  EXPECT_EQ(store->entries.value(u"r1-forward"_s), u"x|mode:-|mode:-|b"_s);
  ASSERT_EQ(sender->lines.size(), 1);
  EXPECT_TRUE(sender->lines[0].endsWith(u"|mode:-|mode:-|b"_s));
}

TEST_F(PluginUploadLogTest, ATextStoredAfter9SecondsIsUploadedAtThe10SecondTickOnce) {
  auto log = make();
  const qint64 start = clock->nowMs();
  log->startCheck();
  store->entries.insert(u"r1-forward"_s, std::nullopt);  // entry without text yet
  clock->advance(9000);
  EXPECT_TRUE(sender->lines.isEmpty());
  store->entries[u"r1-forward"_s] = u"x|mode:relay"_s;
  clock->advance(999);
  EXPECT_TRUE(sender->lines.isEmpty());
  clock->advance(1);
  EXPECT_EQ(sender->lines, QStringList{timeAt(start + 10000) + u"|mode:-"_s});
  clock->advance(20000);
  EXPECT_EQ(sender->lines.size(), 1);
}

TEST_F(PluginUploadLogTest, AFlowUpdateDuringTheUploadIsNotOverwritten) {
  auto log = make();
  log->startCheck();
  store->entries.insert(u"r1-forward"_s, u"x|mode:relay"_s);
  properties->property = QJsonObject{{u"mode"_s, u"direct"_s}};
  properties->delayMs = 500;
  clock->advance(2000);  // the upload waits for the property
  totals->sent = 10;
  log->updatePortForwardFlowData();
  clock->advance(500);
  EXPECT_EQ(store->entries.value(u"r1-forward"_s), u"x|mode:direct|flow_up:10|flow_down:0"_s);
  ASSERT_EQ(sender->lines.size(), 1);
  EXPECT_TRUE(sender->lines[0].endsWith(u"|mode:direct|flow_up:10|flow_down:0"_s));
}

TEST_F(PluginUploadLogTest, TheFlowUpdateAppendsWholeByteCounts) {
  auto log = make();
  log->startCheck();
  log->updatePortForwardFlowData();  // no text: nothing
  store->entries.insert(u"r1-forward"_s, u"x|mode:relay"_s);
  totals->sent = 1536.7;
  log->updatePortForwardFlowData();
  EXPECT_EQ(store->entries.value(u"r1-forward"_s), u"x|mode:relay|flow_up:1536|flow_down:0"_s);
}

TEST_F(PluginUploadLogTest, DisposeBeforeTheUploadMeansNoUploadAndRemovesTheEntry) {
  auto log = make();
  log->startCheck();
  log->dispose();
  store->entries.insert(u"r1-forward"_s, u"x|mode:relay"_s);
  clock->advance(10000);
  EXPECT_TRUE(sender->lines.isEmpty());
  log->dispose();
  EXPECT_FALSE(store->entries.contains(u"r1-forward"_s));
}

TEST_F(PluginUploadLogTest, AFailedUploadIsLoggedAndNotRetried) {
  auto log = make();
  log->startCheck();
  store->entries.insert(u"r1-forward"_s, u"x|a"_s);
  sender->response = UploadLogResponse{false, u"503 Service Unavailable"_s};
  clock->advance(6000);
  EXPECT_EQ(sender->lines.size(), 1);
  EXPECT_TRUE(logger.lines.contains(
      u"E [PluginUploadLog] [fireHttpRequest] HTTP request failed, response description: 503 Service Unavailable"_s));

  auto second = make();
  sender->throws = true;
  second->startCheck();
  clock->advance(2000);
  EXPECT_TRUE(logger.lines.contains(
      u"E [PluginUploadLog] [fireHttpRequest] exception occurred during HTTP request: connection refused"_s));
}

}  // namespace
