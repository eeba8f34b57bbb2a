#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

#include "box_store.h"
#include "box_store_error.h"
#include "hive_key_store_impl.h"
#include "p_store.h"
#include "shared_preferences_utils.h"
#include "store_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

class PreferencesTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // As at start-up: a PStore opens first and so gives the box store its folder.
    PStore config(u"config"_s);
    awaitTask(config.get(u"any"_s));
  }

  static QVariant get(const QString& key, const QVariant& fallback = {}) {
    return awaitTask(SharedPreferencesUtils::getData(key, fallback));
  }
  static void set(const QString& key, const QVariant& value) {
    awaitTask(SharedPreferencesUtils::setData(key, value));
  }
};

TEST_F(PreferencesTest, ValuesKeepTheirKindAcrossARestart) {
  const struct {
    QString key;
    QVariant value;
    QMetaType::Type kind;
  } cases[] = {
      {u"bool"_s, true, QMetaType::Bool},
      {u"int"_s, 5, QMetaType::LongLong},
      {u"double"_s, 2.5, QMetaType::Double},
      {u"text"_s, u"5"_s, QMetaType::QString},
      {u"list"_s, QVariantList{1, u"a"_s}, QMetaType::QVariantList},
      {u"map"_s, QVariantMap{{u"k"_s, false}}, QMetaType::QVariantMap},
  };
  for (const auto& c : cases) {
    set(c.key, c.value);
  }
  restart();
  for (const auto& c : cases) {
    const QVariant read = get(c.key);
    EXPECT_EQ(read.typeId(), c.kind) << c.key.toStdString();
    EXPECT_EQ(read, c.value) << c.key.toStdString();
  }
  const QVariantList list = get(u"list"_s).toList();
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list.at(0).typeId(), QMetaType::LongLong);
  EXPECT_EQ(get(u"map"_s).toMap().value(u"k"_s).typeId(), QMetaType::Bool);
}

TEST_F(PreferencesTest, AnAbsentKeyGivesTheDefaultWithoutStoringIt) {
  EXPECT_EQ(get(u"absent"_s, 7), QVariant(7));
  restart();
  EXPECT_EQ(get(u"absent"_s, u"other"_s), QVariant(u"other"_s));
  EXPECT_FALSE(get(u"absent"_s).isValid());
}

TEST_F(PreferencesTest, AStoredNullIsPresent) {
  set(u"k"_s, QVariant());
  EXPECT_FALSE(get(u"k"_s, u"default"_s).isValid());
}

TEST_F(PreferencesTest, DeletesOneKeyOrAll) {
  set(u"a"_s, 1);
  set(u"b"_s, 2);
  awaitTask(SharedPreferencesUtils::deleteData(u"a"_s));
  restart();
  EXPECT_FALSE(get(u"a"_s).isValid());
  EXPECT_EQ(get(u"b"_s), QVariant(2LL));
  awaitTask(SharedPreferencesUtils::deleteAllData());
  restart();
  EXPECT_FALSE(get(u"b"_s).isValid());
}

TEST_F(PreferencesTest, LivesInTheFolderOfTheFirstPStore) {
  set(u"a"_s, 1);
  EXPECT_TRUE(QFileInfo(filePath(u"app_prefs"_s)).isFile());
}

TEST_F(PreferencesTest, SwitchedOffReadsNullAndWritesNothing) {
  EXPECT_TRUE(awaitTask(SharedPreferencesUtils::setData(u"a"_s, 1)));
  SharedPreferencesUtils::setStoreEnabled(false);
  EXPECT_FALSE(get(u"a"_s, 9).isValid());
  // The caller learns that nothing was written.
  EXPECT_FALSE(awaitTask(SharedPreferencesUtils::setData(u"a"_s, 2)));
  awaitTask(SharedPreferencesUtils::deleteData(u"a"_s));
  SharedPreferencesUtils::setStoreEnabled(true);
  EXPECT_EQ(get(u"a"_s), QVariant(1LL));
}

// The service binding keeps a value under the empty account name when nobody is signed in.
TEST_F(PreferencesTest, TheEmptyKeyIsAKeyOfItsOwn) {
  EXPECT_TRUE(awaitTask(SharedPreferencesUtils::setData(u""_s, 1)));
  EXPECT_EQ(get(u""_s), QVariant(1LL));
  EXPECT_FALSE(get(u"a"_s).isValid());
}

TEST_F(PreferencesTest, AnUnreadableBoxIsSetAsideNotDeleted) {
  restart();
  QByteArray garbage(8192, Qt::Uninitialized);
  QRandomGenerator generator(20261217);
  for (char& byte : garbage) {
    byte = static_cast<char>(generator.bounded(256));
  }
  writeFile(u"app_prefs"_s, garbage);
  BoxStore::share().setBaseFolder(dirPath());

  EXPECT_EQ(get(u"any"_s, u"d"_s), QVariant(u"d"_s));
  set(u"fresh"_s, true);
  EXPECT_EQ(get(u"fresh"_s), QVariant(true));

  const QStringList broken =
      QDir(dirPath()).entryList({u"app_prefs.broken-*"_s}, QDir::Files);
  ASSERT_EQ(broken.size(), 1);
  EXPECT_TRUE(QRegularExpression(u"^app_prefs\\.broken-\\d{8}-\\d{6}$"_s).match(broken.at(0)).hasMatch())
      << broken.at(0).toStdString();
  EXPECT_EQ(readFile(broken.at(0)), garbage);
  EXPECT_TRUE(log.contains(u"error:[hive_key_store_impl] [init] app_prefs could not be opened, kept it as "_s +
                           broken.at(0)));
}

TEST_F(PreferencesTest, ConcurrentFirstUsesSetAnUnreadableBoxAsideOnce) {
  restart();
  writeFile(u"app_prefs"_s, QByteArray(4096, '\x5a'));
  BoxStore::share().setBaseFolder(dirPath());
  auto first = SharedPreferencesUtils::setData(u"a"_s, 1);
  auto second = SharedPreferencesUtils::setData(u"b"_s, 2);
  auto third = SharedPreferencesUtils::getData(u"a"_s);
  awaitTask(std::move(first));
  awaitTask(std::move(second));
  EXPECT_EQ(awaitTask(std::move(third)), QVariant(1));
  EXPECT_EQ(QDir(dirPath()).entryList({u"app_prefs.broken-*"_s}, QDir::Files).size(), 1);
  restart();
  EXPECT_EQ(get(u"a"_s), QVariant(1LL));
  EXPECT_EQ(get(u"b"_s), QVariant(2LL));
}

TEST_F(PreferencesTest, WithoutAFolderTheErrorReachesTheCaller) {
  restart();
  BoxStore::share().setBaseFolder({});
  EXPECT_THROW(get(u"a"_s), BoxStoreError);
  EXPECT_TRUE(QDir(dirPath()).entryList({u"app_prefs*"_s}).isEmpty());
}
