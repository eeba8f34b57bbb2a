#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>

#include <memory>

#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "box_store.h"
#include "fake_multi_window.h"
#include "key_value_box.h"
#include "ordered_json.h"
#include "p_store.h"
#include "pexa_path_define.h"
#include "store_test_fixture.h"
#include "sub_window_store.h"
#include "sub_window_store_services.h"
#include "transfer_queue.h"
#include "transferred_file_store_handler.h"
#include "vn_logger.h"
#include "vn_path_provider.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::test::awaitTask;

// The main window's answers as the program installs them: the records store behind the
// messages, for the account the test signs in.
class RecordsStoreServices final : public SubWindowStoreServices {
 public:
  std::optional<QString> account;
  std::optional<QString> accountName() override { return account; }
  QCoro::Task<> updateTransferredRecord(QString recordJson, QString remoteId) override {
    return TransferredFileStoreHandler::innerUpdateTransferredRecord(std::move(recordJson), std::move(remoteId));
  }
  QCoro::Task<std::optional<QString>> transferredRecord(QString remoteId) override {
    return TransferredFileStoreHandler::innerGetTransferredRecord(std::move(remoteId));
  }
  QCoro::Task<> cleanAllTransferredRecords() override {
    return TransferredFileStoreHandler::innerCleanAllOfCurrentAccount();
  }
};

class RecordsStoreTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    VnLogger::setImpl(&log);
    PathRoots roots;
    roots.appDataRoaming = filePath(u"roaming"_s);
    VnPathProvider::init(roots);
    PStore config(u"config"_s);
    awaitTask(config.get(u"any"_s));
    AppWindowManager::share().resetForTest();
    AppMainWindowsListenerManager::share().clear();
    vn::toolkit::MultiWindow::setInstance(&host);
    services->account = u"alice"_s;
    SubWindowStoreServices::install(services);
    AppWindowManager::share().init([] { SubWindowStore::share().registerManagerListener(); });
  }
  void TearDown() override {
    SubWindowStoreServices::install(nullptr);
    vn::toolkit::MultiWindow::setInstance(nullptr);
    AppMainWindowsListenerManager::share().clear();
    AppWindowManager::share().resetForTest();
    VnPathProvider::reset();
    VnLogger::setImpl(nullptr);
    StoreTest::TearDown();
  }
  static FileTransferItem::Ptr item(const QString& name, FileTransferType type) {
    auto entry = std::make_shared<RFileItem>();
    entry->fileName = name;
    entry->fullPath = u"C:\\share\\"_s + name;
    entry->dataLen = 10;
    return std::make_shared<FileTransferItem>(u"/home/u"_s, entry, name, entry->fullPath, name, type);
  }
  // Only the store: the report of ended items is not what these cases look at.
  static TransferQueueServices storeOnly() {
    TransferQueueServices services = TransferQueueServices::defaults();
    services.report = {};
    return services;
  }
  std::shared_ptr<KeyValueBox> box() { return BoxStore::share().box(TransferredFileStoreHandler::kBoxName); }
  void putRecord(const QString& remoteId, const QString& text) {
    awaitTask(TransferredFileStoreHandler::innerUpdateTransferredRecord(text, remoteId));
  }

  FakeMultiWindow host;
  std::shared_ptr<RecordsStoreServices> services = std::make_shared<RecordsStoreServices>();
};

TEST_F(RecordsStoreTest, ASessionsDownloadLandsInTheAccountsBoxAndReadsBack) {
  TransferQueue queue(storeOnly());
  awaitTask(queue.getFileTransferModel(u"H1"_s));
  const auto done = item(u"a.txt"_s, FileTransferType::download);
  queue.addTransferFile(5, {done});
  queue.updateFileTransferringState(true, false, 3, 10);
  // The store logs its success once the box has the record written.
  ASSERT_TRUE(vn::test::waitUntil(
      [this] { return log.contains(u"info:[transferred_file_store][innerUpdateTransferredRecord] success"_s); }));
  ASSERT_TRUE(box() && box()->containsKey(u"H1"_s));

  const QString folder = *PPathDefine::getAccountDir(u"alice"_s);
  EXPECT_EQ(QFileInfo(box()->path()).absolutePath(), QDir(folder).absolutePath());
  const QJsonObject stored = QJsonDocument::fromJson(box()->get(u"H1"_s).toString().toUtf8()).object();
  ASSERT_EQ(stored.value(u"downloadList"_s).toArray().size(), 1);
  EXPECT_EQ(stored.value(u"downloadList"_s).toArray()[0].toObject().value(u"fileName"_s).toString(), u"a.txt"_s);

  TransferQueue next(storeOnly());
  const FileTransferModel read = awaitTask(next.getFileTransferModel(u"H1"_s));
  ASSERT_EQ(read.downloadList.size(), 1);
  EXPECT_EQ(read.downloadList[0]->transferState, FileTransferState::transferred);
}

TEST_F(RecordsStoreTest, OnlyTransferredItemsReadBack) {
  FileTransferModel model;
  for (const auto& [name, state] : QList<std::pair<QString, FileTransferState>>{
           {u"t"_s, FileTransferState::transferred}, {u"p"_s, FileTransferState::paused}, {u"f"_s, FileTransferState::failed}}) {
    auto entry = item(name, FileTransferType::upload);
    entry->setTransferState(state);
    model.addUploadFile(entry);
  }
  putRecord(u"H2"_s, QString::fromUtf8(vn::tool::orderedJson(QCborValue(model.toJson()))));
  const FileTransferModel read = awaitTask(TransferredFileStoreHandler::getTransferredRecord(u"H2"_s));
  ASSERT_EQ(read.uploadList.size(), 1);
  EXPECT_EQ(read.uploadList[0]->fileName, u"t"_s);
  EXPECT_TRUE(read.downloadList.isEmpty());
  const FileTransferModel none = awaitTask(TransferredFileStoreHandler::getTransferredRecord(u"nobody"_s));
  EXPECT_TRUE(none.uploadList.isEmpty() && none.downloadList.isEmpty());
}

TEST_F(RecordsStoreTest, ABadRecordReadsEmptyAndABadItemCostsOnlyItself) {
  putRecord(u"H3"_s, u"{not json"_s);
  const FileTransferModel bad = awaitTask(TransferredFileStoreHandler::getTransferredRecord(u"H3"_s));
  EXPECT_TRUE(bad.uploadList.isEmpty() && bad.downloadList.isEmpty());
  EXPECT_EQ(log.matching(u"error:[transferred_file_store][getTransferredRecord] parse data failed: "_s).size(), 1);

  putRecord(u"H4"_s, uR"({"uploadList":[{"fileName":"keep","transferState":3},
                                        {"fileName":"odd","transferState":3,"sourceType":9}],
                          "downloadList":[{"fileName":"also","transferState":3,"transferType":1}]})"_s);
  const FileTransferModel mixed = awaitTask(TransferredFileStoreHandler::getTransferredRecord(u"H4"_s));
  ASSERT_EQ(mixed.uploadList.size(), 1);
  EXPECT_EQ(mixed.uploadList[0]->fileName, u"keep"_s);
  EXPECT_EQ(mixed.downloadList.size(), 1);
  const QStringList errors = log.matching(u"error:[transferred_file_store][getTransferredRecord] parse data failed: "_s);
  ASSERT_EQ(errors.size(), 2);
  EXPECT_TRUE(errors[1].contains(u"sourceType"_s));
}

TEST_F(RecordsStoreTest, WithoutAnAccountTheBoxIsInTheStoresFolderAndClearEmptiesIt) {
  services->account.reset();
  putRecord(u"H5"_s, u"{}"_s);
  ASSERT_TRUE(box());
  EXPECT_EQ(QFileInfo(box()->path()).absolutePath(), QDir(BoxStore::share().baseFolder()).absolutePath());
  awaitTask(SubWindowStore::share().getFileTransferredRecord(u"H5"_s));
  awaitTask(TransferredFileStoreHandler::innerCleanAllOfCurrentAccount());
  EXPECT_EQ(box()->size(), 0);
  EXPECT_FALSE(awaitTask(SubWindowStore::share().getFileTransferredRecord(u"H5"_s)).has_value());
}

}  // namespace
