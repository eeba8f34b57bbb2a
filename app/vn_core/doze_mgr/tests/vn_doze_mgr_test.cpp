// The helpdesk token against the stand-in back end: when it is asked for, what the preferences
// hold, and what a failed request leaves behind.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <memory>

#include "../../single_point_mgr/tests/account_service_http_test.h"
#include "await_task.h"
#include "box_store.h"
#include "hive_key_store_impl.h"
#include "manual_time_source.h"
#include "secret_protector.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "vn_doze_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The manual clock starts here, so the expiry times below are exact offsets from it.
constexpr qint64 kDozeNowMs = 1'700'000'000'000;
const QString kDozePath = u"/eweihelpdesk/feedback/authorize"_s;

class DozeMgrTest : public AccountServiceHttpTest {
 protected:
  void SetUp() override {
    AccountServiceHttpTest::SetUp();
    // The token comes from the product API.
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
    manual = std::make_shared<vn::toolkit::ManualTimeSource>(kDozeNowMs);
    scopedTime = std::make_unique<vn::toolkit::ScopedTimeSource>(manual);
    // The process id keeps test runs going on at the same time apart; the folder is removed first
    // in case an earlier run left one behind.
    folder = QDir::tempPath() + u"/vn-doze-test-"_s + QString::number(QCoreApplication::applicationPid());
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    StoreFolderProvider::set([dir = folder] { return dir; });
    BoxStore::share().setBaseFolder(folder);
    SharedPreferencesUtils::setStoreEnabled(true);
    // The key lies in a subfolder, so boxBytes, which reads only the files directly in the folder,
    // never picks it up.
    SecretProtector::setKeyFilePath(folder + u"/key/secret.key"_s);
  }
  void TearDown() override {
    // The boxes are closed and the queue is idle before the folder goes, so no pending write meets
    // a deleted file. The global settings are reset afterwards, as later tests share them.
    vn::test::awaitTask(BoxStore::share().closeAll());
    HiveKeyStoreImpl::share().forget();
    StoreIoQueue::share().waitForIdle();
    QDir(folder).removeRecursively();
    BoxStore::share().setBaseFolder({});
    StoreFolderProvider::set({});
    SecretProtector::setKeyFilePath({});
    scopedTime.reset();
    AccountServiceHttpTest::TearDown();
  }
  static std::optional<QString> token(const QString& account) {
    return vn::test::awaitTask(VNDozeMgr::share().getFeedbackAuth(account));
  }
  // Returns the entry as it is kept, still sealed, or an empty string when there is none.
  static QString stored(const QString& account) {
    return vn::test::awaitTask(SharedPreferencesUtils::getData(VNDozeMgr::cacheKey(account), QString())).toString();
  }
  // Everything the preferences box holds on disk.
  QByteArray boxBytes() {
    // Closing the boxes and waiting for the queue brings outstanding writes to disk, so the bytes
    // read below are complete.
    vn::test::awaitTask(BoxStore::share().closeAll());
    HiveKeyStoreImpl::share().forget();
    StoreIoQueue::share().waitForIdle();
    QByteArray all;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
      QFile reading(file.filePath());
      if (reading.open(QIODevice::ReadOnly)) all += reading.readAll();
    }
    return all;
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> manual;
  std::unique_ptr<vn::toolkit::ScopedTimeSource> scopedTime;
  QString folder;
};

TEST_F(DozeMgrTest, ATokenIsFetchedOnceSealedInThePreferencesAndAskedForAgainWhenItExpires) {
  // The token is good for 3,600,000 ms, one hour from the clock's start.
  answer(kDozePath, 200, QJsonObject{{u"token"_s, u"doze-300001-1"_s}, {u"expire_at"_s, kDozeNowMs + 3'600'000}}, 1);
  EXPECT_EQ(token(u"demo"_s), std::optional<QString>(u"doze-300001-1"_s));
  EXPECT_EQ(callsTo(kDozePath).size(), 1);
  const QString kept = stored(u"demo"_s);
  EXPECT_TRUE(kept.startsWith(u"vnsec1:"_s)) << kept.toStdString();
  EXPECT_FALSE(kept.contains(u"doze-300001-1"_s));
  // The check above went through the preferences; this one reads the raw files, where a clear copy
  // would show as well.
  const QByteArray onDisk = boxBytes();
  EXPECT_TRUE(onDisk.contains("vnsec1:")) << "the preferences file holds the sealed entry";
  EXPECT_FALSE(onDisk.contains("doze-300001-1")) << "the token is in the preferences file in the clear";

  // Still fresh: no request.
  EXPECT_EQ(token(u"demo"_s), std::optional<QString>(u"doze-300001-1"_s));
  EXPECT_EQ(callsTo(kDozePath).size(), 1);

  // The exact millisecond of expiry is already too late.
  manual->advance(3'600'000);
  answer(kDozePath, 200, QJsonObject{{u"token"_s, u"doze-300001-2"_s}, {u"expire_at"_s, kDozeNowMs + 7'200'000}}, 1);
  EXPECT_EQ(token(u"demo"_s), std::optional<QString>(u"doze-300001-2"_s));
  EXPECT_EQ(callsTo(kDozePath).size(), 2);

  // Each account has its own entry.
  answer(kDozePath, 200, QJsonObject{{u"token"_s, u"doze-300002-1"_s}, {u"expire_at"_s, kDozeNowMs + 7'200'000}}, 1);
  // The other account's token is still good at this moment, yet this one needs a request of its
  // own.
  EXPECT_EQ(token(u"lin"_s), std::optional<QString>(u"doze-300002-1"_s));
  EXPECT_EQ(callsTo(kDozePath).size(), 3);
}

TEST_F(DozeMgrTest, AFailedRequestCachesAnEmptyTokenThatIsAskedForAgainNextTime) {
  struct Row {
    const char* name;
    int status;
    QJsonValue body;
  } rows[] = {{"a 500", 500, QJsonObject{{u"token"_s, u"never"_s}}},
              {"a 401", 401, QJsonObject{{u"code"_s, 401}}},
              {"a list", 200, QJsonArray{u"x"_s}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const qsizetype before = callsTo(kDozePath).size();
    answer(kDozePath, row.status, row.body, 1);
    // The result holds an empty string; it is not an empty optional.
    EXPECT_EQ(token(u"demo"_s), std::optional<QString>(QString()));
    // Each row causes a request although the row before cached an entry, because that entry's
    // expiry of 0 is long past.
    EXPECT_EQ(callsTo(kDozePath).size(), before + 1);
    // The empty result is sealed like a real token, so it has to be opened before it can be
    // compared.
    const std::optional<QString> opened = SecretProtector::unprotect(stored(u"demo"_s));
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(QJsonDocument::fromJson(opened->toUtf8()).object(),
              (QJsonObject{{u"token"_s, u""_s}, {u"expire_at"_s, 0}}));
  }
  answer(kDozePath, 200, QJsonObject{{u"token"_s, u"doze-300001-9"_s}, {u"expire_at"_s, kDozeNowMs + 60'000}}, 1);
  EXPECT_EQ(token(u"demo"_s), std::optional<QString>(u"doze-300001-9"_s));
}

TEST_F(DozeMgrTest, AClearEntryOfAnOlderBuildIsReadOnceAndRewrittenSealed) {
  // Compact JSON without the vnsec1: prefix, good for another 60 seconds.
  const QString clear = QString::fromUtf8(
      QJsonDocument(QJsonObject{{u"token"_s, u"old-clear"_s}, {u"expire_at"_s, kDozeNowMs + 60'000}}).toJson(QJsonDocument::Compact));
  ASSERT_TRUE(vn::test::awaitTask(SharedPreferencesUtils::setData(VNDozeMgr::cacheKey(u"demo"_s), clear)));
  EXPECT_EQ(token(u"demo"_s), std::optional<QString>(u"old-clear"_s));
  // The clear entry is used as it is, and the reading itself replaces it with a sealed one, as the
  // next two checks show.
  EXPECT_TRUE(callsTo(kDozePath).isEmpty());
  EXPECT_TRUE(stored(u"demo"_s).startsWith(u"vnsec1:"_s));
  EXPECT_FALSE(boxBytes().contains("old-clear"));
  // A broken entry is asked for anew.
  ASSERT_TRUE(vn::test::awaitTask(SharedPreferencesUtils::setData(VNDozeMgr::cacheKey(u"demo"_s), u"{broken"_s)));
  answer(kDozePath, 200, QJsonObject{{u"token"_s, u"fresh"_s}, {u"expire_at"_s, kDozeNowMs + 60'000}}, 1);
  EXPECT_EQ(token(u"demo"_s), std::optional<QString>(u"fresh"_s));
}

}  // namespace
