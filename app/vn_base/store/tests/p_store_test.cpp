#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "box_store.h"
#include "p_file_store.h"
#include "p_hive_store.h"
#include "p_store.h"
#include "store_damage_notice.h"
#include "store_folder_provider.h"
#include "store_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

using PStoreTest = StoreTest;

QJsonObject jsonObjectOf(const QByteArray& bytes) { return QJsonDocument::fromJson(bytes).object(); }

}  // namespace

TEST_F(PStoreTest, NamesItsBoxAndFileAfterTheCustomName) {
  EXPECT_EQ(PStore().boxName(), u"pexaHiveStore"_s);
  EXPECT_EQ(PStore().fileName(), u"pexaFileStore"_s);
  EXPECT_EQ(PStore(u"config"_s).boxName(), u"configHive"_s);
  EXPECT_EQ(PStore(u"fallbackStore"_s).fileName(), u"fallbackStoreFile"_s);
}

TEST_F(PStoreTest, KeepsTextsInItsBoxAcrossARestart) {
  PStore store(u"config"_s);
  EXPECT_TRUE(awaitTask(store.set(u"a"_s, u"1"_s)));
  EXPECT_TRUE(awaitTask(store.set(u"b"_s, u"two"_s)));
  EXPECT_TRUE(awaitTask(store.set(u"b"_s, std::nullopt)));
  EXPECT_NE(dynamic_cast<const PHiveStore*>(store.innerStore()), nullptr);
  EXPECT_TRUE(QFileInfo(filePath(u"configHive"_s)).isFile());
  EXPECT_FALSE(QFileInfo::exists(filePath(u"configFile"_s)));
  // Only this user may read what may be sign-in data.
  EXPECT_EQ(QFile::permissions(filePath(u"configHive"_s)) & 0x0077, QFileDevice::Permissions());

  awaitTask(store.close());
  restart();
  PStore again(u"config"_s);
  EXPECT_EQ(awaitTask(again.get(u"a"_s)), u"1"_s);
  EXPECT_EQ(awaitTask(again.get(u"b"_s)), std::nullopt);
  EXPECT_EQ(awaitTask(again.get(u"missing"_s)), std::nullopt);
}

TEST_F(PStoreTest, EmptyKeyReadsNullAndWritesNothing) {
  PStore store(u"config"_s);
  EXPECT_FALSE(awaitTask(store.set(u""_s, u"x"_s)));
  EXPECT_EQ(awaitTask(store.get(u""_s)), std::nullopt);
  // Neither call opened the store.
  EXPECT_EQ(store.innerStore(), nullptr);
}

TEST_F(PStoreTest, FallsBackToItsJsonFileWhenTheBoxCannotBeOpened) {
  ASSERT_TRUE(QDir(dirPath()).mkdir(u"configHive"_s));
  writeFile(u"configFile"_s, "[1,2]");
  PStore store(u"config"_s);

  EXPECT_EQ(awaitTask(store.get(u"a"_s)), std::nullopt);
  EXPECT_NE(dynamic_cast<const PFileStore*>(store.innerStore()), nullptr);
  EXPECT_TRUE(awaitTask(store.set(u"a"_s, u"x"_s)));
  EXPECT_EQ(readFile(u"configFile"_s), QByteArray(R"({"a":"x"})"));

  const QByteArray before = readFile(u"configFile"_s);
  EXPECT_EQ(awaitTask(store.get(u""_s)), std::nullopt);
  EXPECT_EQ(readFile(u"configFile"_s), before);

  EXPECT_TRUE(awaitTask(store.set(u"a"_s, std::nullopt)));
  EXPECT_EQ(readFile(u"configFile"_s), QByteArray("{}"));
  EXPECT_TRUE(log.contains(u"[p_store] [init] PStore(config) uses its file"_s));
}

// A box file that is there but damaged (the sign-in store, here) is kept aside as the
// preferences' box is, an error is logged, an empty box takes its place and the user is told once;
// it does not fail every start with the fallback file standing in.
TEST_F(PStoreTest, ADamagedBoxIsSetAsideLoggedReplacedAndToldOnce) {
  StoreDamageNotice::resetForTest();
  QStringList told;
  int presentations = 0;
  StoreDamageNotice::setPresenter([&](const QStringList& stores) {
    ++presentations;
    told = stores;
  });
  const QByteArray damage = QByteArray("not a database, ") + QByteArray(4096, '\x5a');
  writeFile(u"pexaHiveStore"_s, damage);
  {
    PStore store;
    EXPECT_EQ(awaitTask(store.get(u"last_account"_s)), std::nullopt);
    EXPECT_NE(dynamic_cast<const PHiveStore*>(store.innerStore()), nullptr) << "a new box, not the file";
    EXPECT_TRUE(awaitTask(store.set(u"last_account"_s, u"alice"_s)));
    EXPECT_EQ(awaitTask(store.get(u"last_account"_s)), u"alice"_s);
    awaitTask(store.close());
  }
  const QStringList kept = QDir(dirPath()).entryList({u"pexaHiveStore.broken-*"_s}, QDir::Files);
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(readFile(kept.at(0)), damage) << "kept as it was, for a recovery by hand";
  EXPECT_TRUE(log.contains(u"error:[p_store] [init] PStore could not open its box, kept it as "_s + kept.at(0)));
  EXPECT_FALSE(QFileInfo::exists(filePath(u"pexaFileStore"_s)));
  EXPECT_EQ(presentations, 1);
  EXPECT_EQ(told, QStringList{u"pexaHiveStore"_s});

  // The new box reads back; a second damaged store in the same run is set aside but not told again.
  PStore again;
  EXPECT_EQ(awaitTask(again.get(u"last_account"_s)), u"alice"_s);
  writeFile(u"fallbackStoreHive"_s, damage);
  PStore other(u"fallbackStore"_s);
  EXPECT_EQ(awaitTask(other.get(u"fb_domains"_s)), std::nullopt);
  EXPECT_EQ(QDir(dirPath()).entryList({u"fallbackStoreHive.broken-*"_s}, QDir::Files).size(), 1);
  EXPECT_EQ(presentations, 1);
  StoreDamageNotice::resetForTest();
}

// Reports that come before the presenter are all told at once when it arrives, and only once.
TEST(StoreDamageNoticeTest, EarlyReportsWaitForThePresenterAndAreToldOnce) {
  StoreDamageNotice::resetForTest();
  StoreDamageNotice::report(u"configHive"_s);
  StoreDamageNotice::report(u"configHive"_s);
  StoreDamageNotice::report(u"accounts/base"_s);
  EXPECT_EQ(StoreDamageNotice::pending(), (QStringList{u"configHive"_s, u"accounts/base"_s}));
  QList<QStringList> told;
  StoreDamageNotice::setPresenter([&](const QStringList& stores) { told << stores; });
  StoreDamageNotice::report(u"pexaHiveStore"_s);
  StoreDamageNotice::setPresenter([&](const QStringList& stores) { told << stores; });
  EXPECT_EQ(told, (QList<QStringList>{{u"configHive"_s, u"accounts/base"_s}}));
  StoreDamageNotice::resetForTest();
}

TEST_F(PStoreTest, WithoutAFolderReadsNullAndKeepsNothing) {
  StoreFolderProvider::set({});
  PStore store(u"config"_s);
  EXPECT_FALSE(awaitTask(store.set(u"a"_s, u"x"_s)));
  EXPECT_EQ(awaitTask(store.get(u"a"_s)), std::nullopt);
  EXPECT_TRUE(QDir(dirPath()).isEmpty());
}

TEST_F(PStoreTest, SwitchedOffReadsNullAndWritesNothing) {
  PStore store;
  EXPECT_TRUE(awaitTask(store.set(u"k"_s, u"v"_s)));
  store.setEnabled(false);
  EXPECT_EQ(awaitTask(store.get(u"k"_s)), std::nullopt);
  EXPECT_FALSE(awaitTask(store.set(u"k"_s, u"other"_s)));
  store.setEnabled(true);
  EXPECT_EQ(awaitTask(store.get(u"k"_s)), u"v"_s);
}

TEST_F(PStoreTest, ReopensAfterClose) {
  PStore store;
  EXPECT_TRUE(awaitTask(store.set(u"k"_s, u"v"_s)));
  awaitTask(store.close());
  EXPECT_EQ(store.innerStore(), nullptr);
  EXPECT_FALSE(BoxStore::share().isBoxOpen(u"pexaHiveStore"_s));
  EXPECT_EQ(awaitTask(store.get(u"k"_s)), u"v"_s);
}

TEST_F(PStoreTest, ConcurrentFirstUsesShareOneInnerStore) {
  PStore store(u"config"_s);
  auto first = store.set(u"a"_s, u"1"_s);
  auto second = store.set(u"b"_s, u"2"_s);
  EXPECT_TRUE(awaitTask(std::move(first)));
  EXPECT_TRUE(awaitTask(std::move(second)));
  EXPECT_EQ(awaitTask(store.get(u"a"_s)), u"1"_s);
  EXPECT_EQ(awaitTask(store.get(u"b"_s)), u"2"_s);
}

// --- the JSON fallback file on its own ---

TEST_F(PStoreTest, FileStoreReadsEveryMemberAsText) {
  writeFile(u"f"_s, R"({"n":5,"d":2.5,"t":true,"s":"txt","o":{"k":1},"a":[1,"x"],"z":null})");
  PFileStore store(dirPath(), u"f"_s);
  const struct {
    QString key;
    std::optional<QString> expected;
  } cases[] = {{u"n"_s, u"5"_s},         {u"d"_s, u"2.5"_s},         {u"t"_s, u"true"_s},
               {u"s"_s, u"txt"_s},       {u"o"_s, uR"({"k":1})"_s}, {u"a"_s, uR"([1,"x"])"_s},
               {u"z"_s, std::nullopt},   {u"none"_s, std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(awaitTask(store.get(c.key)), c.expected) << c.key.toStdString();
  }
}

TEST_F(PStoreTest, FileStoreKeepsOtherMembersUnchangedOnWrite) {
  writeFile(u"f"_s, R"({"n":5,"o":{"k":1}})");
  PFileStore store(dirPath(), u"f"_s);
  EXPECT_TRUE(awaitTask(store.set(u"s"_s, u"v"_s)));
  const QJsonObject written = jsonObjectOf(readFile(u"f"_s));
  EXPECT_EQ(written.value(u"n"_s).toInteger(), 5);
  EXPECT_TRUE(written.value(u"o"_s).isObject());
  EXPECT_EQ(written.value(u"s"_s).toString(), u"v"_s);
}

TEST_F(PStoreTest, FileStoreTreatsABadFileAsEmptyAndReplacesItOnWrite) {
  const QByteArray badContents[] = {"", "not json", "[1,2]", "\"text\"", "5", "{\"a\":",
                                    QByteArray("\xff\xfe\x00\x01", 4)};
  for (const QByteArray& content : badContents) {
    writeFile(u"f"_s, content);
    PFileStore store(dirPath(), u"f"_s);
    EXPECT_EQ(awaitTask(store.get(u"a"_s)), std::nullopt) << content.toHex().toStdString();
    EXPECT_TRUE(awaitTask(store.set(u"k"_s, u"v"_s)));
    EXPECT_EQ(readFile(u"f"_s), QByteArray(R"({"k":"v"})")) << content.toHex().toStdString();
  }
}

TEST_F(PStoreTest, FileStoreWritesInCallOrder) {
  PFileStore store(dirPath(), u"f"_s);
  auto first = store.set(u"k"_s, u"first"_s);
  auto second = store.set(u"k"_s, u"second"_s);
  auto third = store.set(u"other"_s, u"x"_s);
  EXPECT_TRUE(awaitTask(std::move(first)));
  EXPECT_TRUE(awaitTask(std::move(second)));
  EXPECT_TRUE(awaitTask(std::move(third)));
  const QJsonObject written = jsonObjectOf(readFile(u"f"_s));
  EXPECT_EQ(written.value(u"k"_s).toString(), u"second"_s);
  EXPECT_EQ(written.value(u"other"_s).toString(), u"x"_s);
}

TEST_F(PStoreTest, FileStoreCreatesAMissingFolder) {
  PFileStore store(filePath(u"account/42"_s), u"config"_s);
  EXPECT_TRUE(awaitTask(store.set(u"k"_s, u"v"_s)));
  EXPECT_EQ(readFile(u"account/42/config"_s), QByteArray(R"({"k":"v"})"));
}
