#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QLocalServer>

#include <memory>

#include "await_task.h"
#include "file_transmission_first_log_handler.h"
#include "http_test_support.h"
#include "interceptor_services.h"
#include "ordered_json.h"
#include "token_interceptor.h"
#include "transfer_queue.h"
#include "upload_data_storage.h"
#include "upload_log_data_manager.h"
#include "upload_log_fields.h"
#include "upload_log_file_transmission_request.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The stand-in back end as the collection host, with the real token step in front of it.
class FileTransmissionReportTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    StandinHttpTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    VnLogger::setImpl(&log);
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    option.interceptors.push_back(std::make_shared<TokenInterceptor>(client));
    VNHttp::share().initBaseOption(std::move(option));
    UploadLogFileTransmissionRequest::setCollectionHost(standin().authority(u"api"_s));
    InterceptorServices::hooks().isUsbIpHelperMode = [] { return true; };
    InterceptorServices::hooks().usbIpToken = [this] { return token; };
    UploadLogDataManager::instance().clear();
  }
  void TearDown() override {
    UploadLogDataManager::instance().clear();
    InterceptorServices::reset();
    UploadLogFileTransmissionRequest::setCollectionHost({});
    VnLogger::setImpl(nullptr);
    StandinHttpTest::TearDown();
  }

  QString writeFile(const QString& name, const QByteArray& content) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return file.fileName();
  }
  static QString md5sum(const QString& path) {
    QProcess process;
    process.start(u"md5sum"_s, {path});
    process.waitForFinished();
    return QString::fromLatin1(process.readAllStandardOutput().left(32));
  }
  static FileTransferItem::Ptr upload(const QString& source, qint64 size) {
    auto entry = std::make_shared<RFileItem>();
    entry->fileName = source.section(u'/', -1);
    entry->fullPath = source;
    entry->dataLen = size;
    auto item = std::make_shared<FileTransferItem>(u"C:\\inbox"_s, entry, entry->fileName, source, u"t"_s,
                                                   FileTransferType::upload);
    item->speed = 1999.9;
    return item;
  }
  QList<QJsonObject> vnctCalls(int atLeast) {
    QElapsedTimer waited;
    waited.start();
    QList<QJsonObject> found;
    do {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      found.clear();
      for (const QJsonObject& call : standin().calls()) {
        if (call.value(u"path"_s).toString() == u"/vnct"_s) found << call;
      }
    } while (found.size() < atLeast && waited.elapsed() < 10'000);
    return found;
  }
  static QJsonObject bodyOf(const QJsonObject& call) {
    return QJsonDocument::fromJson(call.value(u"body"_s).toString().toUtf8()).object();
  }

  QTemporaryDir dir;
  const QString token = u"eyJhbGciOiJub25lIn0.eyJleHAiOjQxMDI0NDQ4MDB9.sig"_s;
};

TEST_F(FileTransmissionReportTest, AnUploadPostsOneRecordWithTheSourcesDigest) {
  const QString source = writeFile(u"report.pdf"_s, QByteArray(2500, 'x') + "tail");
  auto report = UploadLogDataManager::instance().createInstance(u"H1-file"_s);
  report->uploadFields = std::make_shared<UploadLogFields>();
  report->uploadFields->set(u"userid"_s, u"u-7"_s);
  report->uploadFields->set(u"sid"_s, u"s-9"_s);
  report->fileConnectionData = QJsonObject{{u"protocol"_s, 9}, {u"protocolType"_s, 7}, {u"udx"_s, u"2"_s}};
  vn::test::awaitTask(FileTransmissionFirstLogHandler::handleFileTransmissionInfo(
      u"H1"_s, 5, FileTransferState::transferred, upload(source, 2504)));

  const QList<QJsonObject> calls = vnctCalls(1);
  ASSERT_EQ(calls.size(), 1);
  const QJsonObject headers = calls[0].value(u"headers"_s).toObject();
  EXPECT_EQ(headers.value(u"content-type"_s).toString(), u"application/json"_s);
  const QString bearer = u"Bearer "_s + token;
  EXPECT_EQ(headers.value(u"authorization"_s).toString(),
            u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash(bearer.toUtf8(), QCryptographicHash::Sha256).toHex()));
  const QByteArray text = calls[0].value(u"body"_s).toString().toUtf8();
  EXPECT_EQ(vn::tool::orderedJsonObjectKeys(text).first(), u"avg_speed"_s);
  EXPECT_EQ(vn::tool::orderedJsonObjectKeys(text).last(), u"mode"_s) << text.constData();
  const QJsonObject body = bodyOf(calls[0]);
  EXPECT_EQ(body.value(u"dir"_s).toString(), u"up"_s);
  EXPECT_EQ(body.value(u"filetype"_s).toString(), u".pdf"_s);
  EXPECT_EQ(body.value(u"md"_s).toString(), md5sum(source));
  EXPECT_EQ(body.value(u"type"_s).toString(), u"file"_s);
  EXPECT_EQ(body.value(u"status"_s).toString(), u"done"_s);
  EXPECT_EQ(body.value(u"size"_s).toInt(), 2);
  EXPECT_EQ(body.value(u"size_bytes"_s).toInt(), 2504);
  EXPECT_EQ(body.value(u"avg_speed"_s).toInt(), 1);
  EXPECT_EQ(body.value(u"userid"_s).toString(), u"u-7"_s);
  EXPECT_EQ(body.value(u"sid"_s).toString(), u"s-9"_s);
  EXPECT_EQ(body.value(u"p2p_type"_s).toString(), u"unknown"_s);
  EXPECT_EQ(body.value(u"udx"_s).toInt(), 2);
  EXPECT_EQ(body.value(u"mode"_s).toString(), u"p2p"_s);
  EXPECT_TRUE(log.contains(u"[file_upload_log] [_uploadStartUploadLog] fist log file transfile:"_s));
}

TEST_F(FileTransmissionReportTest, ADownloadDigestsTheTargetAndAFlashItemIsReportedAsSuch) {
  const QString target = writeFile(u"got.txt"_s, "downloaded");
  auto item = std::make_shared<FileTransferItem>(dir.path(), nullptr, u"got.txt"_s, u"C:\\share\\got.txt"_s,
                                                 u"t"_s, FileTransferType::download,
                                                 FileTransferSourceType::remoteFileToFlashTransfer);
  vn::test::awaitTask(FileTransmissionFirstLogHandler::handleFileTransmissionInfo(
      u"H2"_s, 5, FileTransferState::canceled, item));
  // A transfer that never reached its target: no digest.
  auto missing = std::make_shared<FileTransferItem>(dir.path(), nullptr, u"none.txt"_s, u"/x/none.txt"_s, u"t"_s,
                                                    FileTransferType::download);
  vn::test::awaitTask(FileTransmissionFirstLogHandler::handleFileTransmissionInfo(
      std::nullopt, 5, FileTransferState::failed, missing));
  const QList<QJsonObject> calls = vnctCalls(2);
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(bodyOf(calls[0]).value(u"md"_s).toString(), md5sum(target));
  EXPECT_EQ(bodyOf(calls[0]).value(u"type"_s).toString(), u"fileflash"_s);
  EXPECT_EQ(bodyOf(calls[0]).value(u"status"_s).toString(), u"cancel"_s);
  EXPECT_EQ(bodyOf(calls[0]).value(u"dir"_s).toString(), u"down"_s);
  EXPECT_EQ(bodyOf(calls[1]).value(u"md"_s).toString(), QString());
  EXPECT_EQ(bodyOf(calls[1]).value(u"status"_s).toString(), u"fail"_s);
  EXPECT_TRUE(bodyOf(calls[1]).value(u"remote"_s).isNull());
}

TEST_F(FileTransmissionReportTest, ARefusedRecordIsLoggedOnce) {
  standin().script({{u"path"_s, u"/vnct"_s}, {u"status"_s, 404}});
  const QString source = writeFile(u"a.txt"_s, "a");
  vn::test::awaitTask(FileTransmissionFirstLogHandler::handleFileTransmissionInfo(
      u"H1"_s, 5, FileTransferState::transferred, upload(source, 1)));
  EXPECT_EQ(log.matching(u"[file_transtransmission_log] [fireHttpRequest] file transmission http request catch:"_s).size(), 1);
}

// A cancel-all starts one report per item without waiting; none may take another's values.
TEST_F(FileTransmissionReportTest, CancellingFiveWaitingItemsPostsFiveOwnRecords) {
  TransferQueueServices services = TransferQueueServices::defaults();
  services.readRecord = [](QString) -> QCoro::Task<FileTransferModel> { co_return FileTransferModel(); };
  services.writeRecord = [](const QString&, const FileTransferModel&) {};
  TransferQueue queue(services);
  vn::test::awaitTask(queue.getFileTransferModel(u"H1"_s));
  QStringList names;
  queue.addTransferFile(5, {upload(writeFile(u"running.bin"_s, "r"), 1)});
  queue.pauseAllFileTransfer();
  for (int i = 0; i < 5; ++i) {
    const QString name = u"w"_s + QString::number(i) + u".txt"_s;
    names << name;
    queue.addTransferFile(5, {upload(writeFile(name, QByteArray(100 * (i + 1), char('a' + i))), 100 * (i + 1))});
  }
  ASSERT_EQ(queue.items().size(), 6);
  queue.cancelAllFileTransfer();
  const QList<QJsonObject> calls = vnctCalls(6);
  ASSERT_EQ(calls.size(), 6);  // the five and the paused first one
  QStringList seen;
  for (const QJsonObject& call : calls) {
    const QJsonObject body = bodyOf(call);
    EXPECT_EQ(body.value(u"status"_s).toString(), u"cancel"_s);
    EXPECT_EQ(body.value(u"md"_s).toString(), md5sum(body.value(u"src_path"_s).toString()));
    EXPECT_TRUE(body.value(u"src_path"_s).toString().endsWith(body.value(u"filename"_s).toString()));
    seen << body.value(u"filename"_s).toString();
  }
  for (const QString& name : names) EXPECT_EQ(seen.count(name), 1) << name.toStdString();
}

// Opening a socket fails for every user, root included: a file that cannot be read.
TEST_F(FileTransmissionReportTest, AnUnreadableLocalFileSendsNothingAndNamesTheFile) {
  QLocalServer server;
  server.setSocketOptions(QLocalServer::UserAccessOption);
  ASSERT_TRUE(server.listen(dir.filePath(u"locked.bin"_s)));
  const QString path = dir.filePath(u"locked.bin"_s);
  vn::test::awaitTask(FileTransmissionFirstLogHandler::handleFileTransmissionInfo(
      u"H1"_s, 5, FileTransferState::transferred, upload(path, 10)));
  EXPECT_TRUE(vnctCalls(0).isEmpty());
  const QStringList errors = log.matching(u"error:[file_transtransmission_log] [handleFileTransmissionInfo]"_s);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(path));
}

}  // namespace
