#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

#include <memory>
#include <stdexcept>

#include "file_transfer_item.h"
#include "file_transfer_model.h"
#include "manual_time_source.h"
#include "ordered_json.h"
#include "transfer_progress.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class TransferItemTest : public ::testing::Test {
 protected:
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock =
      std::make_shared<vn::toolkit::ManualTimeSource>(1'700'000'000'000);
  vn::toolkit::ScopedTimeSource scoped{clock};

  static FileTransferItem::Ptr item(qint64 size, bool isDir = false) {
    auto entry = std::make_shared<RFileItem>();
    entry->fileName = u"a.bin"_s;
    entry->fullPath = u"C:\\data\\a.bin"_s;
    entry->dataLen = size;
    entry->isDir = isDir;
    return std::make_shared<FileTransferItem>(u"/remote"_s, entry, u"a.bin"_s, u"C:\\data\\a.bin"_s, u"t1"_s,
                                              FileTransferType::upload);
  }
  static QJsonObject parsed(const QCborMap& map) {
    return QJsonDocument::fromJson(vn::tool::orderedJson(QCborValue(map))).object();
  }
};

// Each row: the samples (bytes, second offset) fed in order, then the figures after the last.
struct SampleRow {
  const char* name;
  qint64 fileSize;
  bool isDir;
  qint64 total;
  QList<std::pair<qint64, qint64>> samples;
  double progress;
  double speed;
  qint64 remaining;
  qsizetype window;
};

TEST_F(TransferItemTest, SamplesGiveProgressSpeedAndTimeLeft) {
  const QList<SampleRow> rows = {
      {"first sample", 1000, false, 1000, {{100, 0}}, 0.1, 0.0, 0, 1},
      {"three samples", 10'000, false, 10'000, {{0, 0}, {500, 1}, {1500, 2}}, 0.15, 750.0, 11, 3},
      {"window keeps five", 100'000, false, 100'000,
       {{0, 0}, {1000, 1}, {2000, 2}, {3000, 3}, {4000, 4}, {9000, 5}}, 0.09, 2000.0, 45, 5},
      {"stalled", 10'000, false, 10'000, {{500, 0}, {500, 1}, {500, 2}, {500, 3}, {500, 4}}, 0.05, 1.0, 0, 5},
      {"earlier second restarts", 10'000, false, 10'000, {{100, 5}, {200, 6}, {300, 2}}, 0.03, 0.0, 0, 1},
      {"folder uses the whole total", 0, true, 4000, {{600, 0}, {1000, 4}}, 0.25, 100.0, 40, 2},
      {"size above divisor", 100, false, 100, {{150, 0}}, 1.5, 0.0, 0, 1},
  };
  const qint64 t = clock->nowMs() / 1000;
  for (const SampleRow& row : rows) {
    SCOPED_TRACE(row.name);
    const FileTransferItem::Ptr transfer = item(row.fileSize, row.isDir);
    for (const auto& [bytes, offset] : row.samples) transfer->addTransferredInfo({bytes, t + offset}, row.total);
    EXPECT_NEAR(transfer->progress, row.progress, 1e-9);
    EXPECT_DOUBLE_EQ(transfer->speed, row.speed);
    EXPECT_EQ(transfer->remainingSeconds, row.remaining);
    ASSERT_TRUE(transfer->transferList.has_value());
    EXPECT_EQ(transfer->transferList->size(), row.window);
    EXPECT_EQ(transfer->transferredSize, row.samples.last().first);
  }
}

TEST_F(TransferItemTest, AFolderTakesTheCoresTotalAsItsSize) {
  const FileTransferItem::Ptr folder = item(0, true);
  folder->addTransferredInfo({1000, 10}, 4000);
  EXPECT_EQ(folder->fileItem->dataLen, 4000);
  EXPECT_EQ(folder->fileTotalSize(), 4000);
  EXPECT_EQ(folder->reportedTotalSize, 4000);
  // Once known, the reported total stays although the size is known now.
  folder->addTransferredInfo({2000, 11}, 4000);
  EXPECT_EQ(folder->reportedTotalSize, 4000);
  EXPECT_EQ(folder->currentSize, 1000);
}

TEST_F(TransferItemTest, ARestartOverThePreviousAmountStartsTheWindowAgain) {
  // The window's newest (300) lies below the previous amount (500) that a later sample reached.
  const TransferProgressSnapshot snapshot =
      computeTransferProgress(1000, {600, 12}, 500, {{100, 9}, {300, 10}}, 1000, false);
  EXPECT_EQ(snapshot.window, (QList<TransferProgressSample>{{600, 12}}));
  EXPECT_EQ(snapshot.deltaBytes, 100);
  EXPECT_FALSE(snapshot.reportedTotal.has_value());
  // A negative step is no delta.
  EXPECT_EQ(computeTransferProgress(1000, {100, 13}, 600, {}, 1000, false).deltaBytes, 0);
}

TEST_F(TransferItemTest, TextsOfTheFigures) {
  const FileTransferItem::Ptr transfer = item(10);
  EXPECT_DOUBLE_EQ(transfer->speed, 1.0);
  EXPECT_DOUBLE_EQ(transfer->progress, 0.0);
  const QList<std::pair<qint64, QString>> times = {{3725, u"01:02:05"_s}, {360'000, u"100:00:00"_s}, {0, u"00:00:00"_s}};
  for (const auto& [seconds, text] : times) {
    transfer->remainingSeconds = seconds;
    EXPECT_EQ(transfer->timeRemaining(), text);
  }
  transfer->speed = 1536.0;
  EXPECT_EQ(transfer->speedString(), u"1.5 KB"_s);
  transfer->speed = 500.0;
  EXPECT_EQ(transfer->speedString(), u"500.0 B"_s);
}

TEST_F(TransferItemTest, TransferredStateCompletesTheFigures) {
  const FileTransferItem::Ptr transfer = item(2500);
  clock->advance(7000);
  transfer->setTransferState(FileTransferState::transferred);
  EXPECT_DOUBLE_EQ(transfer->progress, 1.0);
  EXPECT_EQ(transfer->currentSize, 2500);
  EXPECT_EQ(transfer->lastUpdateTime, clock->nowMs() / 1000);
  EXPECT_TRUE(transfer->isDone());
}

TEST_F(TransferItemTest, JsonKeepsItsKeyOrderAndReadsBack) {
  const FileTransferItem::Ptr transfer = item(2500);
  const QStringList noWindow = vn::tool::orderedJsonObjectKeys(vn::tool::orderedJson(QCborValue(transfer->toJson())));
  EXPECT_FALSE(noWindow.contains(u"transferList"_s));
  transfer->resetSpeedWindow();
  transfer->setTransferState(FileTransferState::paused);
  const QByteArray text = vn::tool::orderedJson(QCborValue(transfer->toJson()));
  EXPECT_EQ(vn::tool::orderedJsonObjectKeys(text),
            (QStringList{u"fileItem"_s, u"fileName"_s, u"fileId"_s, u"transferState"_s, u"transferType"_s,
                         u"srcPath"_s, u"dstPath"_s, u"srcFileId"_s, u"dstFileId"_s, u"transferredSize"_s,
                         u"currentSize"_s, u"speed"_s, u"progress"_s, u"timeRemaining"_s, u"lastUpdateTime"_s,
                         u"transferList"_s, u"sourceType"_s, u"startTime"_s, u"fileSize"_s, u"transferId"_s}));
  EXPECT_TRUE(text.contains("\"fileId\":null"));
  const FileTransferItem::Ptr back = FileTransferItem::fromJson(QJsonDocument::fromJson(text).object());
  EXPECT_EQ(back->transferState, FileTransferState::paused);
  EXPECT_EQ(back->transferType, FileTransferType::upload);
  EXPECT_EQ(back->fileSize(), 2500);
  EXPECT_EQ(back->startTime, 0);  // not read back
  EXPECT_EQ(back->transferList, QList<FileTransferredInfo>());
  EXPECT_EQ(back->srcPath, u"C:\\data\\a.bin"_s);
}

TEST_F(TransferItemTest, ReadingIsLenientButRefusesIndexesOutOfRange) {
  struct Row {
    const char* json;
    std::optional<FileTransferState> state;
    std::optional<FileTransferType> type;
    double speed;
  };
  const QList<Row> rows = {
      {R"({"transferState": 7})", std::nullopt, std::nullopt, 0.0},
      {R"({"transferState": "3", "transferType": 2})", FileTransferState::transferred, std::nullopt, 0.0},
      {R"({"transferState": "x", "transferType": 1.9, "speed": "12.5"})", FileTransferState::transferring,
       FileTransferType::download, 12.5},
      {R"({"transferState": null, "speed": 3})", std::nullopt, std::nullopt, 3.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.json);
    const auto read = FileTransferItem::fromJson(QJsonDocument::fromJson(row.json).object());
    EXPECT_EQ(read->transferState, row.state);
    EXPECT_EQ(read->transferType, row.type);
    EXPECT_DOUBLE_EQ(read->speed, row.speed);
  }
  for (const char* bad : {R"({"sourceType": 9})", R"({"transferState": -1})", R"({"transferType": -2})"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(FileTransferItem::fromJson(QJsonDocument::fromJson(bad).object()), std::invalid_argument);
  }
  const auto fileName = FileTransferItem::fromJson(QJsonDocument::fromJson(R"({"fileName": 42})").object());
  EXPECT_EQ(fileName->fileName, u"42"_s);
}

TEST_F(TransferItemTest, ModelHelpersWorkByIdentity) {
  FileTransferModel model;
  const auto a = item(1);
  const auto twin = std::make_shared<FileTransferItem>(*a);
  model.addUploadFileAll({a, twin, a});
  EXPECT_EQ(model.deleteUploadFile(a), (QList<FileTransferItem::Ptr>{twin, a}));
  EXPECT_TRUE(model.deleteDownloadFile(a).isEmpty());
  const FileTransferModel back =
      FileTransferModel::fromJson(QJsonDocument::fromJson(vn::tool::orderedJson(QCborValue(model.toJson()))).object());
  EXPECT_EQ(back.uploadList.size(), 2);
  EXPECT_TRUE(back.downloadList.isEmpty());
  model.clearAll();
  EXPECT_TRUE(model.uploadList.isEmpty());
}

TEST_F(TransferItemTest, ABadItemFailsTheModelUnlessItIsSkipped) {
  const QJsonObject json = QJsonDocument::fromJson(
      R"({"uploadList": [{"fileName": "good", "transferState": 3}, {"fileName": "bad", "sourceType": 9}]})").object();
  EXPECT_THROW(FileTransferModel::fromJson(json), std::invalid_argument);
  QStringList errors;
  const FileTransferModel model = FileTransferModel::fromJson(json, [&errors](const QString& e) { errors << e; });
  ASSERT_EQ(model.uploadList.size(), 1);
  EXPECT_EQ(model.uploadList[0]->fileName, u"good"_s);
  EXPECT_EQ(errors.size(), 1);
}

}  // namespace
