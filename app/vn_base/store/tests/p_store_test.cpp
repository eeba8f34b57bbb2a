/*
 * Drives PStore over real files in a temporary folder and checks where a value ends up: in its
 * box, in the JSON file used when no box can be made, or nowhere. A store opens its inner store at
 * the first real use, so the cases look at innerStore() only after a call. restart() from the
 * fixture closes the boxes, which makes the next read come from disk. The box store, the folder
 * provider, the preferences store and the damage notice are shared by the whole process; the
 * fixture resets the first three, while cases that use the notice reset it themselves.
 */
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>

#include <optional>
#include <utility>

#include "box_store.h"
#include "hive_key_store_impl.h"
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

// Bytes that are no JSON object give an empty object, so a bad file shows up as failed member
// checks. Comparing members also leaves their order and spacing in the file open.
QJsonObject jsonObjectOf(const QByteArray& bytes) { return QJsonDocument::fromJson(bytes).object(); }

}  // namespace

// Without a custom name both names are fixed; with one, "Hive" or "File" is appended, so "config"
// gives configHive and configFile.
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
  // A null text removes the entry, which is why `b` must be missing after the restart although
  // "two" was written first.
  EXPECT_TRUE(awaitTask(store.set(u"b"_s, std::nullopt)));
  EXPECT_NE(dynamic_cast<const PHiveStore*>(store.innerStore()), nullptr);
  EXPECT_TRUE(QFileInfo(filePath(u"configHive"_s)).isFile());
  EXPECT_FALSE(QFileInfo::exists(filePath(u"configFile"_s)));
  // Only this user may read what may be sign-in data.
  EXPECT_EQ(QFile::permissions(filePath(u"configHive"_s)) & 0x0077, QFileDevice::Permissions());

  // The store and then every box is closed, so the second PStore has to read from disk what the
  // first one wrote.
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

// Only a box the box store cannot make at all falls back to the JSON file: here its path is a
// link into a folder that is not there, which is no damaged box to set aside.
TEST_F(PStoreTest, FallsBackToItsJsonFileWhenTheBoxCannotBeOpened) {
  // QFile::link takes the target first and the link's own name second.
  ASSERT_TRUE(QFile::link(dirPath() + u"/missing/box"_s, filePath(u"configHive"_s)));
  // An array is valid JSON but no object, so the file store reads it as empty and the first set
  // replaces it whole.
  writeFile(u"configFile"_s, "[1,2]");
  PStore store(u"config"_s);

  EXPECT_EQ(awaitTask(store.get(u"a"_s)), std::nullopt);
  EXPECT_NE(dynamic_cast<const PFileStore*>(store.innerStore()), nullptr);
  EXPECT_TRUE(awaitTask(store.set(u"a"_s, u"x"_s)));
  EXPECT_EQ(readFile(u"configFile"_s), QByteArray(R"({"a":"x"})"));

  // Even with the file store already open, reading an empty key must not rewrite the file, so the
  // bytes are compared.
  const QByteArray before = readFile(u"configFile"_s);
  EXPECT_EQ(awaitTask(store.get(u""_s)), std::nullopt);
  EXPECT_EQ(readFile(u"configFile"_s), before);

  // Removing the last member leaves an empty object on disk, not a deleted file.
  EXPECT_TRUE(awaitTask(store.set(u"a"_s, std::nullopt)));
  EXPECT_EQ(readFile(u"configFile"_s), QByteArray("{}"));
  EXPECT_TRUE(log.contains(u"[p_store] [init] PStore(config) uses its file"_s));
}

namespace {

// One key of each of the four boxes, written and read as the app does.
struct StoreCase {
  const char* box;
  // An empty name and a null one differ: "" is the PStore without a custom name, null is no PStore
  // at all.
  const char* storeName;  // the PStore's custom name; null: the preferences
  const char* key;
};
// `box` must be the name PStore derives from `storeName`, because the test damages the file by
// that name: "config" goes with configHive.
constexpr StoreCase kStores[] = {{"pexaHiveStore", "", "last_account"},
                                 {"configHive", "config", "language"},
                                 {"fallbackStoreHive", "fallbackStore", "fb_domains"},
                                 {"app_prefs", nullptr, "hot_key"}};

// The numeric value becomes part of each round's folder name, so it has to differ between kinds.
enum class Damage { empty, randomBytes, folder };
constexpr std::pair<Damage, const char*> kDamages[] = {
    {Damage::empty, "empty"}, {Damage::randomBytes, "random bytes"}, {Damage::folder, "a folder"}};

// Opens a PStore for this one read and closes it again, while the preferences go through their
// shared store, which stays open until restart().
std::optional<QString> readStore(const StoreCase& store) {
  if (store.storeName == nullptr) {
    const QVariant value = awaitTask(HiveKeyStoreImpl::share().getData(QString::fromLatin1(store.key), QVariant()));
    // An invalid variant means absent and becomes nullopt; a stored text stays a value even when
    // it is empty.
    return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
  }
  PStore opened{QString::fromLatin1(store.storeName)};
  std::optional<QString> value = awaitTask(opened.get(QString::fromLatin1(store.key)));
  // A damaged box gives way to a new box, never to the fallback file, which holds none of its keys.
  EXPECT_NE(dynamic_cast<const PHiveStore*>(opened.innerStore()), nullptr) << store.box;
  // Closing the store closes its box too, so the next helper call has to open the file anew.
  awaitTask(opened.close());
  return value;
}

void writeStore(const StoreCase& store, const QString& value) {
  if (store.storeName == nullptr) {
    EXPECT_TRUE(awaitTask(HiveKeyStoreImpl::share().setData(QString::fromLatin1(store.key), value)));
    return;
  }
  PStore opened{QString::fromLatin1(store.storeName)};
  EXPECT_TRUE(awaitTask(opened.set(QString::fromLatin1(store.key), value)));
  awaitTask(opened.close());
}

// Name and content of every file under `dir`, but those whose name starts with `skip` (a box, its
// side files and its set-aside copies).
QMap<QString, QByteArray> filesBut(const QString& dir, const QString& skip) {
  // The map sorts by name, so two snapshots compare equal whatever order the folder is listed in.
  QMap<QString, QByteArray> files;
  QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString name = QDir(dir).relativeFilePath(path);
    // The database's side files come and go with each opening.
    if (name.startsWith(skip) || name.endsWith(u"-wal"_s) || name.endsWith(u"-shm"_s)) continue;
    QFile file(path);
    // An unreadable file gets a text of its own, so it cannot pass for an empty one.
    files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable"));
  }
  return files;
}

}  // namespace

// Every store's box, damaged in each way a disk or a hand leaves it (emptied, overwritten with
// noise, a folder in its place), is set aside beside it under a time stamp, logged as an error
// and told to the user once; the store starts empty in a new box and every other store, and the
// key file that seals the saved sign-in, stay as they were.
TEST_F(PStoreTest, EachDamagedBoxInEachFormIsSetAsideLoggedAndToldOnceAndNothingElseIsLost) {
  // The fixed seed gives the same noise in each run, so a failure can be repeated.
  QRandomGenerator noise(20261230);
  for (const StoreCase& damaged : kStores) {
    for (const auto& [damage, damageName] : kDamages) {
      const QString box = QString::fromLatin1(damaged.box);
      SCOPED_TRACE(box.toStdString() + ", " + damageName);
      // A folder for each round, such as configHive-1 for random bytes, keeps the set-aside copies
      // of one round out of the count of the next.
      const QString dir = dirPath() + u'/' + box + u'-' + QString::number(int(damage));
      ASSERT_TRUE(QDir().mkpath(dir));
      // The provider keeps the lambda beyond this round, so `dir` is captured by value.
      StoreFolderProvider::set([dir] { return dir; });
      BoxStore::share().setBaseFolder(dir);
      QFile key(dir + u"/push-secret.key"_s);
      ASSERT_TRUE(key.open(QIODevice::WriteOnly));
      key.write(QByteArray(32, '\x11'));
      key.close();
      // Each value names its own box, as in "kept configHive", so a store that answered from
      // another's box would be noticed.
      for (const StoreCase& store : kStores) writeStore(store, u"kept "_s + QString::fromLatin1(store.box));
      // The boxes must be closed before their files are copied and overwritten; otherwise an open
      // database could still write to them.
      restart();
      const QMap<QString, QByteArray> others = filesBut(dir, box);

      const QString boxFile = dir + u'/' + box;
      // A write-ahead log left behind could be replayed when SQLite opens the box and bring old
      // content back over the damage.
      for (const QString& side : {u"-wal"_s, u"-shm"_s}) QFile::remove(boxFile + side);
      QByteArray content;
      if (damage == Damage::folder) {
        // The file has to go first, because no folder can be made under a name that a file holds.
        ASSERT_TRUE(QFile::remove(boxFile));
        ASSERT_TRUE(QDir().mkpath(boxFile));
        content = "left in the folder";
        QFile inside(boxFile + u"/note"_s);
        ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
        inside.write(content);
      } else {
        if (damage == Damage::randomBytes) {
          content.resize(4096);
          for (char& byte : content) byte = static_cast<char>(noise.bounded(256));
        }
        QFile file(boxFile);
        // For the empty case `content` has no bytes, and truncating the file is the whole damage.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
      }

      // The notice and the log are cleared only now, after the setup, so what they hold below
      // comes from opening the damaged box.
      StoreDamageNotice::resetForTest();
      QList<QStringList> told;
      StoreDamageNotice::setPresenter([&](const QStringList& stores) { told << stores; });
      log.clear();
      for (const StoreCase& store : kStores) {
        // The damaged store is recognized by its address, so both loops must go over references
        // into kStores; a copy would never match.
        if (&store == &damaged) {
          // The first read meets the damage and sets the box aside; the write and the second read
          // then have to work on the new box.
          EXPECT_EQ(readStore(store), std::nullopt) << "starts empty";
          writeStore(store, u"new"_s);
          EXPECT_EQ(readStore(store), u"new"_s);
        } else {
          EXPECT_EQ(readStore(store), u"kept "_s + QString::fromLatin1(store.box)) << store.box;
        }
      }

      // All entry kinds are listed, since a folder that stood in the box's place is set aside as a
      // folder.
      const QStringList kept = QDir(dir).entryList({box + u".broken-*"_s}, QDir::AllEntries | QDir::NoDotAndDotDot);
      // Stops the case here, because the checks below take the first entry of the list.
      ASSERT_EQ(kept.size(), 1) << QDir(dir).entryList().join(u' ').toStdString();
      EXPECT_TRUE(QRegularExpression(u"^"_s + box + u"\\.broken-\\d{8}-\\d{6}$"_s).match(kept.at(0)).hasMatch())
          << kept.at(0).toStdString();
      const QString keptPath = dir + u'/' + kept.at(0);
      if (damage == Damage::folder) {
        QFile inside(keptPath + u"/note"_s);
        ASSERT_TRUE(inside.open(QIODevice::ReadOnly)) << "the folder is kept with what it held";
        EXPECT_EQ(inside.readAll(), content);
      } else {
        QFile file(keptPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), content) << "kept as it was, for a recovery by hand";
      }
      // The expected line has three forms: the preferences have their own, a named store is
      // written PStore(config), and the store with the empty name is plain PStore. The null check
      // comes first because the name is dereferenced after it.
      const QString prefix = damaged.storeName == nullptr
                                 ? u"error:[hive_key_store_impl] [init] app_prefs could not be opened, kept it as "_s
                                 : u"error:[p_store] [init] PStore"_s +
                                       (*damaged.storeName ? u"("_s + QString::fromLatin1(damaged.storeName) + u")"_s : QString()) +
                                       u" could not open its box, kept it as "_s;
      EXPECT_TRUE(log.contains(prefix + kept.at(0))) << log.lines().join(u'\n').toStdString();
      // One call with one name, although a damaged PStore box is opened three times above: by the
      // read, the write and the read after it.
      EXPECT_EQ(told, QList<QStringList>{QStringList{box}});
      // The next start finds every other store and the key file as they were, and a sound box:
      // nothing more is set aside or told.
      restart();
      const QMap<QString, QByteArray> after = filesBut(dir, box);
      // The names are compared before the contents, so a missing or extra file is printed by name;
      // the contents check prints no file bytes.
      EXPECT_EQ(after.keys(), others.keys());
      EXPECT_TRUE(after == others) << "every other store and the key file as they were";
      // After the reset a new report for this box would reach the presenter again, so `told`
      // staying at one entry shows that none was made.
      StoreDamageNotice::resetForTest();
      StoreDamageNotice::setPresenter([&](const QStringList& stores) { told << stores; });
      EXPECT_EQ(readStore(damaged), u"new"_s);
      EXPECT_EQ(QDir(dir).entryList({box + u".broken-*"_s}, QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
      EXPECT_EQ(told.size(), 1);
      restart();
      // The presenter refers to this round's `told`, so the notice is reset before that list goes
      // away.
      StoreDamageNotice::resetForTest();
    }
  }
}

// Reports that come before the presenter are all told at once when it arrives, and only once.
TEST(StoreDamageNoticeTest, EarlyReportsWaitForThePresenterAndAreToldOnce) {
  // This case has no fixture, and the notice may still hold what an earlier case left in it.
  StoreDamageNotice::resetForTest();
  StoreDamageNotice::report(u"configHive"_s);
  StoreDamageNotice::report(u"configHive"_s);
  StoreDamageNotice::report(u"accounts/base"_s);
  // A box reported twice is kept once, in the order of the first reports.
  EXPECT_EQ(StoreDamageNotice::pending(), (QStringList{u"configHive"_s, u"accounts/base"_s}));
  QList<QStringList> told;
  StoreDamageNotice::setPresenter([&](const QStringList& stores) { told << stores; });
  // Neither a report after the telling nor a second presenter leads to another call: `told` keeps
  // its single entry with the two early names.
  StoreDamageNotice::report(u"pexaHiveStore"_s);
  StoreDamageNotice::setPresenter([&](const QStringList& stores) { told << stores; });
  EXPECT_EQ(told, (QList<QStringList>{{u"configHive"_s, u"accounts/base"_s}}));
  StoreDamageNotice::resetForTest();
}

TEST_F(PStoreTest, WithoutAFolderReadsNullAndKeepsNothing) {
  // An empty function stands for no folder, so neither a box nor the fallback file may appear.
  StoreFolderProvider::set({});
  PStore store(u"config"_s);
  EXPECT_FALSE(awaitTask(store.set(u"a"_s, u"x"_s)));
  EXPECT_EQ(awaitTask(store.get(u"a"_s)), std::nullopt);
  EXPECT_TRUE(QDir(dirPath()).isEmpty());
}

TEST_F(PStoreTest, SwitchedOffReadsNullAndWritesNothing) {
  PStore store;
  EXPECT_TRUE(awaitTask(store.set(u"k"_s, u"v"_s)));
  // Switching off erases nothing: the old value is back once the store is on again, and the
  // refused one was not kept for later.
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
  // close() drops the inner store and closes the shared box, and the next get opens both again
  // without being told to.
  EXPECT_EQ(store.innerStore(), nullptr);
  EXPECT_FALSE(BoxStore::share().isBoxOpen(u"pexaHiveStore"_s));
  EXPECT_EQ(awaitTask(store.get(u"k"_s)), u"v"_s);
}

TEST_F(PStoreTest, ConcurrentFirstUsesShareOneInnerStore) {
  PStore store(u"config"_s);
  // A QCoro task starts running when it is called, so the second set can arrive while the first is
  // still opening the store. Awaiting each call in turn would not test this.
  auto first = store.set(u"a"_s, u"1"_s);
  auto second = store.set(u"b"_s, u"2"_s);
  EXPECT_TRUE(awaitTask(std::move(first)));
  EXPECT_TRUE(awaitTask(std::move(second)));
  EXPECT_EQ(awaitTask(store.get(u"a"_s)), u"1"_s);
  EXPECT_EQ(awaitTask(store.get(u"b"_s)), u"2"_s);
}

// --- the JSON fallback file on its own ---

TEST_F(PStoreTest, FileStoreReadsEveryMemberAsText) {
  // Numbers and booleans read as their JSON spelling, objects and arrays as compact JSON, and a
  // null member reads like a missing one.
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
  // toInteger() gives 0 for a text, so this also fails if the write turned the number 5 into "5".
  EXPECT_EQ(written.value(u"n"_s).toInteger(), 5);
  EXPECT_TRUE(written.value(u"o"_s).isObject());
  EXPECT_EQ(written.value(u"s"_s).toString(), u"v"_s);
}

TEST_F(PStoreTest, FileStoreTreatsABadFileAsEmptyAndReplacesItOnWrite) {
  // The list mixes broken JSON with valid JSON that is no object. The last entry needs its length
  // given, as its zero byte would otherwise end it early.
  const QByteArray badContents[] = {"", "not json", "[1,2]", "\"text\"", "5", "{\"a\":",
                                    QByteArray("\xff\xfe\x00\x01", 4)};
  for (const QByteArray& content : badContents) {
    writeFile(u"f"_s, content);
    // A new store for each content, so nothing read from the previous one can answer.
    PFileStore store(dirPath(), u"f"_s);
    EXPECT_EQ(awaitTask(store.get(u"a"_s)), std::nullopt) << content.toHex().toStdString();
    EXPECT_TRUE(awaitTask(store.set(u"k"_s, u"v"_s)));
    EXPECT_EQ(readFile(u"f"_s), QByteArray(R"({"k":"v"})")) << content.toHex().toStdString();
  }
}

TEST_F(PStoreTest, FileStoreWritesInCallOrder) {
  PFileStore store(dirPath(), u"f"_s);
  // All three writes are started before any is awaited. The second must win for `k`, and the third
  // must build on it instead of writing back an older state.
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
  // Both account and account/42 are missing here, so the write has to make the whole path.
  PFileStore store(filePath(u"account/42"_s), u"config"_s);
  EXPECT_TRUE(awaitTask(store.set(u"k"_s, u"v"_s)));
  EXPECT_EQ(readFile(u"account/42/config"_s), QByteArray(R"({"k":"v"})"));
}
